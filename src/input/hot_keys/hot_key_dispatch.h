#pragma once
// What a pressed hot key does. The functions are reached through a port (the
// program runs them as its commands). A hot key that arrives while the
// program is inside another step (a message box, a menu or the progress
// dialog is open, the windows are disabled for a wait, or another hot key's
// function is still running) is dropped: it would otherwise start a step in
// the middle of one under way.
#include "core/commands/command_table.h"

#include <functional>

namespace soramine::input {

class HotKeyFunctions {
public:
    virtual ~HotKeyFunctions() = default;
    // Runs the command bound to a hot key; false when it does nothing now.
    virtual bool runHotKeyFunction(core::commands::CommandId command) = 0;
};

class HotKeyDispatch {
public:
    // busy answers whether a step is under way (see above).
    HotKeyDispatch(HotKeyFunctions &functions, std::function<bool()> busy);
    // Returns whether the function ran.
    bool dispatch(core::commands::CommandId command);
    int dropped() const { return m_dropped; }

private:
    HotKeyFunctions &m_functions;
    std::function<bool()> m_busy;
    bool m_running = false;
    int m_dropped = 0;
};

} // namespace soramine::input
