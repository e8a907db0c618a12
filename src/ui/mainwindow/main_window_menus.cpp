// The main window's menus, toolbar, pop-up and tray menus, and how they
// follow the run state.
#include "core/engine.h"
#include "ui/mainwindow/help_texts.h"
#include "ui/mainwindow/icons.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "platform/prompt.h"
#include "settings/options_model.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QToolBar>
#include <QWhatsThis>

namespace soramine::ui {

QAction *MainWindow::addItem(QMenu *menu, const QString &name, const QString &caption, const QString &command)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    m_actions.insert(name, a);
    const QString target = command.isEmpty() ? name : command;
    connect(a, &QAction::triggered, this, [this, target, name] {
        // The pop-up menu's moves wait for the next tick over a RealPlayer clip.
        const bool popup = name.startsWith(QLatin1String("mnuPopup_"));
        if (target == QLatin1String("mnuOparation_Firstfile"))
            navigate(target, 1, popup);
        else if (target == QLatin1String("mnuOparation_Lastfile"))
            navigate(target, 2, popup);
        else if (target == QLatin1String("mnuOparation_Previousfile"))
            navigate(target, 3, popup);
        else if (target == QLatin1String("mnuOparation_Nextfile"))
            navigate(target, 4, popup);
        else
            runCommand(target);
    });
    return a;
}

void MainWindow::navigate(const QString &command, int pendingMove, bool fromPopup)
{
    core::RunModel &m = m_engine.model();
    if (fromPopup && m.displayKind == core::DisplayKind::RealPlayerMovie) {
        m.pendingMove = pendingMove;
        return;
    }
    runCommand(command);
}

void MainWindow::buildMenus()
{
    // The engine's own commands.
    setCommand(QStringLiteral("mnuOparation_Stop"), [this] { StartStopCommand(); });
    setCommand(QStringLiteral("mnuOparation_Pause"), [this] {
        if (m_engine.model().has(core::Paused))
            m_engine.resumeShow();
        else
            m_engine.pauseShow();
    });
    setCommand(QStringLiteral("mnuOparation_Nonestop"), [this] { m_engine.toggleNonestop(); });
    setCommand(QStringLiteral("mnuOparation_Reverse"), [this] { m_engine.toggleReverse(); });
    setCommand(QStringLiteral("mnuOparation_Hide"), [this] {
        if (m_engine.model().has(core::Hidden))
            m_engine.unhideViewer();
        else
            m_engine.hideViewer(false);
    });
    setCommand(QStringLiteral("mnuOparation_Firstfile"), [this] { m_engine.moveFirst(); });
    setCommand(QStringLiteral("mnuOparation_Lastfile"), [this] { m_engine.moveLast(); });
    setCommand(QStringLiteral("mnuOparation_Nextfile"), [this] { m_engine.moveNext(); });
    setCommand(QStringLiteral("mnuOparation_Previousfile"), [this] { m_engine.movePrevious(); });
    setCommand(QStringLiteral("mnuFile_RemoveFromList"), [this] { m_engine.removeCurrentFile(); });
    setCommand(QStringLiteral("mnuFile_SaveShiori"), [this] {
        if (m_engine.model().playList.isEmpty()) {
            m_prompt.message(QStringLiteral("データがないため、しおりを作れません。"), PromptIcon::Error);
            return;
        }
        runCommand(m_engine.model().shioriFile.isEmpty() ? QStringLiteral("mnuFile_SaveasShiori")
                                                         : QStringLiteral("WriteShiori"));
    });
    setCommand(QStringLiteral("mnuFile_Exit"), [this] { close(); });
    setCommand(QStringLiteral("ShowSettings"), [this] { showSettingsWindow(); });
    setCommand(QStringLiteral("mnuView_Moviebar"), [this] {
        SetLayout(action(QStringLiteral("mnuView_Moviebar"))->isChecked() ? 2 : 1);
    });
    setCommand(QStringLiteral("mnuView_Player"), [this] {
        SetLayout(action(QStringLiteral("mnuView_Player"))->isChecked() ? 3 : 2);
    });
    setCommand(QStringLiteral("mnuView_Option"), [this] {
        SetLayout(action(QStringLiteral("mnuView_Option"))->isChecked() ? 4 : 3);
    });
    setCommand(QStringLiteral("mnuView_AlwaysOnTop"), [this] { ApplyMainTopmost(); });
    setCommand(QStringLiteral("mnuHelp_Index"), [this] { openHelp(); });
    setCommand(QStringLiteral("mnuHelp_WhatsThis"), [] { QWhatsThis::enterWhatsThisMode(); });
    setCommand(QStringLiteral("mnuHelp_About"), [this] { showAbout(); });

    QMenu *file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, QStringLiteral("mnuFile_LoadShiori"), QStringLiteral("しおりを開く(&O)..."))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    file->addSeparator();
    addItem(file, QStringLiteral("mnuFile_SaveasShiori"), QStringLiteral("名前を付けてしおりの保存(&S)..."))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    addItem(file, QStringLiteral("mnuFile_SaveShiori"), QStringLiteral("しおりの上書き保存(&A)"));
    file->addSeparator();
    addItem(file, QStringLiteral("mnuFile_SettingNew"), QStringLiteral("新しい設定...(&N)"));
    addItem(file, QStringLiteral("mnuFile_SettingSave"), QStringLiteral("設定の保存(&V)"));
    addItem(file, QStringLiteral("mnuFile_SettingDelete"), QStringLiteral("設定の削除(&D)"));
    file->addSeparator();
    addItem(file, QStringLiteral("mnuFile_RemoveFromList"), QStringLiteral("現在のﾌｧｲﾙをﾘｽﾄから削除(&R)"));
    file->addSeparator();
    addItem(file, QStringLiteral("mnuFile_Exit"), QStringLiteral("終了(&X)"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

    QMenu *view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    view->setObjectName(QStringLiteral("mnuView"));
    addItem(view, QStringLiteral("mnuView_Moviebar"), QStringLiteral("動画操作バーの表示(&M)"));
    addItem(view, QStringLiteral("mnuView_Player"), QStringLiteral("BGMプレーヤーを表示(&P)"));
    addItem(view, QStringLiteral("mnuView_Option"), QStringLiteral("設定を表示(&V)"));
    view->addSeparator();
    addItem(view, QStringLiteral("mnuView_FixBottom"), QStringLiteral("底辺を固定して伸縮(&B)"));
    view->addSeparator();
    addItem(view, QStringLiteral("mnuView_FileList"), QStringLiteral("ﾌｧｲﾙﾘｽﾄの作成(&F)..."));
    view->addSeparator();
    addItem(view, QStringLiteral("mnuView_AlwaysOnTop"), QStringLiteral("このｳｨﾝﾄﾞｳを常に手前に(&T)"));
    for (const char *n : {"mnuView_Moviebar", "mnuView_Player", "mnuView_Option", "mnuView_FixBottom", "mnuView_AlwaysOnTop"})
        action(QString::fromLatin1(n))->setCheckable(true);

    QMenu *op = menuBar()->addMenu(QStringLiteral("制御(&O)"));
    op->setObjectName(QStringLiteral("mnuOparation"));
    addItem(op, QStringLiteral("mnuOparation_Stop"), QStringLiteral("開始(&S)"));
    addItem(op, QStringLiteral("mnuOparation_Pause"), QStringLiteral("一時停止(&P)"));
    addItem(op, QStringLiteral("mnuOparation_Nonestop"), QStringLiteral("早送り(&F)"));
    addItem(op, QStringLiteral("mnuOparation_Reverse"), QStringLiteral("逆送り(&R)"));
    addItem(op, QStringLiteral("mnuOparation_Hide"), QStringLiteral("隠す(&H)"));
    op->addSeparator();
    QMenu *jump = op->addMenu(QStringLiteral("ｼﾞｬﾝﾌﾟ(&J)"));
    jump->setObjectName(QStringLiteral("mnuOparation_Jump"));
    addItem(jump, QStringLiteral("mnuOparation_Firstfile"), QStringLiteral("最初の画像へ(&F)"));
    addItem(jump, QStringLiteral("mnuOparation_Lastfile"), QStringLiteral("最後の画像へ(&L)"));
    addItem(jump, QStringLiteral("mnuOparation_Nextfile"), QStringLiteral("次の画像へ(&N)"));
    addItem(jump, QStringLiteral("mnuOparation_Previousfile"), QStringLiteral("前の画像へ(&P)"));
    addItem(jump, QStringLiteral("mnuOparation_PageJump"), QStringLiteral("ｼﾞｬﾝﾌﾟ先を指定(&S)..."))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));

    QMenu *movie = menuBar()->addMenu(QStringLiteral("動画(&M)"));
    movie->setObjectName(QStringLiteral("mnuMovie"));
    addItem(movie, QStringLiteral("mnuMovie_Play"), QStringLiteral("再生(&P)"));
    addItem(movie, QStringLiteral("mnuMovie_Pause"), QStringLiteral("一時停止(&S)"));
    addItem(movie, QStringLiteral("mnuMovie_FastForward"), QStringLiteral("早送り(&F)"));
    addItem(movie, QStringLiteral("mnuMovie_FastReverse"), QStringLiteral("巻き戻し(&R)"));

    QMenu *bgm = menuBar()->addMenu(QStringLiteral("BGM(&B)"));
    bgm->setObjectName(QStringLiteral("mnuBGM"));
    addItem(bgm, QStringLiteral("mnuBGM_Play"), QStringLiteral("再生/一時停止(&P)"));
    addItem(bgm, QStringLiteral("mnuBGM_Stop"), QStringLiteral("停止(&S)"));
    bgm->addSeparator();
    addItem(bgm, QStringLiteral("mnuBGM_Back"), QStringLiteral("前に戻る(&B)"));
    addItem(bgm, QStringLiteral("mnuBGM_Forward"), QStringLiteral("次に進む(&F)"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, QStringLiteral("mnuHelp_Index"), QStringLiteral("目次(&C)..."));
    addItem(help, QStringLiteral("mnuHelp_WhatsThis"), QStringLiteral("ﾎﾟｯﾌﾟﾍﾙﾌﾟ(&P)"));
    help->addSeparator();
    addItem(help, QStringLiteral("mnuHelp_About"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."));

    for (const char *n : {"mnuOparation_Pause", "mnuOparation_Nonestop", "mnuOparation_Reverse", "mnuOparation_Hide"})
        action(QString::fromLatin1(n))->setCheckable(true);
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
            [this] { runCommand(QStringLiteral("mnuFile_LoadShiori")); });
    connect(button(QStringLiteral("save"), QStringLiteral("しおりを上書き保存"), false), &QAction::triggered, this,
            [this] { runCommand(QStringLiteral("mnuFile_SaveShiori")); });
    m_toolbar->addSeparator();
    QAction *play = button(QStringLiteral("play"), QStringLiteral("自動表示を開始"), true);
    connect(play, &QAction::triggered, this, [this, play] {
        if (m_engine.model().has(core::Running)) {
            play->setChecked(true); // stays pressed during a run; nothing else
            return;
        }
        play->setChecked(false);
        StartStopCommand();
    });
    QAction *pause = button(QStringLiteral("pause"), QStringLiteral("自動表示を一時停止"), true);
    connect(pause, &QAction::triggered, this, [this, pause] {
        pause->setChecked(false);
        runCommand(QStringLiteral("mnuOparation_Pause"));
        pause->setChecked(m_engine.model().has(core::Paused));
    });
    connect(button(QStringLiteral("stop"), QStringLiteral("自動表示を中止"), false), &QAction::triggered, this, [this] {
        if (m_engine.model().has(core::Running))
            m_engine.stopShow();
    });
    connect(button(QStringLiteral("reverse"), QStringLiteral("前の画像へ"), false), &QAction::triggered, this,
            [this] { runCommand(QStringLiteral("mnuOparation_Previousfile")); });
    connect(button(QStringLiteral("forward"), QStringLiteral("次の画像へ"), false), &QAction::triggered, this,
            [this] { runCommand(QStringLiteral("mnuOparation_Nextfile")); });
    m_toolbar->addSeparator();
    m_cmbSetting = new QComboBox(m_toolbar);
    m_cmbSetting->setObjectName(QStringLiteral("cmbSetting"));
    m_cmbSetting->addItem(QStringLiteral("（標準）"));
    m_cmbSetting->setFixedWidth(2000 / 15);
    m_cmbSetting->setWhatsThis(WhatsThisText(QStringLiteral("cmbSetting")));
    QAction *holder = m_toolbar->addWidget(m_cmbSetting);
    holder->setObjectName(QStringLiteral("tbr_setting"));
    m_actions.insert(holder->objectName(), holder);
    QAction *option = button(QStringLiteral("option"), QStringLiteral("設定の表示"), true);
    connect(option, &QAction::triggered, this, [this] {
        QAction *item = action(QStringLiteral("mnuView_Option"));
        item->setChecked(!item->isChecked());
        runCommand(QStringLiteral("mnuView_Option"));
    });
    m_toolbar->addSeparator();
    connect(button(QStringLiteral("pophint"), QStringLiteral("ポップヒント"), false), &QAction::triggered, this,
            [this] { runCommand(QStringLiteral("mnuHelp_WhatsThis")); });
}

QMenu *MainWindow::buildCommandMenu(const QString &prefix, const QString &caption)
{
    const bool popup = prefix == QLatin1String("mnuPopup");
    auto *menu = new QMenu(caption, this);
    menu->setObjectName(prefix);
    const auto item = [&](QMenu *m, const QString &suffix, const QString &text, const QString &command) {
        return addItem(m, prefix + QLatin1Char('_') + suffix, text, command);
    };
    QAction *settings = item(menu, QStringLiteral("ResizeWindow"), QStringLiteral("設定(&O)"), QStringLiteral("ShowSettings"));
    if (!popup) {
        QFont bold = settings->font();
        bold.setBold(true);
        settings->setFont(bold);
    }
    menu->addSeparator();
    item(menu, QStringLiteral("Stop"), QStringLiteral("開始(&S)"), QStringLiteral("mnuOparation_Stop"));
    item(menu, QStringLiteral("Pause"), QStringLiteral("一時停止(&P)"), QStringLiteral("mnuOparation_Pause"))->setCheckable(true);
    item(menu, QStringLiteral("Nonestop"), QStringLiteral("早送り(&F)"), QStringLiteral("mnuOparation_Nonestop"))->setCheckable(true);
    item(menu, QStringLiteral("Reverse"), QStringLiteral("逆送り(&R)"), QStringLiteral("mnuOparation_Reverse"))->setCheckable(true);
    item(menu, QStringLiteral("Hide"), QStringLiteral("隠す(&H)"), QStringLiteral("mnuOparation_Hide"))->setCheckable(true);
    menu->addSeparator();
    QMenu *jump = menu->addMenu(QStringLiteral("ｼﾞｬﾝﾌﾟ(&J)"));
    jump->setObjectName(prefix + QStringLiteral("_Jump"));
    item(jump, QStringLiteral("FirstFile"), QStringLiteral("最初の画像へ(&F)"), QStringLiteral("mnuOparation_Firstfile"));
    item(jump, popup ? QStringLiteral("lastFile") : QStringLiteral("LastFile"), QStringLiteral("最後の画像へ(&L)"),
         QStringLiteral("mnuOparation_Lastfile"));
    item(jump, QStringLiteral("NextFile"), QStringLiteral("次の画像へ(&N)"), QStringLiteral("mnuOparation_Nextfile"));
    item(jump, QStringLiteral("PreviousFile"), QStringLiteral("前の画像へ(&P)"), QStringLiteral("mnuOparation_Previousfile"));
    item(jump, QStringLiteral("Pagejump"), QStringLiteral("ｼﾞｬﾝﾌﾟ先を指定(&S)..."), QStringLiteral("mnuOparation_PageJump"));
    menu->addSeparator();
    QMenu *shiori = menu->addMenu(popup ? QStringLiteral("しおり(&I)") : QStringLiteral("しおり(&B)"));
    shiori->setObjectName(prefix + QStringLiteral("_Shiori"));
    item(shiori, QStringLiteral("Shiori_Open"), QStringLiteral("しおりを開く(&O)"), QStringLiteral("mnuFile_LoadShiori"));
    item(shiori, QStringLiteral("Shiori_Saveas"), QStringLiteral("名前を付けてしおりの保存(&A)"), QStringLiteral("mnuFile_SaveasShiori"));
    item(shiori, QStringLiteral("Shiori_Save"), QStringLiteral("しおりの上書き保存(&S)"), QStringLiteral("mnuFile_SaveShiori"));
    menu->addSeparator();
    QMenu *movie = menu->addMenu(QStringLiteral("動画(&M)"));
    movie->setObjectName(prefix + QStringLiteral("_Movie"));
    item(movie, QStringLiteral("Movie_Play"), QStringLiteral("再生(&P)"), QStringLiteral("mnuMovie_Play"));
    item(movie, QStringLiteral("Movie_Pause"), QStringLiteral("一時停止(&S)"), QStringLiteral("mnuMovie_Pause"));
    item(movie, QStringLiteral("Movie_FastForward"), QStringLiteral("早送り(&F)"), QStringLiteral("mnuMovie_FastForward"));
    item(movie, popup ? QStringLiteral("Movie_Reverse") : QStringLiteral("Movie_FastReverse"), QStringLiteral("巻き戻し(&R)"),
         QStringLiteral("mnuMovie_FastReverse"));
    menu->addSeparator();
    QMenu *bgm = menu->addMenu(QStringLiteral("BGM(&B)"));
    bgm->setObjectName(prefix + QStringLiteral("_BGM"));
    item(bgm, QStringLiteral("BGM_Play"), QStringLiteral("再生/一時停止(&P)"), QStringLiteral("mnuBGM_Play"));
    item(bgm, QStringLiteral("BGM_Stop"), QStringLiteral("停止(&S)"), QStringLiteral("mnuBGM_Stop"));
    bgm->addSeparator();
    item(bgm, QStringLiteral("BGM_Back"), QStringLiteral("前に戻る(&B)"), QStringLiteral("mnuBGM_Back"));
    item(bgm, QStringLiteral("BGM_Forward"), QStringLiteral("次に進む(&F)"), QStringLiteral("mnuBGM_Forward"));
    menu->addSeparator();
    item(menu, QStringLiteral("Quit"), QStringLiteral("終了(&X)"), QStringLiteral("mnuFile_Exit"));
    return menu;
}

void MainWindow::buildPopupMenus()
{
    m_popup = buildCommandMenu(QStringLiteral("mnuPopup"), QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟ用"));
    // Over the viewer, "隠す" is the default item (drawn in bold).
    m_popup->setDefaultAction(action(QStringLiteral("mnuPopup_Hide")));
    m_trayMenu = buildCommandMenu(QStringLiteral("mnuTasktray"), QStringLiteral("ﾀｽｸﾄﾚｲ用"));
    // The View items' marks toggle when clicked; their commands read the new mark.
    for (const char *n : {"mnuView_Moviebar", "mnuView_Player", "mnuView_Option", "mnuView_FixBottom", "mnuView_AlwaysOnTop"})
        action(QString::fromLatin1(n))->setCheckable(true);
}

void MainWindow::followRunState()
{
    const core::RunModel &m = m_engine.model();
    const bool running = m.has(core::Running);
    action(QStringLiteral("mnuOparation_Stop"))->setText(running ? QStringLiteral("中止(&S)") : QStringLiteral("開始(&S)"));
    // Before the first run the pop-up and tray items keep their designed "開始(&S)".
    m_everRan = m_everRan || running;
    if (m_everRan) {
        action(QStringLiteral("mnuPopup_Stop"))->setText(running ? QStringLiteral("中止") : QStringLiteral("開始"));
        action(QStringLiteral("mnuTasktray_Stop"))->setText(running ? QStringLiteral("中止") : QStringLiteral("開始"));
    }
    for (const char *prefix : {"mnuOparation_", "mnuPopup_", "mnuTasktray_"}) {
        const QString p = QString::fromLatin1(prefix);
        action(p + QStringLiteral("Pause"))->setChecked(m.has(core::Paused));
        action(p + QStringLiteral("Nonestop"))->setChecked(m.has(core::Nonestop));
        action(p + QStringLiteral("Reverse"))->setChecked(m.has(core::Reverse));
        action(p + QStringLiteral("Hide"))->setChecked(m.has(core::Hidden));
    }
    action(QStringLiteral("tbr_play"))->setChecked(running);
    action(QStringLiteral("tbr_pause"))->setChecked(m.has(core::Paused));
    m_cmbSetting->setEnabled(!running);
    // The movie menus, the movie bar and the exit items follow the movie on
    // display through the movie bar (MovieBar), not the run state.
}

} // namespace soramine::ui
