#pragma once
// Owns the program's long-lived parts and wires them together: the run
// model, the options model, the services, the engine and the two windows.
#include "core/call_hold.h"
#include "core/commands/command_bus.h"
#include "core/engine.h"
#include "core/run_state.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "app/start/main_form_state.h"
#include "settings/ini_settings_store.h"
#include "settings/options_model.h"
#include "settings/profiles.h"

#include <functional>
#include <memory>

namespace soramine::ui {
class MainWindow;
class ViewerWindow;
class ViewerMovies;
class MovieBar;
class BgmBand;
class BookmarkCommands;
class ListWindows;
class FunctionPage;
class QtFunctionPathDialogs;
class CopyProgressDialog;
} // namespace soramine::ui
namespace soramine::input {
class LocalFileOperations;
class FileFunctions;
} // namespace soramine::input
namespace soramine::plugins {
class ShippedPluginForm;
}
namespace soramine::media {
class MoviePlayback;
class RealPlayerRoute;
class MediaPlayerRoute;
} // namespace soramine::media

namespace soramine::app {

class HotKeyWiring;
class PluginParts;
class MainFormAdapter;
class StartHostAdapter;

class Application {
public:
    // The prompt is the one the program shows its boxes with.
    explicit Application(platform::Prompt &prompt);
    ~Application();

    // Loads the main window, then the viewer, then shows the main window.
    void load();
    // The program's start: load, then the command line. When the run it
    // starts minimises the main window, the window is shown minimised
    // straight away, never first in its normal state; a box that comes on
    // the way has it shown first, as does a start that runs nothing.
    // `loaded` is called between the two.
    void start(const QString &commandLine, const std::function<void()> &loaded = {});
    // Acts on the command line (after load).
    void actOnCommandLine(const QString &commandLine);
    // A later start's message (SingleInstance): its command line is acted on
    // as this program's own (a run under way is stopped first, an open
    // bookmark offered for saving); an empty one brings the main window to
    // the front. While a plug-in call waits or a box or dialog is open, it
    // waits for them.
    void actOnHandOver(const QByteArray &message);
    // Ends the program as closing the main window does (for SIGTERM and its
    // kin): open menus and modal boxes are closed first (a box gets its
    // cancel answer), then the main window, which runs the exit procedure.
    // Asked while a plug-in call waits, it ends the program once the call
    // has returned.
    void quitOnSignal();
    // The exit procedure has run.
    bool isExiting() const { return m_model.exiting; }
    // The process ends without the exit procedure having run (the display
    // went away, and the platform ends the program at once): the data the
    // procedure stores is written now, with nothing shown or asked.
    void quitWithoutDisplay();

    core::Engine &engine() { return *m_engine; }
    settings::SettingsStore &store() { return *m_store; }
    settings::Profiles &profiles() { return *m_profiles; }
    ui::MainWindow &mainWindow() { return *m_main; }
    // The command bus every command runs through; the windows get it.
    core::commands::CommandBus &commands() { return m_commands; }
    ui::ViewerWindow &viewer() { return *m_viewer; }
    media::MoviePlayback &moviePlayback() { return *m_playback; }
    ui::BgmBand &bgmBand() { return *m_bgmBand; }
    input::FileFunctions &fileFunctions() { return *m_fileFunctions; }
    HotKeyWiring &hotKeys() { return *m_hotKeys; }
    PluginParts &pluginParts() { return *m_plugins; }
    // Held while a plug-in call waits long: the run, the commands and the
    // exit wait for it to return.
    core::CallHold &callHold() { return m_hold; }
    platform::Random &random() { return m_random; }
    const platform::Clock &clock() const { return m_clock; }

private:
    // One wiring step per feature, in the order the constructor runs them.
    void wireCore();
    void wireViewerPage();
    void wireMovies();
    void wireMusic();
    void wireRoutes();
    void wireBookmarks();
    void wireFileFunctions();
    void wireHotKeys();
    void wireWindows();

    // Every box goes through this one: it can show the main window first.
    class MainFirstPrompt : public platform::Prompt {
    public:
        explicit MainFirstPrompt(platform::Prompt &outer) : m_outer(outer) {}
        platform::PromptAnswer show(const platform::PromptBox &box) override;
        QString input(const platform::InputRequest &request) override;
        std::function<void()> beforeBox;

    private:
        platform::Prompt &m_outer;
    };
    void showDeferredMainWindow();

    MainFirstPrompt m_prompt;
    bool m_mainDeferred = false;
    platform::SystemClock m_clock;
    platform::StdRandom m_random;
    platform::QtEventPump m_events;
    core::CallHold m_hold;
    // Made here; the engine writes the run model, the movie playback the
    // movie state, everything else reads them.
    core::RunModel m_model;
    core::MovieState m_movieState;
    settings::OptionsModel m_options;
    std::unique_ptr<settings::IniSettingsStore> m_store;
    std::unique_ptr<plugins::ShippedPluginForm> m_pluginForm; // how the profiles keep the plug-in list
    std::unique_ptr<settings::Profiles> m_profiles;
    std::unique_ptr<ViewerStatePort> m_viewerState;
    std::unique_ptr<core::Engine> m_engine;
    // Outlives every part that sets a handler on it.
    core::commands::CommandBus m_commands;
    std::unique_ptr<ui::ViewerWindow> m_viewer;
    std::unique_ptr<ui::MainWindow> m_main;
    // The main window as the start-up, the exit and the start routine reach it.
    std::unique_ptr<MainFormAdapter> m_mainForm;
    std::unique_ptr<StartHostAdapter> m_startHost;
    std::unique_ptr<ui::ListWindows> m_lists;
    std::unique_ptr<ui::ViewerMovies> m_viewerMovies;
    std::unique_ptr<media::MoviePlayback> m_playback;
    std::unique_ptr<media::RealPlayerRoute> m_realPlayerRoute;
    std::unique_ptr<media::MediaPlayerRoute> m_mediaPlayerRoute;
    ui::MovieBar *m_movieBar = nullptr; // owned by the main window
    ui::BgmBand *m_bgmBand = nullptr;   // in the main window's player band
    // Bookmarks and jump (their dialog folders and history are in the store).
    std::unique_ptr<ui::BookmarkCommands> m_bookmarks;
    // File functions: their page, and what they do on the file on show.
    std::unique_ptr<ui::CopyProgressDialog> m_copyProgress;
    std::unique_ptr<input::LocalFileOperations> m_fileOperations;
    std::unique_ptr<input::FileFunctions> m_fileFunctions;
    std::unique_ptr<ui::QtFunctionPathDialogs> m_functionDialogs;
    std::unique_ptr<ui::FunctionPage> m_functionPage;
    // Hot keys (registered while the main window loads, released before the exit).
    std::unique_ptr<HotKeyWiring> m_hotKeys;
    // Picture plug-ins (created at their step of the start-up, when the kit is there).
    std::unique_ptr<PluginParts> m_plugins;
    core::DisplayRoutes m_routes;
};

} // namespace soramine::app
