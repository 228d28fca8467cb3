#pragma once

#include <cstddef>

// Keeps other processes of the same user out of this one's memory, where the master password
// and the entries are: the process is made non-dumpable (no ptrace attach, no reading of its
// /proc files) and writes no core file. Setting CORVELLE_ALLOW_DEBUG=1 leaves it open to a
// debugger. Called first thing in main(), before any secret is read.
void guardProcessMemory();

// Ends the program with a message on standard error, and exit status 3, when the system gives it
// no more memory or an error escapes every handler: never an abort with a core of secrets, never
// a half-written file (every write replaces the file whole). Called first thing in main(), with
// the room in the address space the program's start needs, which is made sure of at once.
void endCleanlyOnFailure(const char *program, size_t startingBytes = 0);
// The same ending for a failed allocation the program makes itself.
[[noreturn]] void endOutOfMemory();
