/*
 * Exercises import and export through Form1's menu actions on a vault that the fixture writes with
 * one entry. File dialogs are answered through the fixture's ScriptedPlatform queues, and the
 * import and password dialogs are answered by clicking their controls. Each test compares the
 * vault file's bytes before and after, so anything stored by mistake shows as a difference. Import
 * covers the summary, cancel, one undo and redo step, a refused file, a password retry and closing
 * on lock. Export covers the plain-text warning, the added suffix and refusal to write over the
 * vault.
 */
#include "mainwindow/form1.h"
#include "mainwindow/frmdatabasepassword.h"
#include "mainwindow/frmimport.h"
#include "support/vaultfixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

const QString Master = u"master pw"_qs;
const Entry Alice { u"alice"_qs, u"Alice-1"_qs, u"https://example.com"_qs };
const Entry Bea { u"bea"_qs, u"Bea-€1"_qs, u"https://shop.example.org"_qs };

// Builds one item in the form the import reads: type 1 with a login object holding a user name, a
// password and one uri. The note item in the test, of type 2, is counted as a secure note instead.
QJsonObject login(const QString &name, const Entry &entry)
{
    return { { u"type"_qs, 1 },
             { u"name"_qs, name },
             { u"login"_qs,
               QJsonObject { { u"username"_qs, entry.username },
                             { u"password"_qs, entry.password },
                             { u"uris"_qs,
                               QJsonArray { QJsonObject { { u"uri"_qs, entry.location } } } } } } };
}

} // namespace

// File > Import... and File > Export... in the window: the summary before anything is stored,
// one step to undo, the database's password asked in a window of ours, and the plain-text export
// with its warning. The dialogs are answered through their controls, as a user would.
class tst_VaultExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void importShowsTheSummaryThenIsOneStep();
    void databasePasswordIsAskedUntilItOpens();
    void exportWarnsAndKeepsOffTheVault();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);

    // Init recreates this for every test and cleanup drops it, so no state carries from one test
    // to the next.
    std::unique_ptr<VaultFixture> m_fixture;
    Form1 *m_form = nullptr;
};

void tst_VaultExchange::init()
{
    m_fixture = std::make_unique<VaultFixture>();
    m_fixture->writeVault(VaultFixture::vaultOf(Master, { Alice }));
    m_form = m_fixture->openWithPassword(Master);
}

void tst_VaultExchange::cleanup()
{
    m_fixture.reset();
}

QString tst_VaultExchange::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_fixture->folder.filePath(name);
    QFile file(path);
    // A failed or short write ends the whole run through qFatal rather than failing one test,
    // since every later step reads this file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(path));
    return path;
}

void tst_VaultExchange::importShowsTheSummaryThenIsOneStep()
{
    const QJsonObject note { { u"type"_qs, 2 }, { u"name"_qs, u"Note"_qs } };
    const QString path = writeFile(
        u"bitwarden.json"_qs,
        QJsonDocument(
            QJsonObject { { u"encrypted"_qs, false },
                          { u"items"_qs,
                            QJsonArray { login(u"Known"_qs, Alice), login(u"Shop"_qs, Bea), note,
                                         login(u"Bad"_qs, { u"дима"_qs, u"x"_qs, u"y"_qs }) } } })
            .toJson());
    const QByteArray before = m_fixture->vaultBytes();

    // Cancel: nothing is stored.
    m_fixture->desktop.chosenFiles.enqueue({ path, 0 });
    m_form->mnuImport->trigger();
    QCOMPARE(m_fixture->desktop.fileChoices.last().caption, u"Import from File"_qs);
    auto *window = VaultFixture::shownWindow<frmImport>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u"Import"_qs);
    QCOMPARE(window->lblSource->text(), u"From \"bitwarden.json\", a Bitwarden JSON export:"_qs);
    // Four items give this summary. "Shop" is the one login to store, the type 2 item is the note,
    // and "Known" repeats Alice, who is already in the vault. "Bad" cannot be stored, and the
    // titles of the three logins are not carried over.
    QCOMPARE(window->lblSummary->text().split(u'\n'),
             QStringList({ u"To store: 1 entry."_qs, u"Skipped, not logins: 1 secure note."_qs,
                           u"Skipped, already in the vault: 1 login."_qs,
                           u"Not carried over (an entry keeps a user name, a password and a "
                           "location): 3 titles."_qs,
                           u"Cannot be stored: 1 login."_qs }));
    QCOMPARE(window->lstBad->count(), 1);
    QVERIFY(window->lstBad->item(0)->text().startsWith(
        u"\"Bad\": The user name contains the character \"д\" (U+0434)"_qs));
    QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
    // QTRY_VERIFY runs the event loop until the window is gone, so a close that finishes after the
    // click still passes.
    QTRY_VERIFY(!VaultFixture::shownWindow<frmImport>());
    QCOMPARE(m_fixture->vaultBytes(), before);

    // Import: the logins that can be stored, as one step that Undo takes back whole.
    m_fixture->desktop.chosenFiles.enqueue({ path, 4 });
    m_form->mnuImport->trigger();
    QTest::mouseClick(VaultFixture::shownWindow<frmImport>()->cmdImport, Qt::LeftButton);
    // Comparing whole bytes with the output of vaultOf checks that only Bea was added and that the
    // file matches a vault freshly written with the same two entries.
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(Master, { Alice, Bea }));
    QCOMPARE(m_form->mnuUndo->text(), u"Undo Import"_qs);
    QVERIFY(m_form->statusText().startsWith(u"Imported 1 entry."_qs));
    // Undo restores the exact bytes from before the import, and Redo restores the two-entry vault,
    // so the import is a single step.
    m_form->mnuUndo->trigger();
    QCOMPARE(m_fixture->vaultBytes(), before);
    m_form->mnuRedo->trigger();
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(Master, { Alice, Bea }));

    // A file of no kind Corvelle reads, or forced to the wrong kind: said, nothing stored.
    const QByteArray after = m_fixture->vaultBytes();
    // With file-type choice 2 the JSON file is refused as not a KeePass database. No import window
    // opens and the bytes stay the same.
    m_fixture->desktop.chosenFiles.enqueue({ path, 2 });
    m_form->mnuImport->trigger();
    QCOMPARE(m_fixture->desktop.lastBoxText(),
             u"\"bitwarden.json\" could not be imported: it is not a KeePass database.\n\n"
             "Nothing was stored."_qs);
    QCOMPARE(m_fixture->vaultBytes(), after);
    QVERIFY(!VaultFixture::shownWindow<frmImport>());
}

void tst_VaultExchange::databasePasswordIsAskedUntilItOpens()
{
    // A database made by KeePassXC's own command-line tool.
    const QString database = m_fixture->folder.filePath(u"peer.kdbx"_qs);
    // Writes the input to the tool's standard input and closes it so the tool stops waiting.
    // Success needs the tool to finish within 60 seconds with exit code 0, so a missing tool fails
    // the QVERIFY.
    const auto keepassxc = [](const QStringList &arguments, const QByteArray &input) {
        QProcess tool;
        tool.start(u"keepassxc-cli"_qs, arguments);
        tool.write(input);
        tool.closeWriteChannel();
        return tool.waitForFinished(60000) && tool.exitCode() == 0;
    };
    QVERIFY(keepassxc({ u"db-create"_qs, u"-p"_qs, u"-t"_qs, u"100"_qs, database },
                      "db secret\ndb secret\n"));
    QVERIFY(keepassxc({ u"add"_qs, u"-u"_qs, Bea.username, u"--url"_qs, Bea.location, u"-p"_qs,
                        database, u"Shop"_qs },
                      "db secret\n" + Bea.password.toUtf8() + '\n'));

    m_fixture->desktop.chosenFiles.enqueue({ database, 0 });
    m_form->mnuImport->trigger();
    auto *ask = VaultFixture::shownWindow<frmDatabasePassword>();
    QVERIFY(ask);
    QCOMPARE(ask->windowTitle(), u"Database Password"_qs);
    QCOMPARE(ask->lblPassword->text(), u"Master password of \"peer.kdbx\":"_qs);
    ask->txtPassword->setText(u"wrong"_qs);
    QTest::mouseClick(ask->cmdOK, Qt::LeftButton);
    // A wrong password keeps the dialog open, shows its problem label and opens no import window.
    // isVisibleTo checks the label relative to the dialog itself.
    QVERIFY(ask->isVisible());
    QVERIFY(ask->lblProblem->isVisibleTo(ask));
    QVERIFY(!VaultFixture::shownWindow<frmImport>());

    ask->txtPassword->setText(u"db secret"_qs);
    QTest::mouseClick(ask->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!VaultFixture::shownWindow<frmDatabasePassword>());
    auto *window = VaultFixture::shownWindow<frmImport>();
    QVERIFY(window);
    QCOMPARE(window->lblSummary->text().split(u'\n').first(), u"To store: 1 entry."_qs);

    // A lock closes the window, and nothing is stored.
    const QByteArray before = m_fixture->vaultBytes();
    // Locking while the import window is open closes it without storing anything.
    m_form->lock();
    QTRY_VERIFY(!VaultFixture::shownWindow<frmImport>());
    QCOMPARE(m_fixture->vaultBytes(), before);
}

void tst_VaultExchange::exportWarnsAndKeepsOffTheVault()
{
    const QString xml = m_fixture->folder.filePath(u"out"_qs);
    ScriptedPlatform &desktop = m_fixture->desktop;

    // The warning cancelled: nothing written.
    desktop.chosenFiles.enqueue({ xml, 1 });
    desktop.answers.enqueue(QMessageBox::Cancel);
    m_form->mnuExport->trigger();
    QVERIFY(desktop.fileChoices.last().saving);
    QVERIFY(desktop.lastBoxText().contains(u"plain text"_qs));
    QVERIFY(!QFile::exists(xml + u".xml"_qs));

    // Accepted: the KeePass XML file, named with its suffix.
    desktop.chosenFiles.enqueue({ xml, 1 });
    desktop.answers.enqueue(QMessageBox::Ok);
    m_form->mnuExport->trigger();
    QFile written(xml + u".xml"_qs);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY(text.startsWith("<?xml"));
    // The export holds passwords as readable text, here Alice's password inside a value marked
    // ProtectInMemory.
    QVERIFY(text.contains("<Value ProtectInMemory=\"True\">Alice-1</Value>"));
    QCOMPARE(m_form->statusText(), u"Exported 1 entry to %1."_qs.arg(written.fileName()));

    // The vault itself is never written over.
    const QByteArray before = m_fixture->vaultBytes();
    desktop.chosenFiles.enqueue({ m_fixture->vaultPath(), 0 });
    m_form->mnuExport->trigger();
    QVERIFY(desktop.lastBoxText().contains(u"is the vault or a file Corvelle keeps beside it"_qs));
    QCOMPARE(m_fixture->vaultBytes(), before);
}

QTEST_MAIN(tst_VaultExchange)
#include "tst_vaultexchange.moc"
