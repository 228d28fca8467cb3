// corvelle-clipboard: the clipboard of corvelle-cli, loaded only for `clip`.

#include "cli/clipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The window that owns the X11 clipboard, as the server has it; none away from X11.
xcb_window_t x11ClipboardOwner()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return XCB_NONE;
    static const xcb_atom_t clipboard = [connection] {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, 9, "CLIPBOARD"), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }();
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, clipboard), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_NONE);
    std::free(reply);
    return owner;
}

class DesktopClipboard : public Clipboard
{
public:
    DesktopClipboard(int &argc, char **argv)
        : m_application(argc, argv)
    { }

    bool available() const override
    {
        const QString platform = QGuiApplication::platformName();
        return platform != u"offscreen" && platform != u"minimal";
    }

    void put(const QString &value, bool secret) override
    {
        auto *data = new QMimeData;
        data->setText(value);
        // The same hint as the window program's.
        if (secret)
            data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    void clearAfter(const QString &value, int seconds) override
    {
        // Someone else's copy ends the wait: there is nothing of ours left to clear.
        QTimer::singleShot(seconds * 1000, &m_wait, &QEventLoop::quit);
        waitWhileOurs(value);
        if (stillOurs(value))
            QGuiApplication::clipboard()->clear();
    }

    bool owns() const override { return QGuiApplication::clipboard()->ownsClipboard(); }

    void holdUntilTaken() override { waitWhileOurs(QGuiApplication::clipboard()->text()); }

private:
    // Whether the clipboard still holds what this program put there. On X11 Qt takes the loss of
    // the clipboard to a program that clears it before it copies (as Corvelle's Copy does) for a
    // clipboard given up on purpose and goes on believing it is the owner, so the server is
    // asked there.
    bool stillOurs(const QString &value) const
    {
        if (m_x11Owner != XCB_NONE)
            return x11ClipboardOwner() == m_x11Owner;
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard->ownsClipboard() && clipboard->text() == value;
    }

    // Returns when the clipboard is no longer ours, or when m_wait is ended otherwise.
    void waitWhileOurs(const QString &value)
    {
        m_x11Owner = x11ClipboardOwner();
        if (!stillOurs(value))
            return;
        QClipboard *clipboard = QGuiApplication::clipboard();
        const QMetaObject::Connection changed
            = QObject::connect(clipboard, &QClipboard::dataChanged, &m_wait, [&] {
                  if (!stillOurs(value))
                      m_wait.quit();
              });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &m_wait, [&] {
            if (!stillOurs(value))
                m_wait.quit();
        });
        if (m_x11Owner != XCB_NONE)
            poll.start(250);
        m_wait.exec();
        QObject::disconnect(changed);
    }

    QGuiApplication m_application;
    QEventLoop m_wait;
    xcb_window_t m_x11Owner = XCB_NONE;
};

} // namespace

extern "C" Q_DECL_EXPORT Clipboard *corvelleClipboard(int *argc, char **argv)
{
    return new DesktopClipboard(*argc, argv);
}
