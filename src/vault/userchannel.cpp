#include "vault/userchannel.h"

#include "vault/wipe.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A file descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// A folder that only this user can enter: its own, not a link, closed to everyone else.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// The socket's address: its path, or (for an empty path) a NUL and the name in the abstract
// namespace.
socklen_t addressOf(const QString &name, const QString &path, sockaddr_un *address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    const QByteArray bytes = path.isEmpty() ? name.toUtf8() : QFile::encodeName(path);
    const size_t offset = path.isEmpty() ? 1 : 0;
    const size_t length = std::min(size_t(bytes.size()), sizeof address->sun_path - 1 - offset);
    std::memcpy(address->sun_path + offset, bytes.constData(), length);
    return socklen_t(offsetof(sockaddr_un, sun_path) + offset + length + (offset ? 0 : 1));
}

bool peerIsUs(int fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

bool connectTo(int fd, const sockaddr_un &address, socklen_t length)
{
    return ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
}

bool sendAll(int fd, QByteArrayView bytes, int milliseconds)
{
    while (!bytes.isEmpty()) {
        pollfd watched { fd, POLLOUT, 0 };
        if (::poll(&watched, 1, milliseconds) != 1)
            return false;
        const ssize_t sent
            = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (sent <= 0)
            return false;
        bytes = bytes.sliced(sent);
    }
    return true;
}

} // namespace

struct UserChannel::Connection
{
    Descriptor fd;
    QSocketNotifier notifier;
    QTimer deadline;
    QByteArray line;
    bool complete = false;

    explicit Connection(int descriptor)
        : fd(descriptor)
        , notifier(descriptor, QSocketNotifier::Read)
    { }
};

UserChannel::UserChannel(QObject *parent)
    : QObject(parent)
{ }

UserChannel::UserChannel(qsizetype longestLine, QObject *parent)
    : QObject(parent)
    , m_longestLine(longestLine)
{ }

UserChannel::~UserChannel()
{
    m_connections.clear();
    m_closing.clear();
    if (m_socket >= 0) {
        ::close(m_socket);
        if (!m_path.isEmpty())
            ::unlink(QFile::encodeName(m_path).constData());
    }
}

QString UserChannel::nameForVault(const QString &vaultPath)
{
    const QFileInfo file(vaultPath);
    const QString path = file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
    const QByteArray hash
        = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("corvelle-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

QString UserChannel::socketPath(const QString &name)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !runtime.startsWith('/') || !isPrivateFolder(runtime))
        return {};
    const QByteArray folder = runtime + "/corvelle";
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    const QByteArray path = folder + '/' + name.toUtf8();
    if (!isPrivateFolder(folder) || size_t(path.size()) >= sizeof(sockaddr_un::sun_path))
        return {};
    return QFile::decodeName(path);
}

UserChannel::ListenResult UserChannel::listen(const QString &name, QString *error)
{
    if (m_socket >= 0)
        return ListenResult::Listening;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address;
    const QString path = socketPath(name);
    const socklen_t length = addressOf(name, path, &address);
    const auto failed = [error](const QString &reason) {
        *error = reason;
        return ListenResult::Failed;
    };
    if (socket.get() < 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    if (::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), length) != 0) {
        if (errno != EADDRINUSE)
            return failed(QString::fromLocal8Bit(std::strerror(errno)));
        // Someone listens there, or a program of ours that ended left its socket behind.
        const Descriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (connectTo(probe.get(), address, length))
            return peerIsUs(probe.get())
                ? ListenResult::Taken
                : failed(tr("another user's program holds the channel \"%1\"").arg(name));
        struct stat status;
        const QByteArray file = QFile::encodeName(path);
        // Only a socket of this user's, in the folder only this user can enter, is taken over.
        if (path.isEmpty() || ::lstat(file.constData(), &status) != 0 || !S_ISSOCK(status.st_mode)
            || status.st_uid != ::geteuid() || ::unlink(file.constData()) != 0
            || ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), length) != 0)
            return failed(tr("the channel \"%1\" cannot be had").arg(name));
    }
    // The folder keeps others out already; the socket itself is the user's alone as well.
    if (!path.isEmpty())
        ::chmod(QFile::encodeName(path).constData(), 0600);
    if (::listen(socket.get(), MostConnections) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    m_socket = socket.release();
    m_path = path;
    auto *notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &UserChannel::takeConnections);
    return ListenResult::Listening;
}

UserChannel::AskResult UserChannel::ask(const QString &name, QByteArrayView line, int milliseconds,
                                        QByteArray *answer, qsizetype longestAnswer)
{
    answer->clear();
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address;
    const socklen_t length = addressOf(name, socketPath(name), &address);
    if (socket.get() < 0)
        return AskResult::NoOne;
    // A listener whose queue is full (flooded with connections) is waited for, but not for ever.
    QElapsedTimer waited;
    waited.start();
    while (!connectTo(socket.get(), address, length)) {
        if (errno != EAGAIN || waited.elapsed() > milliseconds)
            return errno == EAGAIN ? AskResult::NoAnswer : AskResult::NoOne;
        ::usleep(20000);
    }
    if (!peerIsUs(socket.get()))
        return AskResult::NotOurs;
    if (!sendAll(socket.get(), QByteArray(line.toByteArray() + '\n'), milliseconds))
        return AskResult::NoAnswer;
    // The answer is the listener's last word on this connection: read to its line end.
    char buffer[4096];
    while (answer->size() <= longestAnswer) {
        pollfd watched { socket.get(), POLLIN, 0 };
        if (::poll(&watched, 1, milliseconds) != 1)
            break;
        const ssize_t count = ::read(socket.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        answer->append(buffer, count);
        const qsizetype end = answer->indexOf('\n');
        if (end >= 0 && end <= longestAnswer) {
            answer->truncate(end);
            return AskResult::Answered;
        }
    }
    wipe(*answer);
    answer->clear();
    return AskResult::NoAnswer;
}

void UserChannel::takeConnections()
{
    for (;;) {
        const int fd = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (int(m_connections.size()) >= MostConnections || !peerIsUs(fd)) {
            ::close(fd);
            continue;
        }
        const quint64 client = m_nextClient++;
        auto connection = std::make_unique<Connection>(fd);
        connection->deadline.setSingleShot(true);
        connect(&connection->deadline, &QTimer::timeout, this, [this, client] { drop(client); });
        connect(&connection->notifier, &QSocketNotifier::activated, this,
                [this, client] { readFrom(client); });
        connection->deadline.start(LineMilliseconds);
        m_connections.emplace(client, std::move(connection));
    }
}

void UserChannel::readFrom(quint64 client)
{
    const auto found = m_connections.find(client);
    if (found == m_connections.end())
        return;
    Connection &connection = *found->second;
    char buffer[4096];
    const ssize_t count = ::recv(connection.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (count <= 0 || connection.complete) {
        // After its line a client only waits; hanging up (or sending more) ends its request.
        const bool waiting = connection.complete;
        drop(client);
        if (waiting)
            Q_EMIT clientGone(client);
        return;
    }
    const qsizetype searchFrom = connection.line.size();
    connection.line.append(buffer, count);
    const qsizetype end = connection.line.indexOf('\n', searchFrom);
    if (end < 0) {
        if (connection.line.size() > m_longestLine)
            drop(client);
        return;
    }
    if (end > m_longestLine)
        return drop(client);
    // Whatever follows the line is not read: one line, one answer, which may take its time.
    connection.complete = true;
    connection.deadline.stop();
    QByteArray line = connection.line.first(end);
    wipe(connection.line);
    connection.line.clear();
    Q_EMIT lineReceived(client, line);
    wipe(line);
}

void UserChannel::answer(quint64 client, QByteArrayView line)
{
    const auto found = m_connections.find(client);
    if (found == m_connections.end())
        return;
    // Into a connection that has sent its line and waits: a short answer fits the socket's
    // buffer at once, and a client that does not read a long one is not waited for long.
    QByteArray bytes = line.toByteArray() + '\n';
    sendAll(found->second->fd.get(), bytes, LineMilliseconds);
    wipe(bytes);
    drop(client);
}

void UserChannel::drop(quint64 client)
{
    // Deleted once control is back in the event loop: this may run inside one of the
    // connection's own signals. Until then it is closed to events, and still the channel's.
    const auto found = m_connections.find(client);
    if (found == m_connections.end())
        return;
    found->second->notifier.setEnabled(false);
    found->second->deadline.stop();
    ::shutdown(found->second->fd.get(), SHUT_RDWR);
    m_closing.push_back(std::move(found->second));
    m_connections.erase(found);
    if (m_closing.size() == 1)
        QTimer::singleShot(0, this, [this] { m_closing.clear(); });
}
