/*
 * Runs the two master-password actions for the main window: sealing or unsealing the vault, and
 * changing its password. openSeal and openChangePassword each show one window through
 * Controls::showOnce and keep it in a QPointer. The window's request signal comes back to seal or
 * change, which check the typed password against the vault's before calling the vault. Both take
 * in outside changes through the entry commands first. Results reach the main window only through
 * the status and kindChanged signals.
 */
#include "mainwindow/masterpasswordcommands.h"

#include "mainwindow/entrycommands.h"
#include "mainwindow/frmchangepassword.h"
#include "mainwindow/frmseal.h"
#include "mainwindow/savevault.h"
#include "platform/platform.h"
#include "vault/modglobals.h"
#include "vault/vault.h"
#include "widgets/controls.h"

#include <QGuiApplication>
#include <QLineEdit>

MasterPasswordCommands::MasterPasswordCommands(Vault &vault, EntryCommands &commands,
                                               QWidget &window)
    : QObject(&window)
    , m_vault(vault)
    , m_commands(commands)
    , m_window(window)
{ }

QList<QWidget *> MasterPasswordCommands::windows() const
{
    // A QPointer reads as null once its window is destroyed, so the list can hold nulls for
    // windows that are not open.
    return { m_sealWindow, m_changePassword };
}

void MasterPasswordCommands::openSeal()
{
    // What another program wrote is taken in first: the file sealed is the one shown.
    m_commands.TakeOutsideChanges();
    // A seal window still open from before the vault changed kind would offer the wrong action, so
    // it is closed before the window is shown.
    if (m_sealWindow && m_sealWindow->unseals() != m_vault.isSealed())
        m_sealWindow->close();
    Controls::showOnce(
        m_sealWindow,
        [this] {
            // This flag is what unseals() returns and is compared against above.
            auto *window = new frmSeal(m_vault.isSealed());
            connect(window, &frmSeal::sealRequested, this,
                    [this, window](const QString &password) { seal(*window, password); });
            return window;
        },
        &m_window);
}

void MasterPasswordCommands::seal(frmSeal &window, const QString &password)
{
    const bool sealing = !m_vault.isSealed();
    const bool rightPassword = password == m_vault.MasterPassword();
    // Deriving the key takes a moment.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Because of the short-circuit, a wrong password never reaches seal or unseal, so the vault is
    // left untouched.
    const bool done
        = rightPassword && (sealing ? m_vault.seal(password) : m_vault.unseal(password));
    QGuiApplication::restoreOverrideCursor();
    if (!done) {
        // A right password that still failed means the write failed, so the file-failure text with
        // the vault's error is shown; otherwise the wrong-password text is shown. The field is
        // cleared either way and the window stays open for another try.
        MsgBox(&window,
               rightPassword ? modGlobals::FileFailureText(modGlobals::FileAction::Write,
                                                           m_vault.path(), m_vault.errorString(),
                                                           tr("The vault is unchanged."))
                             : modGlobals::WrongPasswordText());
        window.txtPassword->clear();
        return;
    }
    Q_EMIT kindChanged();
    Q_EMIT status(
        modGlobals::SavedStatus(m_vault,
                                sealing ? tr("The vault is sealed: encrypted with your master "
                                             "password.")
                                        : tr("The vault is unsealed: scrambled, not encrypted.")));
    // The window is closed only on success.
    window.close();
}

void MasterPasswordCommands::openChangePassword()
{
    Controls::showOnce(
        m_changePassword,
        [this] {
            auto *dialog = new frmChangePassword;
            connect(dialog, &frmChangePassword::changeRequested, this,
                    [this, dialog](const QString &current, const QString &fresh) {
                        change(*dialog, current, fresh);
                    });
            return dialog;
        },
        &m_window);
}

void MasterPasswordCommands::change(frmChangePassword &dialog, const QString &current,
                                    const QString &fresh)
{
    // What another program wrote is taken in first, so that the new password keeps it.
    m_commands.TakeOutsideChanges();
    // A wrong current password returns before changeMasterPassword, leaving the dialog open and
    // the vault untouched.
    if (current != m_vault.MasterPassword()) {
        MsgBox(&dialog, modGlobals::WrongPasswordText());
        return;
    }
    // Only Saved closes the dialog; after Failed or ChangedOutside the dialog keeps its fields so
    // the request can be made again.
    switch (m_vault.changeMasterPassword(fresh)) {
    case Vault::SaveResult::Saved:
        Q_EMIT status(
            modGlobals::SavedStatus(m_vault, tr("Master password changed.  Data saved.")));
        dialog.close();
        return;
    case Vault::SaveResult::Failed:
        MsgBox(&dialog,
               modGlobals::FileFailureText(modGlobals::FileAction::Write, m_vault.path(),
                                           m_vault.errorString(),
                                           tr("The master password is unchanged.")));
        return;
    case Vault::SaveResult::ChangedOutside:
        MsgBox(&dialog,
               tr("The vault file \"%1\" was changed by another program while the "
                  "password was being changed. The master password is unchanged; "
                  "try again.")
                   .arg(m_vault.path()));
        return;
    }
}
