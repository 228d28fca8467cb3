#include "startup/frmsplash.h"
#include "startup/programstart.h"
#include "vault/processguard.h"
#include "version/corvelleversion.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // Answered before anything of the desktop is needed: no display, no window.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("corvelle %d.%d\n", CorvelleVersion::Major, CorvelleVersion::Minor);
        return 0;
    }
    guardProcessMemory();
    ProgramStart start(argc, argv);
    auto *splash = new frmSplash;
    splash->load();
    splash->show();
    return QApplication::exec();
}
