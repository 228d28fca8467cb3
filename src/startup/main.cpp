#include "startup/frmsplash.h"
#include "startup/programstart.h"
#include "vault/processguard.h"

int main(int argc, char *argv[])
{
    guardProcessMemory();
    ProgramStart start(argc, argv);
    auto *splash = new frmSplash;
    splash->load();
    splash->show();
    return QApplication::exec();
}
