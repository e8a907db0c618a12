#include "core/viewer_input.h"

#include <iterator>

namespace soramine::core {

namespace {

using commands::CommandId;
using Action = ViewerInputAction;

// The viewer's own keys; the first key of a command is the one its menu
// items show.
struct KeyRow {
    Qt::Key key;
    bool shift;
    CommandId command;
};
constexpr KeyRow kKeys[] = {
    {Qt::Key_Right, false, CommandId::NextFile},
    {Qt::Key_Space, false, CommandId::NextFile},
    {Qt::Key_PageDown, false, CommandId::NextFile},
    {Qt::Key_Left, false, CommandId::PreviousFile},
    {Qt::Key_Backspace, false, CommandId::PreviousFile},
    {Qt::Key_PageUp, false, CommandId::PreviousFile},
    {Qt::Key_Home, false, CommandId::FirstFile},
    {Qt::Key_End, false, CommandId::LastFile},
    {Qt::Key_P, false, CommandId::Pause},
    {Qt::Key_F11, false, CommandId::FullScreen},
    {Qt::Key_F, false, CommandId::FullScreen},
    {Qt::Key_Plus, false, CommandId::ZoomIn},
    {Qt::Key_Equal, false, CommandId::ZoomIn},
    {Qt::Key_Minus, false, CommandId::ZoomOut},
    {Qt::Key_0, false, CommandId::ZoomReset},
    {Qt::Key_R, false, CommandId::TurnRight},
    {Qt::Key_R, true, CommandId::TurnLeft},
};

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// The scrolling keys: each acts only while its bar is shown.
Action ScrollKey(int key, const ViewerInputState &s)
{
    switch (key) {
    case Qt::Key_Up: return s.verticalBar ? Action::scroll(Qt::Vertical, -1, 0) : Action{};
    case Qt::Key_Down: return s.verticalBar ? Action::scroll(Qt::Vertical, 1, 0) : Action{};
    case Qt::Key_Left: return s.horizontalBar ? Action::scroll(Qt::Horizontal, -1, 0) : Action{};
    case Qt::Key_Right: return s.horizontalBar ? Action::scroll(Qt::Horizontal, 1, 0) : Action{};
    case Qt::Key_PageUp: return s.verticalBar ? Action::scroll(Qt::Vertical, 0, -1) : Action{};
    case Qt::Key_PageDown: return s.verticalBar ? Action::scroll(Qt::Vertical, 0, 1) : Action{};
    default: return {};
    }
}

} // namespace

ViewerInputAction ViewerKeyAction(int key, Qt::KeyboardModifiers modifiers, const ViewerInputState &state)
{
    const Qt::KeyboardModifiers others = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!state.additions)
        return others ? Action{} : ScrollKey(key, state);
    if (others)
        return {};
    // While a scroll bar is shown the arrows scroll (or do nothing, for a
    // bar that is not shown), as they do without the additions.
    if (IsArrow(key) && (state.horizontalBar || state.verticalBar))
        return ScrollKey(key, state);
    if (key == Qt::Key_Escape)
        return state.fullScreen ? Action::run(CommandId::FullScreen) : Action{};
    const bool shift = modifiers & Qt::ShiftModifier;
    for (const KeyRow &row : kKeys) {
        if (row.key != key)
            continue;
        // Shift makes the sign keys on most layouts; only R tells it apart.
        if (key == Qt::Key_R && row.shift != shift)
            continue;
        return Action::run(row.command);
    }
    return {};
}

ViewerInputAction ViewerWheelAction(int notches, Qt::KeyboardModifiers modifiers, const ViewerInputState &state)
{
    if (!state.additions || notches == 0)
        return {};
    const int sign = notches > 0 ? 1 : -1;
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    if (m == Qt::ControlModifier)
        return Action::run(sign > 0 ? CommandId::ZoomIn : CommandId::ZoomOut);
    if (m == Qt::ShiftModifier) {
        // Up scrolls back; the vertical bar first, else the horizontal one.
        if (state.verticalBar)
            return Action::scroll(Qt::Vertical, -sign * kWheelScrollLines, 0);
        if (state.horizontalBar)
            return Action::scroll(Qt::Horizontal, -sign * kWheelScrollLines, 0);
        return {};
    }
    if (m != Qt::NoModifier)
        return {};
    return Action::run(sign > 0 ? CommandId::PreviousFile : CommandId::NextFile);
}

ViewerInputAction ViewerDoubleClickAction(const ViewerInputState &state)
{
    return state.additions ? Action::run(CommandId::FullScreen) : Action{};
}

QList<QKeyCombination> ViewerKeysOf(commands::CommandId id)
{
    QList<QKeyCombination> keys;
    for (const KeyRow &row : kKeys)
        if (row.command == id)
            keys.append(QKeyCombination(row.shift ? Qt::ShiftModifier : Qt::NoModifier, row.key));
    return keys;
}

} // namespace soramine::core
