#pragma once

#include "entry.h"
#include "scriptedplatform.h"

#include <QTemporaryDir>

class Form1;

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

    // Loads and shows the main window as the start-up does; its load opens the gate.
    Form1 *startMainWindow();
    // Starts, then passes the gate with the master password stored in the vault.
    Form1 *openWithPassword(const QString &password);

    // The ciphered bytes of a text followed by CR LF.
    static QByteArray line(const QString &text);
    static QByteArray vaultOf(const QString &masterPassword, const QList<Entry> &entries);

    ScriptedPlatform desktop;
    QTemporaryDir folder;

private:
    static void resetProgram();
};
