#pragma once
// What end-to-end tests watch the program by, switched on by environment
// variables and doing nothing otherwise:
//   SORAMINE_STATE_LOG  a file that gets one line per change of the run state
//                       (flags, page, count, display kind, tray, tray picture);
//   SORAMINE_FOCUS_LOG  a file that gets the object name of every widget that
//                       takes the keyboard focus.
namespace soramine::core {
class Engine;
}

namespace soramine::app {

void InstallTestHooks(core::Engine &engine);

} // namespace soramine::app
