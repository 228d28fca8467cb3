#include "mainwindow/outsiderequests.h"

#include "vault/vault.h"

#include <utility>

OutsideRequests::OutsideRequests(const Vault &vault, QObject *parent)
    : QObject(parent)
    , m_vault(vault)
{ }

bool OutsideRequests::allowed(Caller caller, Request request)
{
    // A later start is the user's own program: it may ask all three.
    switch (caller) {
    case Caller::LaterStart:
        return request == Request::Raise || request == Request::NewEntry
            || request == Request::Lock;
    }
    return false;
}

bool OutsideRequests::take(Caller caller, Request request)
{
    if (!allowed(caller, request))
        return false;
    Q_EMIT raise();
    switch (request) {
    case Request::Raise:
        break;
    case Request::NewEntry:
        // Held until the gate has let the user in.
        m_newEntryHeld = true;
        setReady(m_ready);
        break;
    case Request::Lock:
        Q_EMIT lock();
        break;
    }
    return true;
}

void OutsideRequests::setReady(bool ready)
{
    m_ready = ready && m_vault.isAdmitted() && !m_vault.isLocked();
    if (m_ready && std::exchange(m_newEntryHeld, false))
        Q_EMIT newEntry();
    Q_EMIT readyChanged(ready);
}
