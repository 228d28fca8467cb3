#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/outsidechanges.h"
#include "platform/translations.h"
#include "support/openvault.h"
#include "support/scriptedplatform.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const Entry Alice { u"alice"_qs, u"a"_qs, u"a.example"_qs };
const Entry Bob { u"bob"_qs, u"b"_qs, u"b.example"_qs };

} // namespace

// The owner of what other programs did, on its own: a vault, its commands and a stand-in window,
// no main window. The conflict copies a sync tool leaves beside the vault are offered, merged
// and put away, put off, or refused when they are no whole vault.
class tst_OutsideChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // English with its plural forms, as the program speaks it.
    void initTestCase()
    {
        Translations::install({ u"en"_qs }, { QStringLiteral(BUILT_TRANSLATIONS_FOLDER) });
    }
    void conflictCopies_data();
    void conflictCopies();
};

void tst_OutsideChanges::conflictCopies_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QList<Entry>>("entries"); // afterwards
    QTest::addColumn<bool>("putAway");
    QTest::addColumn<QString>("status");
    QTest::newRow("merged") << int(QMessageBox::Yes) << true << QList<Entry> { Alice, Bob } << true
                            << u"Merged 1 change from the conflict copy"_qs;
    QTest::newRow("not now") << int(QMessageBox::No) << true << QList<Entry> { Alice } << false
                             << QString();
    QTest::newRow("cut short") << int(QMessageBox::Yes) << false << QList<Entry> { Alice } << false
                               << u"was left where it is: the file is cut short"_qs;
}

void tst_OutsideChanges::conflictCopies()
{
    QFETCH(int, answer);
    QFETCH(bool, whole);
    QFETCH(QList<Entry>, entries);
    QFETCH(bool, putAway);
    QFETCH(QString, status);
    QTemporaryDir folder;
    ScriptedPlatform desktop;
    OpenVault::write(folder.path(), u"pw"_qs, { Alice });
    const QString copy
        = QDir(folder.path()).filePath(u"data.sync-conflict-20261207-154502-7ZQK3CD.enc"_qs);
    const QByteArray theirs = VaultFile::serialize(u"pw"_qs, { Alice, Bob });
    TestFiles::writeAll(copy, whole ? theirs : theirs.first(theirs.size() - 4));

    Vault vault(folder.path());
    QVERIFY(OpenVault::admit(vault, u"pw"_qs));
    QWidget window;
    EntryListView list(&window);
    list.entryModel()->follow(vault);
    QStringList said;
    EntryCommands commands({ vault, *list.entryModel(), list, window,
                             [&said](const QString &text) { said.append(text); },
                             [](const QString &, bool) { return true; } });
    OutsideChanges outside(vault, commands, window);
    connect(&outside, &OutsideChanges::status, this,
            [&said](const QString &text) { said.append(text); });

    desktop.answers.enqueue(QMessageBox::StandardButton(answer));
    outside.check();
    QVERIFY(!desktop.boxes.isEmpty());
    QCOMPARE(desktop.boxes.first().title, u"Conflict Copy Found"_qs);
    QCOMPARE(vault.entries(), entries);
    QCOMPARE(QFile::exists(copy), !putAway);
    if (!status.isEmpty())
        QVERIFY2(said.join(u'|').contains(status), qPrintable(said.join(u'|')));
    // A copy put off or refused is not offered again in this run.
    const qsizetype boxes = desktop.boxes.size();
    outside.check();
    QCOMPARE(desktop.boxes.size(), boxes);
}

QTEST_MAIN(tst_OutsideChanges)
#include "tst_outsidechanges.moc"
