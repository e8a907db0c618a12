#pragma once
// The kind of desktop session the program runs in. A Wayland session stays
// one when the program runs through XWayland: X11 key grabs then act only
// while an X11 window (one of the program's) has the focus, and without
// XWayland there are none at all.
#include <QString>
#include <QtGlobal>

namespace soramine::platform {

enum class SessionKind { X11, Wayland };

inline SessionKind currentSessionKind()
{
    // A program on the Wayland platform itself always has the display named.
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    return wayland ? SessionKind::Wayland : SessionKind::X11;
}

} // namespace soramine::platform
