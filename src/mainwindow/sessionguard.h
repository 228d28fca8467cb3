#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class ClipboardGuard;
class EntryCommands;
class EntryListView;
class QWidget;
class Vault;
struct ProgramSettings;

// Who may see the entries, and for how long: locking and unlocking, the idle deadline, the
// desktop session's lock and the machine's sleep, what a lock hides and brings back (the selected
// rows, the windows that were open, the entry dialog with what was typed in it), and the
// clipboard's pending clear. One timer is armed for the next deadline only, the idle lock's or the
// clipboard's, so nothing wakes the program while nothing is due. The main window reacts to
// locked() and unlocked().
class SessionGuard : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        Vault &vault;
        EntryCommands &commands;
        EntryListView &list;
        ClipboardGuard &clipboard;
        const ProgramSettings &settings;
        // The windows a lock hides, where they are open.
        std::function<QList<QWidget *>()> windows;
    };

    explicit SessionGuard(Parts parts, QObject *parent = nullptr);

    // Hides and wipes what the open vault holds, then says locked(). A box waiting for an
    // answer is answered with Cancel first, and the lock follows once it has returned.
    void lock();
    bool isLocked() const;
    // Once the user is admitted again and the entries are read anew: says unlocked(), then
    // brings back the selection and the windows the lock hid.
    void unlock();

    // Whatever is due by the platform's clock now: the clipboard's clear, the idle lock; then arms
    // the timer for the next deadline. Call it after anything that moves a deadline.
    void checkTimers();

Q_SIGNALS:
    // Before anything is hidden: windows that list entries close rather than wait hidden.
    void aboutToLock();
    void locked();
    void unlocked();

protected:
    // Notes the user's input anywhere in the program, for the idle lock.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arm(qint64 now);

    Parts m_parts;
    QTimer m_deadline;
    qint64 m_lastInput = 0;
    QList<int> m_lockedSelection;
    QList<QPointer<QWidget>> m_lockedWindows;
};
