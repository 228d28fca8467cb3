#include "mainwindow/form1.h"
#include "mainwindow/frmadd.h"
#include "vault/userchannel.h"
#include "startup/frmpass.h"
#include "startup/runningprogram.h"
#include "support/fixturetest.h"

#include "vault/vault.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <future>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using Request = RunningProgram::Request;

namespace {

// A later start hands its request over from a process of its own; here, from a thread, while
// this one's event loop answers.
RunningProgram::HandOver handOverWhileWaiting(const QString &vaultPath, Request request)
{
    auto handed = std::async(std::launch::async, [=] {
        QString problem;
        return RunningProgram::handOver(vaultPath, request, &problem);
    });
    while (handed.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return handed.get();
}

constexpr auto Taken = RunningProgram::HandOver::Taken;

// The address of the channel of that name, as a later start reaches it.
socklen_t channelAddress(const QString &name, sockaddr_un *address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    const QString path = UserChannel::socketPath(name);
    const QByteArray bytes = path.isEmpty() ? name.toUtf8() : QFile::encodeName(path);
    const size_t offset = path.isEmpty() ? 1 : 0;
    std::memcpy(address->sun_path + offset, bytes.constData(), size_t(bytes.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(bytes.size()));
}

// A process of the same user that connects to the channel and writes what it likes.
class Stranger
{
public:
    explicit Stranger(const QString &name)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address;
        const socklen_t length = channelAddress(name, &address);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    }
    ~Stranger() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    bool write(const QByteArray &bytes)
    {
        return ::write(m_fd, bytes.data(), size_t(bytes.size())) == bytes.size();
    }
    // True once the other end has closed the connection, having answered nothing.
    bool closedSilently()
    {
        char byte = 0;
        const ssize_t received = ::recv(m_fd, &byte, 1, MSG_DONTWAIT);
        return received == 0 || (received < 0 && errno == ECONNRESET);
    }

private:
    int m_fd;
    bool m_connected = false;
};

// Another user's process (nobody's) that holds the channel's name in the abstract namespace first
// and answers "ok" to whatever it is sent, until it is killed.
pid_t squatAsNobody(const QString &name)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address;
        const socklen_t length = channelAddress(name, &address);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0
            || ::listen(fd, 4) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "r", 1);
        for (;;) {
            const int client = ::accept(fd, nullptr, nullptr);
            char buffer[64];
            (void)!::read(client, buffer, sizeof buffer);
            (void)!::write(client, "ok\n", 3);
            ::close(client);
        }
    }
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return started ? child : -1;
}

} // namespace

class tst_RunningProgram : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void requestsFromArguments_data();
    void requestsFromArguments();
    void init();
    void oneListenerPerVault();
    void strangersAreTurnedAway();
    void slowSendersNeverStallTheWindow();
    void anotherUserCannotTakeTheChannel();
    void laterStartsReachTheOpenWindow();
    void newEntryWaitsForTheGate();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void tst_RunningProgram::requestsFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("request");
    const int none = -1;
    QTest::newRow("none") << QStringList {} << int(Request::Raise);
    QTest::newRow("new entry") << QStringList { u"--new-entry"_qs } << int(Request::NewEntry);
    QTest::newRow("lock") << QStringList { u"--lock"_qs } << int(Request::Lock);
    QTest::newRow("last wins") << QStringList { u"--lock"_qs, u"--new-entry"_qs }
                               << int(Request::NewEntry);
    QTest::newRow("unknown") << QStringList { u"--bogus"_qs } << none;
    QTest::newRow("a bare word") << QStringList { u"lock"_qs } << none;
    QTest::newRow("a file") << QStringList { u"data.enc"_qs } << none;
}

void tst_RunningProgram::requestsFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, request);
    const auto found = RunningProgram::requestFrom(QStringList { u"corvelle"_qs } + arguments);
    QCOMPARE(found ? int(*found) : -1, request);
}

void tst_RunningProgram::oneListenerPerVault()
{
    const QString path = m_fixture->vaultPath();
    QString problem;
    // A program that was killed left its socket in the runtime folder; the next one takes it.
    const QString socket = UserChannel::socketPath(RunningProgram::channelName(path));
    QVERIFY(socket.startsWith(m_runtime->path()));
    {
        const int killed = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address;
        const socklen_t length = channelAddress(RunningProgram::channelName(path), &address);
        QCOMPARE(::bind(killed, reinterpret_cast<const sockaddr *>(&address), length), 0);
        ::close(killed);
    }
    RunningProgram first;
    QVERIFY2(first.listen(path, &problem), qPrintable(problem));
    QCOMPARE(QFileInfo(socket).permissions() & (QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    RunningProgram second;
    QVERIFY(!second.listen(path, &problem));
    // Another vault has a channel of its own; with no one on it, nothing is handed over.
    const QString other = m_fixture->folder.filePath(u"elsewhere/data.enc"_qs);
    QVERIFY(RunningProgram::channelName(other) != RunningProgram::channelName(path));
    QCOMPARE(handOverWhileWaiting(other, Request::Raise), RunningProgram::HandOver::NoOne);

    QList<Request> taken;
    connect(&first, &RunningProgram::requested, this,
            [&](Request request) { taken.append(request); });
    for (const Request request : { Request::Raise, Request::NewEntry, Request::Lock })
        QCOMPARE(handOverWhileWaiting(path, request), Taken);
    QCOMPARE(taken, (QList<Request> { Request::Raise, Request::NewEntry, Request::Lock }));
}

void tst_RunningProgram::strangersAreTurnedAway()
{
    const QString path = m_fixture->vaultPath();
    RunningProgram running;
    QString problem;
    QVERIFY(running.listen(path, &problem));
    int taken = 0;
    connect(&running, &RunningProgram::requested, this, [&] { ++taken; });

    for (const QByteArray &sent : { QByteArray("delete-everything\n"), QByteArray(200, 'x') }) {
        Stranger stranger(RunningProgram::channelName(path));
        QVERIFY(stranger.connected());
        QVERIFY(stranger.write(sent));
        QTRY_VERIFY(stranger.closedSilently());
    }
    QCOMPARE(taken, 0);
}

void tst_RunningProgram::slowSendersNeverStallTheWindow()
{
    // Senders that trickle a byte now and then, more of them than the channel holds at once: a
    // request still gets its answer at once, and each trickle is cut off at its deadline.
    const QString path = m_fixture->vaultPath();
    RunningProgram running;
    QString problem;
    QVERIFY(running.listen(path, &problem));
    std::vector<std::unique_ptr<Stranger>> slow;
    const auto trickle = [&] {
        slow.push_back(std::make_unique<Stranger>(RunningProgram::channelName(path)));
        QVERIFY(slow.back()->write("r"));
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 4; ++i)
        trickle();
    QElapsedTimer answered;
    answered.start();
    QCOMPARE(handOverWhileWaiting(path, Request::Raise), Taken);
    QVERIFY(answered.elapsed() < UserChannel::LineMilliseconds);
    for (int i = 0; i < 12; ++i)
        trickle();
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(slow.begin(), slow.end(),
                                         [](const auto &each) { return each->closedSilently(); }),
                             3 * UserChannel::LineMilliseconds);
    QTRY_COMPARE(running.findChild<UserChannel *>()->connectionCount(), 0);
    QCOMPARE(handOverWhileWaiting(path, Request::Raise), Taken);
}

void tst_RunningProgram::anotherUserCannotTakeTheChannel()
{
    if (::geteuid() != 0)
        QSKIP("another user's process needs root to be made");
    // Without a runtime folder the channel's name is in the abstract namespace, which any user
    // can bind first. The program then neither hands its requests to that user's program nor
    // takes their "ok" for an answer, and says that it cannot listen.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString path = m_fixture->vaultPath();
    const pid_t squatter = squatAsNobody(RunningProgram::channelName(path));
    QVERIFY(squatter > 0);
    const auto ended = qScopeGuard([squatter] {
        ::kill(squatter, SIGKILL);
        ::waitpid(squatter, nullptr, 0);
    });
    QCOMPARE(handOverWhileWaiting(path, Request::Lock), RunningProgram::HandOver::Failed);
    RunningProgram running;
    QString problem;
    QVERIFY(!running.listen(path, &problem));
    QVERIFY(problem.contains(u"another user"_qs));
}

void tst_RunningProgram::laterStartsReachTheOpenWindow()
{
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    Form1 *main = m_fixture->openWithPassword(u"master"_qs);
    const QString path = m_fixture->vaultPath();

    QCOMPARE(Taken, handOverWhileWaiting(path, Request::NewEntry));
    QTRY_VERIFY(VaultFixture::shownWindow<frmAdd>());
    VaultFixture::shownWindow<frmAdd>()->close();

    QCOMPARE(Taken, handOverWhileWaiting(path, Request::Lock));
    QTRY_VERIFY(main->isLocked());
    // Locked, a new entry waits until the user is admitted again.
    QCOMPARE(Taken, handOverWhileWaiting(path, Request::NewEntry));
    QVERIFY(!VaultFixture::shownWindow<frmAdd>());
}

void tst_RunningProgram::newEntryWaitsForTheGate()
{
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    Form1 *main = m_fixture->startMainWindow();
    QCOMPARE(Taken, handOverWhileWaiting(m_fixture->vaultPath(), Request::NewEntry));
    QTest::qWait(50);
    QVERIFY(!VaultFixture::shownWindow<frmAdd>());

    frmPass *gate = m_fixture->gate();
    QVERIFY(gate);
    gate->txtPass->setText(u"master"_qs);
    QTest::mouseClick(gate->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(main->vault().isAdmitted());
    QTRY_VERIFY(VaultFixture::shownWindow<frmAdd>());
}

void tst_RunningProgram::init()
{
    FixtureTest::init();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::setPermissions(m_runtime->path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

QTEST_MAIN(tst_RunningProgram)
#include "tst_runningprogram.moc"
