#include "mainwindow/clipboardguard.h"
#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/programsettings.h"
#include "mainwindow/sessionguard.h"
#include "support/openvault.h"
#include "support/scriptedplatform.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The session guard on its own: a vault, a list and a stand-in window, no main window. Each way
// a lock comes, what it hides and wipes, what unlocking brings back, and the one timer it arms.
class tst_SessionGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void locksAndBringsBack_data();
    void locksAndBringsBack();
    void armsOnlyTheNextDeadline();

private:
    struct Open;
    std::unique_ptr<Open> m_open;
};

namespace {

constexpr int LastRow = 602;

} // namespace

struct tst_SessionGuard::Open
{
    QTemporaryDir folder;
    ScriptedPlatform desktop;
    Vault vault { folder.path() };
    QWidget window;
    EntryListView list { &window };
    ClipboardGuard clipboard { [](const QString &) {} };
    ProgramSettings settings;
    std::unique_ptr<EntryCommands> commands;
    QWidget other; // a window of the program's that a lock hides
    std::unique_ptr<SessionGuard> guard;

    bool admitWith(const QString &password) { return OpenVault::admit(vault, password); }
};

void tst_SessionGuard::init()
{
    m_open = std::make_unique<Open>();
    Open &open = *m_open;
    // More entries than the list lays out before its first paint.
    QList<Entry> entries = { { u"carol"_qs, u"c"_qs, QString() },
                             { u"alice"_qs, u"a"_qs, QString() },
                             { u"bob"_qs, u"b"_qs, QString() } };
    for (int i = 0; i < 600; ++i)
        entries.append({ u"user%1"_qs.arg(i), u"pw"_qs, QString() });
    OpenVault::write(open.folder.path(), u"master"_qs, entries);
    open.list.entryModel()->follow(open.vault);
    open.commands = std::make_unique<EntryCommands>(EntryCommands::Context {
        open.vault, *open.list.entryModel(), open.list, open.window, [](const QString &) {},
        [&open](const QString &value, bool secret) {
            return open.clipboard.copied(value, secret, 20000);
        } });
    open.settings.lockIdleMinutes = 10;
    open.settings.lockOnSessionLock = true;
    open.guard = std::make_unique<SessionGuard>(
        SessionGuard::Parts { open.vault, *open.commands, open.list, open.clipboard, open.settings,
                              [&open] { return QList<QWidget *> { &open.other }; } });
    QVERIFY(open.admitWith(u"master"_qs));
    open.window.show();
    open.other.show();
    open.guard->unlock();
}

void tst_SessionGuard::cleanup()
{
    m_open.reset();
}

void tst_SessionGuard::locksAndBringsBack_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("locks");
    const std::pair<const char *, bool> triggers[] = {
        { "lock", true },    { "idle", true },  { "screen locker", true },
        { "session", true }, { "sleep", true }, { "blanking", false },
    };
    for (const auto &[trigger, locks] : triggers)
        QTest::newRow(trigger) << QString::fromLatin1(trigger) << locks;
}

void tst_SessionGuard::locksAndBringsBack()
{
    QFETCH(QString, trigger);
    QFETCH(bool, locks);
    Open &open = *m_open;
    SessionGuard &guard = *open.guard;
    QSignalSpy locked(&guard, &SessionGuard::locked);
    QSignalSpy unlocked(&guard, &SessionGuard::unlocked);
    open.list.setRowSelected(2, true);
    open.list.setRowSelected(LastRow, true);
    QVERIFY(open.clipboard.copied(u"a secret"_qs, true, 20000));
    QVERIFY(open.clipboard.isPending());

    // Nine idle minutes lock nothing.
    open.desktop.clock += 9 * 60 * 1000;
    guard.checkTimers();
    QVERIFY(!guard.isLocked());
    if (trigger == u"lock")
        guard.lock();
    else if (trigger == u"idle")
        open.desktop.clock += 60 * 1000;
    else if (trigger == u"screen locker")
        open.desktop.send(Platform::SessionEvent::ScreenSaverLocked);
    else if (trigger == u"session")
        open.desktop.send(Platform::SessionEvent::SessionLocked);
    else if (trigger == u"sleep")
        open.desktop.send(Platform::SessionEvent::Sleeping);
    // Blanking the screen without locking it sends nothing; input keeps the idle time short.
    else
        QTest::mouseMove(&open.list);
    guard.checkTimers();
    QCOMPARE(guard.isLocked(), locks);
    QCOMPARE(locked.count(), locks ? 1 : 0);
    if (!locks)
        return;

    // Locked: the other window hidden, the clipboard's secret gone, the vault holding nothing.
    QVERIFY(!open.other.isVisible());
    QVERIFY(!open.clipboard.isPending());
    QVERIFY(open.vault.MasterPassword().isEmpty());
    QCOMPARE(open.vault.count(), 0);

    // Unlocked: the selection and the window come back.
    QVERIFY(open.admitWith(u"master"_qs));
    guard.unlock();
    QCOMPARE(unlocked.count(), 1);
    QVERIFY(open.other.isVisible());
    QVERIFY(open.list.isRowSelected(2));
    QVERIFY(open.list.isRowSelected(LastRow));
    QVERIFY(!open.list.isRowSelected(0));
}

void tst_SessionGuard::armsOnlyTheNextDeadline()
{
    // One timer, armed for the nearer of the idle lock and the clipboard's clear; none at all
    // when nothing is due.
    Open &open = *m_open;
    SessionGuard &guard = *open.guard;
    const auto timer = [&guard] {
        const QList<QTimer *> timers = guard.findChildren<QTimer *>();
        return timers.size() == 1 ? timers.first() : nullptr;
    };
    QVERIFY(timer());
    QVERIFY(timer()->isActive() && timer()->isSingleShot());
    QVERIFY(timer()->remainingTime() > 9 * 60 * 1000);
    QVERIFY(open.clipboard.copied(u"a secret"_qs, true, 20000));
    guard.checkTimers();
    QVERIFY(timer()->remainingTime() <= 21000); // a coarse timer may come a little late
    open.desktop.clock += 20000;
    guard.checkTimers();
    QVERIFY(!open.clipboard.isPending());
    QVERIFY(timer()->remainingTime() > 9 * 60 * 1000);
    open.settings.lockIdleMinutes = 0;
    guard.checkTimers();
    QVERIFY(!timer()->isActive());
}

QTEST_MAIN(tst_SessionGuard)
#include "tst_sessionguard.moc"
