#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

// What the window put on the clipboard, and taking it off again: a password after a delay, and
// at once on request, on lock and at exit, but only while the clipboard still holds exactly what
// was put there (something the user copied since is never touched). The value is kept only
// until then, and wiped.
class ClipboardGuard
{
    Q_DECLARE_TR_FUNCTIONS(ClipboardGuard)

public:
    explicit ClipboardGuard(std::function<void(const QString &)> setStatus);
    ~ClipboardGuard();

    // Puts a password (secret) or another field on the clipboard, and after how many milliseconds
    // it goes (0 never); false when the desktop did not take it.
    bool copied(const QString &value, bool secret, qint64 clearAfter);
    // Takes it off now if it is still there (Lock, exit, or its time has come by now()).
    void clearIfDue(qint64 now);
    void clearNow();
    // Copy > Clear Clipboard: whatever the clipboard holds goes.
    void clearAll();
    bool isPending() const { return !m_value.isEmpty(); }
    // When a pending value goes, by the platform's clock; -1 for never.
    qint64 dueAt() const { return m_due; }

private:
    void forget();

    std::function<void(const QString &)> m_setStatus;
    QString m_value;
    qint64 m_due = -1;
};
