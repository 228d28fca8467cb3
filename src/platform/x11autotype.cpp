/*
 * Implements Auto-Type on X11. The constructor needs a Qt X11 display and the XTEST extension;
 * without them m_display stays null and every method does nothing. Window queries use the _NET
 * root properties when a window manager advertises itself, and otherwise the input focus and the
 * window tree. setShortcut grabs one key on the root window in four lock-state variants, and
 * nativeEventFilter turns a matching press into shortcutPressed. type resolves all keysyms to key
 * codes up front, borrowing empty codes where needed; nextKey then sends one key per timer tick
 * through shared Typing state, and finish restores Caps Lock and releases the borrowed codes.
 */
#include "platform/x11autotype.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <dlfcn.h>
#include <unistd.h>

// Xlib's names (Bool, None, Status, ...) clash with Qt's; they come last.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// libXtst, opened when Auto-Type first takes its side of the desktop rather than by the loader at
// every start; both null when it cannot be.
struct XTest
{
    // Null when the library or a symbol is missing; the constructor tests queryExtension before
    // anything uses fakeKeyEvent.
    decltype(&XTestQueryExtension) queryExtension = nullptr;
    decltype(&XTestFakeKeyEvent) fakeKeyEvent = nullptr;
};

const XTest &xtest()
{
    // The function-local static loads the library once, on the first call, with thread-safe
    // initialisation guaranteed by C++.
    static const XTest functions = [] {
        XTest found;
        // RTLD_NOW resolves every symbol at once, and RTLD_LOCAL keeps them out of the global
        // symbol namespace.
        void *library = ::dlopen(CORVELLE_XTST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return found;
        found.queryExtension = reinterpret_cast<decltype(found.queryExtension)>(
            ::dlsym(library, "XTestQueryExtension"));
        found.fakeKeyEvent
            = reinterpret_cast<decltype(found.fakeKeyEvent)>(::dlsym(library, "XTestFakeKeyEvent"));
        // Both or neither: a half-found library is treated as absent, so the single test on
        // queryExtension also guards fakeKeyEvent.
        if (!found.queryExtension || !found.fakeKeyEvent)
            found = {};
        return found;
    }();
    return functions;
}

} // namespace

namespace {

// The header keeps the display untyped, free of Xlib types; this restores its type.
Display *display(void *handle)
{
    return static_cast<Display *>(handle);
}

// The X error a request caused, for the grab: Xlib reports errors later, through a handler.
int lastError = 0;
// Global rather than per display. setShortcut clears it before the grabs and reads it after XSync,
// once every error from the grabs has been delivered.
int noteError(Display *, XErrorEvent *event)
{
    lastError = event->error_code;
    return 0;
}

Atom atom(Display *x, const char *name)
{
    return XInternAtom(x, name, False);
}

// A window property of 32-bit items (windows, cardinals); empty when it is not set.
QList<unsigned long> longProperty(Display *x, ::Window window, const char *name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QList<unsigned long> values;
    // Reads up to 1024 items from offset 0. A missing property, or one of another type or format,
    // gives an empty list. Xlib returns format-32 items as C longs in memory, which is why they
    // are read as unsigned long.
    if (XGetWindowProperty(x, window, atom(x, name), 0, 1024, False, type, &actualType, &format,
                           &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        values = QList<unsigned long>(items, items + count);
    }
    // Xlib can allocate data even when the checks above fail, so it is freed in every case.
    if (data)
        XFree(data);
    return values;
}

// The direct child of the root that holds the window: the top-level window without a manager.
::Window topLevelOf(Display *x, ::Window window)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned count = 0;
    // Climbs parent links until the parent is the root. With a reparenting manager this would stop
    // at the frame, which is why activeWindow uses it only when there is no manager.
    while (window && XQueryTree(x, window, &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        if (parent == root || !parent)
            return window;
        window = parent;
    }
    // Reached when XQueryTree fails or the window is 0; the last window reached is returned.
    return window;
}

bool hasWindowManager(Display *x)
{
    // A manager announces itself through this root property; its absence selects the paths that do
    // without one.
    return !longProperty(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).isEmpty();
}

unsigned modifiersOf(Qt::KeyboardModifiers modifiers)
{
    // Alt is taken as Mod1 and Meta as Mod4; any other Qt modifier is dropped.
    unsigned mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= ControlMask;
    if (modifiers & Qt::AltModifier)
        mask |= Mod1Mask;
    if (modifiers & Qt::MetaModifier)
        mask |= Mod4Mask;
    return mask;
}

KeySym keysymOf(Qt::Key key)
{
    // Qt's letter keys are upper case, but the lowercase keysym is used because Shift is a
    // separate modifier; Qt::Key_C gives XK_a + 2, which is XK_c.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    // For digits and printable ASCII, Qt key values equal their Latin-1 keysyms; Key_Space is
    // 0x20, the same as XK_space.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9)
        || (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde))
        return KeySym(key);
    // F-key keysyms are consecutive, so Key_F5 gives XK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Insert:
        return XK_Insert;
    case Qt::Key_Home:
        return XK_Home;
    case Qt::Key_End:
        return XK_End;
    case Qt::Key_Pause:
        return XK_Pause;
    default:
        // XKeysymToKeycode turns NoSymbol into key code 0, which setShortcut reports as a missing
        // key.
        return NoSymbol;
    }
}

// The modifiers the shortcut ignores: Caps Lock and Num Lock, in every combination.
constexpr unsigned IgnoredModifiers[] = { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };

} // namespace

// State of one type() call. The timer lambdas share it, so it lives until the last tick.
struct X11AutoType::Typing
{
    QList<quint32> keysyms;
    // Milliseconds between keys.
    int delay = 0;
    // 0 means the active window is not checked between keys.
    Window target = 0;
    // Receives the outcome from finish.
    std::function<void(Typed)> done;
    // Index in keys of the next key to send.
    qsizetype next = 0;
    // Per keysym: the key code, and whether Shift is pressed with it.
    QList<QPair<KeyCode, bool>> keys;
    QList<KeyCode> borrowed; // spare key codes mapped for this typing
    // Lets finish toggle Caps Lock back on.
    bool capsLockWasOn = false;
};

X11AutoType::X11AutoType()
{
    // qGuiApp is null without a QGuiApplication, and the X11 native interface is null on other
    // platforms.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) {
        m_problem = QCoreApplication::translate("AutoType", "there is no X11 display.");
        return;
    }
    m_display = x11->display();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // A failed check leaves m_display null, which the other methods test first; unavailableReason
    // then explains the failure.
    if (!xtest().queryExtension
        || !xtest().queryExtension(display(m_display), &event, &error, &major, &minor)) {
        m_problem = QCoreApplication::translate("AutoType",
                                                "the X server does not offer the XTEST extension.");
        m_display = nullptr;
        return;
    }
    // The filter is installed only with a working display; the destructor removes it under the
    // same condition.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11AutoType::~X11AutoType()
{
    // If QCoreApplication is already gone at destruction, neither the ungrab nor the filter
    // removal happens.
    if (m_display && QCoreApplication::instance()) {
        ungrab();
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

QString X11AutoType::unavailableReason() const
{
    return m_problem;
}

AutoTypeDesktop::Window X11AutoType::activeWindow()
{
    if (!m_display)
        return 0;
    Display *x = display(m_display);
    if (hasWindowManager(x)) {
        const QList<unsigned long> active
            = longProperty(x, DefaultRootWindow(x), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return active.isEmpty() ? 0 : active.first();
    }
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    // PointerRoot, None and the root itself mean that no window has the focus, reported as 0.
    if (focus == PointerRoot || focus == 0 || focus == DefaultRootWindow(x))
        return 0;
    return topLevelOf(x, focus);
}

AutoTypeDesktop::Window X11AutoType::windowBelowOwn()
{
    if (!m_display)
        return 0;
    Display *x = display(m_display);
    const ::Window root = DefaultRootWindow(x);
    // Bottom to top: the manager's stacking list, or the root's children without one.
    QList<unsigned long> stack = longProperty(x, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (stack.isEmpty()) {
        ::Window rootReturn = 0;
        ::Window parent = 0;
        ::Window *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, root, &rootReturn, &parent, &children, &count) && children) {
            stack = QList<unsigned long>(children, children + count);
            XFree(children);
        }
    }
    // Walks the stack from top to bottom and returns the highest window that is not this
    // program's, is viewable, is not override-redirect and has a title; returns 0 when none
    // qualifies.
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        const ::Window window = stack[i];
        XWindowAttributes attributes;
        if (isOwnWindow(window) || !XGetWindowAttributes(x, window, &attributes)
            || attributes.map_state != IsViewable || attributes.override_redirect
            || windowTitle(window).isEmpty())
            continue;
        return window;
    }
    return 0;
}

QString X11AutoType::windowTitle(Window window)
{
    if (!m_display || !window)
        return {};
    Display *x = display(m_display);
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QString title;
    // The length is counted in 4-byte units, so up to 16 KiB of UTF-8 title is read.
    if (XGetWindowProperty(x, window, atom(x, "_NET_WM_NAME"), 0, 4096, False,
                           atom(x, "UTF8_STRING"), &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count));
    if (data)
        XFree(data);
    // Windows without a _NET_WM_NAME fall back to WM_NAME, decoded in the local 8-bit encoding.
    if (title.isEmpty()) {
        char *name = nullptr;
        if (XFetchName(x, window, &name) && name) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return title;
}

bool X11AutoType::isOwnWindow(Window window)
{
    if (!window)
        return false;
    // Only Qt windows that already have a native handle are compared, since winId() on any other
    // would create one.
    for (const QWindow *own : QGuiApplication::allWindows()) {
        if (own->handle() && own->winId() == window)
            return true;
    }
    // Any other window of this process is recognised by the _NET_WM_PID its client set.
    const QList<unsigned long> pid
        = longProperty(display(m_display), window, "_NET_WM_PID", XA_CARDINAL);
    return !pid.isEmpty() && pid.first() == static_cast<unsigned long>(getpid());
}

bool X11AutoType::activate(Window window)
{
    if (!m_display || !window)
        return false;
    Display *x = display(m_display);
    if (hasWindowManager(x)) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom(x, "_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // as a pager asks: the manager does not second-guess it
        event.xclient.data.l[1] = CurrentTime;
        // Sent to the root with the substructure masks so that the manager receives the request.
        XSendEvent(x, DefaultRootWindow(x), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        // With no manager, the window is raised and focused directly.
        XRaiseWindow(x, window);
        XSetInputFocus(x, window, RevertToParent, CurrentTime);
    }
    XFlush(x);
    QElapsedTimer waited;
    waited.start();
    // Polls every 5 ms for up to one second, blocking the event loop. false means the window did
    // not become active in that time.
    while (waited.elapsed() < 1000) {
        if (activeWindow() == window)
            return true;
        QThread::msleep(5);
    }
    return false;
}

void X11AutoType::ungrab()
{
    // 0 means nothing is grabbed.
    if (!m_grabbedCode)
        return;
    Display *x = display(m_display);
    for (const unsigned ignored : IgnoredModifiers)
        XUngrabKey(x, int(m_grabbedCode), m_grabbedModifiers | ignored, DefaultRootWindow(x));
    XFlush(x);
    m_grabbedCode = 0;
}

bool X11AutoType::setShortcut(const QKeySequence &keys)
{
    m_shortcutProblem.clear();
    if (!m_display) {
        m_shortcutProblem = m_problem;
        return false;
    }
    // Any earlier grab is released first, so an empty sequence clears the shortcut and succeeds.
    ungrab();
    if (keys.isEmpty())
        return true;
    Display *x = display(m_display);
    // Only the first key combination of the sequence is used.
    const QKeyCombination combination = keys[0];
    const KeyCode code = XKeysymToKeycode(x, keysymOf(combination.key()));
    if (!code) {
        m_shortcutProblem
            = QCoreApplication::translate("AutoType", "the keyboard has no key for that shortcut.");
        return false;
    }
    const unsigned modifiers = modifiersOf(combination.keyboardModifiers());
    // Flushes earlier requests so that their errors go to the previous handler, not to noteError.
    XSync(x, False);
    lastError = 0;
    auto *previous = XSetErrorHandler(noteError);
    // Each combination is grabbed with Caps Lock, Num Lock, both and neither, so the shortcut
    // fires whatever their state; Ctrl+Alt+A becomes four grabs.
    for (const unsigned ignored : IgnoredModifiers)
        XGrabKey(x, code, modifiers | ignored, DefaultRootWindow(x), False, GrabModeAsync,
                 GrabModeAsync);
    // Waits for the server's replies, so an error from any grab, such as a key already grabbed by
    // another client, is noted before the handler is restored.
    XSync(x, False);
    XSetErrorHandler(previous);
    // Set before the check so that ungrab also releases the variants that did succeed.
    m_grabbedCode = code;
    m_grabbedModifiers = modifiers;
    if (lastError) {
        ungrab();
        m_shortcutProblem = QCoreApplication::translate(
            "AutoType", "another program already uses that shortcut.");
        return false;
    }
    return true;
}

bool X11AutoType::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_grabbedCode || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit of response_type marks events produced by SendEvent; masking it treats those as
    // key presses too.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // Lock and Num Lock are left out of the comparison to match the four grabs; a state of
    // ControlMask|LockMask matches a grab of ControlMask.
    const unsigned relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
    if (press->detail != m_grabbedCode || (press->state & relevant) != m_grabbedModifiers
        || press->event != DefaultRootWindow(display(m_display)))
        return false;
    // Handled after the event, so that the grab's own processing is over.
    QTimer::singleShot(0, this, [this] { Q_EMIT shortcutPressed(); });
    // Returning true keeps Qt from handling the grabbed press.
    return true;
}

void X11AutoType::type(const QList<quint32> &keysyms, int delay, Window target,
                       std::function<void(Typed)> done)
{
    // Held by every timer lambda, so the state outlives this call.
    auto typing = std::make_shared<Typing>();
    typing->keysyms = keysyms;
    typing->delay = delay;
    typing->target = target;
    typing->done = std::move(done);
    // Even without a display, the caller hears Failed through done.
    if (!m_display)
        return finish(typing, Typed::Failed);
    Display *x = display(m_display);

    // The keys of the shortcut that started this may still be held: typing waits for them, up
    // to two seconds, so that no Ctrl or Alt joins the typed keys.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        ::Window root = 0;
        ::Window child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned mask = 0;
        XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &windowX, &windowY,
                      &mask);
        // Polls every 10 ms, blocking the event loop while it waits.
        if (!(mask & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) || waited.elapsed() > 2000)
            break;
        QThread::msleep(10);
    }

    // Each keysym's key: the layout's own (with Shift where it is the second level), or a spare
    // key code mapped to it, one per keysym, while this typing lasts.
    int lowest = 0;
    int highest = 0;
    XDisplayKeycodes(x, &lowest, &highest);
    int perCode = 0;
    // map holds perCode keysyms per key code, row after row from lowest.
    KeySym *map = XGetKeyboardMapping(x, KeyCode(lowest), highest - lowest + 1, &perCode);
    if (!map)
        return finish(typing, Typed::Failed);
    const auto symAt = [&](int code, int level) {
        // Levels at or beyond perCode count as empty. With perCode 4 and lowest 8, code 10 at
        // level 1 is map[2*4+1] = map[9].
        return level < perCode ? map[(code - lowest) * perCode + level] : NoSymbol;
    };
    QList<KeyCode> spare;
    // Scans from the highest code down, so borrowed codes come from the top of the range. A code
    // is spare only when all its levels are NoSymbol.
    for (int code = highest; code >= lowest; --code) {
        bool empty = true;
        for (int level = 0; level < perCode && empty; ++level)
            empty = symAt(code, level) == NoSymbol;
        if (empty)
            spare.append(KeyCode(code));
    }
    QHash<quint32, QPair<KeyCode, bool>> found;
    bool mapped = true;
    for (const quint32 keysym : keysyms) {
        // A repeated keysym reuses the first lookup, including its borrowed code.
        if (found.contains(keysym))
            continue;
        QPair<KeyCode, bool> key { 0, false };
        // Level 0 is the unshifted key and level 1 the shifted one. The first code holding the
        // keysym at either level wins; higher levels are not searched.
        for (int code = lowest; code <= highest && !key.first; ++code) {
            if (symAt(code, 0) == keysym)
                key = { KeyCode(code), false };
            else if (symAt(code, 1) == keysym)
                key = { KeyCode(code), true };
        }
        if (!key.first) {
            // With no spare code left, typing fails before any key is sent, and finish releases
            // the codes already borrowed.
            if (spare.isEmpty()) {
                mapped = false;
                break;
            }
            const KeyCode code = spare.takeFirst();
            // The keysym goes at both levels, so the Shift state does not change what the borrowed
            // code types.
            KeySym both[2] = { KeySym(keysym), KeySym(keysym) };
            XChangeKeyboardMapping(x, code, 2, both, 1);
            typing->borrowed.append(code);
            key = { code, false };
        }
        found.insert(keysym, key);
    }
    XFree(map);
    if (!mapped)
        return finish(typing, Typed::Failed);
    for (const quint32 keysym : keysyms)
        typing->keys.append(found.value(keysym));

    // Caps Lock would turn the letters: it is off while typing, and back on after.
    unsigned indicators = 0;
    XkbGetIndicatorState(x, XkbUseCoreKbd, &indicators);
    // Bit 0 of the indicator state is read as Caps Lock.
    typing->capsLockWasOn = indicators & 1;
    if (typing->capsLockWasOn) {
        const KeyCode caps = XKeysymToKeycode(x, XK_Caps_Lock);
        // A press and a release toggle Caps Lock off.
        xtest().fakeKeyEvent(x, caps, True, CurrentTime);
        xtest().fakeKeyEvent(x, caps, False, CurrentTime);
    }
    XSync(x, False);
    // The programs that read the keys take the new key codes in before the first of them.
    QTimer::singleShot(typing->borrowed.isEmpty() ? 0 : 50, this,
                       [this, typing] { nextKey(typing); });
}

void X11AutoType::nextKey(std::shared_ptr<Typing> typing)
{
    if (typing->next >= typing->keys.size())
        return finish(typing, Typed::Done);
    // The target is checked again before every key; once another window is active, typing stops
    // with WindowChanged and the remaining keys are not sent.
    if (typing->target && activeWindow() != typing->target)
        return finish(typing, Typed::WindowChanged);
    Display *x = display(m_display);
    const auto [code, shift] = typing->keys[typing->next++];
    const KeyCode shiftCode = XKeysymToKeycode(x, XK_Shift_L);
    // Shift is held only around keys found at the second level.
    if (shift)
        xtest().fakeKeyEvent(x, shiftCode, True, CurrentTime);
    xtest().fakeKeyEvent(x, code, True, CurrentTime);
    xtest().fakeKeyEvent(x, code, False, CurrentTime);
    if (shift)
        xtest().fakeKeyEvent(x, shiftCode, False, CurrentTime);
    XFlush(x);
    // The delay applies only between keys; after the last key, finish follows on the next tick.
    // For 3 keys with delay 20, the keys go out at 0, 20 and 40 ms, and Done comes right after the
    // third.
    QTimer::singleShot(typing->next < typing->keys.size() ? typing->delay : 0, Qt::PreciseTimer,
                       this, [this, typing] { nextKey(typing); });
}

void X11AutoType::finish(std::shared_ptr<Typing> typing, Typed result)
{
    if (m_display) {
        Display *x = display(m_display);
        // Toggles Caps Lock back on if type turned it off.
        if (typing->capsLockWasOn) {
            const KeyCode caps = XKeysymToKeycode(x, XK_Caps_Lock);
            xtest().fakeKeyEvent(x, caps, True, CurrentTime);
            xtest().fakeKeyEvent(x, caps, False, CurrentTime);
        }
        XSync(x, False);
        // The spare key codes are given back once the keys have been read.
        if (!typing->borrowed.isEmpty()) {
            const QList<KeyCode> borrowed = typing->borrowed;
            // The codes are reset to NoSymbol 200 ms later. The timer's context is this object, so
            // the reset is dropped if the object is destroyed first.
            QTimer::singleShot(200, this, [this, borrowed] {
                Display *x = display(m_display);
                for (const KeyCode code : borrowed) {
                    KeySym none[2] = { NoSymbol, NoSymbol };
                    XChangeKeyboardMapping(x, code, 2, none, 1);
                }
                XFlush(x);
            });
        }
    }
    // done may be empty. When it is set, it gets the result after the cleanup has been sent or
    // scheduled.
    if (typing->done)
        typing->done(result);
}
