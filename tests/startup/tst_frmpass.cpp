/*
 * Drives the master-password gate through a VaultFixture. Each test starts the main window over a
 * vault file it has or has not written, types into the gate's fields and checks three things: the
 * vault's bytes, the main window's status, and the message boxes that the fixture's desktop
 * records. Boxes are answered from desktop.answers in queue order, and desktop.programEnded and
 * endRequests show how the gate ends the program. A missing vault, a zero-byte vault, or one whose
 * first line is empty puts the gate in create mode (modGlobals::PassMode) with a second field to
 * fill in. A vault with a password puts it in verify mode, where wrong tries are counted in
 * modGlobals::TryCount.
 */
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/form1.h"
#include "startup/frmpass.h"
#include "support/fixturetest.h"
#include "vault/modglobals.h"
#include "vault/vault.h"
#include "vault/vaultsession.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <atomic>

#include <memory>

class tst_frmPass : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void firstRunCreatesVaultAndAsksForNewPassword();
    void createModeRefusals_data();
    void createModeRefusals();
    void createModeAcceptsFourCharacters();
    void createModeKeepsRecordsUnderEmptyFirstLine();
    void verifyModeLayoutAndAdmission();
    void gatePaintsBeforeTheEntriesAreDecoded();
    void wrongPasswordRetriesThenEnds();
    void cancelAndCloseEndTheProgram();
    void gateKeepsMainWindowHidden();
    void accessibleNames();

private:
    void type(QLineEdit *box, const QString &text);
};

// Clears the field first so the typed text replaces what it held, then sends real key clicks so
// the field reacts as it would to a user, unlike setText.
void tst_frmPass::type(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// With no vault file, start-up itself writes one holding only "\r\n", an empty first line, before
// anything is typed. Return in the retype field submits, and afterwards the file is just the new
// password's line.
void tst_frmPass::firstRunCreatesVaultAndAsksForNewPassword()
{
    Form1 *mainWindow = m_fixture->startMainWindow();
    QCOMPARE(m_fixture->vaultBytes(), QByteArray("\r\n"));
    QVERIFY(m_fixture->gate());
    frmPass *gate = m_fixture->gate();
    QCOMPARE(gate->windowTitle(), u"Password Required"_qs);
    QVERIFY(modGlobals::PassMode);
    QCOMPARE(gate->SkinLabel1->text(),
             u"Because this is the first time you have used Corvelle, you will need to create a "
             "master password.  This password will be required to open the program from now on, "
             "and can not be reset.\r\n\r\nPlease enter a password that you will not forget."_qs);
    QVERIFY(gate->txtPass2->isVisible());
    QVERIFY(gate->SkinLabel3->isVisible());
    // Positions are twips divided by 15, truncated: 1700/15 = 113.3 gives 113, 2075/15 = 138.3
    // gives 138, 2450/15 = 163.3 gives 163.
    QCOMPARE(gate->txtPass->y(), 113); // 1700 twips
    QCOMPARE(gate->txtPass2->y(), 138); // 2075 twips
    QCOMPARE(gate->cmdOK->y(), 163); // 2450 twips
    QCOMPARE(gate->SkinLabel2->y(), gate->txtPass->y());
    QVERIFY(gate->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(gate->txtPass->echoMode(), QLineEdit::Password);

    type(gate->txtPass, u"Secret 1"_qs);
    type(gate->txtPass2, u"Secret 1"_qs);
    QTest::keyClick(gate->txtPass2, Qt::Key_Return);

    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::line(u"Secret 1"_qs));
    QVERIFY(mainWindow->vault().isAdmitted());
    QCOMPARE(mainWindow->statusText(), u"Password created successfully"_qs);
    QVERIFY(mainWindow->isVisible());
    // The gate goes away only after further events run, so this check polls instead of testing
    // once.
    QTRY_VERIFY(!m_fixture->gate());
    QVERIFY(!m_fixture->desktop.programEnded());
    QVERIFY(m_fixture->desktop.boxes.isEmpty());
}

// Each row gives the typed password, the retyped one, the single box expected, and whether both
// fields are emptied afterwards. Only the mismatch rows clear them; length, character and header
// refusals leave the text in place.
void tst_frmPass::createModeRefusals_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("retyped");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("three characters")
        << u"abc"_qs << u"abc"_qs
        << u"You must enter a password that is at least 4 characters long"_qs << false;
    QTest::newRow("confirmation differs in case")
        << u"abcd"_qs << u"ABCD"_qs << u"Your passwords did not match.  Please try again."_qs
        << true;
    QTest::newRow("confirmation still empty")
        << u"abcd"_qs << QString() << u"Your passwords did not match.  Please try again."_qs
        << true;
    QTest::newRow("character outside the code page")
        << u"abc\u2713"_qs << u"abc\u2713"_qs
        << u"The master password contains the character \"\u2713\" (U+2713), which cannot be "
           "stored in the vault file."_qs
        << false;
    // This control character is named only by its code point in the box, not quoted as U+2713 is
    // in the row above.
    QTest::newRow("U+008D would end the line")
        << u"abc\u008D"_qs << u"abc\u008D"_qs
        << u"The master password contains the character U+008D, which cannot be stored in the "
           "vault file."_qs
        << false;
    // Its ciphered bytes would begin as a sealed vault's header does.
    QTest::newRow("begins like a sealed vault")
        << u"\u00c3\u00d2\u00d6\u00cc\u00d3\u00c5\u00c1\u00cc-my-pass"_qs
        << u"\u00c3\u00d2\u00d6\u00cc\u00d3\u00c5\u00c1\u00cc-my-pass"_qs
        << u"The master password cannot begin with "
           u"\"\u00c3\u00d2\u00d6\u00cc\u00d3\u00c5\u00c1\u00cc\": a "
           "vault file that begins so would be taken for a sealed one. Please choose another."_qs
        << false;
}

// Key_Enter on the first field submits as Return does elsewhere. Every refusal shows exactly one
// box and leaves the vault at the "\r\n" written at start.
void tst_frmPass::createModeRefusals()
{
    QFETCH(QString, password);
    QFETCH(QString, retyped);
    QFETCH(QString, message);
    QFETCH(bool, cleared);

    m_fixture->startMainWindow();
    frmPass *gate = m_fixture->gate();
    gate->txtPass->setText(password);
    gate->txtPass2->setText(retyped);
    QTest::keyClick(gate->txtPass, Qt::Key_Enter);

    auto &desktop = m_fixture->desktop;
    QCOMPARE(desktop.boxes.size(), 1);
    QCOMPARE(desktop.boxes[0].text, message);
    QCOMPARE(desktop.boxes[0].title, u"Corvelle"_qs);
    QCOMPARE(desktop.boxes[0].buttons, QMessageBox::Ok);
    QCOMPARE(desktop.boxes[0].icon, QMessageBox::NoIcon);
    // The box is shown with the gate out of the top-most band, which it re-enters afterwards.
    QVERIFY(!desktop.boxes[0].parentTopmost);
    // Checked after the box, so this is the top-most flag restored once the box has gone.
    QVERIFY(gate->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // For the cleared rows both fields must be empty; for the others each field keeps exactly what
    // was set in it.
    QCOMPARE(gate->txtPass->text(), cleared ? QString() : password);
    QCOMPARE(gate->txtPass2->text(), cleared ? QString() : retyped);
    QCOMPARE(m_fixture->vaultBytes(), QByteArray("\r\n"));
    QVERIFY(!desktop.programEnded());
}

// Four is the minimum length: "abc" is refused in the rows above, while "a b " is accepted with
// its spaces, which count towards the length and are stored untrimmed.
void tst_frmPass::createModeAcceptsFourCharacters()
{
    // A zero-byte file is a new vault too.
    m_fixture->writeVault(QByteArray());
    Form1 *mainWindow = m_fixture->startMainWindow();
    QVERIFY(modGlobals::PassMode);
    m_fixture->gate()->txtPass->setText(u"a b "_qs);
    m_fixture->gate()->txtPass2->setText(u"a b "_qs);
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::line(u"a b "_qs));
    QCOMPARE(mainWindow->statusText(), u"Password created successfully"_qs);
}

// A vault whose first line is empty but has records after it still counts as new. The new password
// is written as the first line, and the record survives both in the file and in the model.
void tst_frmPass::createModeKeepsRecordsUnderEmptyFirstLine()
{
    const QList<Entry> kept = { { u"u"_qs, u"p"_qs, u"l"_qs } };
    m_fixture->writeVault(VaultFixture::vaultOf(QString(), kept));
    Form1 *mainWindow = m_fixture->startMainWindow();
    QVERIFY(modGlobals::PassMode);
    m_fixture->gate()->txtPass->setText(u"newpass"_qs);
    m_fixture->gate()->txtPass2->setText(u"newpass"_qs);
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::vaultOf(u"newpass"_qs, kept));
    QCOMPARE(mainWindow->entryModel()->entries(), kept);
}

// In verify mode the second field and its label are hidden, and the field and buttons move up:
// 360/15 = 24 and 780/15 = 52.
void tst_frmPass::verifyModeLayoutAndAdmission()
{
    const QList<Entry> entries = { { u"abc"_qs, u"P"_qs, u"abc"_qs } };
    const QByteArray vault = VaultFixture::vaultOf(u"Master"_qs, entries);
    m_fixture->writeVault(vault);
    Form1 *mainWindow = m_fixture->startMainWindow();
    frmPass *gate = m_fixture->gate();
    QVERIFY(!modGlobals::PassMode);
    QCOMPARE(gate->SkinLabel1->text(), u"Please enter your password"_qs);
    QVERIFY(gate->txtPass2->isHidden());
    QVERIFY(gate->SkinLabel3->isHidden());
    QCOMPARE(gate->txtPass->y(), 24); // 360 twips
    QCOMPARE(gate->cmdOK->y(), 52); // 780 twips
    QCOMPARE(gate->cmdCancel->y(), 52);

    type(gate->txtPass, u"Master"_qs);
    QTest::keyClick(gate->txtPass, Qt::Key_Return);
    QCOMPARE(mainWindow->statusText(), u"Loaded 1 entries"_qs);
    QCOMPARE(mainWindow->entryModel()->entries(), entries);
    QVERIFY(mainWindow->vault().isAdmitted());
    QVERIFY(mainWindow->isVisible());
    QTRY_VERIFY(!m_fixture->gate());
    // Being let in does not rewrite the file: its bytes stay exactly as written.
    QCOMPARE(m_fixture->vaultBytes(), vault);
}

// The tries differ from "Master" only in case, so the comparison is case-sensitive. Each wrong try
// shows "Incorrect Password", empties the field and raises TryCount by one.
void tst_frmPass::wrongPasswordRetriesThenEnds()
{
    m_fixture->writeVault(VaultFixture::line(u"Master"_qs));
    m_fixture->startMainWindow();
    frmPass *gate = m_fixture->gate();
    auto &desktop = m_fixture->desktop;

    for (int attempt = 1; attempt <= 2; ++attempt) {
        desktop.answers.enqueue(QMessageBox::Retry);
        type(gate->txtPass, u"master"_qs);
        QTest::mouseClick(gate->cmdOK, Qt::LeftButton);
        QCOMPARE(gate->txtPass->text(), QString());
        QCOMPARE(modGlobals::TryCount, attempt);
    }
    QCOMPARE(desktop.boxes.size(), 2);
    QCOMPARE(desktop.boxes[0].text, u"Sorry, the password you entered was not correct."_qs);
    QCOMPARE(desktop.boxes[0].title, u"Incorrect Password"_qs);
    QCOMPARE(desktop.boxes[0].buttons, QMessageBox::Retry | QMessageBox::Cancel);
    QCOMPARE(desktop.boxes[0].defaultButton, QMessageBox::Retry);
    // Unlike the create-mode refusal boxes, this box is shown while the gate stays top-most.
    QVERIFY(desktop.boxes[0].parentTopmost);
    QVERIFY(!desktop.programEnded());

    desktop.answers.enqueue(QMessageBox::Retry);
    type(gate->txtPass, u"MASTER"_qs);
    QTest::keyClick(gate->txtPass, Qt::Key_Return);
    // The third wrong try adds two boxes: index 2 is a third "Incorrect Password", answered with
    // the queued Retry, and index 3 is the three-tries notice. Only after that notice does the
    // program end, with Timer1 stopped.
    QCOMPARE(desktop.boxes.size(), 4);
    QCOMPARE(desktop.boxes[3].text, u"Only 3 tries allowed.  Click Ok to close."_qs);
    QCOMPARE(desktop.boxes[3].title, u"Corvelle"_qs);
    QCOMPARE(desktop.boxes[3].buttons, QMessageBox::Ok);
    QVERIFY(desktop.programEnded());
    QVERIFY(!gate->Timer1->isActive());
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::line(u"Master"_qs));
}

// Each way out is counted on its own. Cancel in the wrong-password box makes 1 end request, the
// Cancel button makes 2, and closing the window makes 3. None of them touches the vault.
void tst_frmPass::cancelAndCloseEndTheProgram()
{
    m_fixture->writeVault(VaultFixture::line(u"Master"_qs));
    m_fixture->startMainWindow();
    auto &desktop = m_fixture->desktop;

    // Cancel in the "Incorrect Password" box ends at once, without the three-tries message.
    desktop.answers.enqueue(QMessageBox::Cancel);
    m_fixture->gate()->txtPass->setText(u"wrong"_qs);
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);
    QCOMPARE(desktop.boxes.size(), 1);
    QCOMPARE(desktop.endRequests, 1);

    QTest::mouseClick(m_fixture->gate()->cmdCancel, Qt::LeftButton);
    QCOMPARE(desktop.endRequests, 2);
    QVERIFY(!m_fixture->gate()->Timer1->isActive());

    m_fixture->gate()->close();
    QCOMPARE(desktop.endRequests, 3);
    QCOMPARE(m_fixture->vaultBytes(), VaultFixture::line(u"Master"_qs));

    // Escape is not Cancel: neither button is the gate's cancel button.
    m_fixture.reset();
    // A fresh fixture with no vault, so this gate is a first-run, create-mode one.
    m_fixture = std::make_unique<VaultFixture>();
    m_fixture->startMainWindow();
    QTest::keyClick(m_fixture->gate()->txtPass, Qt::Key_Escape);
    QVERIFY(m_fixture->gate()->isVisible());
    QVERIFY(!m_fixture->desktop.programEnded());

    // Closing a first-run gate after a refused try leaves the new, empty vault.
    m_fixture->gate()->txtPass->setText(u"ab"_qs);
    // "ab" is refused as too short, and the gate stays open; closing it then ends the program
    // without writing any password line.
    QTest::mouseClick(m_fixture->gate()->cmdOK, Qt::LeftButton);
    m_fixture->gate()->close();
    QVERIFY(m_fixture->desktop.programEnded());
    QCOMPARE(m_fixture->vaultBytes(), QByteArray("\r\n"));
}

// While the gate is open, Timer1 fires every 100 ms and hides the main window. Showing the window
// again is undone by a later tick.
void tst_frmPass::gateKeepsMainWindowHidden()
{
    m_fixture->writeVault(VaultFixture::line(u"Master"_qs));
    Form1 *mainWindow = m_fixture->startMainWindow();
    QVERIFY(m_fixture->gate()->Timer1->isActive());
    QCOMPARE(m_fixture->gate()->Timer1->interval(), 100);
    // The start-up shows the main window after the gate has opened; the timer hides it again.
    QVERIFY(mainWindow->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindow->isVisible(), 2000);
    mainWindow->show();
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindow->isVisible(), 2000);
}

void tst_frmPass::accessibleNames()
{
    m_fixture->startMainWindow();
    frmPass *gate = m_fixture->gate();
    QCOMPARE(gate->txtPass->accessibleName(), u"Password"_qs);
    QCOMPARE(gate->txtPass2->accessibleName(), u"Retype Password"_qs);
    QCOMPARE(gate->cmdOK->text(), u"Ok"_qs);
    QCOMPARE(gate->cmdCancel->text(), u"Cancel"_qs);
    // Neither button is a default button, so Return in a field never presses OK through the
    // dialog's default-button handling.
    QVERIFY(!gate->cmdOK->isDefault() && !gate->cmdOK->autoDefault());
}

// 2000 entries make the decode long enough to observe. The pause hook runs before the decode and
// blocks it until the gate has been seen to paint.
void tst_frmPass::gatePaintsBeforeTheEntriesAreDecoded()
{
    QList<Entry> entries;
    for (int i = 0; i < 2000; ++i)
        entries.append({ u"user%1"_qs.arg(i), u"pw%1"_qs.arg(i), u"site%1"_qs.arg(i) });
    m_fixture->writeVault(VaultFixture::vaultOf(u"Master"_qs, entries));
    // The decode does not start before the gate has painted. Were it on the window thread, the
    // gate could not paint while it waits, and the wait would run out instead.
    QSemaphore painted;
    // Atomics, because the pause hook runs on the decoding thread while the test reads these flags
    // on the window thread.
    std::atomic<bool> started = false;
    std::atomic<bool> decodedAfterPaint = false;
    VaultReadAhead::setPause([&] {
        started = true;
        // tryAcquire gives up after 10000 ms and returns false, so a decode that could not wait
        // for the paint leaves decodedAfterPaint false.
        decodedAfterPaint = painted.tryAcquire(1, 10000);
    });
    struct PaintSpy : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen = seen || event->type() == QEvent::Paint;
            return false;
        }
    } spy;
    Form1 *mainWindow = m_fixture->startMainWindow();
    frmPass *gate = m_fixture->gate();
    gate->installEventFilter(&spy);
    // Order matters: the paint is seen first, then the hook is known to have started, and only
    // then is the semaphore released, so the decode resumes strictly after a paint.
    QTRY_VERIFY(spy.seen);
    QTRY_VERIFY(started);
    painted.release();

    type(gate->txtPass, u"Master"_qs);
    QTest::keyClick(gate->txtPass, Qt::Key_Return);
    // The hook is cleared here so that no later start-up pauses on a semaphore that nothing will
    // release.
    VaultReadAhead::setPause({});
    QVERIFY(decodedAfterPaint);
    // The status counts every decoded record, here all 2000.
    QCOMPARE(mainWindow->statusText(), u"Loaded 2000 entries"_qs);
    QCOMPARE(mainWindow->entryModel()->entries(), entries);
}

QTEST_MAIN(tst_frmPass)
#include "tst_frmpass.moc"
