#include "cli/clipboard.h"
#include "cli/companion.h"
#include "cli/waylandclipboard.h"
#include "vault/entrystore.h"
#include "vault/processguard.h"
#include "vault/vaultlock.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char *argv[])
{
    guardProcessMemory();
    endCleanlyOnFailure("corvelle-cli");
    // A command holds the entries for a moment, in memory no other process may read and that is
    // wiped at once; locking it against swapping would cost more than the command itself.
    EntryStore::setLockingMemory(false);
    // Only the clipboard needs the desktop, and it brings its own application object; every
    // other command runs without one.
    const bool clip = argc > 1 && qstrcmp(argv[1], "clip") == 0;
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    ClipboardAccess clipboard;
    std::unique_ptr<Clipboard> desktop;
    if (clip && display) {
        // A Wayland session's own clipboard tool, where there is one; otherwise Qt's clipboard.
        desktop = WaylandClipboard::find();
        if (!desktop)
            desktop = Clipboard::load(argc, argv, &clipboard.problem);
        if (!desktop)
            clipboard.status = Companion::FileError;
        else if (desktop->available())
            clipboard.desktop = desktop.get();
    }
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(VaultLock::CompanionName);

    QTextStream out(stdout);
    QTextStream err(stderr);
    Companion companion(out, err, clipboard);
    const int status = companion.run(QCoreApplication::arguments());
    out.flush();
    err.flush();
    if (clip)
        return status;
    // Everything is written and the vault's lock given up: freeing tens of thousands of entries
    // one by one would only keep the caller waiting.
    std::fflush(nullptr);
    std::_Exit(status);
}
