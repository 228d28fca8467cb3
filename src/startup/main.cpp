#include "startup/frmsplash.h"
#include "startup/programstart.h"
#include "vault/modglobals.h"
#include "vault/processguard.h"

int main(int argc, char *argv[])
{
    guardProcessMemory();
    ProgramStart start(argc, argv);
    auto *splash = new frmSplash;
    splash->load();
    splash->show();
    const int status = QApplication::exec();
    // Gives up the vault's lock before the process ends.
    modGlobals::reset();
    return status;
}
