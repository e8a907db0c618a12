#pragma once
// What a pressed hot key does. The functions are reached through a port (the
// program runs them as its commands). A hot key that arrives while the
// program is inside another step (a message box, a menu or the progress
// dialog is open, the windows are disabled for a wait, or another hot key's
// function is still running) is dropped: it would otherwise start a step in
// the middle of one under way.
#include <QString>
#include <functional>

namespace soramine::input {

class HotKeyFunctions {
public:
    virtual ~HotKeyFunctions() = default;
    // Runs the function with this caption; false when there is none (or it
    // does nothing now).
    virtual bool runHotKeyFunction(const QString &caption) = 0;
};

class HotKeyDispatch {
public:
    // busy answers whether a step is under way (see above).
    HotKeyDispatch(HotKeyFunctions &functions, std::function<bool()> busy);
    // Returns whether the function ran.
    bool dispatch(const QString &key);
    int dropped() const { return m_dropped; }

private:
    HotKeyFunctions &m_functions;
    std::function<bool()> m_busy;
    bool m_running = false;
    int m_dropped = 0;
};

} // namespace soramine::input
