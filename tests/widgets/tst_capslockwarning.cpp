/*
 * Checks that CapsLockWarning, watching a password box, shows the Caps Lock state a
 * ScriptedPlatform reports. When the platform reports nothing, the warning guesses from the case
 * of each letter typed with or without Shift. It must hide once the focus leaves the watched box.
 */
#include "support/scriptedplatform.h"
#include "widgets/capslockwarning.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// The warning beside password boxes: from the window system's state where there is one, and
// from the letters typed where there is none.
class tst_CapsLockWarning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheKeyboard_data();
    void followsTheKeyboard();
};

void tst_CapsLockWarning::followsTheKeyboard_data()
{
    QTest::addColumn<int>("platformSays"); // -1 nothing, 0 off, 1 on
    QTest::addColumn<QString>("typed"); // letters; a capital after "^" is typed with Shift
    QTest::addColumn<bool>("shown");
    QTest::newRow("X11 says on") << 1 << QString() << true;
    QTest::newRow("X11 says off, though a capital came without Shift") << 0 << u"A"_qs << false;
    QTest::newRow("inferred: capital without Shift") << -1 << u"A"_qs << true;
    // The last letter decides: A then a means Caps Lock is off.
    QTest::newRow("inferred: small letter") << -1 << u"Aa"_qs << false;
    QTest::newRow("inferred: capital with Shift") << -1 << u"^A"_qs << false;
    QTest::newRow("inferred: small letter with Shift") << -1 << u"^a"_qs << true;
    // Digits have no case, so the earlier capital still decides.
    QTest::newRow("inferred: digits say nothing") << -1 << u"A12"_qs << true;
    QTest::newRow("nothing typed, nothing said") << -1 << QString() << false;
}

void tst_CapsLockWarning::followsTheKeyboard()
{
    QFETCH(int, platformSays);
    QFETCH(QString, typed);
    QFETCH(bool, shown);
    ScriptedPlatform desktop;
    // For -1 capsLock stays unset, so the platform reports no state and the warning must infer it.
    if (platformSays >= 0)
        desktop.capsLock = platformSays == 1;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // This box exists only to take the focus away at the end.
    auto *other = new QLineEdit;
    auto *box = new QLineEdit;
    box->setEchoMode(QLineEdit::Password);
    auto *warning = new CapsLockWarning;
    warning->watch(box);
    layout->addWidget(other);
    layout->addWidget(box);
    layout->addWidget(warning);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window is activated and the box focused, since the warning shows only while a watched
    // box has the focus.
    window.activateWindow();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    bool shift = false;
    for (const QChar c : typed) {
        if (c == u'^') {
            shift = true;
            continue;
        }
        // The test strings are plain ASCII, so toLatin1 keeps each letter. Shift applies only to
        // the letter right after a caret.
        QTest::keyClick(box, c.toLatin1(), shift ? Qt::ShiftModifier : Qt::NoModifier);
        shift = false;
    }
    QCOMPARE(warning->isVisible(), shown);
    // The text is checked even when the warning is hidden.
    QCOMPARE(warning->text(), u"Caps Lock is on"_qs);
    // Only while a watched box has the focus.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QVERIFY(!warning->isVisible());
}

QTEST_MAIN(tst_CapsLockWarning)
#include "tst_capslockwarning.moc"
