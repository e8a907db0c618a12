#pragma once
// What end-to-end tests watch the program by, switched on by environment
// variables and doing nothing otherwise:
//   SORAMINE_STATE_LOG  a file that gets one line per change of the run state
//                       (flags, page, count, display kind, tray, tray picture);
//   SORAMINE_FOCUS_LOG  a file that gets the object name of every widget that
//                       takes the keyboard focus;
//   SORAMINE_MENU_LOG   a file that gets a line each time a menu (of a menu
//                       bar, a sub-menu, a pop-up or the tray menu) is shown
//                       ("show <name>") or hidden ("hide <name>"), named by
//                       its object name, else its title, else its parent's
//                       object name;
//   SORAMINE_LAYOUT_LOG a file that gets "resize WxH" for each resize of the
//                       viewer, "paint WxH" for each paint of its picture
//                       area and "main shown" (or "main shown minimised")
//                       when the main window is shown;
//   SORAMINE_LABEL_LOG  a file that gets "<object name><tab><text>" each
//                       time a named label comes into view.
namespace soramine::core {
class Engine;
}

namespace soramine::app {

void installTestHooks(core::Engine &engine);

} // namespace soramine::app
