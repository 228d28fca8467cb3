#include "startup/runningprogram.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int AnswerMilliseconds = 3000;
// A request is one short word and a line end; anything longer is not from a Corvelle.
constexpr qint64 LongestRequest = 64;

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

QByteArray wordFor(RunningProgram::Request request)
{
    for (const RequestWord &word : Words) {
        if (word.request == request)
            return word.word.toByteArray();
    }
    return {};
}

// A request is taken only from a process of the user this program runs as.
bool sameUser(const QLocalSocket &socket)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == getuid();
}

} // namespace

RunningProgram::RunningProgram(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(m_server, &QLocalServer::newConnection, this, &RunningProgram::takeConnection);
}

RunningProgram::~RunningProgram() = default;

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
    return QStringLiteral("corvelle-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

bool RunningProgram::handOver(const QString &vaultPath, Request request)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(channelName(vaultPath));
    if (!socket.waitForConnected(AnswerMilliseconds))
        return false;
    socket.write(wordFor(request) + '\n');
    if (!socket.waitForBytesWritten(AnswerMilliseconds))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(AnswerMilliseconds))
            return false;
    }
    return socket.readLine() == "ok\n";
}

bool RunningProgram::listen(const QString &vaultPath)
{
    return m_server->isListening() || m_server->listen(channelName(vaultPath));
}

void RunningProgram::takeConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > LongestRequest)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine().trimmed();
            const auto found
                = std::find_if(std::begin(Words), std::end(Words),
                               [&](const RequestWord &word) { return word.word == line; });
            if (found == std::end(Words)) {
                socket->abort();
                return;
            }
            socket->write("ok\n");
            socket->disconnectFromServer();
            Q_EMIT requested(found->request);
        });
    }
}
