#include "hot_key_wiring.h"

#include "core/engine.h"
#include "input/hot_keys/hot_key_registry.h"
#include "platform/key_grabber.h"
#include "platform/message_hooks.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/local_hot_keys.h"
#include "ui/options/hot_key_page.h"
#include "ui/viewer/viewer_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>

namespace soramine::app {

QString HotKeyMenuCommand(const QString &caption)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("次の画像へ"), QStringLiteral("mnuOparation_Nextfile")},
        {QStringLiteral("前の画像へ"), QStringLiteral("mnuOparation_Previousfile")},
        {QStringLiteral("始めの画像へ"), QStringLiteral("mnuOparation_Firstfile")},
        {QStringLiteral("最後の画像へ"), QStringLiteral("mnuOparation_Lastfile")},
        {QStringLiteral("ポーズ"), QStringLiteral("mnuOparation_Pause")},
        {QStringLiteral("開始"), QStringLiteral("mnuOparation_Stop")},
        {QStringLiteral("早送り"), QStringLiteral("mnuOparation_Nonestop")},
        {QStringLiteral("逆送り"), QStringLiteral("mnuOparation_Reverse")},
        {QStringLiteral("隠す"), QStringLiteral("mnuOparation_Hide")},
        {QStringLiteral("ジャンプ"), QStringLiteral("mnuOparation_PageJump")},
        {QStringLiteral("動画の再生"), QStringLiteral("mnuMovie_Play")},
        {QStringLiteral("動画の一時停止"), QStringLiteral("mnuMovie_Pause")},
        {QStringLiteral("動画の早送り"), QStringLiteral("mnuMovie_FastForward")},
        {QStringLiteral("動画の巻き戻し"), QStringLiteral("mnuMovie_FastReverse")},
        {QStringLiteral("BGMの再生/一時停止"), QStringLiteral("mnuBGM_Play")},
        {QStringLiteral("BGMの停止"), QStringLiteral("mnuBGM_Stop")},
    };
    return table.value(caption);
}

HotKeyCommands::HotKeyCommands(core::Engine &engine, ui::MainWindow &main, ui::ViewerWindow *viewer)
    : m_engine(engine), m_main(main), m_viewer(viewer)
{}

bool HotKeyCommands::runHotKeyFunction(const QString &caption)
{
    if (caption == QStringLiteral("終了")) {
        m_engine.stopShow();
        return true;
    }
    if (caption == QStringLiteral("ソラミネの終了")) {
        m_main.close();
        return true;
    }
    if (caption.startsWith(QStringLiteral("機能"))) {
        const int n = caption.back().digitValue();
        const core::RunModel &m = m_engine.model();
        if (caption.size() != 3 || n < 0 || m.page < 1 || m.page > m.playList.count() || !m_fileFunction)
            return false;
        m_fileFunction(n, m.playList.path(m.page));
        return true;
    }
    // The jump dialog only over a visible viewer.
    if (caption == QStringLiteral("ジャンプ") && !(m_viewer && m_viewer->isVisible()))
        return false;
    const QString command = HotKeyMenuCommand(caption);
    if (command.isEmpty())
        return false;
    m_main.runCommand(command);
    return true;
}

bool StepUnderWay(const ui::MainWindow &main)
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget() || !main.isEnabled();
}

HotKeyWiring::HotKeyWiring(core::Engine &engine, ui::MainWindow &main, ui::ViewerWindow &viewer,
                           settings::SettingsStore &store, Prompt &prompt, std::unique_ptr<KeyGrabber> systemWide)
    : m_main(main), m_store(store), m_system(std::move(systemWide))
{
    if (!m_system)
        m_system = std::make_unique<NoKeyGrabber>();
    m_local = std::make_unique<ui::LocalHotKeys>();
    m_local->addWindow(&viewer);
    m_local->addWindow(&main);
    m_grabber = std::make_unique<ui::SwitchableKeyGrabber>(*m_system, *m_local);
    m_registry = std::make_unique<input::HotKeyRegistry>(*m_grabber, m_names);
    m_commands = std::make_unique<HotKeyCommands>(engine, main, &viewer);
    m_dispatch = std::make_unique<input::HotKeyDispatch>(*m_commands, [&main] { return StepUnderWay(main); });
    // The press is handled after the message that brought it: the function
    // may close the window whose message is being dispatched.
    QObject::connect(
        m_registry.get(), &input::HotKeyRegistry::hotKey, &main,
        [this](const QString &key) { m_dispatch->dispatch(key); }, Qt::QueuedConnection);
    m_page = std::make_unique<ui::HotKeyPage>(*main.optionPages(), engine.options(), store, prompt, *m_registry);
    m_page->setLocalModeChanged([this](bool local) { setLocal(local); });
    main.setHotKeyPagePreparation([this] { prepare(); });
    main.setBeforeExit([this] { release(); });
}

HotKeyWiring::~HotKeyWiring()
{
    m_main.setHotKeyPagePreparation(nullptr);
    m_main.setBeforeExit(nullptr);
    m_page.reset();
    m_registry.reset();
    if (m_target)
        SetWindowProcedure(m_target, nullptr);
}

void HotKeyWiring::prepare()
{
    // The main window's own procedure takes the messages nothing answers.
    m_target = m_main.winId();
    SetWindowProcedure(m_target, [](WindowId, quint32, MessageParam, MessageParam) -> MessageParam { return 0; });
    m_registry->setTarget(m_target);
    // The settings are read by now.
    m_grabber->setLocal(ui::StoredHotKeyLocal(m_store));
    m_page->InitHotKeyPage();
}

void HotKeyWiring::release()
{
    m_released = true;
    m_registry->unhook();
    m_registry->releaseAll();
}

void HotKeyWiring::setLocal(bool local)
{
    if (m_released || m_grabber->isLocal() == local)
        return;
    m_registry->releaseAll();
    m_grabber->setLocal(local);
    m_page->RegisterStoredHotKeys();
}

} // namespace soramine::app
