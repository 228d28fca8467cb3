#include "startup/vaultoperations.h"

#include "mainwindow/browseraccess.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/form1.h"
#include "mainwindow/outsiderequests.h"
#include "platform/platform.h"
#include "startup/frmpass.h"
#include "startup/runningprogram.h"
#include "vault/modglobals.h"
#include "vault/vault.h"
#include "vault/vaultlocation.h"
#include "vault/wipe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace modGlobals {

namespace {

// About 100,000 entries: a few milliseconds of decoding.
constexpr qint64 QuickPrefetchBytes = qint64(8) << 20;

// The box goes above the gate while it is open, and above the main window after.
void tell(Form1 &main, const QString &text)
{
    QWidget *parent = main.gate() && main.gate()->isVisible() ? main.gate() : &main;
    MsgBox(parent, text);
}

void tellFileFailure(Form1 &main, FileAction action, const Vault &vault, const QString &consequence)
{
    tell(main, FileFailureText(action, vault.path(), vault.errorString(), consequence));
}

QString closingUnchanged()
{
    return QCoreApplication::translate("VaultOperations",
                                       "The program will close now without changing the file.");
}

// A vault that cannot be opened is told, and the program ends without writing.
void closeUnchanged(Form1 &main, FileAction action, const Vault &vault)
{
    tellFileFailure(main, action, vault, closingUnchanged());
    platform().endProgram();
}

// Another window of ours is told to be used; the companion, when it holds the lock, is named.
QString lockRefusal(const Vault &vault)
{
    const VaultLock &lock = vault.session().vaultLock();
    if (lock.holderProgram() != VaultLock::CompanionName)
        return QCoreApplication::translate(
                   "VaultOperations",
                   "Corvelle is already open with the vault file \"%1\". Use the window "
                   "that is open; this one will close without changing the file.")
            .arg(vault.path());
    return QCoreApplication::translate(
               "VaultOperations",
               "%1 (process %2) is using the vault file \"%3\". Try again when it has "
               "finished; this one will close without changing the file.")
        .arg(lock.holderProgram())
        .arg(lock.holderProcess())
        .arg(vault.path());
}

// What a later start on the same vault asks of this one, handed to the window's door.
void answer(Form1 &main, RunningProgram::Request request)
{
    using Door = OutsideRequests;
    static constexpr Door::Request requests[]
        = { Door::Request::Raise, Door::Request::NewEntry, Door::Request::Lock };
    static_assert(int(RunningProgram::Request::Lock) == 2);
    main.requests().take(Door::Caller::LaterStart, requests[int(request)]);
}

// Once this program holds the vault's lock, a later start on the vault hands its request here.
void takeRequests(Form1 &main, const Vault &vault)
{
    auto *running = new RunningProgram(&main);
    QObject::connect(running, &RunningProgram::requested, &main,
                     [&main](RunningProgram::Request request) { answer(main, request); });
    QObject::connect(running, &RunningProgram::browserAsked, &main,
                     [&main, running](quint64 client, const QByteArray &request) {
                         main.browser().take(client, request,
                                             [running, client](const QByteArray &reply) {
                                                 running->answer(client, reply);
                                             });
                     });
    // The merge driver git runs for a sealed vault takes the key of the open, unlocked window
    // for the versions sealed with its salt.
    QObject::connect(running, &RunningProgram::keyAsked, &main,
                     [&main, running](quint64 client, const QByteArray &salt) {
                         QByteArray key = main.vault().session().keyForSalt(salt);
                         QByteArray hex = key.isEmpty() ? QByteArray("no") : key.toHex();
                         running->answer(client, hex);
                         wipe(key);
                         wipe(hex);
                     });
    QObject::connect(running, &RunningProgram::browserGone, &main,
                     [&main](quint64 client) { main.browser().forget(client); });
    QString problem;
    if (!running->listen(vault.path(), &problem))
        qWarning("corvelle: later starts cannot reach this window: %s", qPrintable(problem));
}

// The vault's folder, its lock and the file itself, each refused with a message that ends the
// program; true when the vault can be read.
bool prepareVault(Form1 &main, Vault &vault)
{
    VaultSession &session = vault.session();
    const QString needsFolder
        = QCoreApplication::translate(
              "VaultOperations",
              "Corvelle keeps its vault in the folder \"%1\" and needs to write to "
              "it. The program will close now.")
              .arg(QDir::toNativeSeparators(session.folder()));
    if (!session.ensureFolder()) {
        tellFileFailure(main, FileAction::Create, vault, needsFolder);
        return false;
    }
    switch (session.lock()) {
    case VaultSession::LockResult::Taken:
        takeRequests(main, vault);
        break;
    case VaultSession::LockResult::InUse:
        tell(main, lockRefusal(vault));
        return false;
    case VaultSession::LockResult::Failed:
        tellFileFailure(main, FileAction::Lock, vault, needsFolder);
        return false;
    }
    session.file().removeLeftoverTemporaries();
    if (!session.ensureExists()) {
        tellFileFailure(main, FileAction::Create, vault, needsFolder);
        return false;
    }
    // A vault restored with a looser mode is the user's alone again from now on.
    session.file().makeOwnerOnly();
    return true;
}

// The next lock's gate is made a moment after the list is on the screen: not in the frames that
// first show it, nor before the first keys after Enter. A lock sooner than that makes its gate
// there and then.
void prepareLockGate(Form1 &main)
{
    constexpr int PrepareAfterMs = 750;
    QTimer::singleShot(PrepareAfterMs, &main, [main = QPointer<Form1>(&main)] {
        if (main && main->vault().isAdmitted())
            frmPass::prepareForLock(*main);
    });
}

} // namespace

Form1 *LoadMainWindow(QWidget *splash)
{
    // The open vault is made here and handed to the main window, which lives as long as the
    // program; it goes with it, and is closed (its lock given up, its secrets wiped) as the
    // program ends.
    auto *vault = new Vault(vaultFolder());
    auto *mainWindow = new Form1(*vault);
    vault->setParent(mainWindow);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, vault, &Vault::close);
    mainWindow->load(splash);
    mainWindow->setGateOpener(&ShowLockGate);
    OpenVault(*mainWindow);
    return mainWindow;
}

void OpenVault(Form1 &main)
{
    Vault &vault = main.vault();
    if (!prepareVault(main, vault)) {
        platform().endProgram();
        return;
    }
    if (!vault.readFirstLine()) {
        closeUnchanged(main, FileAction::Read, vault);
        return;
    }
    // A sealed vault always has a master password; the gate opens it with the typed one.
    if (vault.isSealed()) {
        if (!vault.session().checkSealedHeader()) {
            closeUnchanged(main, FileAction::Open, vault);
            return;
        }
        ShowVerifyMode(main);
        return;
    }
    if (!vault.MasterPassword().isEmpty()) {
        // The entries are decoded on a thread of their own while the password is typed; loading
        // after Enter finds them ready, unless the file changes meanwhile. A vault that decodes
        // in a few milliseconds starts while the gate is made, so that a password pasted at once
        // finds it ready too; a larger one waits for the gate's first paint, which reading it
        // would slow.
        if (QFileInfo(vault.path()).size() <= QuickPrefetchBytes)
            vault.prefetch();
        ShowVerifyMode(main);
        return;
    }
    // Entries under an empty first line are kept and written with the new master password.
    if (!vault.readWithoutPassword()) {
        closeUnchanged(main, FileAction::Read, vault);
        return;
    }
    ShowCreateMode(main);
}

void LoadVault(Form1 &main)
{
    Vault &vault = main.vault();
    const bool unlocking = vault.isLocked();
    // Back from a lock, the entries are read anew on a thread of their own while what needs none
    // of them comes back: the gate goes and the window takes input again, its list still hidden.
    if (unlocking) {
        main.closeGate();
        main.setEnabled(true);
    }
    if (!vault.load()) {
        closeUnchanged(main, FileAction::Read, vault);
        return;
    }
    if (unlocking)
        main.afterUnlock();
    else {
        main.SetStatus(QCoreApplication::translate("VaultOperations", "Loaded %n entries", nullptr,
                                                   int(vault.count())));
        main.afterFormLoad();
    }
    prepareLockGate(main);
}

bool WriteFirstPassword(Form1 &main, const QString &password)
{
    Vault &vault = main.vault();
    // The write creates the file when it is missing: no separate creation step is needed.
    switch (vault.createMasterPassword(password)) {
    case Vault::SaveResult::Saved:
        break;
    case Vault::SaveResult::Failed:
        tellFileFailure(
            main, FileAction::Write, vault,
            QCoreApplication::translate("VaultOperations",
                                        "The master password was not stored. Please try again."));
        return false;
    case Vault::SaveResult::ChangedOutside:
        tell(main,
             QCoreApplication::translate(
                 "VaultOperations",
                 "The vault file \"%1\" was changed by another program while Corvelle "
                 "waited for the new master password. Nothing was written; the program "
                 "will close now. Open it again to open the new version.")
                 .arg(vault.path()));
        platform().endProgram();
        return false;
    }

    // Closing hides the gate at once; it is deleted once its own key or click event is over.
    main.closeGate();
    main.SetStatus(QCoreApplication::translate("VaultOperations", "Password created successfully"));
    main.afterFormLoad();
    prepareLockGate(main);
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

void ShowLockGate(Form1 &main)
{
    frmPass::openForLock(main);
}

} // namespace modGlobals
