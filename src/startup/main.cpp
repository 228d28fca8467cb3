#include "startup/frmsplash.h"
#include "startup/programstart.h"
#include "startup/runningprogram.h"
#include "vault/processguard.h"
#include "vault/vaultlocation.h"
#include "version/corvelleversion.h"

#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

// The address space the window's start takes besides the program itself, with room to spare.
constexpr size_t StartingMemory = size_t(96) << 20;

constexpr const char *Usage
    = "Usage: corvelle [--vault PATH] [--new-entry | --lock | --version | --help]\n";

constexpr const char *Help
    = "Corvelle keeps user names, passwords and the places they are used in one vault,\n"
      "behind a master password.\n"
      "\n"
      "  --vault PATH the vault file to open, anywhere, instead of the default one (or set\n"
      "               CORVELLE_VAULT); its lock, backups and conflict copies live beside it\n"
      "  --new-entry  open the entry dialog for a new entry (in the open Corvelle, if any)\n"
      "  --lock       lock the open Corvelle; nothing happens when none is open\n"
      "  --version    say which version this is\n"
      "  --help       show this text\n"
      "\n"
      "corvelle-cli reaches the same vault from the terminal.\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered before anything of the desktop is needed: no display, no window.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("corvelle %d.%d\n", CorvelleVersion::Major, CorvelleVersion::Minor);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            std::fputs(Help, stdout);
            return 0;
        }
    }
    guardProcessMemory();
    endCleanlyOnFailure("corvelle", StartingMemory);
    ProgramStart start(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    QString problem;
    if (!takeVaultChoice(&arguments, &problem)) {
        std::fprintf(stderr, "corvelle: %s\n", qPrintable(problem));
        std::fputs(Usage, stderr);
        return 2;
    }
    const auto request = RunningProgram::requestFrom(arguments);
    if (!request) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // A Corvelle that has this vault open already comes forward and does what was asked there.
    switch (RunningProgram::handOver(vaultPath(), *request, &problem)) {
    case RunningProgram::HandOver::Taken:
        return 0;
    case RunningProgram::HandOver::NoOne:
        // Nothing is open, so nothing is to be locked: no window for that.
        if (*request == RunningProgram::Request::Lock)
            return 0;
        break;
    case RunningProgram::HandOver::Failed:
        std::fprintf(stderr, "corvelle: %s\n", qPrintable(problem));
        if (*request == RunningProgram::Request::Lock)
            return 1;
        // The start goes on; a Corvelle that has the vault open still refuses it by its lock.
        break;
    }
    auto *splash = new frmSplash;
    splash->setStartRequest(*request);
    splash->load();
    splash->show();
    return QApplication::exec();
}
