#include "vault/processguard.h"

#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

void guardProcessMemory()
{
    const char *allow = std::getenv("CORVELLE_ALLOW_DEBUG");
    if (allow && std::strcmp(allow, "1") == 0)
        return;
    const rlimit noCore = { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
