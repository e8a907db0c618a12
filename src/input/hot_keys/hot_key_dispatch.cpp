/*
 * Lets one hot-key function run at a time and counts the presses it drops.
 */
#include "hot_key_dispatch.h"

namespace soramine::input {

HotKeyDispatch::HotKeyDispatch(HotKeyFunctions &functions, std::function<bool()> busy)
    : m_functions(functions), m_busy(std::move(busy))
{}

bool HotKeyDispatch::dispatch(core::commands::CommandId command)
{
    if (m_running || (m_busy && m_busy())) {
        ++m_dropped;
        return false;
    }
    // Set before the call, so a press arriving while the function runs is dropped. The catch
    // clears it too, or every later press would be dropped.
    m_running = true;
    bool ran = false;
    try {
        ran = m_functions.runHotKeyFunction(command);
    } catch (...) {
        m_running = false;
        throw;
    }
    m_running = false;
    return ran;
}

} // namespace soramine::input
