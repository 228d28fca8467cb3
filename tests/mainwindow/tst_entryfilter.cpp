#include "mainwindow/entryfilter.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"

#include <QHeaderView>

#include <QTest>

// What the find bar lets through: user names and locations (and passwords when asked), in any
// letter case, with or without accents.
class tst_EntryFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsAsTheUserMeans_data();
    void findsAsTheUserMeans();
    void theListKeepsItsSelectionAndColumns();
};

namespace {

const QList<Entry> entries = {
    { u"Émile"_qs, u"crème brûlée"_qs, u"https://café.example"_qs },
    { u"zoë"_qs, u"Pass|word"_qs, u"Ångström Lab"_qs },
    { u"BOB"_qs, u"hunter2"_qs, QString() },
    { u"carol"_qs, u"x"_qs, u"mail.example.org"_qs },
};

} // namespace

void tst_EntryFilter::findsAsTheUserMeans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passwords");
    QTest::addColumn<QList<int>>("shown");
    const QList<int> all = { 0, 1, 2, 3 };
    QTest::newRow("empty text") << QString() << false << all;
    QTest::newRow("letter case") << u"bob"_qs << false << QList<int> { 2 };
    QTest::newRow("capitals for small") << u"CAROL"_qs << false << QList<int> { 3 };
    QTest::newRow("without the accent") << u"emile"_qs << false << QList<int> { 0 };
    QTest::newRow("with another accent") << u"èmile"_qs << false << QList<int> { 0 };
    QTest::newRow("accented location") << u"angstrom"_qs << false << QList<int> { 1 };
    QTest::newRow("in the location") << u"example"_qs << false << QList<int> { 0, 3 };
    QTest::newRow("a password, not asked") << u"hunter"_qs << false << QList<int> {};
    QTest::newRow("a password, asked") << u"hunter"_qs << true << QList<int> { 2 };
    QTest::newRow("accents in a password") << u"BRULEE"_qs << true << QList<int> { 0 };
    QTest::newRow("a bar") << u"|"_qs << true << QList<int> { 1 };
    QTest::newRow("the separator") << u"|||"_qs << true << QList<int> {};
    QTest::newRow("no match") << u"nothing like it"_qs << true << QList<int> {};
}

void tst_EntryFilter::findsAsTheUserMeans()
{
    QFETCH(QString, text);
    QFETCH(bool, passwords);
    QFETCH(QList<int>, shown);
    EntryListModel model;
    model.appendEntries(entries);
    EntryFilter filter(&model);
    filter.setSearchingPasswords(passwords);
    filter.setText(text);
    QList<int> rows;
    for (int row = 0; row < filter.rowCount(); ++row)
        rows.append(filter.mapToSource(filter.index(row, 0)).row());
    QCOMPARE(rows, shown);
    // Sorting the list keeps what is shown, in the new order.
    model.setSortState(true, EntryListModel::UsernameColumn, Qt::DescendingOrder);
    QCOMPARE(filter.rowCount(), shown.size());
}

void tst_EntryFilter::theListKeepsItsSelectionAndColumns()
{
    // Without a text the list shows its model itself; with one, the filter. Either way the
    // selection and the column widths stay, through sorting and removing while filtered.
    EntryListView list;
    list.entryModel()->appendEntries(entries);
    list.header()->resizeSection(0, 123);
    QCOMPARE(list.model(), list.entryModel());
    list.setRowSelected(3, true);
    list.setCurrentIndex(list.entryModel()->index(3, 0));

    list.setFindText(u"example"_qs);
    QCOMPARE(list.model(), list.filter());
    QCOMPARE(list.shownCount(), 2);
    QCOMPARE(list.selectedRow(), 3);
    QCOMPARE(list.header()->sectionSize(0), 123);
    list.setFindText(u"exam"_qs);
    QCOMPARE(list.selectedRow(), 3);

    // carol moves to the top when sorted by user name, descending: zoë, Émile, carol, BOB.
    list.sortRows(true, EntryListModel::UsernameColumn, Qt::DescendingOrder);
    const int carol = list.entryModel()->rowOfEntry(entries[3]);
    QCOMPARE(list.selectedRow(), carol);
    QCOMPARE(list.shownCount(), 2);
    list.entryModel()->removeEntry(list.entryModel()->rowOfEntry(entries[0]));
    QCOMPARE(list.shownCount(), 1);
    QCOMPARE(list.onlyShownRow(), list.entryModel()->rowOfEntry(entries[3]));
    QCOMPARE(list.selectedRow(), list.entryModel()->rowOfEntry(entries[3]));
    // A row that does not hold the text is not shown, and not selected.
    list.setRowSelected(list.entryModel()->rowOfEntry(entries[2]), true);
    QCOMPARE(list.selectedRow(), list.entryModel()->rowOfEntry(entries[3]));

    list.setFindText(QString());
    QCOMPARE(list.model(), list.entryModel());
    QCOMPARE(list.shownCount(), 3);
    QCOMPARE(list.selectedRow(), list.entryModel()->rowOfEntry(entries[3]));
    QCOMPARE(list.currentIndex().row(), list.entryModel()->rowOfEntry(entries[3]));
    QCOMPARE(list.header()->sectionSize(0), 123);
    QVERIFY(list.header()->isSortIndicatorShown());
}

QTEST_MAIN(tst_EntryFilter)
#include "tst_entryfilter.moc"
