/*
 * Drives the main window, Form1, through a fixture from FixtureTest that writes a vault file,
 * opens it with a password through the gate dialog, and stands in for the desktop with a scripted
 * clock, clipboard, settings store and session events. Time moves only when a test adds to
 * desktop.clock and then calls checkTimers, so idle locks and clipboard clearing happen at exact,
 * chosen moments. The checks cover captions, pixel geometry derived from twips, menus and
 * shortcuts, loading order, the resize rule, closing without writing, locking and what an unlock
 * restores, clipboard clearing, clamped settings, and where later windows open. Every vault and
 * setting is written before the form is opened, because opening reads them.
 */
#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/form1.h"
#include "mainwindow/frmadd.h"
#include "mainwindow/frmgenerate.h"
#include "mainwindow/frmsettings.h"
#include "presentation/form8.h"
#include "startup/frmpass.h"
#include "startup/vaultoperations.h"
#include "support/fixturetest.h"
#include "vault/vault.h"
#include "vault/vaultbackups.h"
#include "vault/vaultfile.h"
#include "widgets/picturebutton.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

// Each test writes its own vault through m_fixture, so no test depends on what an earlier one left
// behind, except VaultBackups' kept counts, which settingsAreStoredWithinTheirRanges puts back
// itself.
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
    void locksAndUnlocks_data();
    void locksAndUnlocks();
    void clipboardClearsOnlyItsOwnPassword();
    void settingsAreStoredWithinTheirRanges();
    void laterWindowsOpenOverTheMainWindow();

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
    // At 15 twips per pixel, 2345 twips is 156.33 and rounds to 156, 2375 is 158.33 and rounds to
    // 158, and 4095 is exactly 273.
    QCOMPARE(header->sectionSize(0), 156); // 2355 - 10 twips
    QCOMPARE(header->sectionSize(1), 158); // 2355 + 20 twips
    QCOMPARE(header->sectionSize(2), 273); // 4095 twips
    QVERIFY(header->sectionsClickable());

    // The double space must survive into the status panel's label unchanged, so the text is passed
    // through as it is rather than simplified.
    form->SetStatus(u"Something  else"_qs);
    QCOMPARE(form->statusBar()->findChild<QLabel *>(u"StatusBar1_Panel1"_qs)->text(),
             u"Something  else"_qs);
    QVERIFY(!form->windowIcon().isNull());
}

void tst_Form1::buttonsAndTabOrder()
{
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    // Each rectangle is x, y, width, height in pixels: a top row of four 77-wide buttons plus the
    // wide website button, then a second row of three copy buttons whose widths line up with the
    // list columns above.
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

    // The tab order differs from the on-screen order: Edit comes before Delete, and Go To sits
    // between Copy Username and Copy Password. A change to either layout has to keep this list in
    // step.
    const QList<QWidget *> order
        = { form->cmdAdd,     form->cmdEdit, form->cmdDelete,  form->cmdWebsite, form->lstPass,
            form->cmdCopy[0], form->cmdGoto, form->cmdCopy[1], form->cmdCopy[2] };
    // Key clicks move focus only inside the active window, so the form is activated first; each
    // Tab is then sent to whichever widget holds focus after the previous one.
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

    // The empty strings line up with actions that have no text, as separators do, so each
    // separator's position in the menu is checked too.
    const QList<QPair<QMenu *, QStringList>> items = {
        { form->mnuFile,
          { u"Change Master Password..."_qs, u"Restore from Backup..."_qs, u"Lock"_qs,
            u"Settings..."_qs, u"Seal Vault..."_qs, u"Sync Now"_qs, u"Import..."_qs,
            u"Export..."_qs, u"Exit"_qs } },
        { form->mnuData,
          { u"Add Username/Password"_qs, u"Delete Selected Item"_qs, u"Edit Selected Item"_qs,
            u"Goto \"Used At\" Location"_qs, QString(), u"Find..."_qs, u"Password Report..."_qs,
            u"Undo"_qs, u"Redo"_qs, u"Auto-Type"_qs } },
        { form->mnuCopy,
          { u"Selected Username"_qs, u"Selected Password"_qs, u"Selected Used At Location"_qs,
            QString(), u"Clear Clipboard"_qs } },
        { form->mnuHelp, { u"View Help"_qs } },
        { form->mnuAbout, { u"About this software"_qs } },
    };
    for (const auto &[menu, captions] : items) {
        QStringList actual;
        // The original items have no shortcut; Find, Undo, Redo and Lock have the desktop's,
        // Auto-Type its own (Ctrl+Shift+V).
        const QList<QAction *> withShortcuts
            = { form->mnuFind, form->mnuUndo, form->mnuRedo, form->mnuLock, form->mnuAutoType };
        // A shortcut added to any other item, or removed from one of these five, fails the check
        // below.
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
    // User names run backwards (user49 down to user0) while passwords and sites run forwards, so
    // any sorting by user name would reverse the list; the model must keep the order the file
    // gives.
    for (int i = 0; i < 50; ++i)
        entries.append({ u"user%1"_qs.arg(49 - i), u"pw%1"_qs.arg(i), u"site%1.org"_qs.arg(i) });
    m_fixture->writeVault(VaultFixture::vaultOf(u"master"_qs, entries));

    Vault vault(m_fixture->programFolder());
    // The form is built by hand rather than through openWithPassword so that the model tester is
    // attached before load and unlock, and checks every signal the model sends while it fills.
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
    // Row 3 holds the fourth entry written, whose site is site3.org, and its cells must not be
    // editable in place.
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
    // Resizing changes only the list's size: the third column's width and the status panel's limit
    // stay as they were.
    QCOMPARE(form->lstPass->header()->sectionSize(2), columnWidth);
    QCOMPARE(form->statusBar()->findChild<QLabel *>()->maximumWidth(), panelLimit);

    // Shrunk until H - T - 1000 is negative, the list takes the absolute value.
    form->setMinimumSize(0, 0);
    // At an outer height of 100 pixels, 1500 - 2980 = -1480 twips; the absolute value, 1480, gives
    // a list height of 98.67, which rounds to 99.
    form->resize(100, 100);
    QVERIFY(form->frameGeometry().height() * 15 < 1980 + 1000);
    QCOMPARE(form->lstPass->size(), listSizeFor(form->frameGeometry().size()));

    const QSize before = form->lstPass->size();
    // While the form is minimized, a resize must leave the list as it was.
    form->showMinimized();
    form->resize(700, 500);
    QCOMPARE(form->lstPass->size(), before);
}

void tst_Form1::closeEndsProgramWithoutWriting()
{
    // The exact bytes are kept, so that any rewrite after Exit fails the comparison, even one that
    // writes the same entries.
    const QByteArray vault = VaultFixture::vaultOf(u"master"_qs, { { u"a"_qs, u"b"_qs, u"c"_qs } });
    m_fixture->writeVault(vault);
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    QVERIFY(!m_fixture->desktop.programEnded());
    // Item 0 of the File item array is the one that ends the program here.
    form->mnuFileItem[0]->trigger();
    QVERIFY(m_fixture->desktop.programEnded());
    QCOMPARE(m_fixture->vaultBytes(), vault);
}

void tst_Form1::locksAndUnlocks_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("locks");
    const std::pair<const char *, bool> triggers[] = {
        { "menu", true },    { "idle", true },  { "screen locker", true },
        { "session", true }, { "sleep", true }, { "blanking", false },
    };
    // Six triggers times three states make 18 rows, named like "menu, list". Only blanking is
    // expected to leave the form unlocked.
    for (const auto &[trigger, locks] : triggers) {
        for (const char *state : { "list", "entry dialog", "help viewer" })
            QTest::addRow("%s, %s", trigger, state)
                << QString::fromLatin1(trigger) << QString::fromLatin1(state) << locks;
    }
}

void tst_Form1::locksAndUnlocks()
{
    QFETCH(QString, trigger);
    QFETCH(QString, state);
    QFETCH(bool, locks);
    const QList<Entry> entries = { { u"carol"_qs, u"c-pass"_qs, u"c.example"_qs },
                                   { u"alice"_qs, u"a-pass"_qs, u"a.example"_qs },
                                   { u"bob"_qs, u"b-pass"_qs, u"b.example"_qs } };
    m_fixture->writeVault(VaultFixture::vaultOf(u"master"_qs, entries));
    m_fixture->writeHelp("{\\rtf1 Help}");
    auto &desktop = m_fixture->desktop;
    desktop.settings[ScriptedPlatform::settingKey(u"Corvelle"_qs, u"Settings"_qs, u"showHelp"_qs)]
        = u"0"_qs;
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    // Sorted by user name, the rows read alice, bob, carol, unlike the file's carol, alice, bob,
    // so row 1 is bob.
    form->lstPass->sortRows(true, 0, Qt::AscendingOrder);
    form->lstPass->setRowSelected(1, true); // bob, sorted
    if (state == u"entry dialog") {
        form->commands().Edit();
        // This text is typed but not saved, and it must still be in the dialog after the lock and
        // the unlock.
        form->commands().entryDialog()->txtPassword->setText(u"typed"_qs);
    } else if (state == u"help viewer") {
        form->openHelp();
    }
    const QByteArray before = m_fixture->vaultBytes();

    // Nine idle minutes must not lock. For the idle trigger, one more minute brings the total to
    // ten, and that does.
    desktop.clock += 9 * 60 * 1000;
    form->checkTimers();
    QVERIFY(!form->isLocked());
    if (trigger == u"menu")
        form->mnuLock->trigger();
    else if (trigger == u"idle")
        desktop.clock += 60 * 1000;
    else if (trigger == u"screen locker")
        desktop.send(Platform::SessionEvent::ScreenSaverLocked);
    else if (trigger == u"session")
        desktop.send(Platform::SessionEvent::SessionLocked);
    else if (trigger == u"sleep")
        desktop.send(Platform::SessionEvent::Sleeping);
    // Blanking the screen without locking it sends nothing; input keeps the idle time short.
    else
        QTest::mouseMove(form->lstPass);
    form->checkTimers();
    QCOMPARE(form->isLocked(), locks);
    if (!locks) {
        QVERIFY(form->isVisible());
        return;
    }

    // Locked: only the gate is at work, the vault holds no secret, and nothing is written.
    QVERIFY(!form->lstPass->isVisible());
    QVERIFY(!form->isEnabled());
    frmPass *gate = m_fixture->gate();
    QVERIFY(gate && gate->isVisible());
    QCOMPARE(gate->SkinLabel1->text(), u"Please enter your password"_qs);
    const Vault &vault = form->vault();
    // Locking must drop the master password and every entry from the vault, not just hide the
    // list.
    QVERIFY(vault.MasterPassword().isEmpty());
    QCOMPARE(vault.count(), 0);
    QCOMPARE(form->entryModel()->rowCount(), 0);
    QVERIFY(form->statusText().isEmpty());
    frmAdd *dialog = form->commands().entryDialog();
    if (dialog) {
        QVERIFY(!dialog->isVisible());
        // The hidden dialog's widget keeps its text, while the saved dialog state holds no
        // password during the lock.
        QCOMPARE(dialog->txtPassword->text(), u"typed"_qs);
        QVERIFY(form->commands().EntryDialogState.password.isEmpty());
    }
    if (form->helpViewer())
        QVERIFY(!form->helpViewer()->isVisible());
    EntryChange change = EntryChange::add({ u"x"_qs, u"y"_qs, QString() }, 0);
    // Any change sent to the locked vault is refused instead of being written.
    QCOMPARE(form->vault().apply(change), Vault::SaveResult::Failed);
    // An hour of locked time with the timers run must not write anything either.
    desktop.clock += 60 * 60 * 1000;
    form->checkTimers();
    QCOMPARE(m_fixture->vaultBytes(), before);

    // Unlocked: the selection, the sort, and the windows with what was typed in them.
    gate->txtPass->setText(u"master"_qs);
    QTest::mouseClick(gate->cmdOK, Qt::LeftButton);
    QVERIFY(form->isVisible() && form->isEnabled() && form->lstPass->isVisible());
    QVERIFY(!form->isLocked());
    QCOMPARE(form->statusText(), u"Unlocked"_qs);
    QCOMPARE(form->entryModel()->rowCount(), 3);
    // After the unlock the ascending sort is back, so the selected row 1 is again bob.
    QCOMPARE(form->lstPass->selectedRow(), 1);
    QCOMPARE(form->entryModel()->entryAt(1).username, u"bob"_qs);
    if (state == u"help viewer")
        QVERIFY(form->helpViewer()->isVisible());
    if (dialog) {
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->cmdAdd, Qt::LeftButton);
        // Saved in the order shown, the sorted one.
        const QList<Entry> edited
            = { entries[1], { u"bob"_qs, u"typed"_qs, u"b.example"_qs }, entries[0] };
        QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"master"_qs, edited));
    }
}

void tst_Form1::clipboardClearsOnlyItsOwnPassword()
{
    m_fixture->writeVault(
        VaultFixture::vaultOf(u"master"_qs, { { u"alice"_qs, u"a-pass"_qs, u"a.example"_qs } }));
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    auto &desktop = m_fixture->desktop;
    form->lstPass->setRowSelected(0, true);
    // Index 0 of the copy item array copies the user name and index 1 the password; the password
    // copy is the one that sets the secret hint.
    const auto copy = [&](int field) { form->mnuCopyItem[field]->trigger(); };
    const auto after = [&](int seconds) {
        desktop.clock += seconds * 1000;
        form->checkTimers();
    };

    // A password goes after 20 seconds, with the secret hint; a user name stays.
    copy(1);
    QVERIFY(desktop.clipboardSecret);
    // At 19 seconds the password is still there; one more second reaches the 20-second limit, and
    // the next checkTimers clears it.
    after(19);
    QCOMPARE(desktop.clipboard, u"a-pass"_qs);
    after(1);
    QVERIFY(desktop.clipboard.isEmpty());
    QCOMPARE(form->statusText(), u"Clipboard cleared"_qs);
    copy(0);
    after(60);
    QCOMPARE(desktop.clipboard, u"alice"_qs);

    // Something the user copied meanwhile is left alone.
    copy(1);
    // Replacing the clipboard text before the limit means the timer finds a value it did not put
    // there, so the timer leaves it alone.
    desktop.clipboard = u"the user's own"_qs;
    after(30);
    QCOMPARE(desktop.clipboard, u"the user's own"_qs);

    // A desktop with no clipboard (a Wayland compositor without a seat) is not reported as a copy.
    desktop.clipboardAvailable = false;
    copy(1);
    QCOMPARE(form->statusText(), u"Nothing was copied: the desktop offers no clipboard."_qs);
    QVERIFY(desktop.clipboard.isEmpty());
    desktop.clipboardAvailable = true;

    // Cleared at once from the menu, on lock and at exit.
    copy(1);
    form->mnuClearClipboard->trigger();
    QVERIFY(desktop.clipboard.isEmpty());
    copy(1);
    form->mnuLock->trigger();
    QVERIFY(desktop.clipboard.isEmpty());
    frmPass *gate = m_fixture->gate();
    gate->txtPass->setText(u"master"_qs);
    QTest::mouseClick(gate->cmdOK, Qt::LeftButton);
    // The row is selected again after the unlock before the final copy, so that the copy has an
    // entry to take its password from.
    form->lstPass->setRowSelected(0, true);
    copy(1);
    form->close();
    QVERIFY(desktop.clipboard.isEmpty());
}

void tst_Form1::settingsAreStoredWithinTheirRanges()
{
    auto &desktop = m_fixture->desktop;
    const auto key = [](const char *name) {
        return ScriptedPlatform::settingKey(u"Corvelle"_qs, u"Settings"_qs,
                                            QString::fromLatin1(name));
    };
    // Out of range in the file: read within range.
    desktop.settings[key("clipboardClearSeconds")] = u"3"_qs;
    desktop.settings[key("lockIdleMinutes")] = u"99999"_qs;
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    QCOMPARE(form->settings().clipboardClearSeconds, 5);
    QCOMPARE(form->settings().lockIdleMinutes, 1440);

    form->mnuSettings->trigger();
    auto *settings = VaultFixture::shownWindow<frmSettings>();
    QVERIFY(settings);
    QCOMPARE(settings->windowTitle(), u"Settings"_qs);
    // Every box is named by its label; 1 to 4 seconds cannot be had.
    QCOMPARE(settings->txtClearSeconds->accessibleName(),
             u"Clear copied passwords after (seconds)"_qs);
    QCOMPARE(settings->txtIdleMinutes->accessibleName(), u"Lock after this many idle minutes"_qs);
    // From 0, one step up gives 5 and one step down gives 0 again, so 0 and 5 upward are the only
    // values the box offers.
    settings->txtClearSeconds->setValue(0);
    settings->txtClearSeconds->stepUp();
    QCOMPARE(settings->txtClearSeconds->value(), 5);
    settings->txtClearSeconds->stepDown();
    QCOMPARE(settings->txtClearSeconds->value(), 0);
    auto *typed = settings->txtClearSeconds->findChild<QLineEdit *>();
    typed->selectAll();
    QTest::keyClicks(typed, u"4"_qs);
    // interpretText makes the box parse the typed 4 straight away; it must be refused, not
    // accepted.
    settings->txtClearSeconds->interpretText();
    QVERIFY(settings->txtClearSeconds->value() != 4);
    // Nor set as a screen reader sets a value, through the accessibility interface.
    QAccessibleInterface *accessible
        = QAccessible::queryAccessibleInterface(settings->txtClearSeconds);
    QVERIFY(accessible && accessible->valueInterface());
    // A value of 3 set from outside the box becomes 5.
    accessible->valueInterface()->setCurrentValue(3);
    QCOMPARE(settings->txtClearSeconds->value(), 5);
    QVERIFY(settings->lblVaultKind->text().startsWith(u"The vault is not sealed"_qs));
    // An idle time of 0 and an unchecked session lock are set here, and the day-long wait and the
    // session lock event below check that both take effect as soon as OK is pressed.
    settings->txtClearSeconds->setValue(45);
    settings->txtIdleMinutes->setValue(0);
    settings->chkSessionLock->setChecked(false);
    settings->txtBackupsKept->setValue(3);
    settings->txtBackupDays->setValue(0);
    QTest::mouseClick(settings->cmdOK, Qt::LeftButton);

    // Settings are stored as text in the desktop's settings store; the two backup counts live in
    // VaultBackups instead.
    QCOMPARE(desktop.settings[key("clipboardClearSeconds")], u"45"_qs);
    QCOMPARE(desktop.settings[key("lockIdleMinutes")], u"0"_qs);
    QCOMPARE(desktop.settings[key("lockOnSessionLock")], u"0"_qs);
    QCOMPARE(VaultBackups::keptNewest(), 3);
    QCOMPARE(VaultBackups::keptDays(), 0);
    // Applied at once: no idle lock, no lock with the session.
    desktop.clock += 24 * 60 * 60 * 1000;
    form->checkTimers();
    desktop.send(Platform::SessionEvent::SessionLocked);
    QVERIFY(!form->isLocked());
    // The backup counts live on after the form is gone, so they are set back to the class's
    // KeptNewest and KeptDays, and later tests start from those.
    VaultBackups::setKept(VaultBackups::KeptNewest, VaultBackups::KeptDays);
}

void tst_Form1::laterWindowsOpenOverTheMainWindow()
{
    m_fixture->writeVault(
        VaultFixture::vaultOf(u"master"_qs, { { u"alice"_qs, u"a-pass"_qs, u"a.example"_qs } }));
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    // The form is moved away from its first position, so a window that simply opened in a fixed
    // place would not pass as centred.
    form->move(40, 30);
    // A window counts as centred when its frame centre is within 12 pixels, Manhattan distance, of
    // the form's frame centre.
    const auto centredOverForm = [form](const QWidget *window) {
        return window && window->isVisible()
            && (window->frameGeometry().center() - form->frameGeometry().center()).manhattanLength()
            < 12;
    };
    for (QAction *item : { form->mnuSettings, form->mnuRestore, form->mnuChangePassword,
                           form->mnuReport, form->mnuSeal }) {
        const QWidgetList before = QApplication::topLevelWidgets();
        item->trigger();
        QWidget *opened = nullptr;
        // The opened window is the visible top-level window that was not there before the trigger.
        // If none is found, opened stays null and the check below fails with an empty geometry in
        // its message.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!before.contains(window) && window->isVisible())
                opened = window;
        }
        QVERIFY2(centredOverForm(opened),
                 qPrintable(u"%1: %2 over %3"_qs.arg(item->text())
                                .arg(opened ? QDebug::toString(opened->frameGeometry()) : QString())
                                .arg(QDebug::toString(form->frameGeometry()))));
        // Each window is closed before the next trigger, so the next search finds only the new
        // one.
        opened->close();
    }
    // Generate Password opens over the entry dialog it fills.
    form->commands().Add();
    frmAdd *dialog = VaultFixture::shownWindow<frmAdd>();
    QVERIFY(dialog);
    // The entry dialog is moved away from the form, so this check tells centring over the dialog
    // apart from centring over the main window.
    dialog->move(300, 200);
    QTest::mouseClick(dialog->cmdGenerate, Qt::LeftButton);
    QWidget *generator = VaultFixture::shownWindow<frmGenerate>();
    QVERIFY(generator);
    QVERIFY(
        (generator->frameGeometry().center() - dialog->frameGeometry().center()).manhattanLength()
        < 12);
}

QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
