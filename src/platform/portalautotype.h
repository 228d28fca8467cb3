#pragma once

#include "platform/autotypedesktop.h"

#include <QDBusObjectPath>
#include <QVariantMap>

#include <functional>

// Auto-Type on Wayland, through the desktop's portals: keys sent as keysyms through a
// RemoteDesktop session (the desktop asks the user once to allow it), and the shortcut bound
// through the GlobalShortcuts portal. Wayland does not say which window is active, so titles are
// not matched and a change of window is not noticed; the keys go where the desktop's focus is.
class PortalAutoType : public AutoTypeDesktop
{
    Q_OBJECT

public:
    PortalAutoType();

    QString unavailableReason() const override;
    bool knowsWindows() const override { return false; }
    Window activeWindow() override { return 0; }
    Window windowBelowOwn() override { return 0; }
    QString windowTitle(Window) override { return {}; }
    bool isOwnWindow(Window) override { return false; }
    bool activate(Window) override { return true; }
    bool setShortcut(const QKeySequence &keys) override;
    QString shortcutProblem() const override { return m_shortcutProblem; }
    void type(const QList<quint32> &keysyms, int delay, Window target,
              std::function<void(Typed)> done) override;

private Q_SLOTS:
    void shortcutActivated(const QDBusObjectPath &session, const QString &id, qulonglong time,
                           const QVariantMap &options);

private:
    // Calls a portal method whose answer comes as a Request's Response; answered gets the
    // response code (0 for success) and the results.
    void request(const QString &interface, const QString &method, QList<QVariant> arguments,
                 std::function<void(uint, const QVariantMap &)> answered);
    void startTyping(std::function<void(bool)> started);
    void sendKeys(QList<quint32> keysyms, int delay, std::function<void(Typed)> done);
    bool offers(const QString &interface) const;

    mutable QString m_interfaces;
    mutable bool m_probed = false;
    QString m_typingSession;
    QString m_shortcutSession;
    QString m_shortcutProblem;
    int m_tokens = 0;
};
