#pragma once
// Puts the file-list windows into the main window: the source list fills
// the first settings tab and its header is the one the window measures,
// Start builds the play list through them, the editor command opens the
// editor, and their dialogs stay on top while the main window does.
#include <memory>

namespace soramine {
namespace platform {
class Prompt;
class EventPump;
class Random;
class Clock;
} // namespace platform
} // namespace soramine
namespace soramine::core {
class Engine;
}
namespace soramine::settings {
class SettingsStore;
}
namespace soramine::ui {
class MainWindow;
class ListWindows;
} // namespace soramine::ui

namespace soramine::app {

// Without a store the windows remember their folders, masks and places for
// this session only.
std::unique_ptr<ui::ListWindows> wireListWindows(ui::MainWindow &main, core::Engine &engine, platform::Prompt &prompt,
                                                 platform::EventPump &events, platform::Random &random,
                                                 const platform::Clock &clock,
                                                 settings::SettingsStore *store = nullptr);

} // namespace soramine::app
