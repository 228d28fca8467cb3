#pragma once

#include "platform/platform.h"

#include <QObject>

#include <functional>

// Listens on the desktop's buses for the signs that the user is away: the screen locker's
// org.freedesktop.ScreenSaver ActiveChanged(true) on the session bus, and on the system bus
// logind's Lock for this session and PrepareForSleep(true). Signals are matched by path,
// interface and member, whoever sends them: screen lockers differ in the bus name they own.
class SessionWatch : public QObject
{
    Q_OBJECT

public:
    explicit SessionWatch(std::function<void(Platform::SessionEvent)> event);

private Q_SLOTS:
    void screenSaverActiveChanged(bool active);
    void sessionLock();
    void prepareForSleep(bool sleeping);

private:
    std::function<void(Platform::SessionEvent)> m_event;
};
