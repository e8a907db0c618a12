#include "core/viewer_input.h"

#include <iterator>

namespace soramine::core {

namespace {

using commands::CommandId;
using Action = ViewerInputAction;

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// The scrolling keys: each acts only while its bar is shown.
Action scrollKey(int key, const ViewerInputState &s)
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

ViewerInputAction viewerKeyAction(int key, Qt::KeyboardModifiers modifiers, const ViewerInputState &state)
{
    const Qt::KeyboardModifiers others = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (!state.additions)
        return others ? Action{} : scrollKey(key, state);
    if (others)
        return {};
    // While a scroll bar is shown the arrows scroll (or do nothing, for a
    // bar that is not shown), as they do without the additions.
    if (isArrow(key) && (state.horizontalBar || state.verticalBar))
        return scrollKey(key, state);
    if (key == Qt::Key_Escape)
        return state.fullScreen ? Action::run(CommandId::FullScreen) : Action{};
    // The keys of the commands' rows. Shift makes the sign keys on most
    // layouts: it counts only where a row names it (Shift+R).
    const bool shift = modifiers & Qt::ShiftModifier;
    for (const bool exact : {true, false}) {
        for (const commands::CommandInfo &c : commands::commandTable()) {
            for (const QKeyCombination k : c.viewerKeys) {
                const bool rowShift = k.keyboardModifiers() & Qt::ShiftModifier;
                if (k.key() == key && (exact ? rowShift == shift : !rowShift))
                    return Action::run(c.id);
            }
        }
    }
    return {};
}

ViewerInputAction viewerWheelAction(int notches, Qt::KeyboardModifiers modifiers, const ViewerInputState &state)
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

ViewerInputAction viewerDoubleClickAction(const ViewerInputState &state)
{
    return state.additions ? Action::run(CommandId::FullScreen) : Action{};
}

QList<QKeyCombination> viewerKeysOf(commands::CommandId id)
{
    const std::span<const QKeyCombination> keys = commands::commandInfo(id).viewerKeys;
    return QList<QKeyCombination>(keys.begin(), keys.end());
}

} // namespace soramine::core
