/*
 * Turns desktop bus signals into the program's away events. The constructor subscribes to the
 * screen locker on the session bus and to logind on the system bus, and each slot forwards only
 * the change that means the user has left. A bus that is not connected is skipped without a
 * report, and so is the Lock subscription when this process has no logind session.
 */
#include "platform/sessionwatch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace {

const QString Login = QStringLiteral("org.freedesktop.login1");

// logind's object of the session this program runs in, or nothing outside a session.
QString loginSessionPath(QDBusConnection &bus)
{
    // Asks logind which session holds this process's PID. An unusable interface or a failed call
    // gives an empty path, and then the caller skips the Lock subscription.
    QDBusInterface manager(Login, QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager.isValid())
        return {};
    const QDBusReply<QDBusObjectPath> reply = manager.call(
        QStringLiteral("GetSessionByPID"), quint32(QCoreApplication::applicationPid()));
    return reply.isValid() ? reply.value().path() : QString();
}

} // namespace

SessionWatch::SessionWatch(std::function<void(Platform::SessionEvent)> event)
    : m_event(std::move(event))
{
    // Any sender: the service name is left empty.
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        // Subscribes at both object paths, so a signal published at either one arrives.
        for (const QString &path :
             { QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver") })
            session.connect(QString(), path, QStringLiteral("org.freedesktop.ScreenSaver"),
                            QStringLiteral("ActiveChanged"), this,
                            SLOT(screenSaverActiveChanged(bool)));
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        if (const QString path = loginSessionPath(system); !path.isEmpty())
            system.connect(QString(), path, QStringLiteral("org.freedesktop.login1.Session"),
                           QStringLiteral("Lock"), this, SLOT(sessionLock()));
        // Subscribed on the manager object regardless of the session lookup, so sleep is still
        // noticed outside a session.
        system.connect(QString(), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"),
                       QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    }
}

void SessionWatch::screenSaverActiveChanged(bool active)
{
    // Only activation is reported; ActiveChanged(false), on unlock, sends nothing.
    if (active)
        m_event(Platform::SessionEvent::ScreenSaverLocked);
}

void SessionWatch::sessionLock()
{
    m_event(Platform::SessionEvent::SessionLocked);
}

void SessionWatch::prepareForSleep(bool sleeping)
{
    // PrepareForSleep(false) arrives on resume and is ignored.
    if (sleeping)
        m_event(Platform::SessionEvent::Sleeping);
}
