#pragma once
// The viewer's input map: which command a key, the wheel or a double click
// runs in the viewer, and when the arrow and page keys scroll instead. The
// keys are the commands' rows' (viewerKeys); Esc, the wheel and the double
// click are the map's own. The
// viewer's own keys and the wheel are an addition of this program that can
// be switched off (chkViewerKeys); then only the scrolling keys act. A hot
// key bound to the same key is taken before the viewer sees it.
#include "core/commands/command_table.h"

#include <QKeyCombination>
#include <QList>
#include <Qt>

namespace soramine::core {

struct ViewerInputState {
    bool additions = true;      // chkViewerKeys
    bool horizontalBar = false; // the scroll bars shown now
    bool verticalBar = false;
    bool fullScreen = false;
};

struct ViewerInputAction {
    enum class Kind { None, Run, Scroll };
    Kind kind = Kind::None;
    commands::CommandId command = commands::CommandId::NextFile; // Run
    // Scroll: the bar, and the steps (lines, or pages of its large change).
    Qt::Orientation bar = Qt::Vertical;
    int lines = 0;
    int pages = 0;

    static ViewerInputAction run(commands::CommandId id) { return {Kind::Run, id}; }
    static ViewerInputAction scroll(Qt::Orientation bar, int lines, int pages)
    {
        return {Kind::Scroll, commands::CommandId::NextFile, bar, lines, pages};
    }
    friend bool operator==(const ViewerInputAction &, const ViewerInputAction &) = default;
};

// A key pressed over the viewer (Shift and the keypad do not count, other
// modifiers do: Ctrl+→ is not →).
ViewerInputAction viewerKeyAction(int key, Qt::KeyboardModifiers modifiers, const ViewerInputState &state);
// One notch of the wheel, up (positive) or down (negative).
ViewerInputAction viewerWheelAction(int notches, Qt::KeyboardModifiers modifiers, const ViewerInputState &state);
// A double click of the left button over the content.
ViewerInputAction viewerDoubleClickAction(const ViewerInputState &state);

// The keys the viewer runs a command by, the first one first (the pop-up
// menu shows it); empty for a command without a key of the viewer.
QList<QKeyCombination> viewerKeysOf(commands::CommandId id);

// How many lines a notch of Shift+wheel scrolls by.
inline constexpr int kWheelScrollLines = 40;

} // namespace soramine::core
