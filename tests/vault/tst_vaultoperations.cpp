#include "mainwindow/entrylistmodel.h"
#include "mainwindow/form1.h"
#include "mainwindow/savevault.h"
#include "startup/frmpass.h"
#include "support/filesizelimit.h"
#include "support/fixturetest.h"
#include "vault/modglobals.h"
#include "vault/programfolder.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class tst_VaultOperations : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void vaultThatCannotBeCreatedEndsTheProgram();
    void unreadableVaultEndsWithoutWriting();
    void failedFirstPasswordKeepsTheGate();
    void saveWritesDisplayedOrder();
    void failedSaveKeepsPreviousFileAndSaysSo();
    void generalDateText();

private:
};

void tst_VaultOperations::vaultThatCannotBeCreatedEndsTheProgram()
{
    // Nothing beside the program, and a data folder that cannot be made.
    setProgramFolder(m_fixture->folder.filePath(u"gone"_qs));
    const QString blocker = m_fixture->folder.filePath(u"file"_qs);
    QFile(blocker).open(QIODevice::WriteOnly);
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + u"/share"_qs));
    m_fixture->startMainWindow();
    auto &desktop = m_fixture->desktop;
    QCOMPARE(desktop.boxes.size(), 1);
    QVERIFY(desktop.boxes[0].text.startsWith(u"Could not create the vault file \""_qs
                                             + modGlobals::vaultPath() + u"\": "_qs));
    QVERIFY(desktop.programEnded());
    QVERIFY(!m_fixture->gate());
}

void tst_VaultOperations::unreadableVaultEndsWithoutWriting()
{
    QVERIFY(QDir(m_fixture->programFolder()).mkpath(u"data.enc/inside"_qs));
    m_fixture->startMainWindow();
    auto &desktop = m_fixture->desktop;
    QCOMPARE(desktop.boxes.size(), 1);
    QVERIFY(desktop.boxes[0].text.contains(modGlobals::vaultPath()));
    QVERIFY(desktop.programEnded());
    QVERIFY(!m_fixture->gate());
    QVERIFY(QFileInfo::exists(QDir(m_fixture->programFolder()).filePath(u"data.enc/inside"_qs)));
}

void tst_VaultOperations::failedFirstPasswordKeepsTheGate()
{
    Form1 *form = m_fixture->startMainWindow();
    QVERIFY(QFile::remove(m_fixture->vaultPath()));
    QVERIFY(QDir(m_fixture->programFolder()).mkdir(u"data.enc"_qs));

    m_fixture->gate()->txtPass->setText(u"first pass"_qs);
    m_fixture->gate()->txtPass2->setText(u"first pass"_qs);
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);

    auto &desktop = m_fixture->desktop;
    QCOMPARE(desktop.boxes.size(), 1);
    QVERIFY(desktop.boxes[0].text.startsWith(u"Could not write the vault file"_qs));
    QVERIFY(desktop.boxes[0].text.endsWith(
        u"The master password was not stored. Please try again."_qs));
    QVERIFY(!desktop.programEnded());
    QVERIFY(m_fixture->gate() && m_fixture->gate()->isVisible());
    QVERIFY(m_fixture->gate()->Timer1->isActive());
    QCOMPARE(m_fixture->gate()->txtPass->text(), u"first pass"_qs);
    QVERIFY(modGlobals::MasterPassword.isEmpty());
    QVERIFY(form->statusText().isEmpty());

    // Once the folder is fixed, the same gate stores the password.
    QVERIFY(QDir(m_fixture->programFolder()).rmdir(u"data.enc"_qs));
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::line(u"first pass"_qs));
    QCOMPARE(form->statusText(), u"Password created successfully"_qs);
}

void tst_VaultOperations::saveWritesDisplayedOrder()
{
    m_fixture->writeVault(VaultFixture::vaultOf(u"pw"_qs, { { u"b"_qs, u"2"_qs, QString() } }));
    Form1 *form = m_fixture->openWithPassword(u"pw"_qs);
    EntryListModel *model = form->entryModel();
    model->addEntry({ u"A"_qs, u"1"_qs, u"x"_qs });
    model->setSortState(true, 0, Qt::AscendingOrder);

    QCOMPARE(modGlobals::SaveVault(*form), modGlobals::SaveOutcome::Saved);
    QCOMPARE(m_fixture->vaultBytes(),
             VaultFixture::vaultOf(
                 u"pw"_qs, { { u"A"_qs, u"1"_qs, u"x"_qs }, { u"b"_qs, u"2"_qs, QString() } }));
    QVERIFY(form->statusText().startsWith(u"Saved "_qs));

    // A vault deleted while the program runs is written anew, whole.
    QVERIFY(QFile::remove(m_fixture->vaultPath()));
    QCOMPARE(modGlobals::SaveVault(*form), modGlobals::SaveOutcome::Saved);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"pw"_qs, model->entries()));
}

void tst_VaultOperations::failedSaveKeepsPreviousFileAndSaysSo()
{
    const QByteArray before = VaultFixture::vaultOf(u"pw"_qs, { { u"u"_qs, u"p"_qs, u"l"_qs } });
    m_fixture->writeVault(before);
    Form1 *form = m_fixture->openWithPassword(u"pw"_qs);
    for (int i = 0; i < 100; ++i)
        form->entryModel()->addEntry({ u"user"_qs, u"password"_qs, u"somewhere"_qs });

    auto saved = modGlobals::SaveOutcome::Saved;
    {
        const FileSizeLimit limit(before.size());
        saved = modGlobals::SaveVault(*form);
    }
    QCOMPARE(saved, modGlobals::SaveOutcome::NotSaved);
    QCOMPARE(m_fixture->vaultBytes(), before);
    QVERIFY(form->statusText().startsWith(u"Save failed: "_qs));
    auto &desktop = m_fixture->desktop;
    QCOMPARE(desktop.boxes.size(), 1);
    QVERIFY(desktop.boxes[0].text.startsWith(u"Could not save the vault file \""_qs
                                             + m_fixture->vaultPath()));
    QVERIFY(!desktop.programEnded());
}

void tst_VaultOperations::generalDateText()
{
    const QDate day(2026, 3, 4);
    QCOMPARE(modGlobals::GeneralDateText(QDateTime(day, QTime(0, 0))),
             QLocale::system().toString(day, QLocale::ShortFormat));
    const QString withTime = modGlobals::GeneralDateText(QDateTime(day, QTime(13, 5, 9)));
    QVERIFY(withTime.startsWith(QLocale::system().toString(day, QLocale::ShortFormat) + u' '));
    QVERIFY2(withTime.contains(u"05"_qs) && withTime.contains(u"09"_qs), qPrintable(withTime));
}

QTEST_MAIN(tst_VaultOperations)
#include "tst_vaultoperations.moc"
