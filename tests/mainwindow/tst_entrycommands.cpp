/*
 * Exercises the main window's entry commands through its real widgets: adding, editing, deleting,
 * copying, going to a location, sorting by header clicks, undo and redo, the password generator,
 * the strength notes, the password report and the find bar. Each test opens a vault the fixture
 * wrote under the password "master", then checks three things: the model's entries, the vault
 * file's exact bytes against vaultWith, and the status text, along with the message boxes the
 * fixture's desktop records. Any answer a box needs must be queued on desktop.answers before the
 * command that shows it. A QAbstractItemModelTester watches the entry model for the whole test and
 * is replaced each time a vault is opened.
 */
#include "mainwindow/entrycommands.h"
#include "mainwindow/entryfilter.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/findbar.h"
#include "mainwindow/form1.h"
#include "mainwindow/frmadd.h"
#include "mainwindow/frmgenerate.h"
#include "mainwindow/frmreport.h"
#include "mainwindow/strengthmeter.h"
#include "support/filesizelimit.h"
#include "support/fixturetest.h"
#include "vault/entrystore.h"
#include "vault/vaultfile.h"
#include "widgets/picturebutton.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Three entries in unsorted file order: one with a web-like location, one with a path and one with
// no location. Row numbers 0 to 2 refer to this order until a header click sorts the list. Since
// alice, bob and carol are already ascending by user name, a descending sort on column 0 simply
// reverses them.
const QList<Entry> startEntries = {
    { u"alice"_qs, u"a-pass"_qs, u"www.alice.example"_qs },
    { u"bob"_qs, u"b-pass"_qs, u"/home/bob"_qs },
    { u"carol"_qs, u"c-pass"_qs, QString() },
};

} // namespace

// FixtureTest supplies m_fixture. init and cleanup here wrap its own init and cleanup, so every
// test starts from a freshly written vault.
class tst_EntryCommands : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    // FixtureTest::init must run first, because open writes the vault through m_fixture.
    void init();
    // Drops the model tester before FixtureTest::cleanup runs, so the tester never watches a model
    // after the fixture has been torn down.
    void cleanup();

    void addThroughTheDialog();
    void editThroughTheDialog();
    void saveRefusesWhatCannotBeStored_data();
    void saveRefusesWhatCannotBeStored();
    void cancelLeavesEverything();
    void deleteAfterConfirmation();
    void copyEachField();
    void selectionMessagesOnEmptyList();
    void commandsActOnUpperSelectedRow();
    void goToTarget_data();
    void goToTarget();
    void goToHandsTargetToOpener();
    void openDialogStaysConsistent();
    void failedSavesPutTheListBack();
    void sortByHeaderClicks();
    void longFieldsSurviveAnEdit();
    void everyStepIsUndoneAndRedone();
    void undoGivesBackTheExactBytes();
    void generatedPasswordIsSaved();
    void reportListsWithoutPasswords();
    void commandsActOnTheFoundEntries();
    void strengthAndReuseAreShown_data();
    void strengthAndReuseAreShown();

private:
    // Writes the vault, opens it with the password and attaches a new model tester; the old tester
    // is released as the pointer is replaced.
    Form1 *open(const QList<Entry> &entries);
    // Used when a test needs different entries from startEntries. It runs the whole cleanup,
    // tester included, then a fresh FixtureTest::init, and opens entries in a new window stored in
    // m_form.
    void reopen(const QList<Entry> &entries);
    // Clears the selection first, so only the rows listed end up selected. Rows are model rows in
    // the order currently shown.
    void select(const QList<int> &rows);
    // Clicks five pixels inside the left edge of the section, so the click lands on that column.
    // The sort then goes through the header's own click handling and sort indicator, not a direct
    // model call.
    void clickHeader(int column);
    // Null while no entry dialog is open. The dialog goes away only after the event loop runs, so
    // tests wait for the null with QTRY_VERIFY.
    frmAdd *dialog() const { return m_form->commands().entryDialog(); }
    // The bytes a vault holding entries under "master" has. Tests compare them byte for byte with
    // the written file, so entry order counts as well as content.
    QByteArray vaultWith(const QList<Entry> &entries) const
    {
        return VaultFixture::vaultOf(u"master"_qs, entries);
    }

    // Reports any model consistency failure as a QtTest failure in the running test.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    Form1 *m_form = nullptr;
};

void tst_EntryCommands::init()
{
    FixtureTest::init();
    m_form = open(startEntries);
}

void tst_EntryCommands::cleanup()
{
    m_tester.reset();
    FixtureTest::cleanup();
}

Form1 *tst_EntryCommands::open(const QList<Entry> &entries)
{
    m_fixture->writeVault(vaultWith(entries));
    Form1 *form = m_fixture->openWithPassword(u"master"_qs);
    m_tester = std::make_unique<QAbstractItemModelTester>(
        form->entryModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    return form;
}

void tst_EntryCommands::reopen(const QList<Entry> &entries)
{
    cleanup();
    FixtureTest::init();
    m_form = open(entries);
}

void tst_EntryCommands::select(const QList<int> &rows)
{
    m_form->lstPass->clearSelection();
    for (int row : rows)
        m_form->lstPass->setRowSelected(row, true);
}

void tst_EntryCommands::clickHeader(int column)
{
    QHeaderView *header = m_form->lstPass->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
}

void tst_EntryCommands::addThroughTheDialog()
{
    QTest::mouseClick(m_form->cmdAdd, Qt::LeftButton);
    QVERIFY(dialog());
    QCOMPARE(dialog()->windowTitle(), u"Add an entry"_qs);
    QCOMPARE(m_form->commands().EntryDialogState.mode, u"Add"_qs);
    // In Add mode cmdDelete reads "Cancel", and it holds the first focus, so Enter typed straight
    // away does not save.
    QCOMPARE(dialog()->focusWidget(), dialog()->cmdDelete);
    QVERIFY(dialog()->txtUsername->text().isEmpty());
    // The password box shows its text in plain view.
    QCOMPARE(dialog()->txtPassword->echoMode(), QLineEdit::Normal);
    // The window of old, taller by the strength's lines under its buttons.
    QCOMPARE(dialog()->size(), QSize(312, 214));
    QCOMPARE(dialog()->cmdAdd->text(), u"Save"_qs);
    QCOMPARE(dialog()->cmdDelete->text(), u"Cancel"_qs);
    QCOMPARE(dialog()->txtWebsite->accessibleName(), u"Website"_qs);

    // A lone space is accepted as a user name, and a single "|" inside a password is allowed,
    // unlike the "|||" and trailing-bar cases refused in saveRefusesWhatCannotBeStored.
    QTest::keyClicks(dialog()->txtUsername, u" "_qs);
    QTest::keyClicks(dialog()->txtPassword, u"p|q"_qs);
    QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);

    // The list is unsorted, so the new entry goes at the end, with an empty location since no
    // website was typed.
    QList<Entry> expected = startEntries;
    expected.append({ u" "_qs, u"p|q"_qs, QString() });
    QCOMPARE(m_form->entryModel()->entries(), expected);
    QCOMPARE(m_fixture->vaultBytes(), vaultWith(expected));
    QCOMPARE(m_form->statusText(), u"Added new entry.  Data saved."_qs);
    QTRY_VERIFY(!dialog());

    // The Data menu's first item is the same command.
    m_form->mnuDataItem[0]->trigger();
    QVERIFY(dialog());
    QCOMPARE(dialog()->windowTitle(), u"Add an entry"_qs);
}

void tst_EntryCommands::editThroughTheDialog()
{
    // Row 1 is bob, the entry with a path as its location.
    select({ 1 });
    QTest::mouseClick(m_form->cmdEdit, Qt::LeftButton);
    QVERIFY(dialog());
    QCOMPARE(dialog()->windowTitle(), u"Edit an entry"_qs);
    QCOMPARE(dialog()->txtUsername->text(), u"bob"_qs);
    QCOMPARE(dialog()->txtPassword->text(), u"b-pass"_qs);
    QCOMPARE(dialog()->txtWebsite->text(), u"/home/bob"_qs);
    // EntryDialogState.row records the row under edit, here 1 for bob.
    QCOMPARE(m_form->commands().EntryDialogState.row, 1);

    dialog()->txtPassword->setText(u"new pass"_qs);
    // Enter in the user name box does nothing; in the website box it saves.
    QTest::keyClick(dialog()->txtUsername, Qt::Key_Return);
    QVERIFY(dialog());
    QTest::keyClick(dialog()->txtWebsite, Qt::Key_Return);

    // The edit replaces row 1 in place, so the order stays alice, bob, carol.
    QList<Entry> expected = startEntries;
    expected[1].password = u"new pass"_qs;
    QCOMPARE(m_form->entryModel()->entries(), expected);
    QCOMPARE(m_fixture->vaultBytes(), vaultWith(expected));
    // After an edit the status reads the same words as after an add.
    QCOMPARE(m_form->statusText(), u"Added new entry.  Data saved."_qs);
    QTRY_VERIFY(!dialog());
}

void tst_EntryCommands::saveRefusesWhatCannotBeStored_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("no user name") << Entry { QString(), u"p"_qs, u"l"_qs }
                                  << u"You must enter a username"_qs;
    QTest::newRow("no password") << Entry { u"u"_qs, QString(), u"l"_qs }
                                 << u"You must enter a password"_qs;
    QTest::newRow("separator in the website")
        << Entry { u"u"_qs, u"p"_qs, u"a|||b"_qs }
        << u"The website cannot contain \"|||\": the vault file uses it to separate the parts of "
           "an entry."_qs;
    QTest::newRow("user name ending in a bar")
        << Entry { u"u|"_qs, u"p"_qs, QString() }
        << u"The user name cannot end with \"|\": the vault file could not tell it apart from the "
           "\"|||\" that follows it."_qs;
    QTest::newRow("password outside the code page")
        << Entry { u"u"_qs, u"\u043f\u0430\u0440\u043e\u043b\u044c"_qs, QString() }
        << u"The password contains the character \"\u043f\" (U+043F), which cannot be stored in "
           "the vault file."_qs;
}

// A refused save shows one Error box with only Ok and no icon. It leaves the dialog open with the
// typed text, and leaves the model, the file's bytes and the status unchanged.
void tst_EntryCommands::saveRefusesWhatCannotBeStored()
{
    QFETCH(Entry, entry);
    QFETCH(QString, message);
    const QByteArray before = m_fixture->vaultBytes();
    // A known status is set so that any status written by the refused save would show up.
    m_form->SetStatus(u"before"_qs);
    QTest::mouseClick(m_form->cmdAdd, Qt::LeftButton);
    dialog()->txtUsername->setText(entry.username);
    dialog()->txtPassword->setText(entry.password);
    dialog()->txtWebsite->setText(entry.location);
    QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);

    auto &desktop = m_fixture->desktop;
    QCOMPARE(desktop.boxes.size(), 1);
    QCOMPARE(desktop.boxes[0].text, message);
    QCOMPARE(desktop.boxes[0].title, u"Error"_qs);
    QCOMPARE(desktop.boxes[0].buttons, QMessageBox::Ok);
    QCOMPARE(desktop.boxes[0].icon, QMessageBox::NoIcon);
    QVERIFY(dialog() && dialog()->isVisible());
    QCOMPARE(dialog()->txtWebsite->text(), entry.location);
    QCOMPARE(m_form->entryModel()->entries(), startEntries);
    QCOMPARE(m_fixture->vaultBytes(), before);
    QCOMPARE(m_form->statusText(), u"before"_qs);
}

void tst_EntryCommands::cancelLeavesEverything()
{
    const QByteArray before = m_fixture->vaultBytes();
    select({ 0 });
    // The third Data menu item opens the entry dialog. Cancel must then undo nothing, because
    // nothing was written.
    m_form->mnuDataItem[2]->trigger();
    dialog()->txtUsername->setText(u"changed"_qs);
    QTest::mouseClick(dialog()->cmdDelete, Qt::LeftButton);
    QTRY_VERIFY(!dialog());
    QCOMPARE(m_form->entryModel()->entries(), startEntries);
    QCOMPARE(m_fixture->vaultBytes(), before);
    // The status still reads the message from loading, so Cancel writes none.
    QCOMPARE(m_form->statusText(), u"Loaded 3 entries"_qs);

    // Closing the dialog by its frame is the same; Escape does nothing.
    QTest::mouseClick(m_form->cmdAdd, Qt::LeftButton);
    // Escape in the user name box leaves the dialog open; only closing the window through close()
    // ends it.
    QTest::keyClick(dialog()->txtUsername, Qt::Key_Escape);
    QVERIFY(dialog()->isVisible());
    dialog()->close();
    QTRY_VERIFY(!dialog());
    QCOMPARE(m_fixture->vaultBytes(), before);
}

void tst_EntryCommands::deleteAfterConfirmation()
{
    auto &desktop = m_fixture->desktop;
    const QByteArray before = m_fixture->vaultBytes();
    select({ 2 });
    // The queued Cancel is the answer the confirmation box takes, so this first Delete removes
    // nothing and says so in the status.
    desktop.answers.enqueue(QMessageBox::Cancel);
    QTest::mouseClick(m_form->cmdDelete, Qt::LeftButton);
    QCOMPARE(desktop.boxes.size(), 1);
    // Lines are joined with CRLF, and "Used At:" stays empty because carol has no location.
    QCOMPARE(
        desktop.boxes[0].text,
        u"Are you sure you want to delete the following information?\r\n\r\nUsername: carol\r\n"
        "Password: c-pass\r\nUsed At: "_qs);
    QCOMPARE(desktop.boxes[0].title, u"Confirm Delete"_qs);
    QCOMPARE(desktop.boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(desktop.boxes[0].defaultButton, QMessageBox::Ok);
    QCOMPARE(desktop.boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(m_form->statusText(), u"Entry not deleted, cancelled by user"_qs);
    QCOMPARE(m_fixture->vaultBytes(), before);

    desktop.answers.enqueue(QMessageBox::Ok);
    // The second Data menu item is Delete. With Ok queued it removes carol, the selected row 2,
    // and saves the remaining two entries.
    m_form->mnuDataItem[1]->trigger();
    QCOMPARE(m_form->entryModel()->entries(), startEntries.mid(0, 2));
    QCOMPARE(m_fixture->vaultBytes(), vaultWith(startEntries.mid(0, 2)));
    QCOMPARE(m_form->statusText(), u"Entry deleted successfully, data saved."_qs);
}

void tst_EntryCommands::copyEachField()
{
    auto &desktop = m_fixture->desktop;
    select({ 0 });
    const QStringList status = { u"Copied Username alice"_qs, u"Copied Password a-pass"_qs,
                                 u"Copied Location www.alice.example"_qs };
    const QStringList values = { u"alice"_qs, u"a-pass"_qs, u"www.alice.example"_qs };
    // Fields 0 to 2 are user name, password and location, each copied once by its button and once
    // by its menu item. Only the password copy is marked as secret on the clipboard.
    for (int field = 0; field < 3; ++field) {
        QTest::mouseClick(m_form->cmdCopy[field], Qt::LeftButton);
        QCOMPARE(desktop.clipboard, values[field]);
        QCOMPARE(desktop.clipboardSecret, field == 1);
        QCOMPARE(m_form->statusText(), status[field]);

        // The status and clipboard are emptied first, so the menu path must set both again by
        // itself.
        m_form->SetStatus(QString());
        desktop.clipboard.clear();
        m_form->mnuCopyItem[field]->trigger();
        QCOMPARE(desktop.clipboard, values[field]);
        QCOMPARE(m_form->statusText(), status[field]);
    }
    // Three fields copied two ways each gives six copies, and clipboardClears counts one for each.
    QCOMPARE(desktop.clipboardClears, 6);
}

void tst_EntryCommands::selectionMessagesOnEmptyList()
{
    // An empty vault: every command that needs a selected row only writes a status message.
    reopen({});
    auto &desktop = m_fixture->desktop;
    const QByteArray before = m_fixture->vaultBytes();
    // The clipboard starts non-empty, so the check further down shows that the copy attempt leaves
    // it empty rather than untouched.
    desktop.clipboard = u"old"_qs;

    const QList<QPair<QAbstractButton *, QString>> commands = {
        { m_form->cmdEdit, u"You must first select an entry to edit."_qs },
        { m_form->cmdDelete, u"You must first select an entry to delete."_qs },
        { m_form->cmdCopy[1], u"You must first select a row to copy from."_qs },
        { m_form->cmdGoto, u"You must first select an entry to go to."_qs },
    };
    for (const auto &[button, message] : commands) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_form->statusText(), message);
    }
    QVERIFY(desktop.clipboard.isEmpty());
    QVERIFY(desktop.boxes.isEmpty());
    QVERIFY(desktop.openedLocations.isEmpty());
    QVERIFY(!dialog());
    QCOMPARE(m_fixture->vaultBytes(), before);

    // Add needs no selection and still opens the dialog on the empty list.
    QTest::mouseClick(m_form->cmdAdd, Qt::LeftButton);
    QVERIFY(dialog());
}

void tst_EntryCommands::commandsActOnUpperSelectedRow()
{
    // Sorted descending by user name, carol is shown above alice.
    clickHeader(0);
    QCOMPARE(m_form->entryModel()->entryAt(0).username, u"carol"_qs);
    // Rows 2 and 0 are selected, in that order. Commands act on row 0, the upper row shown (carol
    // after the descending sort), not on the row selected first.
    select({ 2, 0 });
    QTest::mouseClick(m_form->cmdCopy[0], Qt::LeftButton);
    QCOMPARE(m_fixture->desktop.clipboard, u"carol"_qs);
    m_form->mnuDataItem[3]->trigger();
    // The fourth Data menu item goes to carol's location. Her location is empty, so the opener
    // gets an empty string.
    QCOMPARE(m_fixture->desktop.openedLocations, QStringList { QString() });
}

void tst_EntryCommands::goToTarget_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("target");
    QTest::newRow(".com") << u"example.com"_qs << u"http://example.com"_qs;
    QTest::newRow(".edu") << u"mit.EDU/x"_qs << u"http://mit.EDU/x"_qs;
    QTest::newRow(".net") << u"a.net"_qs << u"http://a.net"_qs;
    QTest::newRow("www") << u"WWW.site"_qs << u"http://WWW.site"_qs;
    QTest::newRow("biz without a full stop") << u"showbiz"_qs << u"http://showbiz"_qs;
    QTest::newRow("org in a folder name")
        << u"/home/me/Organizer"_qs << u"http:///home/me/Organizer"_qs;
    QTest::newRow("https in capitals") << u"HTTPS://example.com"_qs << u"HTTPS://example.com"_qs;
    QTest::newRow("http anywhere") << u"see http://x.org"_qs << u"see http://x.org"_qs;
    QTest::newRow("none of the marks") << u"/srv/backup"_qs << u"/srv/backup"_qs;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("dot net without a dot") << u"dotnet"_qs << u"dotnet"_qs;
}

void tst_EntryCommands::goToTarget()
{
    QFETCH(QString, location);
    QFETCH(QString, target);
    QCOMPARE(EntryCommands::GoToTarget(location), target);
}

void tst_EntryCommands::goToHandsTargetToOpener()
{
    const QStringList hostile
        = { u"x; touch /tmp/owned"_qs, u"$(id)"_qs, u"`id`"_qs, u"-h"_qs, u"www.a.com & calc"_qs };
    QList<Entry> entries;
    for (const QString &location : hostile)
        entries.append({ u"u"_qs, u"p"_qs, location });
    reopen(entries);
    auto &desktop = m_fixture->desktop;
    for (int row = 0; row < int(entries.size()); ++row) {
        select({ row });
        QTest::mouseClick(m_form->cmdGoto, Qt::LeftButton);
        QCOMPARE(m_form->statusText(), u"Opening Location..."_qs);
    }
    QCOMPARE(desktop.openedLocations,
             QStringList({ u"x; touch /tmp/owned"_qs, u"$(id)"_qs, u"`id`"_qs, u"-h"_qs,
                           u"http://www.a.com & calc"_qs }));

    // When the opener reports failure, the status starts with the failure text instead of "Opening
    // Location...". The last row is still selected for this click.
    desktop.openerFails = true;
    QTest::mouseClick(m_form->cmdGoto, Qt::LeftButton);
    QVERIFY(m_form->statusText().startsWith(u"Could not open the location"_qs));
}

void tst_EntryCommands::openDialogStaysConsistent()
{
    auto &desktop = m_fixture->desktop;
    select({ 1 });
    QTest::mouseClick(m_form->cmdEdit, Qt::LeftButton);
    frmAdd *editing = dialog();
    editing->txtPassword->setText(u"typed"_qs);

    // Add and Edit bring the open dialog forward and change nothing in it.
    QTest::mouseClick(m_form->cmdAdd, Qt::LeftButton);
    select({ 0 });
    QTest::mouseClick(m_form->cmdEdit, Qt::LeftButton);
    QCOMPARE(dialog(), editing);
    QCOMPARE(editing->windowTitle(), u"Edit an entry"_qs);
    QCOMPARE(editing->txtUsername->text(), u"bob"_qs);
    QCOMPARE(editing->txtPassword->text(), u"typed"_qs);
    QCOMPARE(m_form->commands().EntryDialogState.mode, u"Edit"_qs);
    QVERIFY(m_form->statusText().contains(u"already open"_qs));

    // The row being edited cannot be deleted; another can.
    select({ 1 });
    QTest::mouseClick(m_form->cmdDelete, Qt::LeftButton);
    QVERIFY(desktop.boxes.isEmpty());
    QCOMPARE(m_form->entryModel()->count(), 3);
    select({ 0 });
    desktop.answers.enqueue(QMessageBox::Ok);
    QTest::mouseClick(m_form->cmdDelete, Qt::LeftButton);
    QCOMPARE(m_form->entryModel()->count(), 2);

    // A sort moves bob; the save still goes to bob's row.
    clickHeader(0);
    QCOMPARE(m_form->entryModel()->entryAt(1).username, u"bob"_qs);
    QTest::mouseClick(editing->cmdAdd, Qt::LeftButton);
    const QList<Entry> expected = { startEntries[2], { u"bob"_qs, u"typed"_qs, u"/home/bob"_qs } };
    QCOMPARE(m_form->entryModel()->entries(), expected);
    QCOMPARE(m_fixture->vaultBytes(), vaultWith(expected));

    // Closing the main window closes the dialog and discards it without asking.
    QTest::mouseClick(m_form->cmdAdd, Qt::LeftButton);
    dialog()->txtUsername->setText(u"unsaved"_qs);
    m_form->close();
    QTRY_VERIFY(!dialog());
    QVERIFY(desktop.programEnded());
    QCOMPARE(m_fixture->vaultBytes(), vaultWith(expected));
}

void tst_EntryCommands::failedSavesPutTheListBack()
{
    auto &desktop = m_fixture->desktop;
    const QByteArray before = m_fixture->vaultBytes();
    // Too small for any vault with the master password and an entry.
    const FileSizeLimit limit(12);

    // While limit lives, every save in this test fails to write.
    QTest::mouseClick(m_form->cmdAdd, Qt::LeftButton);
    dialog()->txtUsername->setText(u"dave"_qs);
    dialog()->txtPassword->setText(u"d-pass"_qs);
    QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);
    // The failed add shows one box. The dialog stays with its text, and the list goes back to
    // startEntries without the new entry.
    QCOMPARE(desktop.boxes.size(), 1);
    QVERIFY(dialog() && dialog()->isVisible());
    QCOMPARE(dialog()->txtUsername->text(), u"dave"_qs);
    QCOMPARE(m_form->entryModel()->entries(), startEntries);
    QVERIFY(m_form->statusText().startsWith(u"Save failed: "_qs));
    dialog()->close();
    QTRY_VERIFY(!dialog());

    // Sorted descending by user name, row 2 is alice. A failed edit must put back this sorted
    // order, not the file's order.
    m_form->lstPass->sortRows(true, 0, Qt::DescendingOrder);
    const QList<Entry> shown = m_form->entryModel()->entries();
    select({ 2 });
    QTest::mouseClick(m_form->cmdEdit, Qt::LeftButton);
    dialog()->txtUsername->setText(u"zedekiah the longer"_qs);
    QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);
    QCOMPARE(desktop.boxes.size(), 2);
    QVERIFY(desktop.boxes[1].text.startsWith(u"Could not save the vault file"_qs));
    QCOMPARE(m_form->entryModel()->entries(), shown);
    QCOMPARE(dialog()->txtUsername->text(), u"zedekiah the longer"_qs);
    dialog()->close();
    QTRY_VERIFY(!dialog());

    select({ 1 });
    desktop.answers.enqueue(QMessageBox::Ok);
    QTest::mouseClick(m_form->cmdDelete, Qt::LeftButton);
    // The delete adds two boxes: the confirmation at index 2 and the failure after it. The list
    // and the selection of row 1 are restored, and the file keeps its first bytes.
    QCOMPARE(desktop.boxes.size(), 4);
    QCOMPARE(desktop.boxes[2].title, u"Confirm Delete"_qs);
    QCOMPARE(m_form->entryModel()->entries(), shown);
    QVERIFY(m_form->lstPass->isRowSelected(1));
    QVERIFY(m_form->statusText().startsWith(u"Save failed: "_qs));
    QCOMPARE(m_fixture->vaultBytes(), before);
}

void tst_EntryCommands::sortByHeaderClicks()
{
    const QHeaderView *header = m_form->lstPass->header();
    const auto usernames = [&] {
        QStringList names;
        for (const Entry &entry : m_form->entryModel()->entries())
            names << entry.username;
        return names;
    };
    EntryListModel *model = m_form->entryModel();
    QVERIFY(!model->isSorted());

    // The first click on a column sorts it descending.
    clickHeader(0);
    QVERIFY(model->isSorted());
    QCOMPARE(model->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(usernames(), QStringList({ u"carol"_qs, u"bob"_qs, u"alice"_qs }));
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    clickHeader(2);
    QCOMPARE(model->sortKey(), 2);
    QCOMPARE(model->sortOrder(), Qt::AscendingOrder);
    QCOMPARE(usernames(), QStringList({ u"carol"_qs, u"bob"_qs, u"alice"_qs }));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Sorting saves nothing; the next save writes the order shown.
    QCOMPARE(m_fixture->vaultBytes(), vaultWith(startEntries));
    QTest::mouseClick(m_form->cmdAdd, Qt::LeftButton);
    dialog()->txtUsername->setText(u"dave"_qs);
    dialog()->txtPassword->setText(u"d"_qs);
    dialog()->txtWebsite->setText(u"/a"_qs);
    QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);
    // dave's location "/a" sorts between carol's empty one and "/home/bob", so the new entry lands
    // second, and the save writes that shown order.
    QCOMPARE(usernames(), QStringList({ u"carol"_qs, u"dave"_qs, u"bob"_qs, u"alice"_qs }));
    QCOMPARE(m_fixture->vaultBytes(), vaultWith(model->entries()));

    // A click on an empty list sorts nothing, and the arrow keeps showing the order rows take.
    reopen({ startEntries[0] });
    model = m_form->entryModel();
    clickHeader(0);
    const Qt::SortOrder order = model->sortOrder();
    select({ 0 });
    m_fixture->desktop.answers.enqueue(QMessageBox::Ok);
    QTest::mouseClick(m_form->cmdDelete, Qt::LeftButton);
    clickHeader(0);
    QCOMPARE(model->sortOrder(), order);
    QCOMPARE(m_form->lstPass->header()->sortIndicatorOrder(), order);
    for (const QString &name : { u"a"_qs, u"c"_qs }) {
        QTest::mouseClick(m_form->cmdAdd, Qt::LeftButton);
        dialog()->txtUsername->setText(name);
        dialog()->txtPassword->setText(u"p"_qs);
        QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);
    }
    QCOMPARE(usernames(),
             order == Qt::AscendingOrder ? QStringList({ u"a"_qs, u"c"_qs })
                                         : QStringList({ u"c"_qs, u"a"_qs }));
}

void tst_EntryCommands::longFieldsSurviveAnEdit()
{
    // Only the user name is changed; the long location and password go back whole.
    const Entry longOne { u"u"_qs, QString(33000, u'p'),
                          u"https://example.org/"_qs + QString(40000, u'x') };
    reopen({ longOne });
    select({ 0 });
    QTest::mouseClick(m_form->cmdEdit, Qt::LeftButton);
    // "ser" is typed after the "u" already in the box, giving "user".
    QTest::keyClicks(dialog()->txtUsername, u"ser"_qs);
    QTest::keyClick(dialog()->txtWebsite, Qt::Key_End);
    QTest::keyClick(dialog()->txtWebsite, Qt::Key_Return);
    const Entry expected { u"user"_qs, longOne.password, longOne.location };
    QCOMPARE(m_fixture->vaultBytes(), vaultWith({ expected }));
}

void tst_EntryCommands::everyStepIsUndoneAndRedone()
{
    // The entries a version of the file holds, whatever their order: the list is sorted between
    // steps, so that each step must find its entry by its values, not by its row.
    const auto held = [this] {
        QList<Entry> entries = VaultFile::parse(m_fixture->vaultBytes()).entries;
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return std::tie(a.username, a.password, a.location)
                < std::tie(b.username, b.password, b.location);
        });
        return entries;
    };
    // Gives -1 when no shown entry has the user name; the steps below only look up names they know
    // are present.
    const auto rowOf = [this](const QString &username) {
        const QList<Entry> shown = m_form->entryModel()->entries();
        for (int row = 0; row < shown.size(); ++row) {
            if (shown[row].username == username)
                return row;
        }
        return -1;
    };
    EntryCommands &commands = m_form->commands();
    // Four changes in order, Add, Edit, Delete and Restore, matched by index to names. Each one
    // must leave an undoable step with that name.
    const std::function<void()> steps[] = {
        [&] {
            commands.Add();
            dialog()->txtUsername->setText(u"dave"_qs);
            dialog()->txtPassword->setText(u"d-pass"_qs);
            QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);
        },
        [&] {
            select({ rowOf(u"bob"_qs) });
            commands.Edit();
            dialog()->txtPassword->setText(u"B-PASS"_qs);
            QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);
        },
        [&] {
            select({ rowOf(u"carol"_qs) });
            m_fixture->desktop.answers.enqueue(QMessageBox::Ok);
            commands.Delete();
        },
        [&] {
            // Restore replaces the entries with the backup's single entry and counts as one
            // undoable step.
            EntryStore backup = EntryStore::fromEntries({ { u"zed"_qs, u"z"_qs, QString() } });
            QVERIFY(commands.Restore(backup));
        },
    };
    const QStringList names = { u"Add"_qs, u"Edit"_qs, u"Delete"_qs, u"Restore"_qs };
    QList<QList<Entry>> states = { held() };
    // Before each step the list is sorted by column 0, 1, 2, then 0 again. states[k] holds the
    // file's entries after k steps, and states[0] those before any.
    for (int step = 0; step < 4; ++step) {
        clickHeader(step % 3);
        steps[step]();
        QTRY_VERIFY(!dialog());
        states.append(held());
        QCOMPARE(m_form->mnuUndo->text(), u"Undo "_qs + names[step]);
    }
    QVERIFY(!m_form->mnuRedo->isEnabled());

    // Undo runs from the last step back, sorting first by column (step + 1) % 3. Undoing step k
    // must leave the entries of states[k] and offer "Redo" with that step's name.
    for (int step = 3; step >= 0; --step) {
        clickHeader((step + 1) % 3);
        m_form->mnuUndo->trigger();
        QCOMPARE(m_form->statusText(), u"Undid "_qs + names[step] + u".  Data saved."_qs);
        QCOMPARE(held(), states[step]);
        QCOMPARE(m_form->mnuRedo->text(), u"Redo "_qs + names[step]);
    }
    QCOMPARE(m_form->mnuUndo->text(), u"Undo"_qs);
    QVERIFY(!m_form->mnuUndo->isEnabled());
    // The Ctrl+Shift+Z redo shortcut reaches the window only while it is active.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(m_form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_form->statusText(), u"Redid "_qs + names[step] + u".  Data saved."_qs);
        QCOMPARE(held(), states[step + 1]);
    }

    // A new change after an undo: what was undone can no longer be redone.
    QTest::keyClick(m_form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(held(), states[3]);
    steps[0]();
    QCOMPARE(m_form->mnuUndo->text(), u"Undo Add"_qs);
    QVERIFY(!m_form->mnuRedo->isEnabled());
    QCOMPARE(m_form->mnuRedo->text(), u"Redo"_qs);
}

void tst_EntryCommands::undoGivesBackTheExactBytes()
{
    // Random adds, edits and deletes anywhere in an unsorted list, duplicates included: each
    // Undo gives back the very bytes of the file before its step, and each Redo those after it.
    reopen({ { u"a"_qs, u"1"_qs, u"x"_qs },
             { u"b"_qs, u"2"_qs, u"y"_qs },
             { u"a"_qs, u"1"_qs, u"x"_qs },
             { u"c"_qs, u"3"_qs, u"z"_qs } });
    EntryCommands &commands = m_form->commands();
    // A fixed seed, so every run makes the same forty changes.
    QRandomGenerator random(28);
    QList<QByteArray> versions { m_fixture->vaultBytes() };
    for (int step = 0; step < 40; ++step) {
        const int count = m_form->entryModel()->count();
        const Entry made { u"u%1"_qs.arg(random.bounded(5)), u"p"_qs, u"l"_qs };
        EntryChange change;
        // Below two entries only adds are chosen, so an edit or a removal always has a row. An add
        // may go at any index up to count, the end included, and both row arguments of an edit are
        // drawn below count.
        switch (count < 2 ? 0 : random.bounded(3)) {
        case 0:
            change = EntryChange::add(made, random.bounded(count + 1));
            break;
        case 1:
            change = EntryChange::edit(random.bounded(count), made, random.bounded(count));
            break;
        default:
            change = EntryChange::remove(random.bounded(count));
            break;
        }
        // versions[k] holds the file's bytes after k commits, and versions[0] those of the file as
        // opened.
        QCOMPARE(commands.commit(change), modGlobals::SaveOutcome::Saved);
        versions.append(m_fixture->vaultBytes());
    }
    // Undoing commit step + 1 must bring back versions[step] exactly. The redo loop then walks
    // forward to versions[40].
    for (int step = 39; step >= 0; --step) {
        commands.Undo();
        QCOMPARE(m_fixture->vaultBytes(), versions[step]);
    }
    for (int step = 1; step <= 40; ++step) {
        commands.Redo();
        QCOMPARE(m_fixture->vaultBytes(), versions[step]);
    }

    // Sorted before a delete: Undo gives back the sorted list with the entry where it stood.
    clickHeader(0);
    const QList<Entry> sorted = m_form->entryModel()->entries();
    EntryChange removal = EntryChange::remove(2);
    QCOMPARE(commands.commit(removal), modGlobals::SaveOutcome::Saved);
    commands.Undo();
    QCOMPARE(m_fixture->vaultBytes(), vaultWith(sorted));
}

void tst_EntryCommands::generatedPasswordIsSaved()
{
    m_form->commands().Add();
    dialog()->txtUsername->setText(u"dave"_qs);
    // Reached from the password box with Tab.
    QWidget *next = dialog()->txtPassword->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    QCOMPARE(next, dialog()->cmdGenerate);
    QTest::mouseClick(dialog()->cmdGenerate, Qt::LeftButton);
    frmGenerate *generator = VaultFixture::shownWindow<frmGenerate>();
    QVERIFY(generator);
    QCOMPARE(generator->windowTitle(), u"Generate Password"_qs);
    // The preview starts at 20 characters, and changing the length to 32 regenerates it at once.
    QCOMPARE(generator->txtPreview->text().size(), 20);
    generator->txtLength->setValue(32);
    QCOMPARE(generator->txtPreview->text().size(), 32);
    generator->chkPassphrase->setChecked(true);
    QCOMPARE(generator->txtPreview->text().count(u'-'), 5);
    generator->chkPassphrase->setChecked(false);
    // The preview is read after passphrase mode is turned off, and Use must copy exactly it into
    // the password box.
    const QString preview = generator->txtPreview->text();
    QTest::mouseClick(generator->cmdUse, Qt::LeftButton);
    QCOMPARE(dialog()->txtPassword->text(), preview);
    QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);
    QList<Entry> expected = startEntries;
    expected.append({ u"dave"_qs, preview, QString() });
    QCOMPARE(m_fixture->vaultBytes(), vaultWith(expected));
}

// An empty strength checks only the form of the label, and empty notes mean no note is shown.
// Alice's edit sees "b-pass" as bob's password, "master" as the vault's master password, and
// "alice" as her own user name.
void tst_EntryCommands::strengthAndReuseAreShown_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("strength");
    QTest::addColumn<QString>("notes");
    QTest::newRow("common word") << u"password"_qs << u"very weak"_qs << QString();
    QTest::newRow("used by another entry")
        << u"b-pass"_qs << QString() << u"Used by 1 other entry"_qs;
    QTest::newRow("the master password")
        << u"master"_qs << QString() << u"Same as the master password"_qs;
    QTest::newRow("the user name") << u"alice"_qs << u"very weak"_qs << QString();
    QTest::newRow("long and random")
        << u"q7#Rv!2zT%w9Lp@x4Bn&"_qs << u"very strong"_qs << QString();
}

// Row 0 is alice. The label reads "<strength>, about 10^N guesses", and a weak or reused password
// is still saved.
void tst_EntryCommands::strengthAndReuseAreShown()
{
    QFETCH(QString, password);
    QFETCH(QString, strength);
    QFETCH(QString, notes);
    select({ 0 });
    m_form->commands().Edit();
    dialog()->txtPassword->setText(password);
    const QString said = dialog()->strength->lblStrength->text();
    QVERIFY2(said.contains(u", about 10^"_qs) && said.endsWith(u" guesses"_qs), qPrintable(said));
    if (!strength.isEmpty())
        QVERIFY2(said.startsWith(strength + u','), qPrintable(said));
    QCOMPARE(dialog()->strength->lblNotes->text(), notes);
    // It informs; the save goes through.
    QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);
    QTRY_VERIFY(!dialog());
    QCOMPARE(m_form->entryModel()->entryAt(0).password, password);
}

void tst_EntryCommands::reportListsWithoutPasswords()
{
    // carol and dave share a password, and dave's is the master password too.
    reopen({ startEntries[0],
             startEntries[1],
             { u"carol"_qs, u"master"_qs, QString() },
             { u"dave"_qs, u"master"_qs, u"d.example"_qs } });
    // The report opens at once and fills as the estimates arrive; Export is enabled only once
    // isComplete holds.
    m_form->mnuReport->trigger();
    frmReport *report = VaultFixture::shownWindow<frmReport>();
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), u"Password Report"_qs);
    // It opens at once and fills as the estimates come; Export waits for all of them.
    QTRY_VERIFY(report->isComplete());
    QCOMPARE(report->lblProgress->text(), u"Checked 4 of 4 passwords"_qs);
    QVERIFY(report->cmdExport->isEnabled());
    // Maps each row's user name, column 0, to its reasons, column 2. carol has no location, so "no
    // location" is added after the other reasons.
    QMap<QString, QString> reasons;
    for (int i = 0; i < report->lstReport->topLevelItemCount(); ++i)
        reasons[report->lstReport->topLevelItem(i)->text(0)]
            = report->lstReport->topLevelItem(i)->text(2);
    QCOMPARE(reasons[u"carol"_qs],
             u"weak; reused by 2 entries; same as the master password; no location"_qs);
    QCOMPARE(reasons[u"dave"_qs], u"weak; reused by 2 entries; same as the master password"_qs);
    const QByteArray csv = report->csv();
    QVERIFY(csv.startsWith("Username,Website/Location,Reasons\r\n"));
    // "master" on its own also appears in the reason "same as the master password". Checking
    // "master" followed by a carriage return or a comma catches it only where it would stand as a
    // field's value.
    for (const QByteArray secret : { "a-pass", "b-pass", "master\r", "master," })
        QVERIFY2(!csv.contains(secret), secret.constData());

    // Enter on a row opens that entry in the entry dialog.
    QTreeWidgetItem *dave = report->lstReport->findItems(u"dave"_qs, Qt::MatchExactly).value(0);
    report->lstReport->setCurrentItem(dave);
    QTest::keyClick(report->lstReport, Qt::Key_Return);
    QVERIFY(dialog());
    QCOMPARE(dialog()->txtUsername->text(), u"dave"_qs);
}

void tst_EntryCommands::commandsActOnTheFoundEntries()
{
    reopen({ { u"alice"_qs, u"a-pass"_qs, u"mail.example"_qs },
             { u"bob"_qs, u"b-pass"_qs, u"bank.example"_qs },
             { u"carol"_qs, u"c-pass"_qs, u"mail.example"_qs },
             { u"dave"_qs, u"d-pass"_qs, u"shop.example"_qs } });
    auto &desktop = m_fixture->desktop;
    m_form->mnuFind->trigger();
    QVERIFY(m_form->findBar->isVisible());
    // The filter ignores letter case, so "MAIL" matches the two mail.example locations, and the
    // status counts shown against all entries.
    QTest::keyClicks(m_form->txtFind, u"MAIL"_qs);
    QCOMPARE(m_form->lstPass->shownCount(), 2);
    QCOMPARE(m_form->statusText(), u"2 of 4 entries"_qs);

    // Sorted by user name, descending: carol, then alice; the first shown is carol.
    clickHeader(0);
    clickHeader(0);
    m_form->lstPass->clearSelection();
    // carol's row is looked up by her values, so the selection does not depend on where the two
    // header clicks put her.
    const int carol
        = m_form->entryModel()->rowOfEntry({ u"carol"_qs, u"c-pass"_qs, u"mail.example"_qs, {} });
    m_form->lstPass->setRowSelected(carol, true);
    QCOMPARE(m_form->lstPass->selectedRow(), carol);
    m_form->commands().Edit();
    dialog()->txtPassword->setText(u"C-NEW"_qs);
    QTest::mouseClick(dialog()->cmdAdd, Qt::LeftButton);
    QTRY_VERIFY(!dialog());
    QVERIFY(m_fixture->vaultBytes().contains(
        VaultFixture::line(u"carol|||C-NEW|||mail.example"_qs).chopped(2)));
    // The save keeps the filter; Enter copies the one password left.
    QCOMPARE(m_form->lstPass->shownCount(), 2);
    // The filter "alice" leaves one row shown, and with nothing selected, Enter in the find box
    // copies that row's password.
    m_form->txtFind->setText(u"alice"_qs);
    m_form->lstPass->clearSelection();
    QTest::keyClick(m_form->txtFind, Qt::Key_Return);
    QCOMPARE(desktop.clipboard, u"a-pass"_qs);

    // Deleting the found row deletes alice, whatever stands where in the whole list.
    desktop.answers.enqueue(QMessageBox::Ok);
    m_form->commands().Delete();
    QCOMPARE(m_form->lstPass->shownCount(), 0);
    QCOMPARE(m_form->entryModel()->count(), 3);
    QCOMPARE(
        m_form->entryModel()->rowOfEntry({ u"alice"_qs, u"a-pass"_qs, u"mail.example"_qs, {} }),
        -1);

    // Escape clears the text, a second one closes the bar: every entry shows again.
    QTest::keyClick(m_form->txtFind, Qt::Key_Escape);
    QVERIFY(m_form->txtFind->text().isEmpty());
    QVERIFY(m_form->findBar->isVisible());
    QTest::keyClick(m_form->txtFind, Qt::Key_Escape);
    QVERIFY(!m_form->findBar->isVisible());
    QCOMPARE(m_form->lstPass->shownCount(), 3);
}

QTEST_MAIN(tst_EntryCommands)
#include "tst_entrycommands.moc"
