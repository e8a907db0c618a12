#pragma once
// The main window: the control centre. Its menus, toolbar, the viewer's
// pop-up menu and the tray menu all lead to one set of commands; captions,
// check marks and pressed buttons follow the run state through the engine's
// one notification.
#include "core/commands/command_bus.h"
#include "core/layout_flags.h"
#include "core/ports.h"
#include "ui/mainwindow/minimize_watch.h"

#include <QDesktopServices>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QRectF>
#include <QUrl>
#include <functional>

class QAction;
class QComboBox;
class QHeaderView;
class QMenu;
class QSlider;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine
namespace soramine::core {
class Engine;
}
namespace soramine::settings {
class OptionsModel;
class Profiles;
} // namespace soramine::settings

namespace soramine::ui {

class OptionPages;
class TrayIcon;

using core::commands::MenuKind;
struct MenuLayout;

// The start-up and the exit procedure (which read and write the settings
// file) reach the window through the adapters of app/, which call the public
// methods below.
class MainWindow : public QMainWindow, public core::MainWindowPort {
    Q_OBJECT
public:
    // Every menu item, toolbar button, pop-up and tray item runs its command
    // through commands, which the composition owns.
    MainWindow(core::Engine &engine, platform::Prompt &prompt, core::commands::CommandBus &commands,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // The profiles the profile list and the profile commands work on.
    void setProfiles(settings::Profiles *profiles);
    // Restores what the main window keeps from the last run (before it is
    // shown): the start-up when one is set, else the window's defaults.
    void load();
    // What load() runs, and what runs when the window closes (after
    // setBeforeExit's handler): the start-up and the exit procedure.
    void setStartUp(std::function<void()> startUp) { m_startUp = std::move(startUp); }
    void setExitProcedure(std::function<void()> exitProcedure) { m_exitProcedure = std::move(exitProcedure); }
    // A menu item or toolbar button by its object name ("mnuOparation_Stop", "tbr_play", ...).
    QAction *action(const QString &name) const;
    // A command's menu item in the menu bar, the pop-up or the tray menu.
    QAction *action(core::commands::CommandId id, MenuKind kind = MenuKind::Main) const;
    // A command's toolbar button; nullptr when it has none.
    QAction *toolButton(core::commands::CommandId id) const;
    QStringList profileNames() const;
    QComboBox *profileList() const { return m_cmbSetting; }
    // The profile list takes no choice during a run.
    bool isProfileListLocked() const;
    OptionPages *optionPages() const { return m_pages; }
    // The viewer's pop-up menu (the viewer opens it with the right button).
    QMenu *popupMenu() const { return m_popup; }
    // The pop-up's file-function items: for 機能0 … 機能9 the text of the
    // item (the function and its target), empty for one not set up.
    void setPopupFunctions(std::function<QStringList()> functions) { m_popupFunctions = std::move(functions); }
    QMenu *trayMenu() const { return m_trayMenu; }
    // The menus built from one layout, in every menu that has it.
    QList<QMenu *> menusOf(const MenuLayout &layout) const;
    QToolBar *movieBar() const { return m_movieBar; }
    QSlider *movieSlider() const { return m_movieSlider; }
    QWidget *playerBand() const { return m_playerBand; }

    // The bus the window's items run their commands through; the parts that
    // carry out commands set their handlers there.
    core::commands::CommandBus &commands() { return m_commands; }
    // Builds the play list from the profile's sources; returns false when the
    // user cancelled. Without a builder the play list stays empty.
    void setPlayListBuilder(std::function<bool()> builder) { m_buildPlayList = std::move(builder); }
    // The header of the source list's view, whose column widths the window's
    // state keeps; the list's own part hands it over when it is made.
    void setSourceListHeader(QHeaderView *header) { m_sourceListHeader = header; }
    // Runs when the window closes, before the exit procedure (the hot keys
    // are released there).
    void setBeforeExit(std::function<void()> handler) { m_beforeExit = std::move(handler); }

    // The manual the help contents open (where it would be when it is missing).
    static QString manualPath();
    // What opens the manual in a browser (the desktop's services); false when
    // nothing could.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    // Opens the manual at a section (its anchor, without "#"); empty for the
    // top. A link in a what's-this text ("#anchor") comes here too.
    void openManualAt(const QString &section) { openHelp(section); }

    // Layout level 1 (toolbar only) to 4 (with the settings pages).
    void setLayoutLevel(int level);
    int layoutLevel() const { return m_level; }
    // Keeps the window above the others as "mnuView_AlwaysOnTop" says; where
    // the window manager cannot, the item is unchecked. With the item off, the
    // viewer's own setting is applied again (viewerTopmostRequested).
    void applyMainTopmost();
    // Always-on-top the window manager cannot keep: said once a session.
    void sayTopmostRefused();
    // Asks the window manager to keep the window above the others (or not);
    // reports whether it does as asked.
    bool setTopmost(bool on);
    void showSettingsWindow();

    // MainWindowPort
    bool showAndRestore() override;
    bool isTrayAvailable() const override;
    void hideToTray() override;
    void setCaption(const QString &caption) override;
    void minimize() override;
    void closeJumpDialog() override;
    bool checkOptionsBeforeRun() override;
    // In the main window's status bar, which exists only while there is a note.
    void showRunNote(const QString &note) override;

    // Outer place and size of the window (frame included), in twips.
    QRectF geometryTwips() const;
    void moveToTwips(double left, double top);
    // The combined geometry of all screens, in twips.
    QRectF screensTwips() const;
    // Neither minimised nor maximised.
    bool isNormalState() const;
    // The source list's columns (1-based), widths in twips.
    int columnCount() const;
    double columnWidthTwips(int column) const;
    void setColumnWidthTwips(int column, double twips);
    // The settings tabs (1-based).
    int tabCount() const;
    int selectedTab() const;
    void selectTab(int tab);
    // The checked state of the five View items, and restoring them.
    core::LayoutFlags layoutFlags() const;
    void restoreLayout(const core::LayoutFlags &flags);
    // The program ends (quitRequested()).
    void closeAllWindows();
    // Selects the profile of that name; with onlyExist, only when it exists.
    bool setSetting(const QString &name, bool onlyExist);
    // The Start/Stop command: builds the play list from the profile's sources and starts.
    void startStopCommand();

Q_SIGNALS:
    // The exit procedure has run; the program ends.
    void quitRequested();
    // The save-bookmark command found a bookmark file open: it is overwritten.
    void overwriteBookmarkRequested();
    // The engine ends a run: the jump dialog closes.
    void jumpDialogCloseRequested();
    // The first step of the exit: the open bookmark may be saved.
    void confirmSaveBookmarkOnExit();
    // applyMainTopmost with the item off and the viewer's "chkAlwaysOnTop"
    // checked: the viewer applies its setting.
    void viewerTopmostRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildPopupMenus();
    void buildBands();
    QMenu *buildCommandMenu(MenuKind kind);
    QAction *addItem(QMenu *menu, core::commands::CommandId id, MenuKind kind);
    void addMenuItems(QMenu *menu, const MenuLayout &layout, MenuKind kind);
    void toolButtonClicked(core::commands::CommandId id, QAction *button);
    void followRunState();
    void preparePopup();
    void runExitProcedure();
    void mirrorProfileList();
    void openHelp(const QString &section = QString());
    void showAbout();
    void handleWindowState();
    void handleRefusedMinimize();

    core::Engine &m_engine;
    platform::Prompt &m_prompt;
    QComboBox *m_cmbSetting = nullptr;
    QToolBar *m_toolbar = nullptr;
    QToolBar *m_movieBar = nullptr;
    QSlider *m_movieSlider = nullptr;
    QWidget *m_playerBand = nullptr;
    OptionPages *m_pages = nullptr;
    QMenu *m_popup = nullptr;
    std::function<QStringList()> m_popupFunctions;
    QMenu *m_trayMenu = nullptr;
    QStatusBar *m_runNote = nullptr; // made by the first note
    // By the layout's suffix: the menu bar holds copies of the layouts.
    QHash<QByteArray, QList<QMenu *>> m_menusOfLayout;
    TrayIcon *m_tray = nullptr;
    QHash<QString, QAction *> m_actions;
    core::commands::CommandBus &m_commands;
    QHeaderView *m_sourceListHeader = nullptr;
    std::function<bool()> m_buildPlayList;
    std::function<bool(const QUrl &)> m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    std::function<void()> m_beforeExit;
    std::function<void()> m_startUp;
    std::function<void()> m_exitProcedure;
    int m_level = 4;
    bool m_layingOut = false;
    bool m_everRan = false;
    MinimizeWatch m_minimizeWatch;
    bool m_toldTopmostRefused = false;
    // The window system's last report was the window manager undoing the
    // program's minimise, not the user restoring the window.
    bool m_notUsersChange = false;
    settings::Profiles *m_profiles = nullptr;
};

} // namespace soramine::ui
