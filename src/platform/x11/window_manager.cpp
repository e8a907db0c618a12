#include "window_manager.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace soramine::x11 {

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

} // namespace

bool WindowManagerKeepsAbove()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return false;
    if (platform != QLatin1String("xcb"))
        return true;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
    const xcb_atom_t above = Atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || supported == XCB_ATOM_NONE || above == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (r) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / int(sizeof(xcb_atom_t));
        found = std::find(atoms, atoms + n, above) != atoms + n;
        std::free(r);
    }
    return found;
}

std::optional<bool> WindowIsIconic(unsigned long window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    const xcb_atom_t wmState = c ? Atom(c, "WM_STATE") : xcb_atom_t(XCB_ATOM_NONE);
    if (wmState == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window), wmState, wmState, 0, 2), nullptr);
    bool iconic = false;
    if (r) {
        constexpr uint32_t kIconicState = 3;
        iconic = xcb_get_property_value_length(r) >= int(sizeof(uint32_t))
            && *static_cast<const uint32_t *>(xcb_get_property_value(r)) == kIconicState;
        std::free(r);
    }
    return iconic;
}

} // namespace soramine::x11
