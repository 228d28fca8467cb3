#include "startup/vaultoperations.h"

#include "mainwindow/entrylistmodel.h"
#include "mainwindow/form1.h"
#include "platform/platform.h"
#include "startup/frmpass.h"
#include "vault/modglobals.h"
#include "vault/programfolder.h"
#include "vault/vaultfile.h"

namespace modGlobals {

namespace {

// The box goes above the gate while it is open, and above the main window after.
void tellFileFailure(Form1 &main, const QString &doing, const VaultFile &vault,
                     const QString &consequence)
{
    QWidget *parent = main.gate() ? main.gate() : &main;
    MsgBox(parent, FileFailureText(doing, vault, consequence));
}

const QString ClosingUnchanged
    = QStringLiteral("The program will close now without changing the file.");

} // namespace

Form1 *LoadMainWindow(QWidget *splash)
{
    auto *mainWindow = new Form1;
    mainWindow->load(splash);
    OpenVault(*mainWindow);
    return mainWindow;
}

void OpenVault(Form1 &main)
{
    VaultFile vault(programFolder());
    VaultContents contents;
    if (!vault.ensureExists()) {
        tellFileFailure(main, QStringLiteral("create"), vault,
                        QStringLiteral("Corvelle keeps its vault next to the program and needs to "
                                       "write to that folder. The program will close now."));
        platform().endProgram();
        return;
    }
    if (!vault.read(&contents)) {
        tellFileFailure(main, QStringLiteral("read"), vault, ClosingUnchanged);
        platform().endProgram();
        return;
    }
    if (!contents.firstLine.isEmpty()) {
        StoredPassword = contents.firstLine;
        ShowVerifyMode(main);
    } else {
        PendingEntries = contents.entries;
        ShowCreateMode(main);
    }
}

void LoadVault(Form1 &main)
{
    VaultFile vault(programFolder());
    VaultContents contents;
    if (!vault.ensureExists() || !vault.read(&contents)) {
        tellFileFailure(main, QStringLiteral("read"), vault, ClosingUnchanged);
        platform().endProgram();
        return;
    }
    main.entryModel()->appendEntries(contents.entries);
    main.SetStatus(QStringLiteral("Loaded %1 entries").arg(contents.entries.size()));
    main.afterFormLoad();
}

bool WriteFirstPassword(Form1 &main)
{
    VaultFile vault(programFolder());
    // Each write creates the file when it is missing: no separate creation step is needed.
    const bool written = PendingEntries.isEmpty() ? vault.writeFirstPassword(MasterPassword)
                                                  : vault.save(MasterPassword, PendingEntries);
    if (!written) {
        tellFileFailure(main, QStringLiteral("write"), vault,
                        QStringLiteral("The master password was not stored. Please try again."));
        return false;
    }

    // Closing hides the gate at once; it is deleted once its own key or click event is over.
    main.closeGate();
    if (!PendingEntries.isEmpty()) {
        main.entryModel()->appendEntries(PendingEntries);
        PendingEntries.clear();
    }
    main.SetStatus(QStringLiteral("Password created successfully"));
    main.afterFormLoad();
    return true;
}

void ShowCreateMode(Form1 &main)
{
    PassMode = true;
    frmPass::open(main);
}

void ShowVerifyMode(Form1 &main)
{
    PassMode = false;
    frmPass::open(main);
}

} // namespace modGlobals
