#pragma once
// Every command of the program, once. A row holds everything a user meets of
// a command: its item in the menu bar, the viewer's pop-up menu and the tray
// menu (object name, caption with its mnemonic, shortcut), whether the item
// carries a check mark, its toolbar button (key, tip, what's-this text), its
// hot-key caption, and the part of the program that carries it out. Menus,
// toolbar, pop-up, tray and the hot-key page are built from these rows, and
// everything that starts a command names it by its id and runs it through
// the command bus.
//
// Adding a command: add its id to CommandId, its row to the table in
// command_table.cpp (same place), its item to a menu layout
// (ui/mainwindow/menu_layout.cpp) if a menu shows it, and set its handler
// where the row's handler says.
#include <QKeyCombination>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace soramine::core::commands {

// The table lists the commands in this order.
enum class CommandId {
    ShowSettingsWindow,
    StartStop,
    StopShow,
    Pause,
    Nonestop,
    Reverse,
    Hide,
    FirstFile,
    LastFile,
    NextFile,
    PreviousFile,
    Jump,
    OpenBookmark,
    SaveBookmarkAs,
    SaveBookmark,
    NewProfile,
    SaveProfile,
    DeleteProfile,
    RemoveFromList,
    MoviePlay,
    MoviePause,
    MovieFastForward,
    MovieFastReverse,
    MovieMenu,
    BgmPlay,
    BgmStop,
    BgmBack,
    BgmForward,
    ViewMovieBar,
    ViewPlayer,
    ViewSettings,
    FixBottom,
    FileListEditor,
    MainOnTop,
    HelpContents,
    WhatsThis,
    About,
    QuitProgram,
    FileFunction0,
    FileFunction1,
    FileFunction2,
    FileFunction3,
    FileFunction4,
    FileFunction5,
    FileFunction6,
    FileFunction7,
    FileFunction8,
    FileFunction9,
    // The viewer's own commands (its keys, the wheel and the pop-up menu).
    FullScreen,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    TurnRight,
    TurnLeft,
};

// Where a command's menu item is: the menu bar, the viewer's pop-up menu or
// the tray menu.
enum class MenuKind { Main, Popup, Tray };

// The part of the program that sets a command's handler on the bus.
enum class Handler {
    None,          // the item only carries its check mark ("mnuView_FixBottom")
    MainWindow,    // ui/mainwindow: the run, the moves, the layout, help, quit
    Profiles,      // ui/mainwindow: the profile commands of the File menu
    Bookmarks,     // ui/mainwindow/bookmark_commands: open, save as, jump
    MovieBar,      // ui/mainwindow/movie_bar: the movie on display
    Bgm,           // app: the background music
    FileLists,     // ui/lists: the file-list editor
    FileFunctions, // app: "機能0" … "機能9"
    Viewer,        // ui/viewer: full screen, zoom and turn (the viewer's input map)
};

// A command's item in one menu.
struct MenuItem {
    const char *objectName = nullptr; // nullptr: the menu has no item for it
    // The caption with its mnemonic ("次の画像へ(&N)"). In the pop-up and tray
    // menus, nullptr means the menu bar's caption.
    const char *caption = nullptr;
    // The captions while a run is under way and after one ended, where they
    // change (the Start/Stop item); nullptr: the caption stays.
    const char *runningCaption = nullptr;
    const char *stoppedCaption = nullptr;
};

// A command's button on the main window's toolbar.
struct ToolButton {
    const char *key = nullptr; // the icon's key and the object name's tail ("tbr_open"); nullptr: no button
    const char *tip = nullptr;
    const char *whatsThis = nullptr; // plain text; the manual's link is added to it
    bool checkable = false;
};

struct CommandInfo {
    CommandId id;
    Handler handler = Handler::None;
    MenuItem main{};        // the menu bar
    const char *shortcut{}; // the menu bar item's shortcut ("Ctrl+O"), nullptr if none
    MenuItem popup{};       // the viewer's pop-up menu
    const char *trayName{}; // the tray menu's item ("mnuTasktray_NextFile"); its caption is the pop-up's
    bool checkable = false; // the items carry a check mark (in every menu)
    const char *hotKey{};   // the hot-key function's caption ("次の画像へ", "機能3"), nullptr if none
    bool deferredOverRealPlayer = false; // a pop-up move that waits for the next tick over a RealPlayer clip
    ToolButton toolbar{};
    // The keys the viewer runs the command by, the one its pop-up item
    // shows first (core/viewer_input.h says when they act).
    std::span<const QKeyCombination> viewerKeys{};
};

// Every command, in the order of CommandId.
std::span<const CommandInfo> commandTable();
const CommandInfo &commandInfo(CommandId id);
// A command's item in one menu with its captions filled in: the tray item
// takes the pop-up's captions, the pop-up the menu bar's where it has none.
// objectName is nullptr when the menu has no item for the command.
MenuItem menuItem(CommandId id, MenuKind kind);
// The command of a menu item (main menu, pop-up or tray) by its object name.
std::optional<CommandId> commandByObjectName(QStringView name);
// The command of a hot-key function by its caption (the key names of the
// stored "HotKey" section).
std::optional<CommandId> commandByHotKeyCaption(QStringView caption);
// The hot-key function's caption of a command; empty when it has none.
QString hotKeyCaption(CommandId id);
// The 28 hot-key functions in the order of the hot-key page's function list.
std::span<const CommandId> hotKeyFunctions();
// FileFunction0 … FileFunction9 for 0 … 9; the number of a file function.
CommandId fileFunction(int number);
std::optional<int> fileFunctionNumber(CommandId id);

} // namespace soramine::core::commands
