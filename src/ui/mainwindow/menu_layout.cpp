/*
 * Fixed tables that say which commands sit in which menu or toolbar place, and in what order. A
 * table's entries are commands, separators, the profile list or pointers to other tables, so
 * nested menus are reached by following those pointers. The accessors at the end hand out
 * references and spans into these constants, which live as long as the program, so callers may
 * keep their addresses.
 */
#include "ui/mainwindow/menu_layout.h"

namespace soramine::ui {

namespace {

using enum core::commands::CommandId;

// Menus the menu bar and the pop-up both have.
const MenuLayout kJump{"ｼﾞｬﾝﾌﾟ(&J)",
                       "mnuOparation_Jump",
                       "_Jump",
                       {item(FirstFile), item(LastFile), item(NextFile), item(PreviousFile), item(Jump)}};
// Used in two ways: copied into kMenuBar and pointed to by kCommandMenu. The copy has an address
// of its own, but both share one array of entries, since copying an initializer_list does not copy
// its elements.
const MenuLayout kMovie{"動画(&M)",
                        "mnuMovie",
                        "_Movie",
                        {item(MoviePlay), item(MoviePause), item(MovieFastForward), item(MovieFastReverse)}};
const MenuLayout kBgm{
    "BGM(&B)", "mnuBGM", "_BGM", {item(BgmPlay), item(BgmStop), kSeparator, item(BgmBack), item(BgmForward)}};

// kMovie and kBgm are copied in by value, so they must be defined above this array. kJump is only
// pointed to, as a submenu of the third menu. A null suffix marks a menu that the pop-up and the
// tray do not have.
const MenuLayout kMenuBar[] = {
    {"ﾌｧｲﾙ(&F)",
     "mnuFile",
     nullptr,
     {item(OpenBookmark), kSeparator, item(SaveBookmarkAs), item(SaveBookmark), kSeparator, item(NewProfile),
      item(SaveProfile), item(DeleteProfile), kSeparator, item(RemoveFromList), kSeparator, item(QuitProgram)}},
    {"表示(&V)",
     "mnuView",
     nullptr,
     {item(ViewMovieBar), item(ViewPlayer), item(ViewSettings), kSeparator, item(FixBottom), kSeparator,
      item(FileListEditor), kSeparator, item(MainOnTop)}},
    {"制御(&O)",
     "mnuOparation",
     nullptr,
     {item(StartStop), item(Pause), item(Nonestop), item(Reverse), item(Hide), kSeparator, sub(kJump)}},
    kMovie,
    kBgm,
    {"ﾍﾙﾌﾟ(&H)", "mnuHelp", nullptr, {item(HelpContents), item(WhatsThis), kSeparator, item(About)}},
};

const MenuLayout kBookmarks{
    "しおり(&I)", nullptr, "_Shiori", {item(OpenBookmark), item(SaveBookmarkAs), item(SaveBookmark)}, "しおり(&B)"};

// The viewer's own items (the pop-up only: the tray has none of them).
const MenuLayout kViewerView{
    "拡大・回転(&Z)",
    nullptr,
    "_View",
    {item(ZoomIn), item(ZoomOut), item(ZoomReset), kSeparator, item(TurnRight), item(TurnLeft)}};
// The file functions that are set up (the pop-up shows only those).
const MenuLayout kFunctions{"機能(&K)",
                            nullptr,
                            "_Function",
                            {item(FileFunction0), item(FileFunction1), item(FileFunction2), item(FileFunction3),
                             item(FileFunction4), item(FileFunction5), item(FileFunction6), item(FileFunction7),
                             item(FileFunction8), item(FileFunction9)}};

// One list serves both the pop-up and the tray. Nothing in an entry marks kViewerView or
// kFunctions as belonging to the pop-up alone, so this table by itself does not keep them out of
// the tray.
const MenuLayout kCommandMenu{"ﾎﾟｯﾌﾟｱｯﾌﾟ用",
                              nullptr,
                              "",
                              {item(ShowSettingsWindow),
                               kSeparator,
                               item(StartStop),
                               item(Pause),
                               item(Nonestop),
                               item(Reverse),
                               item(Hide),
                               item(FullScreen),
                               sub(kViewerView),
                               kSeparator,
                               sub(kJump),
                               kSeparator,
                               sub(kBookmarks),
                               kSeparator,
                               sub(kMovie),
                               kSeparator,
                               sub(kBgm),
                               sub(kFunctions),
                               kSeparator,
                               item(QuitProgram)},
                              "ﾀｽｸﾄﾚｲ用"};

// kProfileList stands for a control rather than a command, so its id holds no meaning; check an
// entry's kind before reading its id.
const MenuEntry kToolbar[] = {
    item(OpenBookmark), item(SaveBookmark), kSeparator,      item(StartStop), item(Pause),
    item(StopShow),     item(PreviousFile), item(NextFile),  kSeparator,      kProfileList,
    item(ViewSettings), kSeparator,         item(WhatsThis),
};

} // namespace

std::span<const MenuLayout> menuBarLayout() { return kMenuBar; }

const MenuLayout &commandMenuLayout() { return kCommandMenu; }

const MenuLayout &movieMenuLayout() { return kMovie; }

const MenuLayout &functionMenuLayout() { return kFunctions; }

std::span<const MenuEntry> toolbarLayout() { return kToolbar; }

} // namespace soramine::ui
