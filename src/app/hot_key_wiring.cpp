#include "hot_key_wiring.h"

#include "core/commands/command_bus.h"
#include "core/engine.h"
#include "input/hot_keys/hot_key_registry.h"
#include "input/hot_keys/hot_key_settings.h"
#include "platform/key_grabber.h"
#include "platform/message_hooks.h"
#include "platform/portal/portal_key_grabber.h"
#include "settings/option_keys.h"
#include "settings/settings_store.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/local_hot_keys.h"
#include "ui/options/hot_key_page.h"
#include "ui/viewer/viewer_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>

namespace soramine::app {

HotKeyCommands::HotKeyCommands(core::Engine &engine, core::commands::CommandBus &commands, ui::ViewerWindow *viewer)
    : m_engine(engine), m_commands(commands), m_viewer(viewer)
{}

bool HotKeyCommands::runHotKeyFunction(core::commands::CommandId command)
{
    using core::commands::CommandId;
    // The jump dialog only over a visible viewer.
    if (command == CommandId::Jump && !(m_viewer && m_viewer->isVisible()))
        return false;
    // A file function needs a file on show.
    if (core::commands::fileFunctionNumber(command)) {
        const core::RunModel &m = m_engine.model();
        if (m.page < 1 || m.page > m.playList.count())
            return false;
    }
    return m_commands.run(command);
}

bool stepUnderWay(const ui::MainWindow &main)
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget() || !main.isEnabled();
}

HotKeyWiring::HotKeyWiring(core::Engine &engine, core::commands::CommandBus &commands, ui::MainWindow &main,
                           ui::ViewerWindow &viewer, settings::SettingsStore &store, platform::Prompt &prompt,
                           std::unique_ptr<platform::KeyGrabber> systemWide,
                           std::unique_ptr<platform::portal::PortalKeyGrabber> portal)
    : m_main(main), m_store(store), m_system(std::move(systemWide)), m_portal(std::move(portal))
{
    const bool systemWideGrabs = m_system != nullptr;
    if (!m_system)
        m_system = std::make_unique<platform::NoKeyGrabber>();
    m_local = std::make_unique<ui::LocalHotKeys>();
    m_local->addWindow(&viewer);
    m_local->addWindow(&main);
    m_grabber = std::make_unique<ui::SwitchableKeyGrabber>(*m_system, *m_local);
    m_registry = std::make_unique<input::HotKeyRegistry>(*m_grabber, m_names);
    m_commands = std::make_unique<HotKeyCommands>(engine, commands, &viewer);
    m_dispatch = std::make_unique<input::HotKeyDispatch>(*m_commands, [&main] { return stepUnderWay(main); });
    // The press is handled after the message that brought it: the function
    // may close the window whose message is being dispatched.
    QObject::connect(
        m_registry.get(), &input::HotKeyRegistry::hotKey, &main,
        [this](core::commands::CommandId command) { m_dispatch->dispatch(command); }, Qt::QueuedConnection);
    m_page = std::make_unique<ui::HotKeyPage>(*main.optionPages(), engine.options(), store, prompt, *m_registry);
    m_page->setSystemWideGrabs(systemWideGrabs);
    m_page->setLocalModeChanged([this](bool local) { setLocal(local); });
    main.setBeforeExit([this] { release(); });
    if (m_portal) {
        // Each hot-key function is a shortcut of the desktop's, its id the
        // command's number, its description the function's caption.
        const auto shortcutId = [](core::commands::CommandId c) { return QString::number(static_cast<int>(c)); };
        m_portal->setShortcuts(
            [this, shortcutId] {
                QList<platform::portal::PortalShortcut> offers;
                for (core::commands::CommandId f : core::commands::hotKeyFunctions()) {
                    const input::HotKeyBinding b = input::storedHotKey(m_store, f);
                    offers.append({shortcutId(f), core::commands::hotKeyCaption(f), b.modifiers, b.virtualKey});
                }
                return offers;
            },
            [this, shortcutId](int id) {
                const std::optional<core::commands::CommandId> c = m_names.command(id);
                return c ? shortcutId(*c) : QString();
            });
    }
}

HotKeyWiring::~HotKeyWiring()
{
    m_main.setBeforeExit(nullptr);
    m_page.reset();
    m_registry.reset();
    if (m_target)
        platform::setWindowProcedure(m_target, nullptr);
}

void HotKeyWiring::prepare()
{
    // The main window's own procedure takes the messages nothing answers.
    m_target = m_main.winId();
    platform::setWindowProcedure(m_target,
                                 [](platform::WindowId, quint32, platform::MessageParam,
                                    platform::MessageParam) -> platform::MessageParam { return 0; });
    m_registry->setTarget(m_target);
    // The settings are read by now. The portal is asked unless the user chose
    // the program's own windows.
    if (!settings::parseStoredBoolean(m_store.read(settings::key::MainHotKeyLocal)).value_or(false))
        askPortal();
    m_grabber->setLocal(ui::storedHotKeyLocal(m_store, platform::currentSessionKind(), m_portalInForce));
    m_page->initHotKeyPage();
}

void HotKeyWiring::release()
{
    m_released = true;
    // An answer of the portal's that comes now is dropped.
    if (m_portal)
        m_portal->abandon();
    m_registry->unhook();
    m_registry->releaseAll();
}

void HotKeyWiring::setLocal(bool local)
{
    if (m_released || m_grabber->isLocal() == local)
        return;
    m_registry->releaseAll();
    if (!local)
        askPortal();
    m_grabber->setLocal(local);
    m_page->registerStoredHotKeys();
}

// The portal is asked in the background: the start goes on with the keys
// as without it (the program's own windows in a Wayland session), and the
// portal's take over when it binds the functions. An answer that binds
// nothing, or none, changes nothing.
void HotKeyWiring::askPortal()
{
    if (!m_portal || m_portalAsked)
        return;
    m_portalAsked = true;
    m_portalAsking = true;
    m_portal->bindOffersLater([this](bool bound) {
        m_portalAsking = false;
        if (bound && !m_released)
            portalBound();
    });
}

void HotKeyWiring::portalBound()
{
    m_portalInForce = true;
    m_registry->releaseAll();
    m_grabber->setSystemWide(*m_portal);
    m_page->setPortal(m_portal.get());
    // With the portal's keys, own-window keys are no longer the default.
    const bool local = ui::storedHotKeyLocal(m_store, platform::currentSessionKind(), true);
    m_grabber->setLocal(local);
    if (QCheckBox *box = m_page->localBox()) {
        const QSignalBlocker block(box);
        box->setChecked(local);
    }
    m_page->registerStoredHotKeys();
    // The user chose the program's own windows meanwhile: the desktop keeps
    // its keys until they are wanted.
    if (local)
        m_portal->endIdleSession();
}

} // namespace soramine::app
