// The main window's menus, toolbar, pop-up and tray menus, and how they
// follow the run state.
#include "core/engine.h"
#include "core/viewer_input.h"
#include "ui/mainwindow/help_texts.h"
#include "ui/mainwindow/icons.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "platform/prompt.h"
#include "settings/options_model.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>
#include <QWhatsThis>

namespace soramine::ui {

using core::commands::CommandId;
namespace commands = core::commands;

namespace {
// The View items that carry a check mark.
constexpr CommandId kViewChecks[] = {CommandId::ViewMovieBar, CommandId::ViewPlayer, CommandId::ViewSettings,
                                     CommandId::FixBottom, CommandId::MainOnTop};

// Holds a combo box still while its "locked" property is set: it stays
// enabled and readable, but the mouse, the wheel and the keys do not change
// its choice (Tab still moves on).
class ComboLock : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->property("locked").toBool())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel: return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        default: return false;
        }
    }
};

} // namespace

namespace {

const char *ObjectName(const commands::CommandInfo &info, MenuKind kind)
{
    switch (kind) {
    case MenuKind::Popup: return info.popupObjectName;
    case MenuKind::Tray: return info.trayObjectName;
    case MenuKind::Main: break;
    }
    return info.objectName;
}

} // namespace

QAction *MainWindow::addItem(QMenu *menu, CommandId id, MenuKind kind, const QString &caption)
{
    const commands::CommandInfo &info = commands::commandInfo(id);
    const char *name = ObjectName(info, kind);
    Q_ASSERT(name);
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    m_actions.insert(a->objectName(), a);
    // The pop-up menu's moves wait for the next tick over a RealPlayer clip.
    const bool deferrable = kind == MenuKind::Popup && info.deferredOverRealPlayer;
    connect(a, &QAction::triggered, this, [this, id, deferrable] {
        if (deferrable && m_engine.model().displayKind == core::DisplayKind::RealPlayerMovie)
            m_engine.deferMove(id);
        else
            m_commands.run(id);
    });
    return a;
}

QAction *MainWindow::action(CommandId id, MenuKind kind) const
{
    const char *name = ObjectName(commands::commandInfo(id), kind);
    return name ? m_actions.value(QString::fromLatin1(name)) : nullptr;
}

void MainWindow::buildMenus()
{
    // The engine's own commands and the main window's.
    m_commands.setHandler(CommandId::StartStop, [this] { StartStopCommand(); });
    m_commands.setHandler(CommandId::StopShow, [this] { m_engine.stopShow(); });
    m_commands.setHandler(CommandId::Pause, [this] {
        if (m_engine.model().has(core::Paused))
            m_engine.resumeShow();
        else
            m_engine.pauseShow();
    });
    m_commands.setHandler(CommandId::Nonestop, [this] { m_engine.toggleNonestop(); });
    m_commands.setHandler(CommandId::Reverse, [this] { m_engine.toggleReverse(); });
    m_commands.setHandler(CommandId::Hide, [this] {
        if (m_engine.model().has(core::Hidden))
            m_engine.unhideViewer();
        else
            m_engine.hideViewer(false);
    });
    m_commands.setHandler(CommandId::FirstFile, [this] { m_engine.moveFirst(); });
    m_commands.setHandler(CommandId::LastFile, [this] { m_engine.moveLast(); });
    m_commands.setHandler(CommandId::NextFile, [this] { m_engine.moveNext(); });
    m_commands.setHandler(CommandId::PreviousFile, [this] { m_engine.movePrevious(); });
    m_commands.setHandler(CommandId::RemoveFromList, [this] { m_engine.removeCurrentFile(); });
    m_commands.setHandler(CommandId::SaveBookmark, [this] {
        if (m_engine.model().playList.isEmpty()) {
            m_prompt.message(QStringLiteral("データがないため、しおりを作れません。"), PromptIcon::Error);
            return;
        }
        if (m_engine.model().bookmarkFile.isEmpty())
            m_commands.run(CommandId::SaveBookmarkAs);
        else
            Q_EMIT overwriteBookmarkRequested();
    });
    m_commands.setHandler(CommandId::QuitProgram, [this] { close(); });
    m_commands.setHandler(CommandId::ShowSettingsWindow, [this] { showSettingsWindow(); });
    m_commands.setHandler(CommandId::ViewMovieBar,
                          [this] { SetLayout(action(CommandId::ViewMovieBar)->isChecked() ? 2 : 1); });
    m_commands.setHandler(CommandId::ViewPlayer,
                          [this] { SetLayout(action(CommandId::ViewPlayer)->isChecked() ? 3 : 2); });
    m_commands.setHandler(CommandId::ViewSettings,
                          [this] { SetLayout(action(CommandId::ViewSettings)->isChecked() ? 4 : 3); });
    m_commands.setHandler(CommandId::MainOnTop, [this] { ApplyMainTopmost(); });
    m_commands.setHandler(CommandId::HelpContents, [this] { openHelp(); });
    m_commands.setHandler(CommandId::WhatsThis, [] { QWhatsThis::enterWhatsThisMode(); });
    m_commands.setHandler(CommandId::About, [this] { showAbout(); });

    const MenuKind main = MenuKind::Main;
    QMenu *file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, CommandId::OpenBookmark, main, QStringLiteral("しおりを開く(&O)..."))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    file->addSeparator();
    addItem(file, CommandId::SaveBookmarkAs, main, QStringLiteral("名前を付けてしおりの保存(&S)..."))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    addItem(file, CommandId::SaveBookmark, main, QStringLiteral("しおりの上書き保存(&A)"));
    file->addSeparator();
    addItem(file, CommandId::NewProfile, main, QStringLiteral("新しい設定...(&N)"));
    addItem(file, CommandId::SaveProfile, main, QStringLiteral("設定の保存(&V)"));
    addItem(file, CommandId::DeleteProfile, main, QStringLiteral("設定の削除(&D)"));
    file->addSeparator();
    addItem(file, CommandId::RemoveFromList, main, QStringLiteral("現在のﾌｧｲﾙをﾘｽﾄから削除(&R)"));
    file->addSeparator();
    addItem(file, CommandId::QuitProgram, main, QStringLiteral("終了(&X)"))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

    QMenu *view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    view->setObjectName(QStringLiteral("mnuView"));
    addItem(view, CommandId::ViewMovieBar, main, QStringLiteral("動画操作バーの表示(&M)"));
    addItem(view, CommandId::ViewPlayer, main, QStringLiteral("BGMプレーヤーを表示(&P)"));
    addItem(view, CommandId::ViewSettings, main, QStringLiteral("設定を表示(&V)"));
    view->addSeparator();
    addItem(view, CommandId::FixBottom, main, QStringLiteral("底辺を固定して伸縮(&B)"));
    view->addSeparator();
    addItem(view, CommandId::FileListEditor, main, QStringLiteral("ﾌｧｲﾙﾘｽﾄの作成(&F)..."));
    view->addSeparator();
    addItem(view, CommandId::MainOnTop, main, QStringLiteral("このｳｨﾝﾄﾞｳを常に手前に(&T)"));
    for (const CommandId id : kViewChecks)
        action(id)->setCheckable(true);

    QMenu *op = menuBar()->addMenu(QStringLiteral("制御(&O)"));
    op->setObjectName(QStringLiteral("mnuOparation"));
    addItem(op, CommandId::StartStop, main, QStringLiteral("開始(&S)"));
    addItem(op, CommandId::Pause, main, QStringLiteral("一時停止(&P)"));
    addItem(op, CommandId::Nonestop, main, QStringLiteral("早送り(&F)"));
    addItem(op, CommandId::Reverse, main, QStringLiteral("逆送り(&R)"));
    addItem(op, CommandId::Hide, main, QStringLiteral("隠す(&H)"));
    op->addSeparator();
    QMenu *jump = op->addMenu(QStringLiteral("ｼﾞｬﾝﾌﾟ(&J)"));
    jump->setObjectName(QStringLiteral("mnuOparation_Jump"));
    addItem(jump, CommandId::FirstFile, main, QStringLiteral("最初の画像へ(&F)"));
    addItem(jump, CommandId::LastFile, main, QStringLiteral("最後の画像へ(&L)"));
    addItem(jump, CommandId::NextFile, main, QStringLiteral("次の画像へ(&N)"));
    addItem(jump, CommandId::PreviousFile, main, QStringLiteral("前の画像へ(&P)"));
    addItem(jump, CommandId::Jump, main, QStringLiteral("ｼﾞｬﾝﾌﾟ先を指定(&S)..."))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));

    QMenu *movie = menuBar()->addMenu(QStringLiteral("動画(&M)"));
    movie->setObjectName(QStringLiteral("mnuMovie"));
    addItem(movie, CommandId::MoviePlay, main, QStringLiteral("再生(&P)"));
    addItem(movie, CommandId::MoviePause, main, QStringLiteral("一時停止(&S)"));
    addItem(movie, CommandId::MovieFastForward, main, QStringLiteral("早送り(&F)"));
    addItem(movie, CommandId::MovieFastReverse, main, QStringLiteral("巻き戻し(&R)"));

    QMenu *bgm = menuBar()->addMenu(QStringLiteral("BGM(&B)"));
    bgm->setObjectName(QStringLiteral("mnuBGM"));
    addItem(bgm, CommandId::BgmPlay, main, QStringLiteral("再生/一時停止(&P)"));
    addItem(bgm, CommandId::BgmStop, main, QStringLiteral("停止(&S)"));
    bgm->addSeparator();
    addItem(bgm, CommandId::BgmBack, main, QStringLiteral("前に戻る(&B)"));
    addItem(bgm, CommandId::BgmForward, main, QStringLiteral("次に進む(&F)"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, CommandId::HelpContents, main, QStringLiteral("目次(&C)..."));
    addItem(help, CommandId::WhatsThis, main, QStringLiteral("ﾎﾟｯﾌﾟﾍﾙﾌﾟ(&P)"));
    help->addSeparator();
    addItem(help, CommandId::About, main, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."));

    for (const CommandId id : {CommandId::Pause, CommandId::Nonestop, CommandId::Reverse, CommandId::Hide})
        action(id)->setCheckable(true);
    // A checked View item toggles its own mark before its command runs.
}

void MainWindow::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("tbrMain"));
    m_toolbar->setObjectName(QStringLiteral("tbrMain"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    const auto button = [this](const QString &key, const QString &tip, bool check) {
        QAction *a = m_toolbar->addAction(CommandIcon(key), tip);
        a->setObjectName(QStringLiteral("tbr_") + key);
        a->setToolTip(tip);
        a->setCheckable(check);
        a->setWhatsThis(WhatsThisText(a->objectName()));
        m_actions.insert(a->objectName(), a);
        return a;
    };
    connect(button(QStringLiteral("open"), QStringLiteral("しおりを開く"), false), &QAction::triggered, this,
            [this] { m_commands.run(CommandId::OpenBookmark); });
    connect(button(QStringLiteral("save"), QStringLiteral("しおりを上書き保存"), false), &QAction::triggered, this,
            [this] { m_commands.run(CommandId::SaveBookmark); });
    m_toolbar->addSeparator();
    QAction *play = button(QStringLiteral("play"), QStringLiteral("自動表示を開始"), true);
    connect(play, &QAction::triggered, this, [this, play] {
        if (m_engine.model().has(core::Running)) {
            play->setChecked(true); // stays pressed during a run; nothing else
            return;
        }
        play->setChecked(false);
        m_commands.run(CommandId::StartStop);
    });
    QAction *pause = button(QStringLiteral("pause"), QStringLiteral("自動表示を一時停止"), true);
    connect(pause, &QAction::triggered, this, [this, pause] {
        pause->setChecked(false);
        m_commands.run(CommandId::Pause);
        pause->setChecked(m_engine.model().has(core::Paused));
    });
    connect(button(QStringLiteral("stop"), QStringLiteral("自動表示を中止"), false), &QAction::triggered, this, [this] {
        if (m_engine.model().has(core::Running))
            m_commands.run(CommandId::StopShow);
    });
    connect(button(QStringLiteral("reverse"), QStringLiteral("前の画像へ"), false), &QAction::triggered, this,
            [this] { m_commands.run(CommandId::PreviousFile); });
    connect(button(QStringLiteral("forward"), QStringLiteral("次の画像へ"), false), &QAction::triggered, this,
            [this] { m_commands.run(CommandId::NextFile); });
    m_toolbar->addSeparator();
    m_cmbSetting = new QComboBox(m_toolbar);
    m_cmbSetting->setObjectName(QStringLiteral("cmbSetting"));
    m_cmbSetting->addItem(QStringLiteral("（標準）"));
    m_cmbSetting->setFixedWidth(2000 / 15);
    m_cmbSetting->setWhatsThis(WhatsThisText(QStringLiteral("cmbSetting")));
    m_cmbSetting->installEventFilter(new ComboLock(m_cmbSetting));
    QAction *holder = m_toolbar->addWidget(m_cmbSetting);
    holder->setObjectName(QStringLiteral("tbr_setting"));
    m_actions.insert(holder->objectName(), holder);
    QAction *option = button(QStringLiteral("option"), QStringLiteral("設定の表示"), true);
    connect(option, &QAction::triggered, this, [this] {
        QAction *item = action(CommandId::ViewSettings);
        item->setChecked(!item->isChecked());
        m_commands.run(CommandId::ViewSettings);
    });
    m_toolbar->addSeparator();
    connect(button(QStringLiteral("pophint"), QStringLiteral("ポップヒント"), false), &QAction::triggered, this,
            [this] { m_commands.run(CommandId::WhatsThis); });
}

QMenu *MainWindow::buildCommandMenu(MenuKind kind, const QString &caption)
{
    const bool popup = kind == MenuKind::Popup;
    const QString prefix = popup ? QStringLiteral("mnuPopup") : QStringLiteral("mnuTasktray");
    auto *menu = new QMenu(caption, this);
    menu->setObjectName(prefix);
    const auto item = [&](QMenu *m, CommandId id, const QString &text) { return addItem(m, id, kind, text); };
    const auto submenu = [&](const QString &text, const char *suffix) {
        QMenu *sub = menu->addMenu(text);
        sub->setObjectName(prefix + QLatin1String(suffix));
        return sub;
    };
    QAction *settings = item(menu, CommandId::ShowSettingsWindow, QStringLiteral("設定(&O)"));
    if (!popup) {
        QFont bold = settings->font();
        bold.setBold(true);
        settings->setFont(bold);
    }
    menu->addSeparator();
    item(menu, CommandId::StartStop, QStringLiteral("開始(&S)"));
    item(menu, CommandId::Pause, QStringLiteral("一時停止(&P)"))->setCheckable(true);
    item(menu, CommandId::Nonestop, QStringLiteral("早送り(&F)"))->setCheckable(true);
    item(menu, CommandId::Reverse, QStringLiteral("逆送り(&R)"))->setCheckable(true);
    item(menu, CommandId::Hide, QStringLiteral("隠す(&H)"))->setCheckable(true);
    if (popup) {
        // The viewer's own commands.
        item(menu, CommandId::FullScreen, QStringLiteral("全画面表示(&U)"))->setCheckable(true);
        QMenu *view = submenu(QStringLiteral("拡大・回転(&Z)"), "_View");
        item(view, CommandId::ZoomIn, QStringLiteral("拡大(&I)"));
        item(view, CommandId::ZoomOut, QStringLiteral("縮小(&O)"));
        item(view, CommandId::ZoomReset, QStringLiteral("元の大きさ(&N)"));
        view->addSeparator();
        item(view, CommandId::TurnRight, QStringLiteral("右に回転(&R)"));
        item(view, CommandId::TurnLeft, QStringLiteral("左に回転(&L)"));
    }
    menu->addSeparator();
    QMenu *jump = submenu(QStringLiteral("ｼﾞｬﾝﾌﾟ(&J)"), "_Jump");
    item(jump, CommandId::FirstFile, QStringLiteral("最初の画像へ(&F)"));
    item(jump, CommandId::LastFile, QStringLiteral("最後の画像へ(&L)"));
    item(jump, CommandId::NextFile, QStringLiteral("次の画像へ(&N)"));
    item(jump, CommandId::PreviousFile, QStringLiteral("前の画像へ(&P)"));
    item(jump, CommandId::Jump, QStringLiteral("ｼﾞｬﾝﾌﾟ先を指定(&S)..."));
    menu->addSeparator();
    QMenu *bookmarks = submenu(popup ? QStringLiteral("しおり(&I)") : QStringLiteral("しおり(&B)"), "_Shiori");
    item(bookmarks, CommandId::OpenBookmark, QStringLiteral("しおりを開く(&O)"));
    item(bookmarks, CommandId::SaveBookmarkAs, QStringLiteral("名前を付けてしおりの保存(&A)"));
    item(bookmarks, CommandId::SaveBookmark, QStringLiteral("しおりの上書き保存(&S)"));
    menu->addSeparator();
    QMenu *movie = submenu(QStringLiteral("動画(&M)"), "_Movie");
    item(movie, CommandId::MoviePlay, QStringLiteral("再生(&P)"));
    item(movie, CommandId::MoviePause, QStringLiteral("一時停止(&S)"));
    item(movie, CommandId::MovieFastForward, QStringLiteral("早送り(&F)"));
    item(movie, CommandId::MovieFastReverse, QStringLiteral("巻き戻し(&R)"));
    menu->addSeparator();
    QMenu *bgm = submenu(QStringLiteral("BGM(&B)"), "_BGM");
    item(bgm, CommandId::BgmPlay, QStringLiteral("再生/一時停止(&P)"));
    item(bgm, CommandId::BgmStop, QStringLiteral("停止(&S)"));
    bgm->addSeparator();
    item(bgm, CommandId::BgmBack, QStringLiteral("前に戻る(&B)"));
    item(bgm, CommandId::BgmForward, QStringLiteral("次に進む(&F)"));
    if (popup) {
        // The file functions that are set up, shown when the menu opens.
        QMenu *functions = submenu(QStringLiteral("機能(&K)"), "_Function");
        for (int n = 0; n <= 9; ++n)
            item(functions, commands::fileFunction(n), QString())->setVisible(false);
    }
    menu->addSeparator();
    item(menu, CommandId::QuitProgram, QStringLiteral("終了(&X)"));
    return menu;
}

void MainWindow::buildPopupMenus()
{
    m_popup = buildCommandMenu(MenuKind::Popup, QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟ用"));
    // Over the viewer, "隠す" is the default item (drawn in bold).
    m_popup->setDefaultAction(action(CommandId::Hide, MenuKind::Popup));
    connect(m_popup, &QMenu::aboutToShow, this, &MainWindow::preparePopup);
    m_trayMenu = buildCommandMenu(MenuKind::Tray, QStringLiteral("ﾀｽｸﾄﾚｲ用"));
    // The View items' marks toggle when clicked; their commands read the new mark.
    for (const CommandId id : kViewChecks)
        action(id)->setCheckable(true);
}

// The pop-up shows the keys the viewer runs its commands by (while they are
// on) and the file functions that are set up, with their targets.
void MainWindow::preparePopup()
{
    const bool keys = m_engine.options().isChecked(opt::chkViewerKeys);
    for (const commands::CommandInfo &info : commands::commandTable()) {
        QAction *a = action(info.id, MenuKind::Popup);
        if (!a)
            continue;
        const QList<QKeyCombination> viewerKeys = core::ViewerKeysOf(info.id);
        a->setShortcutContext(Qt::WidgetShortcut); // shown; the viewer itself handles the key
        a->setShortcut(keys && !viewerKeys.isEmpty() ? QKeySequence(viewerKeys.first()) : QKeySequence());
    }
    const QStringList functions = m_popupFunctions ? m_popupFunctions() : QStringList();
    bool any = false;
    for (int n = 0; n <= 9; ++n) {
        QAction *a = action(commands::fileFunction(n), MenuKind::Popup);
        const QString text = functions.value(n);
        a->setText(text);
        a->setVisible(!text.isEmpty());
        any = any || !text.isEmpty();
    }
    if (QMenu *sub = m_popup->findChild<QMenu *>(QStringLiteral("mnuPopup_Function")))
        sub->menuAction()->setVisible(any);
}

void MainWindow::followRunState()
{
    const core::RunModel &m = m_engine.model();
    const bool running = m.has(core::Running);
    action(CommandId::StartStop)->setText(running ? QStringLiteral("中止(&S)") : QStringLiteral("開始(&S)"));
    // Before the first run the pop-up and tray items keep their designed "開始(&S)".
    m_everRan = m_everRan || running;
    if (m_everRan) {
        for (const MenuKind kind : {MenuKind::Popup, MenuKind::Tray})
            action(CommandId::StartStop, kind)->setText(running ? QStringLiteral("中止") : QStringLiteral("開始"));
    }
    for (const MenuKind kind : {MenuKind::Main, MenuKind::Popup, MenuKind::Tray}) {
        action(CommandId::Pause, kind)->setChecked(m.has(core::Paused));
        action(CommandId::Nonestop, kind)->setChecked(m.has(core::Nonestop));
        action(CommandId::Reverse, kind)->setChecked(m.has(core::Reverse));
        action(CommandId::Hide, kind)->setChecked(m.has(core::Hidden));
    }
    action(QStringLiteral("tbr_play"))->setChecked(running);
    action(QStringLiteral("tbr_pause"))->setChecked(m.has(core::Paused));
    // Locked during a run, not greyed: the profile in use stays readable.
    m_cmbSetting->setProperty("locked", running);
    // The movie menus, the movie bar and the exit items follow the movie on
    // display through the movie bar (MovieBar), not the run state.
}

} // namespace soramine::ui
