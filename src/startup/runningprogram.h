#pragma once

#include <QObject>

#include <optional>

class UserChannel;

// One Corvelle per vault. The Corvelle that holds a vault's lock listens on the user's channel
// named after the vault; a later start on the same vault hands it what it was started for (come
// forward, a new entry, lock) and ends, instead of refusing to start. The name carries the user's
// id and a hash of the vault's path. The browser extension's host asks on the same channel.
class RunningProgram : public QObject
{
    Q_OBJECT

public:
    enum class Request { Raise, NewEntry, Lock };
    // What became of a request handed over: taken; nothing listens (no Corvelle has the vault
    // open); or the channel could not be used, which problem() says why.
    enum class HandOver { Taken, NoOne, Failed };

    explicit RunningProgram(QObject *parent = nullptr);
    ~RunningProgram() override;

    // The request the program's arguments ask for ("--new-entry", "--lock", or none: come
    // forward); nothing when an argument is not one of these.
    static std::optional<Request> requestFrom(const QStringList &arguments);
    static QString channelName(const QString &vaultPath);
    // Hands the request to the Corvelle that has the vault open.
    static HandOver handOver(const QString &vaultPath, Request request, QString *problem);

    // Starts taking requests for the vault; false, with the reason, when this program cannot
    // have the channel (another Corvelle listens, or another user holds its name).
    bool listen(const QString &vaultPath, QString *problem);

    // Answers a request of the browser's host.
    void answer(quint64 client, const QByteArray &reply);

Q_SIGNALS:
    void requested(RunningProgram::Request request);
    // A request of the browser extension's host (the line after its word), answered with
    // answer().
    void browserAsked(quint64 client, const QByteArray &request);
    // The host of a request not yet answered has gone.
    void browserGone(quint64 client);
    // The companion asks for the sealed vault's key for that salt (git's merge driver); answered
    // with answer(), the key in hex or "no".
    void keyAsked(quint64 client, const QByteArray &salt);

private:
    UserChannel *m_channel;
};
