#pragma once

#include <QObject>

#include <optional>

class QSocketNotifier;

// One Corvelle per vault. The Corvelle that holds a vault's lock listens on a local socket named
// after the vault; a later start on the same vault hands it what it was started for (come
// forward, a new entry, lock) and ends, instead of refusing to start.
//
// The socket lives in the abstract namespace, so nothing of it is on the disk and nothing is left
// behind by a crash. Its name carries the user's id and a hash of the vault's path, and a request
// is taken only from a process of the same user. It is a plain Unix socket: Qt's own local socket
// would bring Qt Network, and with it Kerberos and a dozen more libraries, into every start.
class RunningProgram : public QObject
{
    Q_OBJECT

public:
    enum class Request { Raise, NewEntry, Lock };

    explicit RunningProgram(QObject *parent = nullptr);
    ~RunningProgram() override;

    // The request the program's arguments ask for ("--new-entry", "--lock", or none: come
    // forward); nothing when an argument is not one of these.
    static std::optional<Request> requestFrom(const QStringList &arguments);
    static QString channelName(const QString &vaultPath);
    // Hands the request to the Corvelle that has the vault open; true once it has taken it.
    static bool handOver(const QString &vaultPath, Request request);

    // Starts taking requests for the vault; false when another program listens already.
    bool listen(const QString &vaultPath);

Q_SIGNALS:
    void requested(RunningProgram::Request request);

private:
    void takeConnection();

    int m_socket = -1;
    QSocketNotifier *m_notifier = nullptr;
};
