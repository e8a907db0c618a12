#pragma once
// The main window's layout as the View menu holds it: which bands are shown,
// whether the bottom edge stays put, whether the window stays on top. Stored
// as the "Main" layout keys.

namespace soramine::core {

struct LayoutFlags {
    bool showMoviebar = true;
    bool showPlayer = true;
    bool showSetting = true;
    bool fixBottom = false;
    bool alwaysOnTop = false;
    bool operator==(const LayoutFlags &) const = default;
};

} // namespace soramine::core
