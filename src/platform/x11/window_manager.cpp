/*
 * Asks the X server, over the connection Qt already holds, what the window manager does with a
 * window: its frame, its minimised state and whether it can stay above. Each question starts from
 * connection(), which is null off the xcb platform, and names its properties through internAtom.
 * The calls wait for the server's replies, and a missing reply is treated as a property that is
 * not there.
 */
#include "window_manager.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace soramine::platform::x11 {

namespace {

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    // The 0 lets the server create a name it does not know yet, so getting an atom does not show
    // that the window manager supports it; wmSupports answers that.
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

xcb_connection_t *connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool wmSupports(xcb_connection_t *c, xcb_atom_t atom)
{
    const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || supported == XCB_ATOM_NONE || atom == XCB_ATOM_NONE)
        return false;
    // The length is counted in 4-byte units, so this reads up to 4096 atoms. A missing property
    // has length 0 and the search finds nothing.
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (r) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / int(sizeof(xcb_atom_t));
        found = std::find(atoms, atoms + n, atom) != atoms + n;
        std::free(r);
    }
    return found;
}

} // namespace

bool askFrameExtents(QWindow *window, QMargins &margins, int waitMs)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return false;
    const xcb_atom_t request = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = internAtom(c, "_NET_FRAME_EXTENTS");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || extents == XCB_ATOM_NONE || !wmSupports(c, request))
        return false;
    // winId() creates the native window if there is none yet, so there is an id to ask about.
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = request;
    // The window manager listens on the root window with these two masks, so the message goes
    // there; event.window says which window is meant.
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    // The window manager answers by setting the property on the window: a
    // round trip of its own, read back here until it is there.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        // A full answer is four 32-bit numbers, 16 bytes; anything else counts as not answered
        // yet.
        const bool answered = r && r->format == 32 && xcb_get_property_value_length(r) == 16;
        if (answered) {
            // QMargins takes left, top, right, bottom, so the middle two change places: 4, 6, 30,
            // 8 becomes QMargins(4, 30, 6, 8).
            const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(r));
            // left, right, top, bottom
            margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        }
        std::free(r);
        if (answered)
            return true;
        // Tested after the read, so the property is read at least once even with a wait of 0. On
        // false the margins are as the caller left them.
        if (deadline.hasExpired())
            return false;
        QThread::usleep(500);
    }
}

bool windowManagerKeepsAbove()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return false;
    if (platform != QLatin1String("xcb"))
        return true;
    xcb_connection_t *c = connection();
    return c && wmSupports(c, internAtom(c, "_NET_WM_STATE_ABOVE"));
}

std::optional<bool> windowIsIconic(unsigned long window)
{
    xcb_connection_t *c = connection();
    const xcb_atom_t wmState = c ? internAtom(c, "WM_STATE") : xcb_atom_t(XCB_ATOM_NONE);
    // Also reached without a connection, since wmState is then set to none.
    if (wmState == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window), wmState, wmState, 0, 2), nullptr);
    // Stays false when the window has no WM_STATE or no reply comes: on X11 that means not
    // minimised, not unknown.
    bool iconic = false;
    if (r) {
        constexpr uint32_t kIconicState = 3;
        iconic = xcb_get_property_value_length(r) >= int(sizeof(uint32_t))
            && *static_cast<const uint32_t *>(xcb_get_property_value(r)) == kIconicState;
        std::free(r);
    }
    return iconic;
}

} // namespace soramine::platform::x11
