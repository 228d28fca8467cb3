/*
 * Tracks one value this program put on the clipboard and when it is due to go. copied() remembers
 * it, clearIfDue() and clearNow() take it off only if the clipboard still holds it, and every path
 * wipes the remembered copy through forget().
 */
#include "mainwindow/clipboardguard.h"

#include "platform/platform.h"

#include <sodium.h>

ClipboardGuard::ClipboardGuard(std::function<void(const QString &)> setStatus)
    : m_setStatus(std::move(setStatus))
{ }

ClipboardGuard::~ClipboardGuard()
{
    forget();
}

bool ClipboardGuard::copied(const QString &value, bool secret, qint64 clearAfter)
{
    forget();
    if (!platform().setClipboardText(value, secret))
        return false;
    // Empty values and delays of zero or less are copied but not tracked, so nothing clears them
    // later.
    if (clearAfter <= 0 || value.isEmpty())
        return true;
    m_value = value;
    m_due = platform().now() + clearAfter;
    return true;
}

void ClipboardGuard::clearIfDue(qint64 now)
{
    if (isPending() && now >= m_due)
        clearNow();
}

void ClipboardGuard::clearNow()
{
    if (!isPending())
        return;
    QString held = platform().clipboardText();
    // The clipboard's text is compared, then its copy is wiped. A different value, copied by the
    // user since, stays on the clipboard.
    const bool ours = held == m_value;
    if (!held.isEmpty())
        sodium_memzero(held.data(), size_t(held.size()) * sizeof(QChar));
    forget();
    if (!ours)
        return;
    platform().clearClipboard();
    m_setStatus(tr("Clipboard cleared"));
}

void ClipboardGuard::clearAll()
{
    forget();
    platform().clearClipboard();
    m_setStatus(tr("Clipboard cleared"));
}

void ClipboardGuard::forget()
{
    if (!m_value.isEmpty())
        sodium_memzero(m_value.data(), size_t(m_value.size()) * sizeof(QChar));
    m_value.clear();
    m_due = -1;
}
