#include "mainwindow/form1.h"
#include "mainwindow/frmadd.h"
#include "startup/frmpass.h"
#include "startup/runningprogram.h"
#include "support/fixturetest.h"

#include "vault/vault.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <future>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using Request = RunningProgram::Request;

namespace {

// A later start hands its request over from a process of its own; here, from a thread, while
// this one's event loop answers.
bool handOverWhileWaiting(const QString &vaultPath, Request request)
{
    auto handed = std::async(std::launch::async, &RunningProgram::handOver, vaultPath, request);
    while (handed.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return handed.get();
}

// A process of the same user that connects to the channel and writes what it likes.
class Stranger
{
public:
    explicit Stranger(const QString &name)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = name.toUtf8();
        std::memcpy(address.sun_path + 1, bytes.constData(), size_t(bytes.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(bytes.size()));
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

} // namespace

class tst_RunningProgram : public FixtureTest
{
    Q_OBJECT

private Q_SLOTS:
    void requestsFromArguments_data();
    void requestsFromArguments();
    void oneListenerPerVault();
    void strangersAreTurnedAway();
    void laterStartsReachTheOpenWindow();
    void newEntryWaitsForTheGate();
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
    RunningProgram first;
    QVERIFY(first.listen(path));
    RunningProgram second;
    QVERIFY(!second.listen(path));
    // Another vault has a channel of its own; with no one on it, nothing is handed over.
    const QString other = m_fixture->folder.filePath(u"elsewhere/data.enc"_qs);
    QVERIFY(RunningProgram::channelName(other) != RunningProgram::channelName(path));
    QVERIFY(!handOverWhileWaiting(other, Request::Raise));

    QList<Request> taken;
    connect(&first, &RunningProgram::requested, this,
            [&](Request request) { taken.append(request); });
    for (const Request request : { Request::Raise, Request::NewEntry, Request::Lock })
        QVERIFY(handOverWhileWaiting(path, request));
    QCOMPARE(taken, (QList<Request> { Request::Raise, Request::NewEntry, Request::Lock }));
}

void tst_RunningProgram::strangersAreTurnedAway()
{
    const QString path = m_fixture->vaultPath();
    RunningProgram running;
    QVERIFY(running.listen(path));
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

void tst_RunningProgram::laterStartsReachTheOpenWindow()
{
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    Form1 *main = m_fixture->openWithPassword(u"master"_qs);
    const QString path = m_fixture->vaultPath();

    QVERIFY(handOverWhileWaiting(path, Request::NewEntry));
    QTRY_VERIFY(VaultFixture::shownWindow<frmAdd>());
    VaultFixture::shownWindow<frmAdd>()->close();

    QVERIFY(handOverWhileWaiting(path, Request::Lock));
    QTRY_VERIFY(main->isLocked());
    // Locked, a new entry waits until the user is admitted again.
    QVERIFY(handOverWhileWaiting(path, Request::NewEntry));
    QVERIFY(!VaultFixture::shownWindow<frmAdd>());
}

void tst_RunningProgram::newEntryWaitsForTheGate()
{
    m_fixture->writeVault(VaultFixture::line(u"master"_qs));
    Form1 *main = m_fixture->startMainWindow();
    QVERIFY(handOverWhileWaiting(m_fixture->vaultPath(), Request::NewEntry));
    QTest::qWait(50);
    QVERIFY(!VaultFixture::shownWindow<frmAdd>());

    frmPass *gate = m_fixture->gate();
    QVERIFY(gate);
    gate->txtPass->setText(u"master"_qs);
    QTest::mouseClick(gate->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(main->vault().isAdmitted());
    QTRY_VERIFY(VaultFixture::shownWindow<frmAdd>());
}

QTEST_MAIN(tst_RunningProgram)
#include "tst_runningprogram.moc"
