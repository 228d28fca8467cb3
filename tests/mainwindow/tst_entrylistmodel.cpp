/*
 * Tests EntryListModel in five ways: row ids survive removal and reinsertion, sorting is
 * case-insensitive and stable, sorted mode places added and edited rows, rows of an unlocked vault
 * are held back until told, and a sorted list is already in order when views first see it. The
 * helpers read cells straight from entries(), build reversed numbered entries, and check what
 * views see against text(). The held-back tests write a vault with OpenVault, set up the model,
 * call follow, and only then admit the password, so the model loads its rows from the unlock.
 */
#include "mainwindow/entrylistmodel.h"
#include "support/openvault.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads every entry through entries() and the static cell() rather than through index(), so the
// result does not depend on how many rows views have been told.
QStringList column(const EntryListModel &model, int column)
{
    QStringList cells;
    for (const Entry &entry : model.entries())
        cells << EntryListModel::cell(entry, column);
    return cells;
}

// Entries "user39" down to "user00": sorted by user name, their order turns round.
QList<Entry> numberedEntries(int count)
{
    QList<Entry> entries;
    // Counts down, so for 40 entries the first is user39 and the last user00; zero padding makes
    // "05" sort before "10" as text.
    for (int i = count - 1; i >= 0; --i)
        entries.append({ u"user%1"_qs.arg(i, 2, 10, QLatin1Char('0')), u"pw"_qs, u"site"_qs });
    return entries;
}

// What views are told agrees with the rows: each told row shows its entry, and none past them.
void verifyToldRows(const EntryListModel &model)
{
    // Each told row's index data must match text(), and the index one past rowCount() must be
    // invalid.
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.index(row, 0).data().toString(), model.text(row, 0));
    QVERIFY(!model.index(model.rowCount(), 0).isValid());
}

} // namespace

class tst_EntryListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsKeepTheirIds();
    void sortsAsCaseInsensitiveTextAndStably();
    void sortedModePlacesNewAndChangedRows();
    void holdsBackRowsOfAnUnlockUntilTold_data();
    void holdsBackRowsOfAnUnlockUntilTold();
    void sortsBeforeHoldingBack();
};

void tst_EntryListModel::rowsKeepTheirIds()
{
    EntryListModel model;
    // The tester watches every signal the model sends during the test and fails it through QtTest
    // when one disagrees with the rows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.appendEntries({ { u"a"_qs, u"1"_qs, {} }, { u"b"_qs, u"2"_qs, {} } });
    // Unsorted, addEntry appends, so after a and b the new row is 2.
    const int row = model.addEntry({ u"c"_qs, u"3"_qs, u"x"_qs });
    QCOMPARE(row, 2);
    const auto idOfB = model.idAt(1);
    const auto idOfC = model.idAt(2);
    QVERIFY(idOfB != idOfC);

    // Removing "a" shifts b to 0 and c to 1; rowOf follows the id, not the old position.
    model.removeEntry(0);
    QCOMPARE(model.rowOf(idOfB), 0);
    QCOMPARE(model.rowOf(idOfC), 1);

    // A removed row put back where it was keeps its id.
    const Entry removed = model.entryAt(0);
    // With b gone, rowOf answers -1 for its id; insertEntry given that id brings it back under the
    // same id.
    model.removeEntry(0);
    QCOMPARE(model.rowOf(idOfB), -1);
    model.insertEntry(0, removed, idOfB);
    QCOMPARE(model.rowOf(idOfB), 0);
    QCOMPARE(model.entryAt(0), removed);

    // setEntry returns the row it ends on; unsorted, the row stays at 1.
    QCOMPARE(model.setEntry(1, { u"C"_qs, u"33"_qs, {} }), 1);
    QCOMPARE(model.index(1, 1).data().toString(), u"33"_qs);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), u"Website/Location"_qs);
}

void tst_EntryListModel::sortsAsCaseInsensitiveTextAndStably()
{
    EntryListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.appendEntries({ { u"9"_qs, u"same"_qs, u"first"_qs },
                          { u"banana"_qs, u"same"_qs, u"second"_qs },
                          { u"10"_qs, u"same"_qs, u"third"_qs },
                          { u"Apple"_qs, u"same"_qs, u"fourth"_qs },
                          { u"cherry"_qs, u"same"_qs, u"fifth"_qs } });
    const QPersistentModelIndex banana = model.index(1, 2);

    // Case-insensitive text order: "10" before "9" because '1' is below '9', digits before
    // letters, "Apple" before "banana" despite the capital; the persistent index of banana follows
    // it from 1 to 3.
    model.setSortState(true, 0, Qt::AscendingOrder);
    QCOMPARE(column(model, 0),
             QStringList({ u"10"_qs, u"9"_qs, u"Apple"_qs, u"banana"_qs, u"cherry"_qs }));
    QCOMPARE(banana.row(), 3);
    QCOMPARE(banana.data().toString(), u"second"_qs);

    model.setSortState(true, 0, Qt::DescendingOrder);
    QCOMPARE(column(model, 0),
             QStringList({ u"cherry"_qs, u"banana"_qs, u"Apple"_qs, u"9"_qs, u"10"_qs }));

    // Equal cells keep the order they had before the sort.
    model.setSortState(true, 1, Qt::AscendingOrder);
    // Column 1 is "same" in every row, so a stable sort leaves the descending user order untouched
    // in either direction.
    QCOMPARE(column(model, 0),
             QStringList({ u"cherry"_qs, u"banana"_qs, u"Apple"_qs, u"9"_qs, u"10"_qs }));
    model.setSortState(true, 1, Qt::DescendingOrder);
    QCOMPARE(column(model, 0),
             QStringList({ u"cherry"_qs, u"banana"_qs, u"Apple"_qs, u"9"_qs, u"10"_qs }));
}

void tst_EntryListModel::sortedModePlacesNewAndChangedRows()
{
    EntryListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.appendEntries({ { u"b"_qs, {}, {} }, { u"d"_qs, {}, {} }, { u"f"_qs, {}, {} } });
    model.setSortState(true, 0, Qt::AscendingOrder);

    // Among b, d, f, "C" compares as "c" and lands at row 1; then "a" goes to 0 and "z" after f at
    // 5.
    QCOMPARE(model.addEntry({ u"C"_qs, {}, {} }), 1);
    QCOMPARE(model.addEntry({ u"a"_qs, {}, {} }), 0);
    QCOMPARE(model.addEntry({ u"z"_qs, {}, {} }), 5);
    // An equal cell goes after the rows that are already there.
    QCOMPARE(model.addEntry({ u"d"_qs, u"second d"_qs, {} }), 4);
    QCOMPARE(column(model, 0),
             QStringList({ u"a"_qs, u"b"_qs, u"C"_qs, u"d"_qs, u"d"_qs, u"f"_qs, u"z"_qs }));

    const auto id = model.idAt(1);
    // Changing "b" at row 1 to "e" moves it between the two d's and f, to row 4, and its id moves
    // with it.
    QCOMPARE(model.setEntry(1, { u"e"_qs, {}, {} }), 4);
    QCOMPARE(model.rowOf(id), 4);
    QCOMPARE(column(model, 0),
             QStringList({ u"a"_qs, u"C"_qs, u"d"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"z"_qs }));
    // "0" sorts before every letter, so it goes to row 0; renamed "zz", it goes to the end at 6.
    QCOMPARE(model.setEntry(4, { u"0"_qs, {}, {} }), 0);
    QCOMPARE(model.setEntry(0, { u"zz"_qs, {}, {} }), 6);
    QCOMPARE(column(model, 0),
             QStringList({ u"a"_qs, u"C"_qs, u"d"_qs, u"d"_qs, u"f"_qs, u"z"_qs, u"zz"_qs }));

    model.setSortState(true, 0, Qt::DescendingOrder);
    // Switching to descending resorts the rows; "e" then falls after zz, z, f at row 3, and
    // appended rows are placed by the sort as well.
    QCOMPARE(model.addEntry({ u"e"_qs, {}, {} }), 3);
    model.appendEntries({ { u"b"_qs, {}, {} }, { u"y"_qs, {}, {} } });
    QCOMPARE(column(model, 0),
             QStringList({ u"zz"_qs, u"z"_qs, u"y"_qs, u"f"_qs, u"e"_qs, u"d"_qs, u"d"_qs, u"C"_qs,
                           u"b"_qs, u"a"_qs }));
}

void tst_EntryListModel::holdsBackRowsOfAnUnlockUntilTold_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("rowsAfter");
    // rowsAfter is both rowCount() and count() after the step: one more for an add, one less for a
    // delete, none after locking.
    QTest::newRow("told") << u"tell"_qs << 40;
    QTest::newRow("added at the end") << u"add"_qs << 41;
    QTest::newRow("edited, moved among the held back") << u"edit"_qs << 40;
    QTest::newRow("deleted among the held back") << u"delete held back"_qs << 39;
    QTest::newRow("deleted among the told") << u"delete told"_qs << 39;
    QTest::newRow("sorted") << u"sort"_qs << 40;
    QTest::newRow("locked") << u"lock"_qs << 0;
}

void tst_EntryListModel::holdsBackRowsOfAnUnlockUntilTold()
{
    QFETCH(QString, step);
    QFETCH(int, rowsAfter);
    QTemporaryDir folder;
    OpenVault::write(folder.path(), u"pw"_qs, numberedEntries(40));
    Vault vault(folder.path());
    EntryListModel model;
    // With first-told set to 8 before following, the unlock reports only 8 of the 40 rows to views
    // while count() already gives 40.
    model.setFirstTold(8);
    model.follow(vault);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy heldBack(&model, &EntryListModel::rowsHeldBack);
    QVERIFY(OpenVault::admit(vault, u"pw"_qs));
    QCOMPARE(heldBack.count(), 1);
    QCOMPARE(model.count(), 40);
    QCOMPARE(model.rowCount(), 8);
    verifyToldRows(model);

    // Every change of the rows tells the rest first; the tester checks what the views are told.
    EntryChange change;
    if (step == u"tell") {
        model.tellRest();
    } else if (step == u"add") {
        change = EntryChange::add({ u"new"_qs, {}, {} }, 40);
        QCOMPARE(vault.apply(change), Vault::SaveResult::Saved);
    } else if (step == u"edit") {
        // Both positions, 30 and 20, lie among the rows still held back.
        change = EntryChange::edit(30, { u"moved"_qs, {}, {} }, 20);
        QCOMPARE(vault.apply(change), Vault::SaveResult::Saved);
    } else if (step == u"delete held back") {
        change = EntryChange::remove(30);
        QCOMPARE(vault.apply(change), Vault::SaveResult::Saved);
    } else if (step == u"delete told") {
        // Row 3 is among the eight rows already told.
        change = EntryChange::remove(3);
        QCOMPARE(vault.apply(change), Vault::SaveResult::Saved);
    } else if (step == u"sort") {
        model.setSortState(true, 0, Qt::AscendingOrder);
        QCOMPARE(model.text(0, 0), u"user00"_qs);
    } else if (step == u"lock") {
        vault.lock();
    }
    // Whatever the step, holding back has ended and the views have been told every row.
    QVERIFY(!model.isHoldingBack());
    QCOMPARE(model.rowCount(), rowsAfter);
    QCOMPARE(model.count(), rowsAfter);
    verifyToldRows(model);
    model.tellRest(); // nothing left to tell
    QCOMPARE(model.rowCount(), rowsAfter);
}

void tst_EntryListModel::sortsBeforeHoldingBack()
{
    // A list kept sorted is in order when views first see it, the rows held back included.
    QTemporaryDir folder;
    OpenVault::write(folder.path(), u"pw"_qs, numberedEntries(40));
    Vault vault(folder.path());
    EntryListModel model;
    model.setFirstTold(8);
    // The sort state is set before the unlock, so the eight rows told first are already the sorted
    // ones; unsorted, user39 would come first.
    model.setSortState(true, 0, Qt::AscendingOrder);
    model.follow(vault);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(OpenVault::admit(vault, u"pw"_qs));
    QCOMPARE(model.rowCount(), 8);
    QCOMPARE(model.index(0, 0).data().toString(), u"user00"_qs);
    model.tellRest();
    QCOMPARE(column(model, 0).last(), u"user39"_qs);
    QCOMPARE(vault.entryAt(39).username, u"user39"_qs);
    verifyToldRows(model);

    // Few enough rows are told at once.
    OpenVault::write(folder.path(), u"pw"_qs, numberedEntries(8));
    Vault small(folder.path());
    // Following a second vault makes the model take its rows from that vault's unlock.
    model.follow(small);
    QVERIFY(OpenVault::admit(small, u"pw"_qs));
    QVERIFY(!model.isHoldingBack());
    QCOMPARE(model.rowCount(), 8);
}

QTEST_GUILESS_MAIN(tst_EntryListModel)
#include "tst_entrylistmodel.moc"
