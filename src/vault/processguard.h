#pragma once

// Keeps other processes of the same user out of this one's memory, where the master password
// and the entries are: the process is made non-dumpable (no ptrace attach, no reading of its
// /proc files) and writes no core file. Setting CORVELLE_ALLOW_DEBUG=1 leaves it open to a
// debugger. Called first thing in main(), before any secret is read.
void guardProcessMemory();
