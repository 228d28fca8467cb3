#pragma once

#include <QObject>

class Vault;

// The one door for requests from outside the window: today a later start of the program (come
// forward, a new entry, lock), tomorrow the browser's host and Auto-Type. It checks who asks and
// whether that caller may ask it, holds what needs the user admitted until the window is ready
// again (after the gate at start or after a lock), and hands the window only what it must do.
// The channel that carries the requests is the platform's; this knows no sockets.
class OutsideRequests : public QObject
{
    Q_OBJECT

public:
    enum class Caller { LaterStart };
    enum class Request { Raise, NewEntry, Lock };

    explicit OutsideRequests(const Vault &vault, QObject *parent = nullptr);

    // False when the caller may not ask this; otherwise it is done now or once the window is
    // ready.
    bool take(Caller caller, Request request);
    // Whether the window shows the entries to an admitted user: false at start and while locked.
    void setReady(bool ready);

Q_SIGNALS:
    // Bring the front window forward: a box waiting for an answer, the gate, or the window.
    void raise();
    void newEntry();
    void lock();
    // Said with each setReady(), for the other requests from outside (the browser's) to follow.
    void readyChanged(bool ready);

private:
    static bool allowed(Caller caller, Request request);

    const Vault &m_vault;
    bool m_ready = false;
    bool m_newEntryHeld = false;
};
