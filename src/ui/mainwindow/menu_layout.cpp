#include "ui/mainwindow/menu_layout.h"

namespace soramine::ui {

namespace {

using enum core::commands::CommandId;

// Menus the menu bar and the pop-up both have.
const MenuLayout kJump{"ｼﾞｬﾝﾌﾟ(&J)",
                       "mnuOparation_Jump",
                       "_Jump",
                       {Item(FirstFile), Item(LastFile), Item(NextFile), Item(PreviousFile), Item(Jump)}};
const MenuLayout kMovie{"動画(&M)",
                        "mnuMovie",
                        "_Movie",
                        {Item(MoviePlay), Item(MoviePause), Item(MovieFastForward), Item(MovieFastReverse)}};
const MenuLayout kBgm{
    "BGM(&B)", "mnuBGM", "_BGM", {Item(BgmPlay), Item(BgmStop), kSeparator, Item(BgmBack), Item(BgmForward)}};

const MenuLayout kMenuBar[] = {
    {"ﾌｧｲﾙ(&F)",
     "mnuFile",
     nullptr,
     {Item(OpenBookmark), kSeparator, Item(SaveBookmarkAs), Item(SaveBookmark), kSeparator, Item(NewProfile),
      Item(SaveProfile), Item(DeleteProfile), kSeparator, Item(RemoveFromList), kSeparator, Item(QuitProgram)}},
    {"表示(&V)",
     "mnuView",
     nullptr,
     {Item(ViewMovieBar), Item(ViewPlayer), Item(ViewSettings), kSeparator, Item(FixBottom), kSeparator,
      Item(FileListEditor), kSeparator, Item(MainOnTop)}},
    {"制御(&O)",
     "mnuOparation",
     nullptr,
     {Item(StartStop), Item(Pause), Item(Nonestop), Item(Reverse), Item(Hide), kSeparator, Sub(kJump)}},
    kMovie,
    kBgm,
    {"ﾍﾙﾌﾟ(&H)", "mnuHelp", nullptr, {Item(HelpContents), Item(WhatsThis), kSeparator, Item(About)}},
};

const MenuLayout kBookmarks{
    "しおり(&I)", nullptr, "_Shiori", {Item(OpenBookmark), Item(SaveBookmarkAs), Item(SaveBookmark)}, "しおり(&B)"};

// The viewer's own items (the pop-up only: the tray has none of them).
const MenuLayout kViewerView{
    "拡大・回転(&Z)",
    nullptr,
    "_View",
    {Item(ZoomIn), Item(ZoomOut), Item(ZoomReset), kSeparator, Item(TurnRight), Item(TurnLeft)}};
// The file functions that are set up (the pop-up shows only those).
const MenuLayout kFunctions{"機能(&K)",
                            nullptr,
                            "_Function",
                            {Item(FileFunction0), Item(FileFunction1), Item(FileFunction2), Item(FileFunction3),
                             Item(FileFunction4), Item(FileFunction5), Item(FileFunction6), Item(FileFunction7),
                             Item(FileFunction8), Item(FileFunction9)}};

const MenuLayout kCommandMenu{"ﾎﾟｯﾌﾟｱｯﾌﾟ用",
                              nullptr,
                              "",
                              {Item(ShowSettingsWindow),
                               kSeparator,
                               Item(StartStop),
                               Item(Pause),
                               Item(Nonestop),
                               Item(Reverse),
                               Item(Hide),
                               Item(FullScreen),
                               Sub(kViewerView),
                               kSeparator,
                               Sub(kJump),
                               kSeparator,
                               Sub(kBookmarks),
                               kSeparator,
                               Sub(kMovie),
                               kSeparator,
                               Sub(kBgm),
                               Sub(kFunctions),
                               kSeparator,
                               Item(QuitProgram)},
                              "ﾀｽｸﾄﾚｲ用"};

const MenuEntry kToolbar[] = {
    Item(OpenBookmark), Item(SaveBookmark), kSeparator,      Item(StartStop), Item(Pause),
    Item(StopShow),     Item(PreviousFile), Item(NextFile),  kSeparator,      kProfileList,
    Item(ViewSettings), kSeparator,         Item(WhatsThis),
};

} // namespace

std::span<const MenuLayout> menuBarLayout() { return kMenuBar; }

const MenuLayout &commandMenuLayout() { return kCommandMenu; }

const MenuLayout &movieMenuLayout() { return kMovie; }

const MenuLayout &functionMenuLayout() { return kFunctions; }

std::span<const MenuEntry> toolbarLayout() { return kToolbar; }

} // namespace soramine::ui
