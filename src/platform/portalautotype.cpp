/*
 * Types keys and binds a global shortcut through the desktop portals on the session bus. Each
 * portal call goes through request, which names its Request object with a fresh token. It listens
 * for that Request's Response before making the call and hands the outcome to a callback once.
 * Typing chains CreateSession, SelectDevices and Start, and only a successful Start keeps the
 * session for later calls. Each keysym is then sent on its own timer step. The shortcut uses its
 * own session, created on first use, and the Activated signal is checked against that session
 * before shortcutPressed is emitted.
 */
#include "platform/portalautotype.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTimer>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString RemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString GlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// Passed as the "types" option of SelectDevices.
constexpr uint Keyboard = 1;

// One Request's Response, handed on once.
class Answer : public QObject
{
    Q_OBJECT

public:
    explicit Answer(std::function<void(uint, const QVariantMap &)> answered)
        : m_answered(std::move(answered))
    { }

public Q_SLOTS:
    // Can be reached twice: from the portal's Response and from request's error path. The exchange
    // empties the callback before calling it, so only the first call reaches it.
    void response(uint code, const QVariantMap &results)
    {
        if (m_answered)
            std::exchange(m_answered, nullptr)(code, results);
        deleteLater();
    }

private:
    std::function<void(uint, const QVariantMap &)> m_answered;
};

} // namespace

// A shortcut as the portal takes it: (sa{sv}), its id and its properties.
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};
// Lets the type travel in a QVariant, which the D-Bus registration in the constructor and the
// argument lists rely on.
Q_DECLARE_METATYPE(PortalShortcut)

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {

// A session's handle from a Response's results: a string, as the portals send it, or a path.
QString sessionOf(const QVariantMap &results)
{
    // A missing key gives an empty string, which the callers treat as a failure.
    const QVariant handle = results.value(u"session_handle"_qs);
    if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return handle.value<QDBusObjectPath>().path();
    return handle.toString();
}

// Where the portal puts the Request of a call with that token.
QString requestPath(const QString &token)
{
    // The unique name without its leading colon, with dots turned into underscores. For example,
    // ":1.42" with token "corvelle3" gives
    // "/org/freedesktop/portal/desktop/request/1_42/corvelle3".
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(u'.', u'_');
    return Path + u"/request/"_qs + sender + u'/' + token;
}

} // namespace

PortalAutoType::PortalAutoType()
{
    // Registered before any call marshals a shortcut list.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Activated is received from every session; shortcutActivated picks out this object's own.
    QDBusConnection::sessionBus().connect(
        Service, Path, GlobalShortcuts, u"Activated"_qs, this,
        SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

bool PortalAutoType::offers(const QString &interface) const
{
    // The portal is introspected only once, even when that fails. A failed or timed-out call (3000
    // ms) leaves an empty text, so every later check answers false.
    if (!m_probed) {
        m_probed = true;
        QDBusMessage call = QDBusMessage::createMethodCall(
            Service, Path, u"org.freedesktop.DBus.Introspectable"_qs, u"Introspect"_qs);
        const QDBusReply<QString> reply
            = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
        m_interfaces = reply.isValid() ? reply.value() : QString();
    }
    // The name is matched with its quotes, as an XML attribute value, so one interface name cannot
    // match as part of a longer one.
    return m_interfaces.contains(u"\""_qs + interface + u'"');
}

QString PortalAutoType::unavailableReason() const
{
    if (!QDBusConnection::sessionBus().isConnected())
        return QCoreApplication::translate("AutoType",
                                           "there is no session bus to reach the "
                                           "desktop's portals on.");
    if (!offers(RemoteDesktop))
        return QCoreApplication::translate(
            "AutoType",
            "the desktop offers no remote desktop portal to type with "
            "(org.freedesktop.portal.RemoteDesktop).");
    return {};
}

void PortalAutoType::request(const QString &interface, const QString &method,
                             QList<QVariant> arguments,
                             std::function<void(uint, const QVariantMap &)> answered)
{
    // The first call gets "corvelle1", and each later call gets a higher number, so Request paths
    // do not repeat within the run.
    const QString token = QStringLiteral("corvelle%1").arg(++m_tokens);
    // The options are the last argument: the token names the Request, known before the call.
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(u"handle_token"_qs, token);
    arguments.append(options);
    // Parented to this object, so a Response that never comes still frees the Answer when the
    // object goes.
    auto *answer = new Answer(std::move(answered));
    answer->setParent(this);
    // Subscribed before the call is sent, so a Response that follows the reply at once is not
    // lost.
    QDBusConnection::sessionBus().connect(Service, requestPath(token),
                                          u"org.freedesktop.portal.Request"_qs, u"Response"_qs,
                                          answer, SLOT(response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, interface, method);
    call.setArguments(arguments);
    auto *watcher
        = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answer] {
        watcher->deleteLater();
        // The call itself failed, so no Response will come. A nonzero code tells the callback it
        // failed.
        if (watcher->isError())
            answer->response(2, {});
    });
}

void PortalAutoType::startTyping(std::function<void(bool)> started)
{
    // A session kept from an earlier successful Start is used again without asking the portal.
    if (!m_typingSession.isEmpty())
        return started(true);
    const QVariantMap create { { u"session_handle_token"_qs, u"corvelle_typing"_qs } };
    request(RemoteDesktop, u"CreateSession"_qs, { create },
            [this, started](uint code, const QVariantMap &results) {
                const QString session = sessionOf(results);
                // A nonzero code or a missing handle ends the chain with false.
                if (code != 0 || session.isEmpty())
                    return started(false);
                // The portal returns the handle as a string, but the later calls take it as an
                // object path.
                const QDBusObjectPath handle(session);
                request(RemoteDesktop, u"SelectDevices"_qs,
                        { QVariant::fromValue(handle), QVariantMap { { u"types"_qs, Keyboard } } },
                        [this, handle, session, started](uint code, const QVariantMap &) {
                            if (code != 0)
                                return started(false);
                            request(RemoteDesktop, u"Start"_qs,
                                    { QVariant::fromValue(handle), QString(), QVariantMap() },
                                    [this, session, started](uint code, const QVariantMap &) {
                                        // Only a successful Start is kept, so a refused or failed
                                        // chain is tried again on the next call.
                                        if (code == 0)
                                            m_typingSession = session;
                                        started(code == 0);
                                    });
                        });
            });
}

// The target window is ignored: keys go wherever the desktop's focus is.
void PortalAutoType::type(const QList<quint32> &keysyms, int delay, Window,
                          std::function<void(Typed)> done)
{
    startTyping([this, keysyms, delay, done](bool started) {
        if (!started)
            return done(Typed::Failed);
        sendKeys(keysyms, delay, done);
    });
}

void PortalAutoType::sendKeys(QList<quint32> keysyms, int delay, std::function<void(Typed)> done)
{
    // An empty list ends the typing, both at the start and after the last key has been sent.
    if (keysyms.isEmpty())
        return done(Typed::Done);
    const quint32 keysym = keysyms.takeFirst();
    const QDBusObjectPath session(m_typingSession);
    // Each keysym is sent twice, with state 1 and then state 0, and neither call waits for a
    // reply.
    for (const uint state : { 1u, 0u }) {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, RemoteDesktop,
                                                           u"NotifyKeyboardKeysym"_qs);
        call.setArguments({ QVariant::fromValue(session), QVariantMap(), int(keysym), state });
        QDBusConnection::sessionBus().asyncCall(call);
    }
    // The next step runs after the delay, or at once after the last key. For example, two keysyms
    // with delay 20 give: first key, 20 ms, second key, 0 ms, then done(Done).
    QTimer::singleShot(keysyms.isEmpty() ? 0 : delay, Qt::PreciseTimer, this,
                       [this, keysyms, delay, done] { sendKeys(keysyms, delay, done); });
}

bool PortalAutoType::setShortcut(const QKeySequence &keys)
{
    // Cleared on every call. A failed bind sets it again later, from the portal's answer.
    m_shortcutProblem.clear();
    if (!offers(GlobalShortcuts)) {
        m_shortcutProblem
            = QCoreApplication::translate("AutoType",
                                          "the desktop offers no global shortcuts portal "
                                          "(org.freedesktop.portal.GlobalShortcuts).");
        return false;
    }
    // An empty sequence binds nothing but still counts as success.
    if (keys.isEmpty())
        return true;
    const auto bind = [this, keys] {
        const QVariantMap shortcut {
            { u"description"_qs, QCoreApplication::translate("AutoType", "Auto-Type") },
            { u"preferred_trigger"_qs, keys.toString(QKeySequence::PortableText).toUpper() }
        };
        request(GlobalShortcuts, u"BindShortcuts"_qs,
                { QVariant::fromValue(QDBusObjectPath(m_shortcutSession)),
                  QVariant::fromValue(QList<PortalShortcut> { { u"auto-type"_qs, shortcut } }),
                  QString(), QVariantMap() },
                [this](uint code, const QVariantMap &) {
                    if (code != 0)
                        m_shortcutProblem = QCoreApplication::translate(
                            "AutoType", "the desktop did not bind the shortcut.");
                });
    };
    // The bind needs the shortcut session. With one already held it binds now; otherwise it binds
    // once CreateSession answers.
    if (!m_shortcutSession.isEmpty()) {
        bind();
        return true;
    }
    request(GlobalShortcuts, u"CreateSession"_qs,
            { QVariantMap { { u"session_handle_token"_qs, u"corvelle_shortcuts"_qs } } },
            [this, bind](uint code, const QVariantMap &results) {
                m_shortcutSession = code == 0 ? sessionOf(results) : QString();
                if (!m_shortcutSession.isEmpty())
                    bind();
            });
    // True as soon as the request has been sent. A later refusal shows only through
    // shortcutProblem.
    return true;
}

void PortalAutoType::shortcutActivated(const QDBusObjectPath &session, const QString &id,
                                       qulonglong, const QVariantMap &)
{
    // Presses from other sessions or other shortcut ids are ignored.
    if (session.path() == m_shortcutSession && id == u"auto-type")
        Q_EMIT shortcutPressed();
}

#include "portalautotype.moc"
