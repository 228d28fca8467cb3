#pragma once

#include <cstddef>

// Memory for secrets: a mapping of its own between two pages that cannot be touched, left out of
// core files, locked against swapping where the system allows, and wiped (libsodium's
// sodium_memzero) before it is given back to the system, unmapped, so that none of it stays in
// the process once it goes.
namespace GuardedMemory {

// At least bytes of readable, writable memory; the program ends when the system has none left.
char *allocate(size_t bytes);
// Locks memory against swapping, once it is filled: locking a fresh mapping clears every page of
// it first, once more than filling it does, which a large buffer would feel. Best effort: where
// the system allows no more locked memory, the memory is still used.
void lock(char *memory, size_t bytes);
// Wipes, unlocks and unmaps what allocate() gave; null is nothing.
void release(char *memory, size_t bytes);

// Whether memory is locked against swapping (the default). Locking costs the kernel a fixed few
// milliseconds, which a command that runs for a moment may rather not pay.
void setLocking(bool locking);
// For tests: is shown every buffer as it is given back, after it was wiped.
void setReleaseObserver(void (*observer)(const char *memory, size_t bytes));

} // namespace GuardedMemory
