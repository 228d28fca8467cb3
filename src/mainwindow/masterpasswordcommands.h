#pragma once

#include <QObject>
#include <QPointer>

class EntryCommands;
class QWidget;
class Vault;
class frmChangePassword;
class frmSeal;

// What is done with the master password itself: sealing the vault with it (or unsealing a sealed
// one) and changing it. Each opens its window once, over the main window, checks the password
// typed against the vault's, and says how it went on the status line.
class MasterPasswordCommands : public QObject
{
    Q_OBJECT

public:
    MasterPasswordCommands(Vault &vault, EntryCommands &commands, QWidget &window);

    // File > Seal Vault... or Unseal Vault..., as the vault is now.
    void openSeal();
    // File > Change Master Password...
    void openChangePassword();
    // The windows it has open, where they are.
    QList<QWidget *> windows() const;

Q_SIGNALS:
    void status(const QString &text);
    // The vault was sealed or unsealed.
    void kindChanged();

private:
    void seal(frmSeal &window, const QString &password);
    void change(frmChangePassword &dialog, const QString &current, const QString &fresh);

    Vault &m_vault;
    EntryCommands &m_commands;
    QWidget &m_window;
    QPointer<frmSeal> m_sealWindow;
    QPointer<frmChangePassword> m_changePassword;
};
