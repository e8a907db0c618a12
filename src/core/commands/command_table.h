#pragma once
// Every command of the program, once: the menu items, toolbar and movie-bar
// buttons, the pop-up and tray items, the tray icon's clicks and the hot-key
// functions all name a command by its id. The table gives each command its
// menu items' object names (main menu, pop-up, tray), its hot-key caption and
// whether the pop-up item waits for the next tick over a RealPlayer clip.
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

struct CommandInfo {
    CommandId id;
    const char *objectName;      // the main menu item's object name ("mnuOparation_Nextfile"), nullptr if none
    const char *hotKeyCaption;   // the hot-key function caption ("次の画像へ", "機能3"), nullptr if none
    bool deferredOverRealPlayer; // a pop-up move that waits for the next tick over a RealPlayer clip
    const char *popupObjectName; // the viewer's pop-up item ("mnuPopup_NextFile"), nullptr if none
    const char *trayObjectName;  // the tray menu's item ("mnuTasktray_NextFile"), nullptr if none
};

// Every command, in the order of CommandId.
std::span<const CommandInfo> commandTable();
const CommandInfo &commandInfo(CommandId id);
// The command of a menu item (main menu, pop-up or tray) by its object name.
std::optional<CommandId> commandByObjectName(QStringView name);
std::optional<CommandId> commandByHotKeyCaption(QStringView caption);
// The 28 hot-key functions in the order of the hot-key page's function list.
std::span<const CommandId> hotKeyFunctions();
// FileFunction0 … FileFunction9 for 0 … 9; the number of a file function.
CommandId fileFunction(int number);
std::optional<int> fileFunctionNumber(CommandId id);

} // namespace soramine::core::commands
