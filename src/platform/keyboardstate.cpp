/*
 * Asks the X server for the pointer's state on the first screen and reads the lock bit from the
 * modifier mask it carries. A missing application, a non-X11 platform, no screen or no reply each
 * give no answer.
 */
#include "platform/keyboardstate.h"

#include <QGuiApplication>

#include <cstdlib>
#include <xcb/xcb.h>

namespace KeyboardState {

std::optional<bool> capsLockOn()
{
    const auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply)
        return std::nullopt;
    const bool on = reply->mask & XCB_MOD_MASK_LOCK;
    // The caller owns the reply that xcb returns, so it is freed once the bit has been read.
    std::free(reply);
    return on;
}

} // namespace KeyboardState
