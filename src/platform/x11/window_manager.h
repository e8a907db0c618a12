#pragma once
// What the window manager offers our windows, as far as the program has to
// know it.

namespace soramine::x11 {

// Whether the window manager can keep a window above the others. On X11 it
// says so in _NET_SUPPORTED (without a window manager nothing is kept above);
// Wayland gives a client no such request; other platforms keep the flag
// themselves.
bool WindowManagerKeepsAbove();

} // namespace soramine::x11
