#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "support/openvault.h"

#include <QTemporaryDir>
#include <QTest>

// The list of an unlock lays out the rows a screen shows before its first paint, and the others
// after it; nothing asked of it in between finds a row missing.
class tst_EntryListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsEveryRowAfterItsFirstPaint();
    void showsEveryRowWhenNeverPainted();
    void rowsAskedForBeforeThePaintAreThere();

private:
    void unlock();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Vault> m_vault;
    std::unique_ptr<QWidget> m_window;
    EntryListView *m_list = nullptr;
};

namespace {

constexpr int Entries = 2000;

} // namespace

void tst_EntryListView::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QList<Entry> entries;
    for (int i = 0; i < Entries; ++i)
        entries.append(
            { u"user%1"_qs.arg(i), u"pw"_qs, i == Entries - 1 ? u"last"_qs : u"site"_qs });
    OpenVault::write(m_folder->path(), u"pw"_qs, entries);
    m_vault = std::make_unique<Vault>(m_folder->path());
    m_window = std::make_unique<QWidget>();
    m_list = new EntryListView(m_window.get());
    m_list->entryModel()->follow(*m_vault);
}

void tst_EntryListView::cleanup()
{
    m_window.reset();
    m_vault.reset();
    m_folder.reset();
}

void tst_EntryListView::unlock()
{
    QVERIFY(OpenVault::admit(*m_vault, u"pw"_qs));
    QVERIFY(m_list->model()->rowCount() < Entries);
}

void tst_EntryListView::showsEveryRowAfterItsFirstPaint()
{
    m_window->resize(400, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    unlock();
    m_list->viewport()->repaint();
    // Once the paint is over, not at the latest.
    QCoreApplication::processEvents();
    QCOMPARE(m_list->model()->rowCount(), Entries);
    QVERIFY(!m_list->entryModel()->isHoldingBack());
}

void tst_EntryListView::showsEveryRowWhenNeverPainted()
{
    unlock();
    QTRY_COMPARE(m_list->model()->rowCount(), Entries);
}

void tst_EntryListView::rowsAskedForBeforeThePaintAreThere()
{
    unlock();
    m_list->setRowSelected(Entries - 1, true);
    QVERIFY(m_list->isRowSelected(Entries - 1));
    QCOMPARE(m_list->selectedRow(), Entries - 1);
    m_list->scrollToRow(Entries - 2);

    m_vault->lock();
    unlock();
    m_list->setFindText(u"last"_qs);
    QCOMPARE(m_list->shownCount(), 1);
    QCOMPARE(m_list->onlyShownRow(), Entries - 1);
    // Unlocked while the find bar holds a text: what it finds is there at once.
    m_vault->lock();
    QVERIFY(OpenVault::admit(*m_vault, u"pw"_qs));
    QCOMPARE(m_list->shownCount(), 1);
    QCOMPARE(m_list->model()->index(0, 2).data().toString(), u"last"_qs);
    m_list->setFindText({});
    QCOMPARE(m_list->shownCount(), Entries);
}

QTEST_MAIN(tst_EntryListView)
#include "tst_entrylistview.moc"
