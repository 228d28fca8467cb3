/*
 * Drives EnhListView_SortColumns against a real EntryListView and reads back the sorted flag, sort
 * key and direction of its EntryListModel. On a list with rows, each successful call turns on
 * sorted mode and flips one direction that all columns share. A column number the header lacks
 * makes the call return false. The call passing false shows no box, and the call passing true
 * shows one through ScriptedPlatform.
 */
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/modlistviewenh.h"
#include "support/scriptedplatform.h"

#include <QTest>

using modListViewEnh::EnhListView_SortColumns;

class tst_modListViewEnh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyListIgnoresTheClick();
    void everyClickFlipsTheOneDirection();
    void missingHeaderFails();
};

void tst_modListViewEnh::emptyListIgnoresTheClick()
{
    EntryListView list;
    // With no rows the call still returns true, but the model stays unsorted, on key 0 and
    // ascending.
    QVERIFY(EnhListView_SortColumns(list, 2, false));
    QVERIFY(!list.entryModel()->isSorted());
    QCOMPARE(list.entryModel()->sortKey(), 0);
    QCOMPARE(list.entryModel()->sortOrder(), Qt::AscendingOrder);
}

void tst_modListViewEnh::everyClickFlipsTheOneDirection()
{
    EntryListView list;
    EntryListModel *model = list.entryModel();
    model->appendEntries({ { u"9"_qs, u"b"_qs, {} } });
    QVERIFY(EnhListView_SortColumns(list, 1, false));
    QVERIFY(model->isSorted());
    QCOMPARE(model->sortOrder(), Qt::DescendingOrder);

    model->appendEntries({ { u"10"_qs, u"a"_qs, {} } });
    QVERIFY(EnhListView_SortColumns(list, 1, false));
    QCOMPARE(model->sortOrder(), Qt::AscendingOrder);
    // The sort is by text, so "10" comes before "9" because '1' sorts before '9'.
    QCOMPARE(model->entryAt(0).username, u"10"_qs);

    // Another column gets the opposite of the last direction, not a fresh ascending.
    QVERIFY(EnhListView_SortColumns(list, 2, false));
    QCOMPARE(model->sortKey(), 1);
    QCOMPARE(model->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(model->entryAt(0).password, u"b"_qs);
}

void tst_modListViewEnh::missingHeaderFails()
{
    ScriptedPlatform desktop;
    EntryListView list;
    EntryListModel *model = list.entryModel();
    model->appendEntries({ { u"b"_qs, {}, {} }, { u"a"_qs, {}, {} } });

    // Column 4 is past the header. The call returns false, and no box appears because the last
    // argument is false.
    QVERIFY(!EnhListView_SortColumns(list, 4, false));
    QVERIFY(desktop.boxes.isEmpty());
    // Sorted mode was switched on before the lookup failed; the direction did not flip.
    QVERIFY(model->isSorted());
    QCOMPARE(model->sortOrder(), Qt::AscendingOrder);
    QCOMPARE(model->entryAt(0).username, u"a"_qs);

    QVERIFY(!EnhListView_SortColumns(list, 0, true));
    QCOMPARE(desktop.boxes.size(), 1);
    QCOMPARE(desktop.boxes[0].title, u"Error in Function : EnhListView_SortColumns"_qs);
    QCOMPARE(desktop.boxes[0].text, u"Error35600\tIndex out of bounds"_qs);
    QCOMPARE(desktop.boxes[0].icon, QMessageBox::Information);
    QCOMPARE(desktop.boxes[0].buttons, QMessageBox::Ok);
}

QTEST_MAIN(tst_modListViewEnh)
#include "tst_modlistviewenh.moc"
