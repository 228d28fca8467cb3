#include "startup/runningprogram.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a later start waits for the answer, and the open program for the request, which a
// later start writes as soon as it is connected.
constexpr int AnswerMilliseconds = 3000;
constexpr int RequestMilliseconds = 1000;
// A request is one short word and a line end; anything longer is not from a Corvelle.
constexpr qsizetype LongestRequest = 64;

struct RequestWord
{
    RunningProgram::Request request;
    QLatin1StringView argument;
    QByteArrayView word;
};

constexpr RequestWord Words[] = {
    { RunningProgram::Request::Raise, {}, "raise" },
    { RunningProgram::Request::NewEntry, QLatin1StringView("--new-entry"), "new-entry" },
    { RunningProgram::Request::Lock, QLatin1StringView("--lock"), "lock" },
};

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

// The socket's address: a NUL, then the name, in the abstract namespace.
socklen_t addressOf(const QString &name, sockaddr_un *address)
{
    const QByteArray bytes = name.toUtf8();
    *address = {};
    address->sun_family = AF_UNIX;
    const size_t length = std::min(size_t(bytes.size()), sizeof address->sun_path - 1);
    std::memcpy(address->sun_path + 1, bytes.constData(), length);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// Waits for the socket to be readable; false when the time is up first.
bool readable(int fd, int milliseconds)
{
    pollfd watched { fd, POLLIN, 0 };
    return ::poll(&watched, 1, milliseconds) == 1;
}

// Reads up to a line end, at most LongestRequest bytes; empty when nothing whole came in time.
QByteArray readLine(int fd, int milliseconds)
{
    QByteArray line;
    char byte = 0;
    while (line.size() <= LongestRequest && readable(fd, milliseconds)
           && ::read(fd, &byte, 1) == 1) {
        if (byte == '\n')
            return line;
        line.append(byte);
    }
    return {};
}

bool writeAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

// A request is taken only from a process of the user this program runs as.
bool sameUser(int fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

RunningProgram::RunningProgram(QObject *parent)
    : QObject(parent)
{ }

RunningProgram::~RunningProgram()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

std::optional<RunningProgram::Request> RunningProgram::requestFrom(const QStringList &arguments)
{
    Request request = Request::Raise;
    for (const QString &argument : arguments.mid(1)) {
        const auto found
            = std::find_if(std::begin(Words), std::end(Words), [&](const RequestWord &word) {
                  return !word.argument.isEmpty() && argument == word.argument;
              });
        if (found == std::end(Words))
            return std::nullopt;
        request = found->request;
    }
    return request;
}

QString RunningProgram::channelName(const QString &vaultPath)
{
    // The same vault reached through a link is the same vault.
    const QFileInfo file(vaultPath);
    const QString path = file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
    const QByteArray hash
        = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("corvelle-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool RunningProgram::handOver(const QString &vaultPath, Request request)
{
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address;
    const socklen_t length = addressOf(channelName(vaultPath), &address);
    if (socket.get() < 0
        || ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), length) != 0)
        return false;
    const auto word
        = std::find_if(std::begin(Words), std::end(Words),
                       [&](const RequestWord &each) { return each.request == request; });
    return writeAll(socket.get(), QByteArray(word->word.toByteArray() + '\n'))
        && readLine(socket.get(), AnswerMilliseconds) == "ok";
}

bool RunningProgram::listen(const QString &vaultPath)
{
    if (m_socket >= 0)
        return true;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address;
    const socklen_t length = addressOf(channelName(vaultPath), &address);
    if (socket.get() < 0
        || ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), length) != 0
        || ::listen(socket.get(), 4) != 0)
        return false;
    m_socket = socket.release();
    m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RunningProgram::takeConnection);
    return true;
}

void RunningProgram::takeConnection()
{
    for (;;) {
        const Descriptor client(::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC));
        if (client.get() < 0)
            return;
        if (!sameUser(client.get()))
            continue;
        const QByteArray line = readLine(client.get(), RequestMilliseconds);
        const auto found = std::find_if(std::begin(Words), std::end(Words),
                                        [&](const RequestWord &word) { return word.word == line; });
        if (found == std::end(Words))
            continue;
        if (writeAll(client.get(), "ok\n"))
            Q_EMIT requested(found->request);
    }
}
