/*
 * Builds each test's starting point. The language is chosen once per process, the program state is
 * reset and the branding is loaded. A program folder named Corvelle is created inside the
 * fixture's temporary folder, which also becomes the XDG data home. Vault and help files are
 * written straight into that folder, and the main window is started through the program's own
 * loader, with the gate reached through that window. The destructor deletes every parentless
 * top-level window and resets the program state again.
 */
#include "support/vaultfixture.h"

#include "mainwindow/form1.h"
#include "platform/translations.h"
#include "presentation/branding.h"
#include "startup/frmpass.h"
#include "startup/programstate.h"
#include "startup/vaultoperations.h"
#include "vault/cipher.h"
#include "vault/modglobals.h"
#include "vault/programfolder.h"
#include "vault/vault.h"
#include "vault/vaultfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

VaultFixture::VaultFixture()
{
    // English with its plural forms, unless the program that uses the fixture chose a language.
    static const bool english [[maybe_unused]]
    = !QCoreApplication::instance()->findChildren<QTranslator *>().isEmpty()
        || Translations::install({ u"en"_qs }, { QStringLiteral(BUILT_TRANSLATIONS_FOLDER) })
               .isEmpty();
    ResetProgramState();
    LoadBranding();
    // The vault, and no help document unless a test writes one.
    QDir(folder.path()).mkdir(u"Corvelle"_qs);
    // This changes the process environment, and each new fixture points it at its own temporary
    // folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
    setProgramFolder(programFolder());
}

VaultFixture::~VaultFixture()
{
    // Windows that have a parent are left to be deleted with that parent. QPointer turns a window
    // already destroyed by an earlier delete into null, and deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget())
            windows.append(window);
    }
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    // The reset comes after the windows are gone.
    ResetProgramState();
}

QString VaultFixture::programFolder() const
{
    return folder.filePath(u"Corvelle"_qs);
}

QString VaultFixture::vaultPath() const
{
    return VaultFile(programFolder()).path();
}

void VaultFixture::writeVault(const QByteArray &bytes) const
{
    QFile file(vaultPath());
    // qFatal stops the whole test program, not just the current test function.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test vault");
}

QByteArray VaultFixture::vaultBytes() const
{
    QFile file(vaultPath());
    // A missing or unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Form1 *VaultFixture::startMainWindow()
{
    // m_mainWindow is a QPointer, so gate() returns nullptr once this window is destroyed.
    m_mainWindow = modGlobals::LoadMainWindow(nullptr);
    m_mainWindow->show();
    return m_mainWindow;
}

Form1 *VaultFixture::openWithPassword(const QString &password)
{
    Form1 *mainWindow = startMainWindow();
    frmPass *passGate = gate();
    if (!passGate)
        qFatal("the gate did not open");
    passGate->txtPass->setText(password);
    QTest::mouseClick(passGate->cmdOK, Qt::LeftButton);
    // Admission is confirmed three ways: the vault admitted the user, the main window is visible,
    // and no gate is still shown.
    if (!mainWindow->vault().isAdmitted() || !mainWindow->isVisible()
        || (gate() && gate()->isVisible()))
        qFatal("the gate did not admit the password \"%s\"", qPrintable(password));
    return mainWindow;
}

frmPass *VaultFixture::gate() const
{
    // qobject_cast gives nullptr when there is no gate or the gate is not a frmPass.
    return m_mainWindow ? qobject_cast<frmPass *>(m_mainWindow->gate()) : nullptr;
}

void VaultFixture::writeHelp(const QByteArray &rtf) const
{
    QFile file(QDir(programFolder()).filePath(QStringLiteral("Help.rtf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        qFatal("cannot write the test help document");
}

QByteArray VaultFixture::line(const QString &text)
{
    QByteArray bytes;
    Cipher::appendCiphered(bytes, text);
    // Only the text is ciphered; the CR LF is appended plain.
    return bytes + "\r\n";
}

QByteArray VaultFixture::vaultOf(const QString &masterPassword, const QList<Entry> &entries)
{
    return VaultFile::serialize(masterPassword, entries);
}
