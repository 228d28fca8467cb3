#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// What Auto-Type needs of the desktop: the window the user is in, keys typed into it as if on
// the keyboard, and a shortcut that reaches Corvelle from any window. On X11 that is the X
// server itself (XTest); on Wayland the desktop's portals, where it offers them. Tests install a
// stand-in that records the keys.
class AutoTypeDesktop : public QObject
{
    Q_OBJECT

public:
    // A window of the desktop; 0 for none (or one the desktop does not name, as on Wayland).
    using Window = quint64;
    enum class Typed { Done, WindowChanged, Failed };

    // Why Auto-Type cannot work here, or empty where it can.
    virtual QString unavailableReason() const = 0;
    // Whether the desktop names the active window, so that titles can be matched and a change
    // of window noticed (X11 does; Wayland does not).
    virtual bool knowsWindows() const = 0;
    virtual Window activeWindow() = 0;
    // The window the user was in before this program's: the topmost other window shown.
    virtual Window windowBelowOwn() = 0;
    virtual QString windowTitle(Window window) = 0;
    // Whether the window is one of this program's.
    virtual bool isOwnWindow(Window window) = 0;
    // Gives the window the focus; false when it did not get it in time.
    virtual bool activate(Window window) = 0;
    // Takes the key combination from every window (an empty one gives it back); false, with
    // the reason in shortcutProblem(), when the desktop would not give it.
    virtual bool setShortcut(const QKeySequence &keys) = 0;
    virtual QString shortcutProblem() const = 0;
    // Types the keysyms one after another, delay milliseconds apart, into the target; it stops
    // when another window becomes active. done is called once, when typing ended.
    virtual void type(const QList<quint32> &keysyms, int delay, Window target,
                      std::function<void(Typed)> done)
        = 0;

Q_SIGNALS:
    void shortcutPressed();
};

AutoTypeDesktop &autoTypeDesktop();
// Installs the desktop to use from now on (not owned); nullptr returns to the session's own.
void setAutoTypeDesktop(AutoTypeDesktop *desktop);
