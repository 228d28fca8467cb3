/*
 * Drives the program through its windows to test how the vault file is created, opened, changed,
 * merged, sealed, restored and saved. FixtureTest supplies m_fixture, which starts the main window
 * behind the password gate, writes and reads the vault bytes, and holds a desktop that records
 * message boxes and answers queued ones in order. Each entry change goes through commit into
 * modGlobals::SaveVault, whose outcome, file bytes, shown entries and status text are then checked
 * together. Failures are forced by a folder in place of the file or by a FileSizeLimit, and
 * outside changes by writing the vault behind the window's back.
 */
#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/form1.h"
#include "mainwindow/frmadd.h"
#include "mainwindow/frmchangepassword.h"
#include "mainwindow/frmchangesoutside.h"
#include "mainwindow/frmrestore.h"
#include "mainwindow/frmseal.h"
#include "mainwindow/savevault.h"
#include "startup/frmpass.h"
#include "support/filesizelimit.h"
#include "support/fixturetest.h"
#include "support/testfiles.h"
#include "vault/modglobals.h"
#include "vault/programfolder.h"
#include "vault/sealedvault.h"
#include "vault/vault.h"
#include "vault/vaultfile.h"
#include "vault/vaultlocation.h"
#include "vault/vaultsession.h"
#include "widgets/picturebutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>

class tst_VaultOperations : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void vaultThatCannotBeCreatedEndsTheProgram();
    void unreadableVaultEndsWithoutWriting();
    void failedFirstPasswordKeepsTheGate();
    void saveWritesDisplayedOrder();
    void everyChangeTakesOnePath_data();
    void everyChangeTakesOnePath();
    void failedSaveKeepsPreviousFileAndSaysSo();
    void secondStartIsRefused();
    void sealedVaultOpensThroughTheGate();
    void conflictsAreSettledByTheUser_data();
    void conflictsAreSettledByTheUser();
    void cutShortVersionsAreNeverTakenIn();
    void masterPasswordChangedFromTheWindow();
    void backupIsRestoredFromTheWindow();
    void vaultIsSealedAndUnsealedFromTheWindow();
    void generalDateText();

private:
    // Hands the change to the main window's open vault through the one change path.
    static modGlobals::SaveOutcome commit(Form1 *form, EntryChange change)
    {
        // SaveVault's last argument gets a throwaway store here; no test reads it back.
        EntryStore previous;
        return modGlobals::SaveVault(
            form->vault(), change, *form, [form](const QString &text) { form->SetStatus(text); },
            &previous);
    }
};

void tst_VaultOperations::vaultThatCannotBeCreatedEndsTheProgram()
{
    // Nothing beside the program, and a data folder that cannot be made.
    setProgramFolder(m_fixture->folder.filePath(u"gone"_qs));
    const QString blocker = m_fixture->folder.filePath(u"file"_qs);
    QFile(blocker).open(QIODevice::WriteOnly);
    // XDG_DATA_HOME points below a plain file, so no data folder can be made there either.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + u"/share"_qs));
    m_fixture->startMainWindow();
    auto &desktop = m_fixture->desktop;
    // Exactly one box, naming the vault path and the reason, and the program ends before any
    // password gate is shown.
    QCOMPARE(desktop.boxes.size(), 1);
    QVERIFY(desktop.boxes[0].text.startsWith(u"Could not create the vault file \""_qs
                                             + VaultFile(vaultFolder()).path() + u"\": "_qs));
    QVERIFY(desktop.programEnded());
    QVERIFY(!m_fixture->gate());
}

void tst_VaultOperations::unreadableVaultEndsWithoutWriting()
{
    // A folder named data.enc, with something inside it, takes the place of the vault file; the
    // last check shows none of it was removed or written over.
    QVERIFY(QDir(m_fixture->programFolder()).mkpath(u"data.enc/inside"_qs));
    m_fixture->startMainWindow();
    auto &desktop = m_fixture->desktop;
    QCOMPARE(desktop.boxes.size(), 1);
    QVERIFY(desktop.boxes[0].text.contains(m_fixture->vaultPath()));
    QVERIFY(desktop.programEnded());
    QVERIFY(!m_fixture->gate());
    QVERIFY(QFileInfo::exists(QDir(m_fixture->programFolder()).filePath(u"data.enc/inside"_qs)));
}

void tst_VaultOperations::failedFirstPasswordKeepsTheGate()
{
    Form1 *form = m_fixture->startMainWindow();
    // The vault is removed after startup and a folder put where it was, so storing the first
    // password fails only when it writes.
    QVERIFY(QFile::remove(m_fixture->vaultPath()));
    QVERIFY(QDir(m_fixture->programFolder()).mkdir(u"data.enc"_qs));

    m_fixture->gate()->txtPass->setText(u"first pass"_qs);
    m_fixture->gate()->txtPass2->setText(u"first pass"_qs);
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);

    auto &desktop = m_fixture->desktop;
    QCOMPARE(desktop.boxes.size(), 1);
    QVERIFY(desktop.boxes[0].text.startsWith(u"Could not write the vault file"_qs));
    QVERIFY(desktop.boxes[0].text.endsWith(
        u"The master password was not stored. Please try again."_qs));
    QVERIFY(!desktop.programEnded());
    QVERIFY(m_fixture->gate() && m_fixture->gate()->isVisible());
    // After the failure the gate stays usable: shown, its timer running and the typed password
    // kept.
    QVERIFY(m_fixture->gate()->Timer1->isActive());
    QCOMPARE(m_fixture->gate()->txtPass->text(), u"first pass"_qs);
    // With nothing stored, the vault is not admitted and no status text has been set.
    QVERIFY(!form->vault().isAdmitted());
    QVERIFY(form->statusText().isEmpty());

    // Once the folder is fixed, the same gate stores the password.
    QVERIFY(QDir(m_fixture->programFolder()).rmdir(u"data.enc"_qs));
    // The same gate and typed text now succeed, so the failed attempt left nothing behind.
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::line(u"first pass"_qs));
    QCOMPARE(form->statusText(), u"Password created successfully"_qs);
}

void tst_VaultOperations::saveWritesDisplayedOrder()
{
    m_fixture->writeVault(VaultFixture::vaultOf(u"pw"_qs, { { u"b"_qs, u"2"_qs, QString() } }));
    Form1 *form = m_fixture->openWithPassword(u"pw"_qs);
    EntryListModel *model = form->entryModel();
    QCOMPARE(commit(form, EntryChange::add({ u"A"_qs, u"1"_qs, u"x"_qs }, 1)),
             modGlobals::SaveOutcome::Saved);
    QVERIFY(form->statusText().startsWith(u"Saved "_qs));
    // Sorting only reorders the list; the next save writes the order shown.
    model->setSortState(true, 0, Qt::AscendingOrder);
    // The edit leaves the entry as it was, but the save still writes the sorted order shown, with
    // A before b.
    QCOMPARE(commit(form, EntryChange::edit(1, { u"b"_qs, u"2"_qs, QString() }, 1)),
             modGlobals::SaveOutcome::Saved);
    QCOMPARE(m_fixture->vaultBytes(),
             VaultFixture::vaultOf(
                 u"pw"_qs, { { u"A"_qs, u"1"_qs, u"x"_qs }, { u"b"_qs, u"2"_qs, QString() } }));

    // A vault deleted while the program runs is written anew, whole.
    QVERIFY(QFile::remove(m_fixture->vaultPath()));
    // After the removal the file holds exactly the model's entries, and the model and the vault
    // agree.
    QCOMPARE(commit(form, EntryChange::remove(0)), modGlobals::SaveOutcome::Saved);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"pw"_qs, model->entries()));
    QCOMPARE(model->entries(), form->vault().entries());
}

void tst_VaultOperations::everyChangeTakesOnePath_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("outcome");
    const QStringList outcomes = { u"saved"_qs, u"failed"_qs, u"merged"_qs };
    // Three kinds of change times three outcomes give nine rows, one for each kind with a plain
    // save, a failed one and a merge.
    for (const auto &[kind, name] : { std::pair { EntryChange::Kind::Add, "add" },
                                      std::pair { EntryChange::Kind::Edit, "edit" },
                                      std::pair { EntryChange::Kind::Delete, "delete" } }) {
        for (const QString &outcome : outcomes)
            QTest::addRow("%s, %s", name, qPrintable(outcome)) << int(kind) << outcome;
    }
}

void tst_VaultOperations::everyChangeTakesOnePath()
{
    QFETCH(int, kind);
    QFETCH(QString, outcome);
    const Entry a { u"a"_qs, u"1"_qs, u"x"_qs };
    const Entry b { u"b"_qs, u"2"_qs, u"y"_qs };
    const Entry changed { u"c"_qs, u"3"_qs, u"z"_qs };
    const QList<Entry> before = { a, b };
    // Theirs keeps a and b as they were and adds one entry, so no row's change conflicts with it
    // and no question is asked.
    const QList<Entry> theirs = { a, b, { u"t"_qs, u"4"_qs, QString() } };
    QList<Entry> mine = before;
    EntryChange change;
    switch (EntryChange::Kind(kind)) {
    case EntryChange::Kind::Add:
        change = EntryChange::add(changed, 2);
        mine.append(changed);
        break;
    case EntryChange::Kind::Edit:
        change = EntryChange::edit(0, changed, 0);
        mine[0] = changed;
        break;
    case EntryChange::Kind::Delete:
        change = EntryChange::remove(1);
        mine.removeAt(1);
        break;
    }
    m_fixture->writeVault(VaultFixture::vaultOf(u"pw"_qs, before));
    Form1 *form = m_fixture->openWithPassword(u"pw"_qs);
    // Another program adds an entry meanwhile: merged with the change, and kept in backups.
    if (outcome == u"merged")
        m_fixture->writeVault(VaultFixture::vaultOf(u"pw"_qs, theirs));
    modGlobals::SaveOutcome result;
    {
        // A ten-byte limit makes the write fail; otherwise there is no limit.
        const FileSizeLimit limit(outcome == u"failed" ? 10 : RLIM_INFINITY);
        result = commit(form, change);
    }

    // Expected state starts as the change applied; a failure keeps what was there before, and a
    // merge appends theirs' new entry after mine.
    QList<Entry> shown = mine;
    QString status = u"Saved "_qs;
    auto expected = modGlobals::SaveOutcome::Saved;
    if (outcome == u"failed") {
        shown = before;
        // The status carries the system's text for EFBIG, the error a write past the file size
        // limit gets.
        status = u"Save failed: "_qs + QString::fromLocal8Bit(strerror(EFBIG));
        expected = modGlobals::SaveOutcome::NotSaved;
    } else if (outcome == u"merged") {
        shown.append(theirs.last());
        // The one entry added outside is the one change the status counts.
        status = u"Merged 1 change made outside.  Data saved."_qs;
        expected = modGlobals::SaveOutcome::Merged;
        const QDir backups(QDir(m_fixture->programFolder()).filePath(u"backups"_qs));
        // The last file in the backups folder's listing must hold the other program's version
        // exactly.
        QCOMPARE(TestFiles::readAll(backups.filePath(backups.entryList(QDir::Files).last())),
                 VaultFixture::vaultOf(u"pw"_qs, theirs));
    }
    QCOMPARE(result, expected);
    QCOMPARE(form->vault().entries(), shown);
    QCOMPARE(form->entryModel()->entries(), shown);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"pw"_qs, shown));
    QVERIFY2(form->statusText().startsWith(status), qPrintable(form->statusText()));
    // No queued answer was needed in any row.
    QVERIFY(m_fixture->desktop.answers.isEmpty());
}

void tst_VaultOperations::failedSaveKeepsPreviousFileAndSaysSo()
{
    const QList<Entry> entries = { { u"u"_qs, u"p"_qs, u"l"_qs } };
    const QByteArray before = VaultFixture::vaultOf(u"pw"_qs, entries);
    m_fixture->writeVault(before);
    Form1 *form = m_fixture->openWithPassword(u"pw"_qs);

    auto saved = modGlobals::SaveOutcome::Saved;
    {
        // A limit at the current size lets the file grow by nothing, so a save that adds an entry
        // fails.
        const FileSizeLimit limit(before.size());
        saved = commit(form, EntryChange::add({ u"user"_qs, u"password"_qs, u"somewhere"_qs }, 1));
    }
    QCOMPARE(saved, modGlobals::SaveOutcome::NotSaved);
    QCOMPARE(m_fixture->vaultBytes(), before);
    QCOMPARE(form->vault().entries(), entries);
    QCOMPARE(form->entryModel()->entries(), entries);
    // A full disk says why, as the system does.
    QCOMPARE(form->statusText(), u"Save failed: "_qs + QString::fromLocal8Bit(strerror(EFBIG)));
    auto &desktop = m_fixture->desktop;
    // A box also reports the failure, but unlike a failed start the program keeps running.
    QCOMPARE(desktop.boxes.size(), 1);
    QVERIFY(desktop.boxes[0].text.startsWith(u"Could not save the vault file \""_qs
                                             + m_fixture->vaultPath()));
    QVERIFY(!desktop.programEnded());
}

void tst_VaultOperations::secondStartIsRefused()
{
    const QByteArray vault = VaultFixture::vaultOf(u"pw"_qs, { { u"u"_qs, u"p"_qs, u"l"_qs } });
    m_fixture->writeVault(vault);
    // Another session holds the lock for the same program folder, so the window's start finds it
    // taken.
    VaultSession running(m_fixture->programFolder());
    QCOMPARE(running.lock(), VaultSession::LockResult::Taken);

    m_fixture->startMainWindow();
    auto &desktop = m_fixture->desktop;
    QCOMPARE(desktop.boxes.size(), 1);
    QCOMPARE(desktop.boxes[0].text,
             u"Corvelle is already open with the vault file \""_qs + m_fixture->vaultPath()
                 + u"\". Use the window that is open; this one will close without changing the "
                   "file."_qs);
    QVERIFY(desktop.programEnded());
    QVERIFY(!m_fixture->gate());
    // The refused start leaves the file byte for byte as it was.
    QCOMPARE(m_fixture->vaultBytes(), vault);
}

void tst_VaultOperations::sealedVaultOpensThroughTheGate()
{
    const QList<Entry> entries = { { u"u"_qs, u"p"_qs, u"l"_qs } };
    m_fixture->writeVault(VaultFixture::vaultOf(u"pw12"_qs, entries));
    {
        VaultSession sealer(m_fixture->programFolder());
        // The sealing session ends with this block, before the main window starts.
        QVERIFY(sealer.sealFile(u"pw12"_qs, { 1, 64 * 1024 }));
    }
    // The same gate, the same texts: a password that does not open the seal is a wrong one.
    auto &desktop = m_fixture->desktop;
    // Retry answers the wrong-password box that follows.
    desktop.answers.enqueue(QMessageBox::Retry);
    Form1 *form = m_fixture->startMainWindow();
    frmPass *gate = m_fixture->gate();
    QCOMPARE(gate->SkinLabel1->text(), u"Please enter your password"_qs);
    gate->txtPass->setText(u"pw13"_qs);
    QTest::mouseClick(gate->cmdOK, Qt::LeftButton);
    QCOMPARE(desktop.lastBoxText(), u"Sorry, the password you entered was not correct."_qs);
    // After Retry the gate stays enabled, so the right password can be typed next.
    QVERIFY(gate->isEnabled());
    gate->txtPass->setText(u"pw12"_qs);
    QTest::mouseClick(gate->cmdOK, Qt::LeftButton);
    QCOMPARE(form->statusText(), u"Loaded 1 entries"_qs);

    // A change made in the window is saved sealed, and opens elsewhere with the password.
    QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
    frmAdd *dialog = form->commands().entryDialog();
    dialog->txtUsername->setText(u"new"_qs);
    dialog->txtPassword->setText(u"one"_qs);
    QTest::mouseClick(dialog->cmdAdd, Qt::LeftButton);
    // The new entry is saved sealed; a separate session that unseals with the same password reads
    // both entries.
    QVERIFY(SealedVault::isSealed(m_fixture->vaultBytes()));
    VaultSession companion(m_fixture->programFolder());
    QCOMPARE(companion.unseal(u"pw12"_qs), VaultSession::UnsealResult::Opened);
    VaultContents contents;
    QVERIFY(companion.read(&contents));
    QCOMPARE(contents.entries, entries + QList<Entry>({ { u"new"_qs, u"one"_qs, QString() } }));

    // Another program writes a sealed header of its own, cheap to crack, with junk after it. It
    // does not open with this run's key, so nothing of it is taken: it cannot be merged, Cancel
    // changes nothing, and Keep Mine seals with the parameters last verified and a salt of our
    // own, the other version kept in backups.
    SealedVault::Header verified;
    QString error;
    QVERIFY(SealedVault::readHeader(m_fixture->vaultBytes(), &verified, &error));
    const SealedVault::Header weak = SealedVault::newHeader({ 1, 8 << 10 });
    const QByteArray hostile = weak.bytes() + QByteArray(100, 'j');
    m_fixture->writeVault(hostile);
    QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
    dialog = form->commands().entryDialog();
    dialog->txtUsername->setText(u"third"_qs);
    dialog->txtPassword->setText(u"3"_qs);
    desktop.answers.enqueue(QMessageBox::Cancel);
    QTest::mouseClick(dialog->cmdAdd, Qt::LeftButton);
    QVERIFY(desktop.lastBoxText().contains(u"cannot be read: the sealed vault does not open"_qs));
    QVERIFY2(form->statusText().startsWith(u"Not saved: "_qs), qPrintable(form->statusText()));
    QCOMPARE(m_fixture->vaultBytes(), hostile);
    // The dialog is still open, so clicking Add again retries the same entry, this time answered
    // with Save.
    desktop.answers.enqueue(QMessageBox::Save);
    QTest::mouseClick(dialog->cmdAdd, Qt::LeftButton);
    SealedVault::Header resealed;
    QVERIFY(SealedVault::readHeader(m_fixture->vaultBytes(), &resealed, &error));
    QCOMPARE(resealed.parameters.opsLimit, verified.parameters.opsLimit);
    QCOMPARE(resealed.parameters.memoryLimit, verified.parameters.memoryLimit);
    QVERIFY(resealed.salt != weak.salt && resealed.salt != verified.salt);
    VaultSession reader(m_fixture->programFolder());
    QCOMPARE(reader.unseal(u"pw12"_qs), VaultSession::UnsealResult::Opened);
    QVERIFY(reader.read(&contents));
    // All three entries read back under the master password: the first, new and third.
    QCOMPARE(contents.entries.size(), 3);
}

void tst_VaultOperations::conflictsAreSettledByTheUser_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("passwords"); // of "shared" afterwards, in order
    // Each choice is the text of the button clicked in the window; an empty choice clicks Cancel
    // instead of Save.
    QTest::newRow("keep mine") << u"Keep mine"_qs << QStringList { u"mine-pw"_qs };
    QTest::newRow("keep theirs") << u"Keep theirs"_qs << QStringList { u"their-pw"_qs };
    QTest::newRow("keep both") << u"Keep both"_qs << QStringList { u"mine-pw"_qs, u"their-pw"_qs };
    QTest::newRow("cancel") << QString() << QStringList { u"1"_qs };
}

void tst_VaultOperations::conflictsAreSettledByTheUser()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, passwords);
    // Both sides change the password of one entry; the other program also adds one.
    const Entry other { u"other"_qs, u"1"_qs, QString() };
    const Entry added { u"added"_qs, u"1"_qs, QString() };
    const auto shared = [](const QString &password) {
        return Entry { u"shared"_qs, password, u"x"_qs };
    };
    const QList<Entry> before = { shared(u"1"_qs), other };
    const QList<Entry> theirs = { shared(u"their-pw"_qs), other, added };
    m_fixture->writeVault(VaultFixture::vaultOf(u"pw"_qs, before));
    Form1 *form = m_fixture->openWithPassword(u"pw"_qs);
    // The other version is written after the window has opened, so the edit below finds the file
    // changed.
    m_fixture->writeVault(VaultFixture::vaultOf(u"pw"_qs, theirs));

    QStringList shownBeforeTicking;
    QStringList shownAfterTicking;
    // The conflict window is modal and commit waits inside it, so a zero-delay timer acts on the
    // window from the event loop once it is shown.
    QTimer::singleShot(0, this, [&] {
        auto *window = qobject_cast<frmChangesOutside *>(QApplication::activeModalWidget());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), u"Changes Made Outside"_qs);
        const auto texts = [window] {
            QStringList all;
            for (const QLabel *label : window->findChildren<QLabel *>())
                all.append(label->text());
            return all.join(u'\n');
        };
        shownBeforeTicking.append(texts());
        window->chkShowPasswords->setChecked(true);
        shownAfterTicking.append(texts());
        // Buttons are found by their text, so the choice clicks whichever button carries that
        // label.
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->text() == choice)
                button->click();
        }
        (choice.isEmpty() ? window->cmdCancel : window->cmdSave)->click();
    });
    // commit returns only after the conflict window closes, so the outcome already reflects the
    // choice.
    const auto outcome = commit(form, EntryChange::edit(0, shared(u"mine-pw"_qs), 0));

    // Passwords are masked until asked for.
    QVERIFY(!shownBeforeTicking.join(u' ').contains(u"-pw"_qs));
    QVERIFY(shownAfterTicking.join(u' ').contains(u"mine-pw"_qs));
    QVERIFY(shownAfterTicking.join(u' ').contains(u"their-pw"_qs));
    QList<Entry> expected;
    for (const QString &password : passwords)
        expected.append(shared(password));
    // With any choice, other and the added entry follow the rows of shared.
    expected += { other, added };
    if (choice.isEmpty()) {
        // Nothing written; the window then takes the other version in when it checks again.
        QCOMPARE(outcome, modGlobals::SaveOutcome::NotSaved);
        QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"pw"_qs, theirs));
        form->checkOutsideChanges();
        QCOMPARE(form->entryModel()->entries(), theirs);
        QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"pw"_qs, theirs));
        return;
    }
    QCOMPARE(outcome, modGlobals::SaveOutcome::Merged);
    QCOMPARE(form->entryModel()->entries(), expected);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"pw"_qs, expected));
    // Theirs made two changes, the shared password and the added entry, and the status counts
    // both.
    QCOMPARE(form->statusText(), u"Merged 2 changes made outside.  Data saved."_qs);
}

void tst_VaultOperations::cutShortVersionsAreNeverTakenIn()
{
    // The window's three ways in for another version, each offered the vault cut short: a backup
    // to restore, a conflict copy to merge, the file changed from outside. Each says so, and no
    // entry is lost.
    const QList<Entry> entries { { u"a"_qs, u"1"_qs, u"x"_qs }, { u"b"_qs, u"2"_qs, u"y"_qs } };
    const QByteArray whole = VaultFixture::vaultOf(u"pw"_qs, entries);
    // Dropping the last five bytes gives a version that is cut short.
    const QByteArray cut = whole.first(whole.size() - 5);
    m_fixture->writeVault(whole);
    const QDir folder(m_fixture->programFolder());
    QVERIFY(folder.mkpath(u"backups"_qs));
    TestFiles::writeAll(folder.filePath(u"backups/data.enc.20200101-000000"_qs), cut);
    Form1 *form = m_fixture->openWithPassword(u"pw"_qs);
    auto &desktop = m_fixture->desktop;

    form->mnuRestore->trigger();
    // shownWindow gives the restore window the menu opened, and null when none appeared.
    frmRestore *window = VaultFixture::shownWindow<frmRestore>();
    QVERIFY(window);
    // The list marks the cut backup in its third column before anything is chosen.
    QVERIFY(window->lstBackups->topLevelItem(0)->text(2).contains(u"cut short"_qs));
    QTest::mouseClick(window->cmdRestore, Qt::LeftButton);
    QVERIFY2(desktop.lastBoxText().contains(u"cut short"_qs), qPrintable(desktop.lastBoxText()));
    window->close();
    QCOMPARE(m_fixture->vaultBytes(), whole);

    const QString copy = folder.filePath(u"data.sync-conflict-20261207-154502-7ZQK3CD.enc"_qs);
    TestFiles::writeAll(copy, cut);
    // Yes accepts the offer to merge the copy, yet the merge is refused and the copy is left in
    // place.
    desktop.answers.enqueue(QMessageBox::Yes);
    form->checkOutsideChanges();
    QVERIFY2(desktop.lastBoxText().contains(u"cut short"_qs), qPrintable(desktop.lastBoxText()));
    QVERIFY(QFileInfo::exists(copy));
    // The shown entries and the file stay as they were.
    QCOMPARE(form->entryModel()->entries(), entries);
    QCOMPARE(m_fixture->vaultBytes(), whole);
    QVERIFY(QFile::remove(copy));

    m_fixture->writeVault(cut);
    // Cancel answers the box about the cut file, so the removal is not saved and the cut file
    // stays.
    desktop.answers.enqueue(QMessageBox::Cancel);
    QCOMPARE(commit(form, EntryChange::remove(0)), modGlobals::SaveOutcome::NotSaved);
    QVERIFY2(desktop.lastBoxText().contains(u"cut short"_qs), qPrintable(desktop.lastBoxText()));
    QCOMPARE(m_fixture->vaultBytes(), cut);
    QCOMPARE(form->entryModel()->entries(), entries);
}

void tst_VaultOperations::masterPasswordChangedFromTheWindow()
{
    const QList<Entry> entries = { { u"u"_qs, u"p"_qs, u"l"_qs } };
    const QByteArray before = VaultFixture::vaultOf(u"pw12"_qs, entries);
    m_fixture->writeVault(before);
    Form1 *form = m_fixture->openWithPassword(u"pw12"_qs);
    auto &desktop = m_fixture->desktop;
    // Opens the dialog from the menu and fills its three fields; it returns false when no dialog
    // appears, so the QVERIFY fails at once.
    const auto attempt = [&](const QString &current, const QString &fresh, const QString &again) {
        form->mnuChangePassword->trigger();
        frmChangePassword *dialog = VaultFixture::shownWindow<frmChangePassword>();
        if (!dialog)
            return false;
        dialog->txtCurrent->setText(current);
        dialog->txtNew->setText(fresh);
        dialog->txtRetype->setText(again);
        QTest::mouseClick(dialog->cmdChange, Qt::LeftButton);
        return true;
    };
    // Refused, each with its reason, and nothing written.
    QVERIFY(attempt(u"pw12"_qs, u"abc"_qs, u"abc"_qs));
    QCOMPARE(desktop.lastBoxText(),
             u"You must enter a password that is at least 4 characters long"_qs);
    QVERIFY(attempt(u"pw12"_qs, u"new pass"_qs, u"new pasS"_qs));
    QCOMPARE(desktop.lastBoxText(), u"Your passwords did not match.  Please try again."_qs);
    // A wrong current password is refused even though the new one is long enough and retyped
    // alike.
    QVERIFY(attempt(u"wrong"_qs, u"new pass"_qs, u"new pass"_qs));
    QCOMPARE(desktop.lastBoxText(), u"Sorry, the password you entered was not correct."_qs);
    QCOMPARE(m_fixture->vaultBytes(), before);

    QVERIFY(attempt(u"pw12"_qs, u"new pass"_qs, u"new pass"_qs));
    QCOMPARE(form->statusText(), u"Master password changed.  Data saved."_qs);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"new pass"_qs, entries));
    // The next change is saved under the new password too.
    QCOMPARE(commit(form, EntryChange::remove(0)), modGlobals::SaveOutcome::Saved);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"new pass"_qs, {}));
}

void tst_VaultOperations::backupIsRestoredFromTheWindow()
{
    const Entry a { u"a"_qs, u"1"_qs, u"x"_qs };
    const Entry b { u"b"_qs, u"2"_qs, u"y"_qs };
    const QByteArray first = VaultFixture::vaultOf(u"pw"_qs, { a, b });
    m_fixture->writeVault(first);
    // An old backup from before the master password was changed.
    const QDir backups(QDir(m_fixture->programFolder()).filePath(u"backups"_qs));
    QVERIFY(backups.mkpath(u"."_qs));
    TestFiles::writeAll(
        backups.filePath(u"data.enc.20200101-000000"_qs),
        VaultFixture::vaultOf(u"old one"_qs, { { u"old"_qs, u"o"_qs, QString() } }));
    Form1 *form = m_fixture->openWithPassword(u"pw"_qs);
    // This save backs up the two-entry version, which then shows as the first row of the restore
    // list.
    QCOMPARE(commit(form, EntryChange::remove(0)), modGlobals::SaveOutcome::Saved);

    const auto openWindow = [form] {
        form->mnuRestore->trigger();
        return VaultFixture::shownWindow<frmRestore>();
    };
    frmRestore *window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u"Restore from Backup"_qs);
    QTreeWidget *list = window->lstBackups;
    QCOMPARE(list->topLevelItemCount(), 2);
    const auto row = [list](int index) {
        const QTreeWidgetItem *item = list->topLevelItem(index);
        return QStringList { item->text(1), item->text(2) };
    };
    // Each row compares a backup with the vault now: the first holds 2 entries, one more than now,
    // and the old one cannot be read with this password, so its count shows "?".
    QCOMPARE(row(0), QStringList({ u"2"_qs, u"1 added, 0 changed, 0 removed"_qs }));
    QCOMPARE(row(1), QStringList({ u"?"_qs, u"another master password"_qs }));

    // Restored byte for byte, as one step that Undo takes back.
    QTest::mouseClick(window->cmdRestore, Qt::LeftButton);
    QCOMPARE(m_fixture->vaultBytes(), first);
    QCOMPARE(form->statusText(), u"Restored 2 entries.  Data saved."_qs);
    QCOMPARE(form->mnuUndo->text(), u"Undo Restore"_qs);
    QTRY_VERIFY(!window->isVisible());

    // The old one asks for its own master password; its entries are saved under the vault's.
    window = openWindow();
    // Restoring made one more backup, so the old one is now the third row.
    window->lstBackups->setCurrentItem(window->lstBackups->topLevelItem(2));
    // The password prompt is modal, so a zero-delay timer types the old master password and
    // accepts.
    QTimer::singleShot(0, this, [] {
        auto *ask = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(ask);
        ask->setTextValue(u"old one"_qs);
        ask->accept();
    });
    QTest::mouseClick(window->cmdRestore, Qt::LeftButton);
    QCOMPARE(m_fixture->vaultBytes(),
             VaultFixture::vaultOf(u"pw"_qs, { { u"old"_qs, u"o"_qs, QString() } }));
}

void tst_VaultOperations::vaultIsSealedAndUnsealedFromTheWindow()
{
    const QList<Entry> entries = { { u"u"_qs, u"p"_qs, u"l"_qs } };
    const QByteArray legacy = VaultFixture::vaultOf(u"pw12"_qs, entries);
    m_fixture->writeVault(legacy);
    Form1 *form = m_fixture->openWithPassword(u"pw12"_qs);
    auto &desktop = m_fixture->desktop;
    const auto sealWith = [&form](const QString &password) {
        // Emitting aboutToShow runs what opening the File menu would run before the item is read
        // and triggered.
        Q_EMIT form->mnuFile->aboutToShow();
        const QString item = form->mnuSeal->text();
        form->mnuSeal->trigger();
        frmSeal *window = VaultFixture::shownWindow<frmSeal>();
        if (!window)
            return QString();
        window->txtPassword->setText(password);
        QTest::mouseClick(window->cmdSeal, Qt::LeftButton);
        // Joins the item's text and the window title with a bar, so one comparison checks both.
        return QString(item + u'|' + window->windowTitle());
    };

    // A wrong master password changes nothing.
    QCOMPARE(sealWith(u"wrong"_qs), u"Seal Vault...|Seal Vault"_qs);
    QCOMPARE(desktop.lastBoxText(), u"Sorry, the password you entered was not correct."_qs);
    QCOMPARE(m_fixture->vaultBytes(), legacy);

    QCOMPARE(sealWith(u"pw12"_qs), u"Seal Vault...|Seal Vault"_qs);
    QVERIFY(SealedVault::isSealed(m_fixture->vaultBytes()));
    QVERIFY(form->statusText().startsWith(u"The vault is sealed"_qs));
    // The item is named anew at once, as a screen reader finds it, before the menu opens.
    QCOMPARE(form->mnuSeal->text(), u"Unseal Vault..."_qs);
    // The next change is saved sealed, and the next start opens it through the gate.
    QCOMPARE(commit(form, EntryChange::add({ u"v"_qs, u"q"_qs, QString() }, 1)),
             modGlobals::SaveOutcome::Saved);
    QVERIFY(SealedVault::isSealed(m_fixture->vaultBytes()));
    // The window is closed and deleted, so the next open goes through the gate again.
    form->close();
    delete form;
    form = m_fixture->openWithPassword(u"pw12"_qs);
    // The reopened vault holds both entries.
    QCOMPARE(form->vault().count(), 2);

    // Unsealed, the legacy file of those entries, byte for byte.
    QCOMPARE(sealWith(u"pw12"_qs), u"Unseal Vault...|Unseal Vault"_qs);
    QCOMPARE(m_fixture->vaultBytes(),
             VaultFixture::vaultOf(u"pw12"_qs,
                                   entries + QList<Entry>({ { u"v"_qs, u"q"_qs, QString() } })));
    QVERIFY(form->statusText().startsWith(u"The vault is unsealed"_qs));
    QCOMPARE(form->mnuSeal->text(), u"Seal Vault..."_qs);
}

void tst_VaultOperations::generalDateText()
{
    const QDate day(2026, 3, 4);
    // At midnight the text is the locale's short date alone; at any other time the check below
    // expects a space and the time, with minutes and seconds as two digits.
    QCOMPARE(modGlobals::GeneralDateText(QDateTime(day, QTime(0, 0))),
             QLocale::system().toString(day, QLocale::ShortFormat));
    const QString withTime = modGlobals::GeneralDateText(QDateTime(day, QTime(13, 5, 9)));
    QVERIFY(withTime.startsWith(QLocale::system().toString(day, QLocale::ShortFormat) + u' '));
    QVERIFY2(withTime.contains(u"05"_qs) && withTime.contains(u"09"_qs), qPrintable(withTime));
}

QTEST_MAIN(tst_VaultOperations)
#include "tst_vaultoperations.moc"
