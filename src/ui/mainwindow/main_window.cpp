#include "ui/mainwindow/main_window.h"

#include "core/engine.h"
#include "ui/common/help_texts.h"
#include "ui/common/icons.h"
#include "ui/options/option_pages.h"
#include "platform/prompt.h"
#include "platform/units.h"
#include "platform/x11/window_manager.h"
#include "settings/options_model.h"
#include "settings/profiles.h"
#include "settings/settings_store.h"
#include "ui/mainwindow/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <utility>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWhatsThisClickedEvent>
#include <QWindow>

namespace soramine::ui {

using core::commands::CommandId;

namespace {

// Opens the manual when a link in a what's-this text is clicked: Qt sends
// the click to the widget whose text it is, so it is watched for the whole
// program.
class WhatsThisLinks : public QObject {
public:
    // The main window is the parent and so deletes the filter, which keeps m_main valid for the
    // filter's whole life.
    explicit WhatsThisLinks(MainWindow *main) : QObject(main), m_main(main) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WhatsThisClicked) {
            const QString href = static_cast<QWhatsThisClickedEvent *>(event)->href();
            // Links written by WhatsThisText begin with '#'; "#toolbar" opens the manual at
            // "toolbar". Other links go on to their widget untouched.
            if (href.startsWith(QLatin1Char('#'))) {
                m_main->openManualAt(href.mid(1));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MainWindow *m_main;
};

// Watches the main window's native window for the window manager's answer to
// a minimise: whether it holds the window minimised (asked on every report of
// the window's state and every change of whether it is shown), and every
// state the window system reports, before the window passes it on to the
// widget.
class MinimizeAnswers : public QObject {
public:
    MinimizeAnswers(QWindow *window, MinimizeWatch &watch, std::function<void(Qt::WindowStates)> report)
        : QObject(window), m_window(window), m_watch(watch), m_report(std::move(report))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return QObject::eventFilter(watched, event);
        const bool stateReport = event->type() == QEvent::WindowStateChange && event->spontaneous();
        if ((stateReport || event->type() == QEvent::Expose) && m_watch.waiting()) {
            // Only X11 says so; a Wayland compositor never tells a client
            // that it minimised it (the toolkit's report is its own echo).
            if (platform::x11::windowIsIconic(m_window->winId()).value_or(false))
                m_watch.confirmed();
        }
        if (stateReport)
            m_report(m_window->windowStates());
        return QObject::eventFilter(watched, event);
    }

private:
    QWindow *m_window;
    MinimizeWatch &m_watch;
    std::function<void(Qt::WindowStates)> m_report;
};

} // namespace

MainWindow::MainWindow(core::Engine &engine, platform::Prompt &prompt, core::commands::CommandBus &commands,
                       QWidget *parent)
    : QMainWindow(parent), m_engine(engine), m_prompt(prompt), m_commands(commands)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("ソラミネ"));
    setWindowIcon(commandIcon(QStringLiteral("Pause")));
    // The pop-up menu's moves wait for the next tick over a RealPlayer clip.
    m_commands.setDeferral([this](CommandId move) {
        if (m_engine.model().displayKind != core::DisplayKind::RealPlayerMovie)
            return false;
        m_engine.deferMove(move);
        return true;
    });
    buildMenus();
    buildToolbar();
    buildBands();
    buildPopupMenus();
    m_tray = new TrayIcon(m_engine, *this);

    auto *nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(nextTab, &QShortcut::activated, m_pages, &OptionPages::selectNextTab);

    connect(&m_engine, &core::Engine::stateChanged, this, &MainWindow::followRunState);
    followRunState();
    qApp->installEventFilter(new WhatsThisLinks(this));
}

MainWindow::~MainWindow() { m_commands.setDeferral(nullptr); }

// An unknown name gives null, while the callers here use the result unchecked, so the names they
// pass have to be registered when the menus and toolbar are built.
QAction *MainWindow::action(const QString &name) const { return m_actions.value(name); }

void MainWindow::setProfiles(settings::Profiles *profiles)
{
    m_profiles = profiles;
    if (!m_profiles)
        return;
    m_commands.setHandler(CommandId::NewProfile, this, [this] { m_profiles->newSettingCommand(); });
    m_commands.setHandler(CommandId::SaveProfile, this, [this] { m_profiles->saveSettingCommand(); });
    m_commands.setHandler(CommandId::DeleteProfile, this, [this] { m_profiles->deleteSettingCommand(); });
    // cmbSetting mirrors the profile list; the user's choice goes back to it.
    connect(m_profiles, &settings::Profiles::listChanged, this, &MainWindow::mirrorProfileList);
    connect(m_profiles, &settings::Profiles::currentChanged, this, [this](int index) {
        const QSignalBlocker block(m_cmbSetting);
        m_cmbSetting->setCurrentIndex(index);
    });
    connect(m_cmbSetting, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_profiles->select(index);
    });
    mirrorProfileList();
}

void MainWindow::mirrorProfileList()
{
    // clear() and addItems() both change the current entry; unblocked, refilling the box would
    // select other profiles on the way.
    const QSignalBlocker block(m_cmbSetting);
    m_cmbSetting->clear();
    m_cmbSetting->addItems(m_profiles->names());
    m_cmbSetting->setCurrentIndex(m_profiles->currentIndex());
}

void MainWindow::load()
{
    if (m_startUp) {
        m_startUp();
        return;
    }
    setCaption(QStringLiteral("ソラミネ"));
    setSetting(QStringLiteral("（標準）"), false);
    m_pages->restoreTab(1);
    setLayoutLevel(4);
}

// The stored place is that of the outer window, frame included, as the
// window manager draws it; a window that is not shown yet is placed the same
// way (its position includes the frame it will get).
QRectF MainWindow::geometryTwips() const
{
    const QRect frame = frameGeometry();
    return QRectF(platform::pixelsToTwips(frame.x()), platform::pixelsToTwips(frame.y()),
                  platform::pixelsToTwips(frame.width()), platform::pixelsToTwips(frame.height()));
}

void MainWindow::moveToTwips(double left, double top)
{
    move(platform::twipsToPixels(left), platform::twipsToPixels(top));
}

QRectF MainWindow::screensTwips() const
{
    QRect all;
    for (const QScreen *s : QGuiApplication::screens())
        all = all.united(s->geometry());
    return QRectF(platform::pixelsToTwips(all.x()), platform::pixelsToTwips(all.y()),
                  platform::pixelsToTwips(all.width()), platform::pixelsToTwips(all.height()));
}

bool MainWindow::isNormalState() const
{
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The source list view comes with its own part; until it is there, there
// are no columns to restore.
int MainWindow::columnCount() const { return m_sourceListHeader ? m_sourceListHeader->count() : 0; }

double MainWindow::columnWidthTwips(int column) const
{
    return m_sourceListHeader ? platform::pixelsToTwips(m_sourceListHeader->sectionSize(column - 1)) : 0;
}

void MainWindow::setColumnWidthTwips(int column, double twips)
{
    if (m_sourceListHeader)
        m_sourceListHeader->resizeSection(column - 1, platform::twipsToPixels(twips));
}

int MainWindow::tabCount() const { return m_pages->count(); }
int MainWindow::selectedTab() const { return m_pages->selectedTab(); }
void MainWindow::selectTab(int tab) { m_pages->restoreTab(tab); }

core::LayoutFlags MainWindow::layoutFlags() const
{
    auto checked = [this](CommandId id) { return action(id)->isChecked(); };
    return core::LayoutFlags{checked(CommandId::ViewMovieBar), checked(CommandId::ViewPlayer),
                             checked(CommandId::ViewSettings), checked(CommandId::FixBottom),
                             checked(CommandId::MainOnTop)};
}

void MainWindow::restoreLayout(const core::LayoutFlags &flags)
{
    // Each View item gets the opposite of its stored state, then the click of
    // the lowest band that is shown sets the level.
    QAction *moviebar = action(CommandId::ViewMovieBar);
    QAction *player = action(CommandId::ViewPlayer);
    QAction *option = action(CommandId::ViewSettings);
    // trigger() flips a checkable action before its handler runs. To end with an item checked it
    // is therefore unchecked first: a stored showSetting of true becomes false here and true again
    // through the click. The always-on-top item below is treated the same way.
    moviebar->setChecked(!flags.showMoviebar);
    player->setChecked(!flags.showPlayer);
    option->setChecked(!flags.showSetting);
    if (flags.showSetting)
        option->trigger();
    else if (flags.showPlayer)
        player->trigger();
    else
        moviebar->trigger();
    action(CommandId::FixBottom)->setChecked(flags.fixBottom);
    QAction *onTop = action(CommandId::MainOnTop);
    onTop->setChecked(!flags.alwaysOnTop);
    onTop->trigger();
}

void MainWindow::closeAllWindows() { Q_EMIT quitRequested(); }

// A property that was never set reads as false, so the list starts out unlocked.
bool MainWindow::isProfileListLocked() const { return m_cmbSetting->property("locked").toBool(); }

QStringList MainWindow::profileNames() const
{
    QStringList names;
    for (int i = 0; i < m_cmbSetting->count(); ++i)
        names << m_cmbSetting->itemText(i);
    return names;
}

void MainWindow::buildBands()
{
    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    m_movieBar = new QToolBar(QStringLiteral("tbrMovie"), central);
    m_movieBar->setObjectName(QStringLiteral("tbrMovie"));
    auto *slider = new QSlider(Qt::Horizontal, m_movieBar);
    slider->setObjectName(QStringLiteral("sldMovie"));
    m_movieBar->addWidget(slider);
    m_movieSlider = slider;
    m_movieBar->setEnabled(false);
    v->addWidget(m_movieBar);

    m_playerBand = new QWidget(central);
    m_playerBand->setObjectName(QStringLiteral("MediaPlayer1"));
    m_playerBand->setMinimumHeight(40);
    v->addWidget(m_playerBand);

    m_pages = new OptionPages(m_engine.options(), m_prompt, central);
    v->addWidget(m_pages);
    setCentralWidget(central);
}

void MainWindow::setLayoutLevel(int level)
{
    level = qBound(1, level, 4);
    const bool movie = level >= 2, player = level >= 3, settings = level == 4;
    m_layingOut = true;
    const int oldHeight = frameGeometry().height();
    const int oldBottom = geometry().bottom();
    m_movieBar->setVisible(movie);
    m_playerBand->setVisible(player);
    m_pages->setVisible(settings);
    // A band inside the window is enabled; what it holds stays as its owner
    // set it (the movie bar's buttons and slider follow the movie on display).
    m_movieBar->setEnabled(movie);
    m_playerBand->setEnabled(player);
    m_pages->setEnabled(settings);
    // The height follows the bands inside; the width stays (the central
    // widget keeps the window's width: sizing it to its own hint would leave
    // the bands as narrow as the smallest layout).
    const int newClientHeight = menuBar()->sizeHint().height() + m_toolbar->sizeHint().height()
        + (movie ? m_movieBar->sizeHint().height() : 0) + (player ? m_playerBand->minimumHeight() : 0)
        + (settings ? m_pages->sizeHint().height() + 16 : 0);
    setMinimumHeight(0);
    resize(width(), newClientHeight);
    if (action(CommandId::FixBottom)->isChecked() && oldHeight > 0 && isVisible())
        move(x(), y() + (oldBottom - geometry().bottom()));
    m_layingOut = false;
    m_level = level;
    action(CommandId::ViewMovieBar)->setChecked(movie);
    action(CommandId::ViewPlayer)->setChecked(player);
    action(CommandId::ViewSettings)->setChecked(settings);
    toolButton(CommandId::ViewSettings)->setChecked(settings);
}

void MainWindow::applyMainTopmost()
{
    QAction *item = action(CommandId::MainOnTop);
    if (item->isChecked()) {
        if (!setTopmost(true)) {
            item->setChecked(false);
            sayTopmostRefused();
        }
        return;
    }
    if (!setTopmost(false))
        item->setChecked(true);
    if (m_engine.options().checkState(opt::chkAlwaysOnTop) == 1)
        Q_EMIT viewerTopmostRequested();
}

void MainWindow::sayTopmostRefused()
{
    if (std::exchange(m_toldTopmostRefused, true))
        return;
    m_prompt.message(QStringLiteral("このウィンドウ マネージャーでは、ウィンドウを常に手前に表示できません。"),
                     platform::PromptIcon::Information);
}

bool MainWindow::setTopmost(bool on)
{
    // The normal stacking can always be had; staying on top needs the
    // window manager's help.
    if (on && !platform::x11::windowManagerKeepsAbove())
        return false;
    if (windowHandle())
        windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
    const Qt::WindowFlags flags = windowHandle() ? windowHandle()->flags() : windowFlags();
    return flags.testFlag(Qt::WindowStaysOnTopHint) == on;
}

void MainWindow::showSettingsWindow()
{
    const bool hidden = !isVisible();
    show();
    showNormal();
    if (hidden)
        handleWindowState(); // its state may have read normal already (see there)
    raise();
    activateWindow();
}

bool MainWindow::showAndRestore()
{
    const bool hidden = !isVisible();
    if (hidden)
        show();
    if (isMinimized() || isMaximized()) {
        showNormal();
        return true;
    }
    // Hidden in the tray, its state may already read normal (see
    // handleWindowState): shown again, it is restored all the same.
    return hidden;
}

bool MainWindow::isTrayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }
void MainWindow::hideToTray()
{
    // Asked while the window becomes minimised: showMinimized() shows the
    // window once its state has changed, so a hide now would be undone.
    QTimer::singleShot(0, this, [this] {
        if (m_engine.model().inTray)
            hide();
    });
}
void MainWindow::setCaption(const QString &caption) { setWindowTitle(caption); }
void MainWindow::minimize()
{
    // Straight into the tray when it takes the window: a minimise asked of
    // the window manager just before the window is hidden may be carried out
    // later, when the window is shown again, and send it back to the tray.
    m_engine.minimizeToTray();
    if (m_engine.model().inTray)
        return;
    m_minimizeWatch.asked();
    showMinimized();
    QWindow *window = windowHandle();
    if (window && !window->findChild<MinimizeAnswers *>(QString(), Qt::FindDirectChildrenOnly))
        new MinimizeAnswers(window, m_minimizeWatch, [this](Qt::WindowStates states) {
            m_notUsersChange =
                m_minimizeWatch.reported(states.testFlag(Qt::WindowMinimized)) == MinimizeWatch::Change::Refused;
        });
}
void MainWindow::closeJumpDialog() { Q_EMIT jumpDialogCloseRequested(); }
bool MainWindow::checkOptionsBeforeRun() { return m_pages->checkFieldsForRun(); }

bool MainWindow::setSetting(const QString &name, bool onlyExist)
{
    if (m_profiles)
        return m_profiles->setSetting(name, onlyExist);
    const int index = m_cmbSetting->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_cmbSetting->setCurrentIndex(index);
        return true;
    }
    if (onlyExist)
        return false;
    m_cmbSetting->setCurrentIndex(0);
    return true;
}

void MainWindow::startStopCommand()
{
    const core::RunModel &m = m_engine.model();
    if (m.has(core::Running)) {
        m_engine.stopShow();
        return;
    }
    // Nothing is built for a run that could not start.
    if (!checkOptionsBeforeRun())
        return;
    // The builder replaces the play list (after offering to save an open bookmark).
    bool completed = true;
    if (m_buildPlayList)
        completed = m_buildPlayList();
    else
        m_engine.replacePlayList({});
    if (!completed) {
        toolButton(CommandId::StartStop)->setChecked(false);
        m_prompt.message(QStringLiteral("ユーザーにより作業がキャンセルされました。"),
                         platform::PromptIcon::Exclamation);
        return;
    }
    if (m.playList.isEmpty()) {
        m_prompt.message(QStringLiteral("画像ファイルがありません。"), platform::PromptIcon::Exclamation);
        return;
    }
    m_engine.setBookmarkFile(QString());
    setCaption(QStringLiteral("ソラミネ"));
    if (m_engine.options().isChecked(opt::chkMinWhenStart))
        minimize();
    m_engine.setNextPage(1);
    m_engine.startShow();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (event->spontaneous() && std::exchange(m_notUsersChange, false)) {
        handleRefusedMinimize();
        return;
    }
    handleWindowState();
}

// The window manager did not keep the window minimised that the program
// asked it to minimise (a tiling manager, for one): nobody restored it, so the
// run goes on. Where the tray takes the window (it may have come since) it
// goes there; otherwise it stays as the window manager left it.
void MainWindow::handleRefusedMinimize()
{
    if (!m_engine.model().exiting && !m_engine.model().inTray)
        m_engine.minimizeToTray();
}

void MainWindow::handleWindowState()
{
    // A window hidden in the tray is neither minimised nor restored: the
    // window manager may take its minimised state away as it unmaps it (a
    // moment after the program hid it), which is no restore by the user.
    if (m_layingOut || m_engine.model().exiting || !isVisible())
        return;
    const core::RunModel &m = m_engine.model();
    const bool minimized = isMinimized();
    const bool normal = !minimized && !isMaximized() && !isFullScreen();
    if (normal)
        m_minimizeWatch.settled();
    if (minimized && !m.inTray)
        m_engine.minimizeToTray();
    else if (m.inTray && normal)
        m_engine.removeTrayIcon();
    if (m.has(core::Running)) {
        if (normal)
            m_engine.pauseShow();
        else if (minimized)
            m_engine.resumeShow();
    }
    if (normal && action(CommandId::MainOnTop)->isChecked())
        applyMainTopmost();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // runExitProcedure can itself lead to this window being closed; once the engine is marked as
    // exiting, a further close event is just accepted and the questions are not asked twice.
    if (!m_engine.model().exiting) {
        if (m_beforeExit)
            m_beforeExit();
        runExitProcedure();
    }
    event->accept();
}

void MainWindow::runExitProcedure()
{
    if (m_exitProcedure) {
        m_exitProcedure();
        return;
    }
    // The bookmark question comes first, while the engine is not yet marked as exiting; the tray
    // icon goes next, and the request to quit comes last, when the state is settled.
    Q_EMIT confirmSaveBookmarkOnExit();
    if (m_engine.model().inTray)
        m_engine.removeTrayIcon();
    m_engine.setExiting();
    Q_EMIT quitRequested();
}

QString MainWindow::manualPath()
{
    // The manual sits beside the program, or in the installed share folder.
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates{dir + QStringLiteral("/help/Soramine.html"),
                                 dir + QStringLiteral("/../share/soramine/help/Soramine.html")};
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    return QFileInfo(candidates.first()).absoluteFilePath();
}

void MainWindow::openHelp(const QString &section)
{
    const QString manual = manualPath();
    if (!QFileInfo(manual).isFile()) {
        m_prompt.message(QStringLiteral("ヘルプファイルが見つかりません。\n") + manual, platform::PromptIcon::Error);
        return;
    }
    // Without a browser (or a desktop that hands the file to one) nothing
    // would come up: say where the manual is.
    QUrl url = QUrl::fromLocalFile(manual);
    if (!section.isEmpty())
        url.setFragment(section);
    if (!m_openUrl(url))
        m_prompt.message(QStringLiteral("ヘルプを表示できませんでした。\nブラウザで次のファイルを開いて下さい。\n")
                             + manual,
                         platform::PromptIcon::Error);
}

void MainWindow::showRunNote(const QString &note)
{
    if (note.isEmpty()) {
        if (m_runNote)
            m_runNote->hide();
        return;
    }
    if (!m_runNote) {
        m_runNote = statusBar();
        m_runNote->setObjectName(QStringLiteral("stbRunNote"));
    }
    m_runNote->showMessage(note);
    m_runNote->setToolTip(note);
    m_runNote->show();
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, QStringLiteral("ソラミネのバージョン情報"),
                       QStringLiteral("<h3>ソラミネ</h3><p>バージョン %1</p>"
                                      "<p>画像と動画を混ぜて次々に表示するスライドショー ビューア</p>"
                                      "<p>GNU General Public License バージョン 3 以降 (GPL-3.0-or-later)<br>"
                                      "このプログラムは無保証です。</p>"
                                      "<p>Qt %2</p>")
                           .arg(QCoreApplication::applicationVersion(), QString::fromLatin1(qVersion())));
}

} // namespace soramine::ui
