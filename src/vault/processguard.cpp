#include "vault/processguard.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char *programName = "corvelle";

// Written with write(2) alone: at this point there may be no memory for anything else.
void say(const char *text)
{
    const ssize_t ignored [[maybe_unused]] = ::write(STDERR_FILENO, text, std::strlen(text));
}

[[noreturn]] void endWith(const char *what)
{
    say(programName);
    say(": ");
    say(what);
    say("; nothing was changed, and the vault file holds what it held before\n");
    ::_exit(3);
}

} // namespace

void guardProcessMemory()
{
    const char *allow = std::getenv("CORVELLE_ALLOW_DEBUG");
    if (allow && std::strcmp(allow, "1") == 0)
        return;
    const rlimit noCore = { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void endOutOfMemory()
{
    endWith("could not get memory");
}

void endCleanlyOnFailure(const char *program, size_t startingBytes)
{
    programName = program;
    // Some libraries the window loads (fontconfig among them) crash rather than fail when memory
    // runs out while they start: room for the start is made sure of first, and given back.
    if (startingBytes) {
        void *room = ::mmap(nullptr, startingBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room == MAP_FAILED)
            endOutOfMemory();
        ::munmap(room, startingBytes);
    }
    std::set_new_handler([] { endOutOfMemory(); });
    std::set_terminate([] {
        try {
            if (const std::exception_ptr failure = std::current_exception())
                std::rethrow_exception(failure);
        } catch (const std::bad_alloc &) {
            endOutOfMemory();
        } catch (...) { }
        endWith("stopped on an error it could not handle");
    });
}
