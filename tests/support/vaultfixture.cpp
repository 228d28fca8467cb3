#include "vaultfixture.h"

#include "branding.h"
#include "cipher.h"
#include "form1.h"
#include "form8.h"
#include "forms.h"
#include "frmpass.h"
#include "frmwebsite.h"
#include "modglobals.h"
#include "modskin.h"
#include "vaultfile.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

VaultFixture::VaultFixture()
{
    resetProgram();
    LoadBranding();
    modGlobals::VaultFolder = folder.path();
    // No help document unless a test writes one.
    Form8::DocumentFolder = folder.path();
}

void VaultFixture::resetProgram()
{
    modGlobals::reset();
    modSkin::reset();
    ResetBranding();
    linkTarget.clear();
    Form8::DocumentFolder.clear();
}

VaultFixture::~VaultFixture()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget())
            windows.append(window);
    }
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    resetProgram();
}

QString VaultFixture::vaultPath() const
{
    return VaultFile(folder.path()).path();
}

void VaultFixture::writeVault(const QByteArray &bytes) const
{
    QFile file(vaultPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test vault");
}

QByteArray VaultFixture::vaultBytes() const
{
    QFile file(vaultPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Form1 *VaultFixture::startMainWindow()
{
    auto *mainWindow = new Form1;
    mainWindow->load();
    mainWindow->show();
    return mainWindow;
}

Form1 *VaultFixture::openWithPassword(const QString &password)
{
    Form1 *mainWindow = startMainWindow();
    if (!Forms::pass)
        qFatal("the gate did not open");
    Forms::pass->txtPass->setText(password);
    QTest::mouseClick(Forms::pass->cmdOK, Qt::LeftButton);
    return mainWindow;
}

void VaultFixture::writeHelp(const QByteArray &rtf) const
{
    QFile file(folder.filePath(QStringLiteral("Help.rtf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        qFatal("cannot write the test help document");
}

QByteArray VaultFixture::line(const QString &text)
{
    QByteArray bytes;
    Cipher::appendCiphered(bytes, text);
    return bytes + "\r\n";
}

QByteArray VaultFixture::vaultOf(const QString &masterPassword, const QList<Entry> &entries)
{
    return VaultFile::serialize(masterPassword, entries);
}
