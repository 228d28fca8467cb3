/*
 * Hands out page-aligned mappings that have an inaccessible page on each side, locks them when
 * asked, and wipes and unmaps them on release. allocate(), lock() and release() must be given the
 * same byte count, since each one works out the mapping's size from it again.
 */
#include "vault/guardedmemory.h"

#include "vault/processguard.h"

#include <sodium.h>

#include <sys/mman.h>
#include <unistd.h>

namespace GuardedMemory {

namespace {

size_t pageSize()
{
    static const size_t size = size_t(::sysconf(_SC_PAGESIZE));
    return size;
}

size_t mappedSize(size_t bytes)
{
    const size_t page = pageSize();
    // Rounds up to whole pages: with 4096-byte pages, 1 byte maps 4096, 4097 bytes map 8192, and 0
    // maps nothing.
    return (bytes + page - 1) / page * page;
}

bool locking = true;
void (*releaseObserver)(const char *memory, size_t bytes) = nullptr;

} // namespace

char *allocate(size_t bytes)
{
    const size_t page = pageSize();
    const size_t size = mappedSize(bytes);
    // Reserves the rounded size plus one guard page on each side, none of it accessible; only the
    // middle part is opened below.
    void *base = ::mmap(nullptr, size + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        endOutOfMemory();
    char *memory = static_cast<char *>(base) + page;
    if (::mprotect(memory, size, PROT_READ | PROT_WRITE) != 0)
        endOutOfMemory();
    ::madvise(memory, size, MADV_DONTDUMP);
    return memory;
}

void lock(char *memory, size_t bytes)
{
    if (memory && locking)
        ::mlock(memory, mappedSize(bytes));
}

void release(char *memory, size_t bytes)
{
    if (!memory)
        return;
    const size_t page = pageSize();
    const size_t size = mappedSize(bytes);
    sodium_memzero(memory, bytes);
    // The observer sees the buffer after the wipe and before the unmap, while it can still be
    // read.
    if (releaseObserver)
        releaseObserver(memory, bytes);
    ::munlock(memory, size);
    ::munmap(memory - page, size + 2 * page);
}

void setLocking(bool on)
{
    locking = on;
}

void setReleaseObserver(void (*observer)(const char *memory, size_t bytes))
{
    releaseObserver = observer;
}

} // namespace GuardedMemory
