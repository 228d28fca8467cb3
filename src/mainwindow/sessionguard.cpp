/*
 * Notes input through an application-wide event filter and keeps one single-shot timer aimed at
 * the nearer of two deadlines, the clipboard's pending clear and the idle lock. checkTimers does
 * what is due and then re-arms; every lock path ends in lock(), which hides the visible windows,
 * remembers the selected rows, then locks the commands, clears the clipboard and locks the vault.
 * unlock() brings back what lock() hid and restarts the idle count. Times are the platform clock's
 * milliseconds.
 */
#include "mainwindow/sessionguard.h"

#include "mainwindow/clipboardguard.h"
#include "mainwindow/entrycommands.h"
#include "mainwindow/entrylistmodel.h"
#include "mainwindow/entrylistview.h"
#include "mainwindow/programsettings.h"
#include "platform/platform.h"
#include "vault/vault.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <limits>

SessionGuard::SessionGuard(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_deadline(this)
{
    // The idle count starts at construction, so the first deadline runs from now rather than from
    // 0.
    m_lastInput = platform().now();
    // A filter on the application sees events for every object, so input in any of the program's
    // windows counts.
    qApp->installEventFilter(this);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &SessionGuard::checkTimers);
    platform().watchSession([this](Platform::SessionEvent) {
        // The setting is read at each session event, so a change to it applies to the next one.
        if (m_parts.settings.lockOnSessionLock)
            lock();
    });
}

bool SessionGuard::isLocked() const
{
    return m_parts.vault.isLocked();
}

void SessionGuard::lock()
{
    // Nothing to hide when no one is admitted; this also makes a repeated lock do nothing.
    if (!m_parts.vault.isAdmitted())
        return;
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        // Retried on the next pass of the event loop, once the box's own loop has returned;
        // another modal still active is closed the same way.
        QTimer::singleShot(0, this, &SessionGuard::lock);
        return;
    }
    // Said before the selection is taken and windows hidden, so windows that close on it are not
    // among those brought back.
    Q_EMIT aboutToLock();
    // Rows as the entries count them, shown through the find bar's filter or not.
    m_lockedSelection = m_parts.list.selectedRows();
    // Only windows visible now are kept; the QPointer lets unlock skip any destroyed in the
    // meantime.
    m_lockedWindows.clear();
    for (QWidget *window : m_parts.windows()) {
        if (window && window->isVisible()) {
            m_lockedWindows.append(window);
            window->hide();
        }
    }
    m_parts.commands.lock();
    m_parts.clipboard.clearNow();
    m_parts.vault.lock();
    // No deadline while locked; unlock arms the timer again.
    m_deadline.stop();
    Q_EMIT locked();
}

void SessionGuard::unlock()
{
    m_parts.commands.unlock();
    Q_EMIT unlocked();
    EntryListView &list = m_parts.list;
    list.clearSelection();
    const int rows = list.entryModel()->count();
    // Rows past the present count are skipped: with 5 entries read anew, a saved row 7 is dropped.
    for (const int row : std::as_const(m_lockedSelection)) {
        if (row < rows)
            list.setRowSelected(row, true);
    }
    for (const QPointer<QWidget> &window : std::as_const(m_lockedWindows)) {
        if (window)
            window->show();
    }
    m_lockedWindows.clear();
    // Unlocking counts as input, so the idle deadline runs from now.
    m_lastInput = platform().now();
    arm(m_lastInput);
}

bool SessionGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // Only noted: the timer, when it comes, finds the deadline moved and arms anew.
        m_lastInput = platform().now();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SessionGuard::checkTimers()
{
    const qint64 now = platform().now();
    m_parts.clipboard.clearIfDue(now);
    const int idleMinutes = m_parts.settings.lockIdleMinutes;
    // Zero or fewer minutes turns the idle lock off; 5 minutes is 300000 ms since the last input.
    if (idleMinutes > 0 && m_parts.vault.isAdmitted()
        && now - m_lastInput >= qint64(idleMinutes) * 60 * 1000)
        lock();
    // After a lock the vault is not admitted, so only the clipboard's deadline can remain.
    arm(now);
}

void SessionGuard::arm(qint64 now)
{
    // The largest value stands for nothing due.
    qint64 next = std::numeric_limits<qint64>::max();
    if (m_parts.clipboard.isPending())
        next = std::min(next, m_parts.clipboard.dueAt());
    if (m_parts.settings.lockIdleMinutes > 0 && m_parts.vault.isAdmitted())
        next = std::min(next, m_lastInput + qint64(m_parts.settings.lockIdleMinutes) * 60 * 1000);
    if (next == std::numeric_limits<qint64>::max()) {
        m_deadline.stop();
        return;
    }
    // A moment past the deadline, so that it has come when the timer does.
    m_deadline.start(int(std::clamp<qint64>(next - now + 10, 0, std::numeric_limits<int>::max())));
}
