#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

// A channel between the programs of one user on this machine, by name: a Unix socket in the
// user's runtime folder ($XDG_RUNTIME_DIR, which only the user can enter), or in the abstract
// namespace where there is no such folder. Either end checks that the other runs as the same
// user, so another user can neither take requests meant for this program nor answer them.
//
// A request is one line, answered by one line, now or later (a request the user has to answer
// first). The listening end never waits on a client: it reads what has arrived when it arrives,
// gives each request line a short deadline, and holds only a few connections at once. It is a plain
// Unix socket: Qt's own local socket would bring Qt Network, and with it Kerberos and a dozen more
// libraries, into every start.
class UserChannel : public QObject
{
    Q_OBJECT

public:
    // A request is a short line unless the listener allows longer ones; anything longer is not
    // from one of ours.
    static constexpr qsizetype LongestLine = 64;
    // The longest answer ask() takes unless told otherwise.
    static constexpr qsizetype LongestAnswer = 64;
    // How long a connection may take to send its whole line.
    static constexpr int LineMilliseconds = 1000;
    // Connections held at once; more are closed as they come.
    static constexpr int MostConnections = 8;

    explicit UserChannel(QObject *parent = nullptr);
    explicit UserChannel(qsizetype longestLine, QObject *parent = nullptr);
    ~UserChannel() override;

    // The name of the channel of the Corvelle that has the vault open: it carries the user's id
    // and a hash of the vault's path (a link to the vault names the same vault).
    static QString nameForVault(const QString &vaultPath);
    // Where the socket of that name is: a path in the runtime folder, or empty for the abstract
    // namespace.
    static QString socketPath(const QString &name);

    enum class ListenResult { Listening, Taken, Failed };
    // Taken: a program of this user listens on the name already. Failed, with the reason: the
    // channel cannot be had (another user holds the name, or the system refused).
    ListenResult listen(const QString &name, QString *error);
    bool isListening() const { return m_socket >= 0; }

    enum class AskResult { Answered, NoOne, NotOurs, NoAnswer };
    // Sends one line to the program listening on the name and waits up to the time given for its
    // one-line answer (without its line end), of at most longestAnswer bytes. NotOurs: another
    // user's program listens there.
    static AskResult ask(const QString &name, QByteArrayView line, int milliseconds,
                         QByteArray *answer, qsizetype longestAnswer = LongestAnswer);

    // Sends the answer to a request that lineReceived() gave, and ends that connection.
    void answer(quint64 client, QByteArrayView line);
    // Ends a connection without an answer.
    void drop(quint64 client);
    int connectionCount() const { return int(m_connections.size()); }

Q_SIGNALS:
    // One whole line from a process of this user; answer() or drop() settles it.
    void lineReceived(quint64 client, const QByteArray &line);
    // The client of a line not yet answered went away: its answer would reach no one.
    void clientGone(quint64 client);

private:
    struct Connection;

    void takeConnections();
    void readFrom(quint64 client);

    qsizetype m_longestLine = LongestLine;
    int m_socket = -1;
    QString m_path;
    quint64 m_nextClient = 1;
    std::map<quint64, std::unique_ptr<Connection>> m_connections;
    // Dropped, and deleted on the next turn of the event loop.
    std::vector<std::unique_ptr<Connection>> m_closing;
};
