#include "application.h"

#include "app/start/command_line.h"
#include "core/commands/command_bus.h"
#include "app/hot_key_wiring.h"
#include "app/list_windows_wiring.h"
#include "app/test_hooks.h"
#include "platform/portal/portal_key_grabber.h"
#include "platform/session_kind.h"
#include "platform/x11/x11_key_grabber.h"

#include "media/bgm_player.h"
#include "media/media_player.h"
#include "media/real_player.h"
#include "media/video_renderer.h"
#include "media/movie_playback.h"
#include "media/movie_routes.h"
#include "media/mpv_session.h"
#include "app/file_functions_wiring.h"
#include "app/main_window_adapters.h"
#include "app/plugin_parts.h"
#include "plugins/manager/plugin_list_form.h"
#include "app/start/main_form_state.h"
#include "input/file_functions/file_functions.h"
#include "input/file_functions/file_operations.h"
#include "platform/config_location.h"
#include "platform/own_environment.h"
#include "platform/units.h"
#include "app/start/start_routine.h"
#include "ui/dialogs/copy_progress_dialog.h"
#include "ui/mainwindow/bgm_band.h"
#include "ui/mainwindow/bookmark_commands.h"
#include "ui/lists/list_windows.h"
#include "ui/mainwindow/main_window.h"
#include "ui/picture/animation_route.h"
#include "ui/picture/picture_route.h"
#include "ui/mainwindow/movie_bar.h"
#include "ui/options/function_page.h"
#include "ui/options/option_pages.h"
#include "ui/viewer/viewer_movies.h"
#include "ui/viewer/full_screen_mode.h"
#include "ui/viewer/viewer_input_map.h"
#include "ui/viewer/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace soramine::app {

namespace {
// The viewer's state as the exit stores it.
class ViewerState : public ViewerStatePort {
public:
    explicit ViewerState(ui::ViewerWindow &viewer) : m_viewer(viewer) {}
    bool isNormalState() const override
    {
        // In full screen the place kept is the window's, where it goes back to.
        if (m_viewer.fullScreen().isOn())
            return !(m_viewer.windowState() & Qt::WindowMinimized);
        return !(m_viewer.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    }
    bool isFullScreen() const override { return m_viewer.fullScreen().isOn(); }
    QRectF geometryTwips() const override
    {
        // The whole window, frame included, as the viewer is placed when it loads.
        const QRect g = m_viewer.placement();
        return QRectF(platform::pixelsToTwips(g.x()), platform::pixelsToTwips(g.y()),
                      platform::pixelsToTwips(g.width()), platform::pixelsToTwips(g.height()));
    }

private:
    ui::ViewerWindow &m_viewer;
};
} // namespace

Application::Application(platform::Prompt &prompt) : m_prompt(prompt)
{
    wireCore();
    wireViewerPage();
    wireMovies();
    wireMusic();
    wireRoutes();
    wireBookmarks();
    wireFileFunctions();
    wireHotKeys();
    wireWindows();
    installTestHooks(*m_engine);
    // Without the movie module (or libmpv) movies and music cannot play;
    // pictures go on. The user is told once, when the first one is asked for.
    media::MpvSession::setUnavailableHandler(
        [this](const QString &text) { m_prompt.message(text, platform::PromptIcon::Exclamation); });
}

// The settings, the profiles, the engine, the two windows and the file lists.
void Application::wireCore()
{
    m_store = std::make_unique<settings::IniSettingsStore>(platform::settingsFilePath());
    m_profiles = std::make_unique<settings::Profiles>(*m_store, m_options, m_prompt,
                                                      [this] { return m_model.has(core::Running); });
    // The shipped plug-ins are stored by name and are the list of a profile
    // that has none of its own.
    m_pluginForm = std::make_unique<plugins::ShippedPluginForm>(plugins::ShippedPluginForm::ownPluginFolder());
    m_profiles->setPluginListForm(m_pluginForm.get());
    core::EngineServices services{&m_options, &m_prompt, &m_clock, &m_random, &m_events, &m_hold};
    m_engine = std::make_unique<core::Engine>(m_model, services);
    m_viewer = std::make_unique<ui::ViewerWindow>(*m_engine, m_options);
    m_main = std::make_unique<ui::MainWindow>(*m_engine, m_prompt, m_commands);
    // A command that comes while a plug-in call waits (from the tray, a hot
    // key or a timer; what the user clicks waits in the queue) runs after it.
    m_commands.setGate([this](core::commands::CommandId id) {
        if (!m_hold.isHeld())
            return false;
        m_hold.runOrDefer([this, id] { m_commands.run(id); });
        return true;
    });
    m_viewerState = std::make_unique<ViewerState>(*m_viewer);
    m_main->setProfiles(m_profiles.get());
    m_mainForm = std::make_unique<MainFormAdapter>(
        *m_main, MainFormServices{m_engine.get(), m_store.get(), m_profiles.get(), m_viewerState.get(), &m_prompt});
    m_lists = wireListWindows(*m_main, *m_engine, m_prompt, m_events, m_random, m_clock, m_store.get());
    m_profiles->setSourceList(m_lists.get());
    // After a profile loads, the viewer's title bar follows its option even
    // when the value did not change (the status bar follows the option itself).
    // The file-function frame shows the stored function again (the profile
    // also carries the frame's controls, which would show a stale one).
    m_profiles->setViewerBars([this](bool titlebar, bool) {
        m_viewer->showViewerTitlebar(titlebar);
        if (m_functionPage)
            m_functionPage->showFunction();
    });
}

void Application::wireViewerPage()
{
    // The viewer-size page's "現在位置" and "..." buttons take the viewer's
    // place and outer size (frame included), as the fixed place and the
    // size limits use them.
    m_main->optionPages()->setViewerGeometry([this] {
        const QSize frame = m_viewer->frameExtent();
        return QRectF(platform::pixelsToTwips(m_viewer->x()), platform::pixelsToTwips(m_viewer->y()),
                      platform::pixelsToTwips(m_viewer->width() + frame.width()),
                      platform::pixelsToTwips(m_viewer->height() + frame.height()));
    });
}

// Movies in the viewer, their players' dialogs, their bar on the main window
// and their display routes.
void Application::wireMovies()
{
    m_viewerMovies = std::make_unique<ui::ViewerMovies>(*m_viewer, m_options);
    m_viewerMovies->mpView()->setSettingsStore(m_store.get());
    m_viewerMovies->raView()->setSettingsStore(m_store.get());
    // The movie page's buttons open the players' own dialogs.
    const auto onButton = [this](QPushButton *button, auto handler) {
        if (button)
            QObject::connect(button, &QPushButton::clicked, m_main.get(), handler);
    };
    const ui::OptionPages &pages = *m_main->optionPages();
    media::MediaPlayer *mpView = m_viewerMovies->mpView();
    media::RealPlayer *raView = m_viewerMovies->raView();
    QWidget *owner = m_main.get();
    onButton(pages.mediaPlayerOptionButton(), [mpView, owner] { mpView->showOptionsDialog(2, owner); });
    onButton(pages.mediaPlayerVersionButton(), [mpView, owner] { mpView->showAboutBox(owner); });
    onButton(pages.realPlayerOptionButton(), [raView, owner] { raView->showPreferences(owner); });
    onButton(pages.realPlayerVersionButton(), [raView, owner] { raView->showAboutBox(owner); });
    m_playback = std::make_unique<media::MoviePlayback>(m_movieState, m_model, m_options, *m_viewerMovies->mpView(),
                                                        *m_viewerMovies->raView(), m_clock, m_events);
    m_playback->setWindows({m_main.get(), m_viewer.get()});
    m_playback->setCaptionSink([this](const QString &text) { m_viewer->setCaption(text); });
    m_viewer->setMovies(m_playback.get());
    m_movieBar = new ui::MovieBar(*m_main, *m_playback);
    m_realPlayerRoute = std::make_unique<media::RealPlayerRoute>(m_options, *m_playback, m_clock, m_events);
    m_mediaPlayerRoute = std::make_unique<media::MediaPlayerRoute>(*m_playback);
}

// The music in the main window's player band, with its commands.
void Application::wireMusic()
{
    auto *band = new QHBoxLayout(m_main->playerBand());
    band->setContentsMargins(0, 0, 0, 0);
    m_bgmBand = new ui::BgmBand(m_options, m_main->playerBand());
    band->addWidget(m_bgmBand);
    m_bgmBand->attachPage(m_main->optionPages(), m_store.get());
    media::BgmController &bgm = m_bgmBand->controller();
    using core::commands::CommandId;
    m_commands.setHandler(CommandId::BgmPlay, m_bgmBand, [&bgm] { bgm.playOrPause(); });
    m_commands.setHandler(CommandId::BgmStop, m_bgmBand, [&bgm] { bgm.stop(); });
    m_commands.setHandler(CommandId::BgmBack, m_bgmBand, [&bgm] { bgm.back(); });
    m_commands.setHandler(CommandId::BgmForward, m_bgmBand, [&bgm] { bgm.forward(); });
}

// The display routes, the engine's ports, and the plug-in route once its manager exists.
void Application::wireRoutes()
{
    m_engine->setMovies(m_playback.get());
    QObject::connect(m_playback.get(), &media::MoviePlayback::playingChanged, m_engine.get(),
                     [this] { m_engine->movieStateChanged(); });
    m_engine->setBgm(&m_bgmBand->controller());

    m_routes.animation = m_viewer->animationRoute();
    m_routes.picture = m_viewer->pictureRoute();
    m_routes.realPlayer = m_realPlayerRoute.get();
    m_routes.mediaPlayer = m_mediaPlayerRoute.get();
    m_engine->setRoutes(m_routes);
    // The plug-in route goes first in the chain once the manager exists.
    m_plugins = std::make_unique<PluginParts>(
        PluginContext{m_main.get(), m_viewer.get(), m_profiles.get(), &m_options, m_store.get(), &m_prompt, &m_hold});
    m_mainForm->setPluginManagerFactory([this] {
        if (m_plugins->create()) {
            m_routes.plugin = m_plugins->route();
            m_engine->setRoutes(m_routes);
        }
    });
    m_engine->setViewer(m_viewer.get());
    m_engine->setMainWindow(m_main.get());
}

void Application::wireBookmarks()
{
    m_bookmarks = std::make_unique<ui::BookmarkCommands>(*m_engine, m_prompt, *m_store, *m_main, m_viewer.get());
    m_bookmarks->registerCommands();
    // A bookmark named on the command line is read and resumed.
    m_startHost = std::make_unique<StartHostAdapter>(
        *m_main, [this](const QString &path) { return m_bookmarks->bookmarks().readBookmark(path); });
    // Building a new play list first offers to save the open bookmark.
    m_lists->setBeforeBuild([this] { m_bookmarks->confirmSaveBookmarkBeforeBuild(); });
}

// File functions: the page edits them, FileFunction0 … 9 run them on the file on show.
void Application::wireFileFunctions()
{
    m_copyProgress = std::make_unique<ui::CopyProgressDialog>(m_main.get());
    m_fileOperations = std::make_unique<input::LocalFileOperations>(m_prompt, m_copyProgress.get());
    m_fileOperations->setOwnEnvironment(platform::ownEnvironmentVariables());
    m_fileFunctions = std::make_unique<input::FileFunctions>(*m_store, *m_fileOperations, m_prompt);
    m_functionDialogs = std::make_unique<ui::QtFunctionPathDialogs>(m_main.get());
    m_functionPage =
        std::make_unique<ui::FunctionPage>(*m_main->optionPages(), m_options, *m_store, m_prompt, *m_functionDialogs);
    setFileFunctionCommands(m_commands, *m_fileFunctions, m_model);
}

void Application::wireHotKeys()
{
    // System-wide hot keys where the platform has key grabs (X11), else none;
    // in a Wayland session the desktop portal's, when it binds them.
    std::unique_ptr<platform::portal::PortalKeyGrabber> portal;
    if (platform::currentSessionKind() == platform::SessionKind::Wayland)
        portal = platform::portal::PortalKeyGrabber::create();
    m_hotKeys = std::make_unique<HotKeyWiring>(*m_engine, m_commands, *m_main, *m_viewer, *m_store, m_prompt,
                                               platform::x11::X11KeyGrabber::create(), std::move(portal));
    // The start-up prepares the hot-key page after the layout.
    m_mainForm->setHotKeyPagePreparation([this] { m_hotKeys->prepare(); });
}

// How the two windows ask each other, and the end of the program.
void Application::wireWindows()
{
    m_viewer->setPopupMenu(m_main->popupMenu());
    m_viewer->input().bind(m_main->commands());
    m_main->setPopupFunctions([this] { return popupFunctionTexts(*m_store); });
    QObject::connect(&m_viewer->fullScreen(), &ui::FullScreenMode::changed, m_main.get(), [this](bool on) {
        if (QAction *a = m_main->action(core::commands::CommandId::FullScreen, ui::MenuKind::Popup))
            a->setChecked(on);
    });
    QObject::connect(m_viewer.get(), &ui::ViewerWindow::mainTopmostRequested, m_main.get(), [this] {
        if (QAction *a = m_main->action(core::commands::CommandId::MainOnTop); a && a->isChecked())
            m_main->applyMainTopmost();
    });
    QObject::connect(m_main.get(), &ui::MainWindow::viewerTopmostRequested, m_viewer.get(),
                     [this] { m_viewer->applyViewerTopmost(); });
    QObject::connect(m_viewer.get(), &ui::ViewerWindow::topmostRefused, m_main.get(),
                     [this] { m_main->sayTopmostRefused(); });
    QObject::connect(m_viewer.get(), &ui::ViewerWindow::mainFocusRequested, m_main.get(), [this] {
        if (m_main->isVisible() && !(m_main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
            m_main->activateWindow();
    });

    // The first step of the exit, before the settings are written.
    QObject::connect(m_main.get(), &ui::MainWindow::confirmSaveBookmarkOnExit, m_main.get(),
                     [this] { m_bookmarks->confirmSaveBookmarkOnExit(); });
    QObject::connect(m_main.get(), &ui::MainWindow::quitRequested, qApp, [this] {
        m_viewer->close();
        QCoreApplication::quit();
    });
}

Application::~Application()
{
    media::MpvSession::setUnavailableHandler(nullptr);
    m_functionPage.reset();
    m_routes.plugin = nullptr;
    m_engine->setRoutes(m_routes);
    m_mainForm->setHotKeyPagePreparation(nullptr);
    m_hotKeys.reset();
    m_startHost.reset();
    m_bookmarks.reset();
    m_profiles->setSourceList(nullptr);
    m_lists.reset();
    m_engine->setViewer(nullptr);
    m_engine->setMainWindow(nullptr);
    m_engine->setMovies(nullptr);
    m_engine->setBgm(nullptr);
    m_viewer->setMovies(nullptr);
    m_playback->setControls(nullptr);
}

void Application::load()
{
    settings::warnIfSettingsDamaged(m_store->load(), m_store->path(), m_prompt);
    // The viewer's players draw with the renderer chosen in their options
    // dialog; they hold no file yet, so it can still change.
    const media::VideoRenderer renderer = media::loadVideoRenderer(*m_store);
    media::setPreferredVideoRenderer(renderer);
    for (media::PlayerComponent *player : {static_cast<media::PlayerComponent *>(m_viewerMovies->mpView()),
                                           static_cast<media::PlayerComponent *>(m_viewerMovies->raView())}) {
        player->setRenderer(renderer);
        player->loadSettings();
    }
    m_main->load();
    m_functionPage->initFunctionPage();
    const QRectF viewer = readViewerGeometry(*m_store);
    m_viewer->load(viewer.left(), viewer.top(), viewer.width(), viewer.height());
    m_viewer->fullScreen().setOn(readViewerFullScreen(*m_store));
    if (!m_mainDeferred)
        m_main->show();
}

platform::PromptAnswer Application::MainFirstPrompt::show(const platform::PromptBox &box)
{
    if (beforeBox)
        beforeBox();
    return m_outer.show(box);
}

QString Application::MainFirstPrompt::input(const platform::InputRequest &request)
{
    if (beforeBox)
        beforeBox();
    return m_outer.input(request);
}

void Application::start(const QString &commandLine, const std::function<void()> &loaded)
{
    // Shown normally first and minimised when the run starts, the main
    // window would flash up before the viewer.
    m_mainDeferred = !commandLine.isEmpty();
    load();
    if (loaded)
        loaded();
    if (m_mainDeferred && !m_engine->options().isChecked(opt::chkMinWhenStart))
        showDeferredMainWindow();
    m_prompt.beforeBox = [this] { showDeferredMainWindow(); };
    actOnCommandLine(commandLine);
    m_prompt.beforeBox = {};
    if (m_model.exiting)
        return;
    // Minimised (or in the tray) by the run: it has been shown as it should.
    if (m_main->isVisible() || m_model.inTray) {
        m_mainDeferred = false;
        return;
    }
    showDeferredMainWindow();
    if (m_viewer->isVisible()) {
        m_viewer->raise(); // the run had left it minimised otherwise
        m_viewer->activateWindow();
    }
}

void Application::showDeferredMainWindow()
{
    if (!m_mainDeferred)
        return;
    m_mainDeferred = false;
    if (!m_main->isVisible() && !m_model.inTray)
        m_main->show();
}

void Application::quitOnSignal()
{
    if (m_model.exiting)
        return;
    if (m_hold.isHeld()) {
        m_hold.runOrDefer([this] { quitOnSignal(); });
        return;
    }
    QWidget *blocking = QApplication::activePopupWidget();
    if (!blocking)
        blocking = QApplication::activeModalWidget();
    if (blocking) {
        // Its event loop ends once this returns; then the next one, if any.
        blocking->close();
        QTimer::singleShot(50, m_main.get(), [this] { quitOnSignal(); });
        return;
    }
    m_main->close();
}

void Application::quitWithoutDisplay()
{
    if (m_model.exiting)
        return;
    m_mainForm->quitWithoutDisplay();
}

void Application::actOnCommandLine(const QString &commandLine)
{
    StartContext context{m_engine.get(), m_main.get(), m_startHost.get(), &m_prompt, &m_random, &m_clock};
    app::actOnCommandLine(commandLine, context);
}

// How often a hand-over that waits for a box or dialog looks again.
static constexpr int kHandOverRetryMs = 250;

void Application::actOnHandOver(const QByteArray &message)
{
    if (m_model.exiting)
        return;
    if (m_hold.isHeld()) {
        m_hold.runOrDefer([this, message] { actOnHandOver(message); });
        return;
    }
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        // Acted on once the box, dialog or menu is closed.
        QTimer::singleShot(kHandOverRetryMs, m_main.get(), [this, message] { actOnHandOver(message); });
        return;
    }
    QString folder, commandLine;
    if (!readHandOverMessage(message, &folder, &commandLine))
        return;
    if (commandLine.isEmpty()) {
        commands().run(core::commands::CommandId::ShowSettingsWindow);
        return;
    }
    // As for any new start: the open bookmark is offered for saving, then
    // the run under way ends.
    m_bookmarks->confirmSaveBookmarkBeforeBuild();
    m_engine->setBookmarkFile(QString());
    if (m_model.has(core::Running))
        m_engine->stopShow();
    StartContext context{m_engine.get(), m_main.get(), m_startHost.get(), &m_prompt, &m_random, &m_clock};
    app::actOnArgument(handedArgument(commandLine, folder), context);
}

} // namespace soramine::app
