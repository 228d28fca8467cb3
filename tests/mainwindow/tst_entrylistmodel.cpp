#include "mainwindow/entrylistmodel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QTest>

namespace {

QStringList column(const EntryListModel &model, int column)
{
    QStringList cells;
    for (const Entry &entry : model.entries())
        cells << EntryListModel::cell(entry, column);
    return cells;
}

} // namespace

class tst_EntryListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsKeepTheirIds();
    void sortsAsCaseInsensitiveTextAndStably();
    void sortedModePlacesNewAndChangedRows();
};

void tst_EntryListModel::rowsKeepTheirIds()
{
    EntryListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.appendEntries({ { u"a"_qs, u"1"_qs, {} }, { u"b"_qs, u"2"_qs, {} } });
    const int row = model.addEntry({ u"c"_qs, u"3"_qs, u"x"_qs });
    QCOMPARE(row, 2);
    const auto idOfB = model.idAt(1);
    const auto idOfC = model.idAt(2);
    QVERIFY(idOfB != idOfC);

    model.removeEntry(0);
    QCOMPARE(model.rowOf(idOfB), 0);
    QCOMPARE(model.rowOf(idOfC), 1);

    // A removed row put back where it was keeps its id.
    const Entry removed = model.entryAt(0);
    model.removeEntry(0);
    QCOMPARE(model.rowOf(idOfB), -1);
    model.insertEntry(0, removed, idOfB);
    QCOMPARE(model.rowOf(idOfB), 0);
    QCOMPARE(model.entryAt(0), removed);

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

    QCOMPARE(model.addEntry({ u"C"_qs, {}, {} }), 1);
    QCOMPARE(model.addEntry({ u"a"_qs, {}, {} }), 0);
    QCOMPARE(model.addEntry({ u"z"_qs, {}, {} }), 5);
    // An equal cell goes after the rows that are already there.
    QCOMPARE(model.addEntry({ u"d"_qs, u"second d"_qs, {} }), 4);
    QCOMPARE(column(model, 0),
             QStringList({ u"a"_qs, u"b"_qs, u"C"_qs, u"d"_qs, u"d"_qs, u"f"_qs, u"z"_qs }));

    const auto id = model.idAt(1);
    QCOMPARE(model.setEntry(1, { u"e"_qs, {}, {} }), 4);
    QCOMPARE(model.rowOf(id), 4);
    QCOMPARE(column(model, 0),
             QStringList({ u"a"_qs, u"C"_qs, u"d"_qs, u"d"_qs, u"e"_qs, u"f"_qs, u"z"_qs }));
    QCOMPARE(model.setEntry(4, { u"0"_qs, {}, {} }), 0);
    QCOMPARE(model.setEntry(0, { u"zz"_qs, {}, {} }), 6);
    QCOMPARE(column(model, 0),
             QStringList({ u"a"_qs, u"C"_qs, u"d"_qs, u"d"_qs, u"f"_qs, u"z"_qs, u"zz"_qs }));

    model.setSortState(true, 0, Qt::DescendingOrder);
    QCOMPARE(model.addEntry({ u"e"_qs, {}, {} }), 3);
    model.appendEntries({ { u"b"_qs, {}, {} }, { u"y"_qs, {}, {} } });
    QCOMPARE(column(model, 0),
             QStringList({ u"zz"_qs, u"z"_qs, u"y"_qs, u"f"_qs, u"e"_qs, u"d"_qs, u"d"_qs, u"C"_qs,
                           u"b"_qs, u"a"_qs }));
}

QTEST_GUILESS_MAIN(tst_EntryListModel)
#include "tst_entrylistmodel.moc"
