/*
 * Builds the main window's menus and profile box and connects them to the engine, the profile
 * list, and the start, exit and layout code that works on the window through its port interfaces.
 * A menu choice calls the engine or the profiles, and the engine's stateChanged brings the outcome
 * back through followRunState, so captions and check marks come from the run model. Construction
 * comes first, then setSettings, then load. Without a store and profiles the window falls back on
 * the box's own entry and a shorter exit. Closing the window leads through closeEvent to
 * quitProgram.
 */
#include "main_window.h"

#include "core/engine.h"
#include "platform/prompt.h"
#include "platform/units.h"
#include "settings/profiles.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTreeView>
#include <QSystemTrayIcon>
#include <QToolBar>

namespace soramine::ui {

MainWindow::MainWindow(core::Engine &engine, Prompt &prompt, QWidget *parent)
    : QMainWindow(parent), m_engine(engine), m_prompt(prompt)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("ソラミネ"));
    buildMenus();
    auto *toolbar = addToolBar(QStringLiteral("tbrMain"));
    toolbar->setObjectName(QStringLiteral("tbrMain"));
    toolbar->setMovable(false);
    m_cmbSetting = new QComboBox(toolbar);
    m_cmbSetting->setObjectName(QStringLiteral("cmbSetting"));
    // The only entry until setSettings brings profiles; load() selects it by this same text when
    // there are none.
    m_cmbSetting->addItem(QStringLiteral("（標準）"));
    // Integer division: 133 pixels.
    m_cmbSetting->setMinimumWidth(2000 / 15);
    toolbar->addWidget(m_cmbSetting);
    connect(&m_engine, &core::Engine::stateChanged, this, &MainWindow::followRunState);
    // Must stay after buildMenus and the creation of the box: it looks the actions up by name and
    // uses them and the box without a null check.
    followRunState();
}

MainWindow::~MainWindow() = default;

// Registers the action under its name, which is also its object name, so that action() finds it
// later; the menu owns it. Without a slot the caller connects the returned action itself.
QAction *MainWindow::addItem(QMenu *menu, const QString &name, const QString &caption, void (MainWindow::*slot)())
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    m_actions.insert(name, a);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

// Gives null for a name that addItem has not registered.
QAction *MainWindow::action(const QString &name) const { return m_actions.value(name); }

void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    QAction *settingNew = addItem(file, QStringLiteral("mnuFile_SettingNew"), QStringLiteral("新しい設定...(&N)"));
    // The menus are built before setSettings can run, so m_profiles is tested at the click;
    // without profiles the item does nothing.
    connect(settingNew, &QAction::triggered, this, [this] {
        if (m_profiles)
            m_profiles->NewSettingCommand();
    });
    QAction *settingSave = addItem(file, QStringLiteral("mnuFile_SettingSave"), QStringLiteral("設定の保存(&V)"));
    connect(settingSave, &QAction::triggered, this, [this] {
        if (m_profiles)
            m_profiles->SaveSettingCommand();
    });
    QAction *settingDelete = addItem(file, QStringLiteral("mnuFile_SettingDelete"), QStringLiteral("設定の削除(&D)"));
    connect(settingDelete, &QAction::triggered, this, [this] {
        if (m_profiles)
            m_profiles->DeleteSettingCommand();
    });
    file->addSeparator();
    QAction *remove = addItem(file, QStringLiteral("mnuFile_RemoveFromList"), QStringLiteral("現在のﾌｧｲﾙをﾘｽﾄから削除(&R)"));
    connect(remove, &QAction::triggered, this, [this] { m_engine.removeCurrentFile(); });
    file->addSeparator();
    QAction *exit = addItem(file, QStringLiteral("mnuFile_Exit"), QStringLiteral("終了(&X)"));
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // close() raises a close event, so the menu item leaves through closeEvent, as the window's
    // own close button does.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu *op = menuBar()->addMenu(QStringLiteral("制御(&O)"));
    addItem(op, QStringLiteral("mnuOparation_Stop"), QStringLiteral("開始(&S)"), &MainWindow::StartStopCommand);
    QAction *pause = addItem(op, QStringLiteral("mnuOparation_Pause"), QStringLiteral("一時停止(&P)"));
    // The run model chooses between pausing and resuming. The item's check mark cannot, since Qt
    // has already flipped it when triggered arrives.
    connect(pause, &QAction::triggered, this, [this] {
        if (m_engine.model().has(core::Paused))
            m_engine.resumeShow();
        else
            m_engine.pauseShow();
    });
    QAction *fast = addItem(op, QStringLiteral("mnuOparation_Nonestop"), QStringLiteral("早送り(&F)"));
    connect(fast, &QAction::triggered, this, [this] { m_engine.toggleNonestop(); });
    QAction *rev = addItem(op, QStringLiteral("mnuOparation_Reverse"), QStringLiteral("逆送り(&R)"));
    connect(rev, &QAction::triggered, this, [this] { m_engine.toggleReverse(); });
    QAction *hide = addItem(op, QStringLiteral("mnuOparation_Hide"), QStringLiteral("隠す(&H)"));
    connect(hide, &QAction::triggered, this, [this] {
        if (m_engine.model().has(core::Hidden))
            m_engine.unhideViewer();
        else
            m_engine.hideViewer(false);
    });
    // The names must be spelled exactly as registered above, because action() gives null for any
    // other and the result is used at once.
    for (const char *n : {"mnuOparation_Pause", "mnuOparation_Nonestop", "mnuOparation_Reverse", "mnuOparation_Hide"})
        action(QString::fromLatin1(n))->setCheckable(true);
    op->addSeparator();
    QMenu *jump = op->addMenu(QStringLiteral("ｼﾞｬﾝﾌﾟ(&J)"));
    QAction *first = addItem(jump, QStringLiteral("mnuOparation_Firstfile"), QStringLiteral("最初の画像へ(&F)"));
    connect(first, &QAction::triggered, this, [this] { m_engine.moveFirst(); });
    QAction *last = addItem(jump, QStringLiteral("mnuOparation_Lastfile"), QStringLiteral("最後の画像へ(&L)"));
    connect(last, &QAction::triggered, this, [this] { m_engine.moveLast(); });
    QAction *next = addItem(jump, QStringLiteral("mnuOparation_Nextfile"), QStringLiteral("次の画像へ(&N)"));
    connect(next, &QAction::triggered, this, [this] { m_engine.moveNext(); });
    QAction *prev = addItem(jump, QStringLiteral("mnuOparation_Previousfile"), QStringLiteral("前の画像へ(&P)"));
    connect(prev, &QAction::triggered, this, [this] { m_engine.movePrevious(); });
}

// setText and setChecked do not emit triggered, so copying the model onto the menu starts no
// engine command. A click flips a check mark by itself; this copy brings it back in line with the
// model.
void MainWindow::followRunState()
{
    const core::RunModel &m = m_engine.model();
    const bool running = m.has(core::Running);
    action(QStringLiteral("mnuOparation_Stop"))->setText(running ? QStringLiteral("中止(&S)") : QStringLiteral("開始(&S)"));
    action(QStringLiteral("mnuOparation_Pause"))->setChecked(m.has(core::Paused));
    action(QStringLiteral("mnuOparation_Nonestop"))->setChecked(m.has(core::Nonestop));
    action(QStringLiteral("mnuOparation_Reverse"))->setChecked(m.has(core::Reverse));
    action(QStringLiteral("mnuOparation_Hide"))->setChecked(m.has(core::Hidden));
    // The profile cannot be changed from the box during a run.
    m_cmbSetting->setEnabled(!running);
}

// The three objects are referred to, not owned, so they must live as long as the window uses them.
// Without profiles no connection is made and the box keeps its built-in entry.
void MainWindow::setSettings(settings::SettingsStore *store, settings::Profiles *profiles,
                             app::ViewerStatePort *viewer)
{
    m_store = store;
    m_profiles = profiles;
    m_viewerState = viewer;
    if (!m_profiles)
        return;
    // cmbSetting mirrors the profile list; the user's choice goes back to it.
    connect(m_profiles, &settings::Profiles::listChanged, this, &MainWindow::mirrorProfileList);
    connect(m_profiles, &settings::Profiles::currentChanged, this, [this](int index) {
        // Unblocked, the box would answer with currentIndexChanged and select the same profile
        // again.
        const QSignalBlocker block(m_cmbSetting);
        m_cmbSetting->setCurrentIndex(index);
    });
    connect(m_cmbSetting, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A box without a selection reports -1, which is no profile.
        if (index >= 0)
            m_profiles->select(index);
    });
    // listChanged tells only of later changes, so the names already in the list are fetched here.
    mirrorProfileList();
}

void MainWindow::mirrorProfileList()
{
    // The first item added to an empty box becomes current, so with signals on, refilling would
    // select profile 0 before the real current index is set. The blocker holds until the function
    // returns.
    const QSignalBlocker block(m_cmbSetting);
    m_cmbSetting->clear();
    m_cmbSetting->addItems(m_profiles->names());
    m_cmbSetting->setCurrentIndex(m_profiles->currentIndex());
}

void MainWindow::load()
{
    if (m_store && m_profiles) {
        app::LoadMainForm(*m_store, *m_profiles, *this);
        return;
    }
    setCaption(QStringLiteral("ソラミネ"));
    SetSetting(QStringLiteral("（標準）"), false);
}

// Read from the box, so the names come in the order of the profile list, or as the built-in entry
// alone without profiles.
QStringList MainWindow::profileNames() const
{
    QStringList names;
    for (int i = 0; i < m_cmbSetting->count(); ++i)
        names << m_cmbSetting->itemText(i);
    return names;
}

// True means that the window was taken out of the minimized or maximized state. A hidden window in
// its normal state is shown, yet gives false.
bool MainWindow::showAndRestore()
{
    if (!isVisible())
        show();
    if (isMinimized() || isMaximized()) {
        showNormal();
        return true;
    }
    return false;
}

bool MainWindow::isTrayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }
void MainWindow::hideToTray() { hide(); }
void MainWindow::setCaption(const QString &caption) { setWindowTitle(caption); }
void MainWindow::minimize() { showMinimized(); }

// The stored place is that of the client area: a window that is not shown
// yet has no frame to measure, so a frame position would move the window by
// the frame's size at every start. The size is the outer one.
QRectF MainWindow::geometryTwips() const
{
    const QRect frame = frameGeometry();
    return QRectF(pixelsToTwips(geometry().x()), pixelsToTwips(geometry().y()), pixelsToTwips(frame.width()),
                  pixelsToTwips(frame.height()));
}

// On a shown window move() places the frame, so the frame's left and top thickness is taken off
// first. With a target of (100, 100) and a frame 8 wide at the left and 31 high at the top, it
// moves to (92, 69) and the client area lands on the target.
void MainWindow::moveToTwips(double left, double top)
{
    const QPoint client(twipsToPixels(left), twipsToPixels(top));
    // A window without its frame yet is placed by its client area.
    move(isVisible() ? client - (geometry().topLeft() - pos()) : client);
}

// The smallest rectangle around all screens: two of 1920 by 1080 side by side give 3840 by 1080
// pixels before conversion. With screens of unequal height it also covers area that no screen
// shows.
QRectF MainWindow::screensTwips() const
{
    QRect all;
    for (const QScreen *s : QGuiApplication::screens())
        all = all.united(s->geometry());
    return QRectF(pixelsToTwips(all.x()), pixelsToTwips(all.y()), pixelsToTwips(all.width()),
                  pixelsToTwips(all.height()));
}

bool MainWindow::isNormalState() const
{
    // Full screen counts as not normal here, while showAndRestore looks at minimized and maximized
    // alone.
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The source list view and the settings tabs come with their own parts;
// until they are there, there is nothing to restore.
int MainWindow::columnCount() const
{
    // Looked up at each call, so a view added after construction is found. A QTreeWidget of this
    // name matches too, being a QTreeView.
    const auto *view = findChild<QTreeView *>(QStringLiteral("lvwFileList"));
    return view ? view->header()->count() : 0;
}

double MainWindow::columnWidthTwips(int column) const
{
    const auto *view = findChild<QTreeView *>(QStringLiteral("lvwFileList"));
    // Columns count from 1 in this interface and from 0 in the header: column 1 is section 0.
    return view ? pixelsToTwips(view->header()->sectionSize(column - 1)) : 0;
}

void MainWindow::setColumnWidthTwips(int column, double twips)
{
    if (auto *view = findChild<QTreeView *>(QStringLiteral("lvwFileList")))
        view->header()->resizeSection(column - 1, twipsToPixels(twips));
}

int MainWindow::tabCount() const
{
    const auto *tabs = findChild<QTabWidget *>(QStringLiteral("tbsOptions"));
    return tabs ? tabs->count() : 0;
}

int MainWindow::selectedTab() const
{
    const auto *tabs = findChild<QTabWidget *>(QStringLiteral("tbsOptions"));
    // Tabs also count from 1, so index 2 is reported as tab 3. An empty tab widget has index -1
    // and gives 0; a missing one gives 1.
    return tabs ? tabs->currentIndex() + 1 : 1;
}

void MainWindow::selectTab(int tab)
{
    if (auto *tabs = findChild<QTabWidget *>(QStringLiteral("tbsOptions")))
        tabs->setCurrentIndex(tab - 1);
}

// Closes nothing itself; the receiver of the signal ends the program.
void MainWindow::closeAllWindows() { Q_EMIT quitRequested(); }

// With profiles the call is passed on, and the box follows through currentChanged. Without them
// the box is searched for the exact name: an unknown one gives false and leaves the selection
// alone when onlyExist is set, and otherwise selects the first entry and gives true.
bool MainWindow::SetSetting(const QString &name, bool onlyExist)
{
    if (m_profiles)
        return m_profiles->SetSetting(name, onlyExist);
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

void MainWindow::StartStopCommand()
{
    if (m_engine.model().has(core::Running)) {
        m_engine.stopShow();
        return;
    }
    // The profile's sources come with the source list; until then a run
    // starts from the command line only.
    core::RunModel &m = m_engine.model();
    m.playList.clear();
    if (m.playList.isEmpty()) {
        m_prompt.message(QStringLiteral("画像ファイルがありません。"), PromptIcon::Exclamation);
        return;
    }
}

bool MainWindow::ReadShiori(const QString &) { return false; }

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
}

// With exiting already set, the close is accepted without starting the exit procedure again.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_engine.model().exiting)
        quitProgram();
    event->accept();
}

void MainWindow::quitProgram()
{
    // With both objects present QuitProgram takes over the exit; the steps below serve a window
    // without them.
    if (m_store && m_profiles) {
        app::QuitProgram(app::QuitContext{m_store, m_profiles, &m_engine, this, m_viewerState, &m_prompt});
        return;
    }
    core::RunModel &m = m_engine.model();
    if (m.inTray)
        m_engine.removeTrayIcon();
    // Set before the signal, so that a close event raised while the program ends does not come
    // back here through closeEvent.
    m.exiting = true;
    Q_EMIT quitRequested();
}

} // namespace soramine::ui
