#include "platform/autotypedesktop.h"

#include "platform/portalautotype.h"
#include "platform/x11autotype.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// A desktop that is neither X11 nor Wayland (offscreen, say): nothing to type into.
class NoAutoType : public AutoTypeDesktop
{
public:
    QString unavailableReason() const override
    {
        return QCoreApplication::translate("AutoType", "the display is neither X11 nor Wayland.");
    }
    bool knowsWindows() const override { return false; }
    Window activeWindow() override { return 0; }
    Window windowBelowOwn() override { return 0; }
    QString windowTitle(Window) override { return {}; }
    bool isOwnWindow(Window) override { return false; }
    bool activate(Window) override { return false; }
    bool setShortcut(const QKeySequence &) override { return false; }
    QString shortcutProblem() const override { return unavailableReason(); }
    void type(const QList<quint32> &, int, Window, std::function<void(Typed)> done) override
    {
        done(Typed::Failed);
    }
};

AutoTypeDesktop *installed = nullptr;

} // namespace

AutoTypeDesktop &autoTypeDesktop()
{
    if (installed)
        return *installed;
    // Made on first use and kept to the end: the X server drops a grab when the program goes.
    static AutoTypeDesktop *const own = []() -> AutoTypeDesktop * {
        const QString platform = QGuiApplication::platformName();
        if (platform == u"xcb")
            return new X11AutoType;
        if (platform.startsWith(u"wayland"))
            return new PortalAutoType;
        return new NoAutoType;
    }();
    return *own;
}

void setAutoTypeDesktop(AutoTypeDesktop *desktop)
{
    installed = desktop;
}
