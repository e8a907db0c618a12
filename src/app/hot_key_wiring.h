#pragma once
// Puts the hot keys together: the registry on the main window, the grabber
// (system-wide on X11, or the program's own windows when the user chose so),
// the page, and the dispatch of a pressed hot key to the program's commands.
#include "input/hot_keys/hot_key_dispatch.h"
#include "input/hot_keys/hot_key_names.h"

#include <QString>
#include <functional>
#include <memory>

namespace soramine {
namespace platform {
class KeyGrabber;
class NoKeyGrabber;
class Prompt;
} // namespace platform
} // namespace soramine
namespace soramine::platform::portal {
class PortalKeyGrabber;
}
namespace soramine::core {
class Engine;
}
namespace soramine::core::commands {
class CommandBus;
}
namespace soramine::settings {
class SettingsStore;
}
namespace soramine::input {
class HotKeyRegistry;
}
namespace soramine::ui {
class MainWindow;
class ViewerWindow;
class HotKeyPage;
class LocalHotKeys;
class SwitchableKeyGrabber;
} // namespace soramine::ui

namespace soramine::app {

// The 28 functions of the hot-key page run as the program's commands
// through the bus. "ジャンプ" (Jump) acts only while the viewer shows, a file
// function only with a file on show.
class HotKeyCommands : public input::HotKeyFunctions {
public:
    HotKeyCommands(core::Engine &engine, core::commands::CommandBus &commands, ui::ViewerWindow *viewer);
    bool runHotKeyFunction(core::commands::CommandId command) override;

private:
    core::Engine &m_engine;
    core::commands::CommandBus &m_commands;
    ui::ViewerWindow *m_viewer;
};

// Whether the program is inside a step that a hot key must not enter: a
// modal box or a menu is open, or the main window is disabled (the progress
// dialog, the waits for a movie player).
bool stepUnderWay(const ui::MainWindow &main);

class HotKeyWiring {
public:
    // systemWide is the platform's grabber; nullptr where there is none
    // (every system-wide registration then fails). portal, in a Wayland
    // session, is the desktop portal's: the first time system-wide keys are
    // wanted it is asked, in the background, to bind the functions, and when
    // it binds them it takes systemWide's place (and own-window keys are no
    // longer the default).
    HotKeyWiring(core::Engine &engine, core::commands::CommandBus &commands, ui::MainWindow &main,
                 ui::ViewerWindow &viewer, settings::SettingsStore &store, platform::Prompt &prompt,
                 std::unique_ptr<platform::KeyGrabber> systemWide,
                 std::unique_ptr<platform::portal::PortalKeyGrabber> portal = nullptr);
    ~HotKeyWiring();

    // The main window calls it while it loads: hooks the main window, fills the
    // page and registers the stored bindings.
    void prepare();
    // Releases every hot key (before the exit procedure).
    void release();

    input::HotKeyRegistry &registry() { return *m_registry; }
    HotKeyCommands &commands() { return *m_commands; }
    input::HotKeyDispatch &dispatch() { return *m_dispatch; }
    // Whether the desktop portal's keys are the system-wide ones.
    bool portalInForce() const { return m_portalInForce; }
    // Whether the desktop portal has been asked and has not answered yet.
    bool portalAsking() const { return m_portalAsking; }

private:
    void setLocal(bool local);
    void askPortal();
    void portalBound();

    ui::MainWindow &m_main;
    settings::SettingsStore &m_store;
    std::unique_ptr<platform::KeyGrabber> m_system;
    std::unique_ptr<platform::portal::PortalKeyGrabber> m_portal;
    bool m_portalAsked = false;
    bool m_portalAsking = false;
    bool m_portalInForce = false;
    std::unique_ptr<ui::LocalHotKeys> m_local;
    std::unique_ptr<ui::SwitchableKeyGrabber> m_grabber;
    input::HotKeyNameTable m_names;
    std::unique_ptr<input::HotKeyRegistry> m_registry;
    std::unique_ptr<HotKeyCommands> m_commands;
    std::unique_ptr<input::HotKeyDispatch> m_dispatch;
    std::unique_ptr<ui::HotKeyPage> m_page;
    quintptr m_target = 0;
    bool m_released = false;
};

} // namespace soramine::app
