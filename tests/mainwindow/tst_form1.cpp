#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/form1.h"
#include "startup/frmpass.h"
#include "startup/vaultoperations.h"
#include "support/fixturetest.h"
#include "vault/vault.h"
#include "widgets/picturebutton.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

class tst_Form1 : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void loadSetsCaptionsColumnsAndStatus();
    void buttonsAndTabOrder();
    void menus();
    void loadsEntriesInFileOrder();
    void resizeRule();
    void closeEndsProgramWithoutWriting();

private:
};

void tst_Form1::loadSetsCaptionsColumnsAndStatus()
{
    m_fixture->writeVault(VaultFixture::line(u"pw12"_qs));
    Form1 *form = m_fixture->openWithPassword(u"pw12"_qs);
    QCOMPARE(form->windowTitle(), u"Corvelle by Corvelle Software"_qs);
    QCOMPARE(form->cmdWebsite->text(), u"Visit corvelle.example.org"_qs);
    QCOMPARE(form->statusText(), u"Loaded 0 entries"_qs);

    const QAbstractItemModel *model = form->lstPass->model();
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"Username"_qs);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"Password"_qs);
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), u"Website/Location"_qs);
    const QHeaderView *header = form->lstPass->header();
    QCOMPARE(header->sectionSize(0), 156); // 2355 - 10 twips
    QCOMPARE(header->sectionSize(1), 158); // 2355 + 20 twips
    QCOMPARE(header->sectionSize(2), 273); // 4095 twips
    QVERIFY(header->sectionsClickable());

    form->SetStatus(u"Something  else"_qs);
    QCOMPARE(form->statusBar()->findChild<QLabel *>(u"StatusBar1_Panel1"_qs)->text(),
             u"Something  else"_qs);
    QVERIFY(!form->windowIcon().isNull());
}

void tst_Form1::buttonsAndTabOrder()
{
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    const QList<QPair<QWidget *, QRect>> layout = {
        { form->cmdAdd, { 4, 4, 77, 69 } },         { form->cmdDelete, { 84, 4, 77, 69 } },
        { form->cmdEdit, { 164, 4, 77, 69 } },      { form->cmdGoto, { 244, 4, 77, 69 } },
        { form->cmdWebsite, { 324, 4, 273, 69 } },  { form->cmdCopy[0], { 4, 76, 157, 53 } },
        { form->cmdCopy[1], { 164, 76, 157, 53 } }, { form->cmdCopy[2], { 324, 76, 273, 53 } },
    };
    for (const auto &[control, geometry] : layout)
        QCOMPARE(control->geometry(), geometry);
    QCOMPARE(form->lstPass->pos(), QPoint(4, 132));

    const QStringList captions
        = { u"Add"_qs,           u"Delete"_qs,        u"Edit"_qs,        u"Go To"_qs,
            u"Copy Username"_qs, u"Copy Password"_qs, u"Copy Used At"_qs };
    const QList<PictureButton *> buttons
        = { form->cmdAdd,     form->cmdDelete,  form->cmdEdit,   form->cmdGoto,
            form->cmdCopy[0], form->cmdCopy[1], form->cmdCopy[2] };
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), captions[i]);
        QCOMPARE(buttons[i]->accessibleName(), captions[i]);
        QCOMPARE(buttons[i]->iconSize(), QSize(32, 32));
        QVERIFY(!buttons[i]->icon().isNull());
    }

    const QList<QWidget *> order
        = { form->cmdAdd,     form->cmdEdit, form->cmdDelete,  form->cmdWebsite, form->lstPass,
            form->cmdCopy[0], form->cmdGoto, form->cmdCopy[1], form->cmdCopy[2] };
    QApplication::setActiveWindow(form);
    order.first()->setFocus();
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

void tst_Form1::menus()
{
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    QStringList titles;
    for (QAction *menu : form->menuBar()->actions())
        titles << menu->text();
    QCOMPARE(titles, QStringList({ u"File"_qs, u"Data"_qs, u"Copy"_qs, u"Help"_qs, u"About"_qs }));

    const QList<QPair<QMenu *, QStringList>> items = {
        { form->mnuFile,
          { u"Change Master Password..."_qs, u"Restore from Backup..."_qs, u"Lock"_qs,
            u"Settings..."_qs, u"Exit"_qs } },
        { form->mnuData,
          { u"Add Username/Password"_qs, u"Delete Selected Item"_qs, u"Edit Selected Item"_qs,
            u"Goto \"Used At\" Location"_qs, QString(), u"Undo"_qs, u"Redo"_qs } },
        { form->mnuCopy,
          { u"Selected Username"_qs, u"Selected Password"_qs, u"Selected Used At Location"_qs,
            QString(), u"Clear Clipboard"_qs } },
        { form->mnuHelp, { u"View Help"_qs } },
        { form->mnuAbout, { u"About this software"_qs } },
    };
    for (const auto &[menu, captions] : items) {
        QStringList actual;
        // The original items have no shortcut; Undo, Redo and Lock have the desktop's.
        const QList<QAction *> withShortcuts = { form->mnuUndo, form->mnuRedo, form->mnuLock };
        for (QAction *action : menu->actions()) {
            actual << action->text();
            QCOMPARE(action->shortcut().isEmpty(), !withShortcuts.contains(action));
        }
        QCOMPARE(actual, captions);
    }
}

void tst_Form1::loadsEntriesInFileOrder()
{
    QList<Entry> entries;
    for (int i = 0; i < 50; ++i)
        entries.append({ u"user%1"_qs.arg(49 - i), u"pw%1"_qs.arg(i), u"site%1.org"_qs.arg(i) });
    m_fixture->writeVault(VaultFixture::vaultOf(u"master"_qs, entries));

    Vault vault(m_fixture->programFolder());
    auto *form = new Form1(vault);
    QAbstractItemModelTester tester(form->entryModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    form->load();
    modGlobals::OpenVault(*form);
    auto *gate = qobject_cast<frmPass *>(form->gate());
    QVERIFY(gate);
    gate->txtPass->setText(u"master"_qs);
    QTest::mouseClick(gate->cmdOK, Qt::LeftButton);

    QCOMPARE(form->statusText(), u"Loaded 50 entries"_qs);
    QCOMPARE(form->entryModel()->entries(), entries);
    QCOMPARE(form->entryModel()->rowCount(), 50);
    const QModelIndex cell = form->entryModel()->index(3, 2);
    QCOMPARE(cell.data().toString(), u"site3.org"_qs);
    QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
    QCOMPARE(form->lstPass->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(form->lstPass->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void tst_Form1::resizeRule()
{
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    const int columnWidth = form->lstPass->header()->sectionSize(2);
    const int panelLimit = form->statusBar()->findChild<QLabel *>()->maximumWidth();

    // W and H are the outer size, frame included, in twips.
    const auto listSizeFor = [](QSize outer) {
        return QSize(qRound(std::abs(outer.width() * 15 - 120) / 15.0),
                     qRound(std::abs(outer.height() * 15 - 1980 - 1000) / 15.0));
    };
    form->resize(800, 600);
    QCOMPARE(form->lstPass->size(), listSizeFor(form->frameGeometry().size()));
    QCOMPARE(form->lstPass->width(), form->frameGeometry().width() - 8);
    QCOMPARE(form->lstPass->header()->sectionSize(2), columnWidth);
    QCOMPARE(form->statusBar()->findChild<QLabel *>()->maximumWidth(), panelLimit);

    // Shrunk until H - T - 1000 is negative, the list takes the absolute value.
    form->setMinimumSize(0, 0);
    form->resize(100, 100);
    QVERIFY(form->frameGeometry().height() * 15 < 1980 + 1000);
    QCOMPARE(form->lstPass->size(), listSizeFor(form->frameGeometry().size()));

    const QSize before = form->lstPass->size();
    form->showMinimized();
    form->resize(700, 500);
    QCOMPARE(form->lstPass->size(), before);
}

void tst_Form1::closeEndsProgramWithoutWriting()
{
    const QByteArray vault = VaultFixture::vaultOf(u"master"_qs, { { u"a"_qs, u"b"_qs, u"c"_qs } });
    m_fixture->writeVault(vault);
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    QVERIFY(!m_fixture->desktop.programEnded());
    form->mnuFileItem[0]->trigger();
    QVERIFY(m_fixture->desktop.programEnded());
    QCOMPARE(m_fixture->vaultBytes(), vault);
}

QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
