#pragma once

#include "support/scriptedplatform.h"
#include "vault/entry.h"

#include <QPointer>
#include <QTemporaryDir>

#include <QApplication>

class Form1;
class frmPass;

// A fresh start for one test: the vault in a temporary folder, the program-wide values as at
// start-up, the branding loaded and the scripted desktop installed. Windows left open are
// destroyed when the fixture goes.
class VaultFixture
{
public:
    VaultFixture();
    ~VaultFixture();

    QString vaultPath() const;
    void writeVault(const QByteArray &bytes) const;
    QByteArray vaultBytes() const;
    void writeHelp(const QByteArray &rtf) const;

    // Loads and shows the main window as the start-up does; the vault check opens the gate.
    Form1 *startMainWindow();
    // Starts, then passes the gate with the master password stored in the vault; a password the
    // gate refuses stops the test.
    Form1 *openWithPassword(const QString &password);
    // The gate of the last main window started, while it is open.
    frmPass *gate() const;

    // The ciphered bytes of a text followed by CR LF.
    static QByteArray line(const QString &text);
    static QByteArray vaultOf(const QString &masterPassword, const QList<Entry> &entries);

    // The window of that kind on the screen, the last one when there are more; nullptr if none.
    template <typename Window>
    static Window *shownWindow()
    {
        Window *shown = nullptr;
        for (QWidget *each : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<Window *>(each); found && found->isVisible())
                shown = found;
        }
        return shown;
    }

    ScriptedPlatform desktop;
    QTemporaryDir folder;
    // The program's folder and the user's data folder are both this one, inside folder: the
    // vault is found here whichever rule applies.
    QString programFolder() const;

private:
    QPointer<Form1> m_mainWindow;
};
