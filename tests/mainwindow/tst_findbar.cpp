#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/findbar.h"
#include "support/openvault.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The find bar on its own, over a list of a vault's entries, no main window: what it shows as it
// is typed into, what Escape and Enter do, and that passwords are looked in only when asked.
class tst_FindBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsAsItIsTyped();
};

void tst_FindBar::findsAsItIsTyped()
{
    QTemporaryDir folder;
    OpenVault::write(folder.path(), u"pw"_qs,
                     { { u"alice"_qs, u"hunter2"_qs, u"a.example"_qs },
                       { u"bob"_qs, u"x"_qs, u"shop.example"_qs },
                       { u"carol"_qs, u"hunter3"_qs, u"c.example"_qs } });
    Vault vault(folder.path());
    QVERIFY(OpenVault::admit(vault, u"pw"_qs));
    QWidget window;
    EntryListView list(&window);
    list.entryModel()->follow(vault);
    FindBar bar(list, &window);
    window.show();
    QSignalSpy shown(&bar, &FindBar::shown);
    QSignalSpy closed(&bar, &FindBar::closed);
    QSignalSpy counted(&bar, &FindBar::counted);
    QSignalSpy wanted(&bar, &FindBar::passwordWanted);

    bar.open();
    QVERIFY(bar.isVisible());
    QCOMPARE(shown.count(), 1);
    QTest::keyClicks(bar.txtFind, u"EXAMPLE"_qs);
    QCOMPARE(list.shownCount(), 3);
    QTest::keyClicks(bar.txtFind, u" "_qs); // "EXAMPLE ": nothing
    QCOMPARE(list.shownCount(), 0);
    bar.txtFind->setText(u"hunter"_qs);
    QCOMPARE(list.shownCount(), 0); // passwords only when asked
    bar.chkFindPasswords->setChecked(true);
    QCOMPARE(list.shownCount(), 2);
    QCOMPARE(counted.last().first().toString(), u"2 of 3 entries"_qs);
    bar.chkFindPasswords->setChecked(false);

    // Enter with one entry shown selects it and asks for its password.
    bar.txtFind->setText(u"shop"_qs);
    QTest::keyClick(bar.txtFind, Qt::Key_Return);
    QCOMPARE(wanted.count(), 1);
    QCOMPARE(list.selectedRow(), 1);

    // Escape clears the box; a second Escape closes the bar and shows every entry again.
    QTest::keyClick(bar.txtFind, Qt::Key_Escape);
    QVERIFY(bar.txtFind->text().isEmpty());
    QVERIFY(bar.isVisible());
    QTest::keyClick(bar.txtFind, Qt::Key_Escape);
    QVERIFY(!bar.isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(list.shownCount(), 3);
}

QTEST_MAIN(tst_FindBar)
#include "tst_findbar.moc"
