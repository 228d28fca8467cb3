#pragma once

#include "platform/autotypedesktop.h"

#include <QAbstractNativeEventFilter>

#include <memory>

// Auto-Type on an X11 display: the active window as the window manager names it (or the one
// with the input focus where none does), keys sent through the XTEST extension, and the
// shortcut grabbed on the root window. A character the keyboard layout lacks is typed through a
// spare key code mapped to it for the while, as X tools do, and the key code is given back after.
class X11AutoType : public AutoTypeDesktop, public QAbstractNativeEventFilter
{
public:
    X11AutoType();
    ~X11AutoType() override;

    QString unavailableReason() const override;
    bool knowsWindows() const override { return true; }
    Window activeWindow() override;
    Window windowBelowOwn() override;
    QString windowTitle(Window window) override;
    bool isOwnWindow(Window window) override;
    bool activate(Window window) override;
    bool setShortcut(const QKeySequence &keys) override;
    QString shortcutProblem() const override { return m_shortcutProblem; }
    void type(const QList<quint32> &keysyms, int delay, Window target,
              std::function<void(Typed)> done) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Typing;
    void ungrab();
    void nextKey(std::shared_ptr<Typing> typing);
    void finish(std::shared_ptr<Typing> typing, Typed result);

    void *m_display = nullptr;
    QString m_problem;
    QString m_shortcutProblem;
    unsigned m_grabbedCode = 0;
    unsigned m_grabbedModifiers = 0;
};
