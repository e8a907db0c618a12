#pragma once
// What the window manager offers our windows, as far as the program has to
// know it.

#include <QMargins>
#include <optional>

class QWindow;

namespace soramine::platform::x11 {

// Whether the window manager can keep a window above the others. On X11 it
// says so in _NET_SUPPORTED (without a window manager nothing is kept above);
// Wayland gives a client no such request; other platforms keep the flag
// themselves.
bool windowManagerKeepsAbove();

// Whether the window manager holds the window minimised: on X11 its WM_STATE
// says IconicState (a manager that refuses to minimise never sets it).
// Nothing where the platform has no such word.
std::optional<bool> windowIsIconic(unsigned long window);

// The frame the window manager will give `window` (created, not yet
// mapped), asked for before it is shown (_NET_REQUEST_FRAME_EXTENTS), so
// that the window can be sized for it before its first paint. Waits at most
// `waitMs` for the answer; false where the window manager does not offer
// it (or without X11), when the caller keeps its guess.
bool askFrameExtents(QWindow *window, QMargins &margins, int waitMs = 100);

} // namespace soramine::platform::x11
