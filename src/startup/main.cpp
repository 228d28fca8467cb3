#include "startup/frmsplash.h"
#include "startup/programstart.h"
#include "startup/runningprogram.h"
#include "vault/processguard.h"
#include "vault/vaultfile.h"
#include "vault/vaultlocation.h"
#include "version/corvelleversion.h"

#include <QDir>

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
    const auto request = RunningProgram::requestFrom(QCoreApplication::arguments());
    if (!request) {
        std::fputs("Usage: corvelle [--new-entry | --lock | --version]\n", stderr);
        return 2;
    }
    // A Corvelle that has this vault open already comes forward and does what was asked there.
    if (RunningProgram::handOver(QDir(vaultFolder()).filePath(VaultFile::FileName), *request))
        return 0;
    auto *splash = new frmSplash;
    splash->setStartRequest(*request);
    splash->load();
    splash->show();
    return QApplication::exec();
}
