#include "command_table.h"

#include <QString>

#include <array>
#include <cstring>

namespace soramine::core::commands {

namespace {

using enum CommandId;

// One row per command, in the order of CommandId (the table's test checks it).
constexpr CommandInfo kTable[] = {
    // id, main menu item, hot-key caption, deferred, pop-up item, tray item
    {ShowSettingsWindow, nullptr, nullptr, false, "mnuPopup_ResizeWindow", "mnuTasktray_ResizeWindow"},
    {StartStop, "mnuOparation_Stop", "開始", false, "mnuPopup_Stop", "mnuTasktray_Stop"},
    {StopShow, nullptr, "終了", false, nullptr, nullptr},
    {Pause, "mnuOparation_Pause", "ポーズ", false, "mnuPopup_Pause", "mnuTasktray_Pause"},
    {Nonestop, "mnuOparation_Nonestop", "早送り", false, "mnuPopup_Nonestop", "mnuTasktray_Nonestop"},
    {Reverse, "mnuOparation_Reverse", "逆送り", false, "mnuPopup_Reverse", "mnuTasktray_Reverse"},
    {Hide, "mnuOparation_Hide", "隠す", false, "mnuPopup_Hide", "mnuTasktray_Hide"},
    {FirstFile, "mnuOparation_Firstfile", "始めの画像へ", true, "mnuPopup_FirstFile", "mnuTasktray_FirstFile"},
    {LastFile, "mnuOparation_Lastfile", "最後の画像へ", true, "mnuPopup_lastFile", "mnuTasktray_LastFile"},
    {NextFile, "mnuOparation_Nextfile", "次の画像へ", true, "mnuPopup_NextFile", "mnuTasktray_NextFile"},
    {PreviousFile, "mnuOparation_Previousfile", "前の画像へ", true, "mnuPopup_PreviousFile",
     "mnuTasktray_PreviousFile"},
    {Jump, "mnuOparation_PageJump", "ジャンプ", false, "mnuPopup_Pagejump", "mnuTasktray_Pagejump"},
    {OpenBookmark, "mnuFile_LoadShiori", nullptr, false, "mnuPopup_Shiori_Open", "mnuTasktray_Shiori_Open"},
    {SaveBookmarkAs, "mnuFile_SaveasShiori", nullptr, false, "mnuPopup_Shiori_Saveas", "mnuTasktray_Shiori_Saveas"},
    {SaveBookmark, "mnuFile_SaveShiori", nullptr, false, "mnuPopup_Shiori_Save", "mnuTasktray_Shiori_Save"},
    {NewProfile, "mnuFile_SettingNew", nullptr, false, nullptr, nullptr},
    {SaveProfile, "mnuFile_SettingSave", nullptr, false, nullptr, nullptr},
    {DeleteProfile, "mnuFile_SettingDelete", nullptr, false, nullptr, nullptr},
    {RemoveFromList, "mnuFile_RemoveFromList", nullptr, false, nullptr, nullptr},
    {MoviePlay, "mnuMovie_Play", "動画の再生", false, "mnuPopup_Movie_Play", "mnuTasktray_Movie_Play"},
    {MoviePause, "mnuMovie_Pause", "動画の一時停止", false, "mnuPopup_Movie_Pause", "mnuTasktray_Movie_Pause"},
    {MovieFastForward, "mnuMovie_FastForward", "動画の早送り", false, "mnuPopup_Movie_FastForward",
     "mnuTasktray_Movie_FastForward"},
    {MovieFastReverse, "mnuMovie_FastReverse", "動画の巻き戻し", false, "mnuPopup_Movie_Reverse",
     "mnuTasktray_Movie_FastReverse"},
    {MovieMenu, nullptr, nullptr, false, nullptr, nullptr},
    {BgmPlay, "mnuBGM_Play", "BGMの再生/一時停止", false, "mnuPopup_BGM_Play", "mnuTasktray_BGM_Play"},
    {BgmStop, "mnuBGM_Stop", "BGMの停止", false, "mnuPopup_BGM_Stop", "mnuTasktray_BGM_Stop"},
    {BgmBack, "mnuBGM_Back", nullptr, false, "mnuPopup_BGM_Back", "mnuTasktray_BGM_Back"},
    {BgmForward, "mnuBGM_Forward", nullptr, false, "mnuPopup_BGM_Forward", "mnuTasktray_BGM_Forward"},
    {ViewMovieBar, "mnuView_Moviebar", nullptr, false, nullptr, nullptr},
    {ViewPlayer, "mnuView_Player", nullptr, false, nullptr, nullptr},
    {ViewSettings, "mnuView_Option", nullptr, false, nullptr, nullptr},
    {FixBottom, "mnuView_FixBottom", nullptr, false, nullptr, nullptr},
    {FileListEditor, "mnuView_FileList", nullptr, false, nullptr, nullptr},
    {MainOnTop, "mnuView_AlwaysOnTop", nullptr, false, nullptr, nullptr},
    {HelpContents, "mnuHelp_Index", nullptr, false, nullptr, nullptr},
    {WhatsThis, "mnuHelp_WhatsThis", nullptr, false, nullptr, nullptr},
    {About, "mnuHelp_About", nullptr, false, nullptr, nullptr},
    {QuitProgram, "mnuFile_Exit", "ソラミネの終了", false, "mnuPopup_Quit", "mnuTasktray_Quit"},
    {FileFunction0, nullptr, "機能0", false, "mnuPopup_Function0", nullptr},
    {FileFunction1, nullptr, "機能1", false, "mnuPopup_Function1", nullptr},
    {FileFunction2, nullptr, "機能2", false, "mnuPopup_Function2", nullptr},
    {FileFunction3, nullptr, "機能3", false, "mnuPopup_Function3", nullptr},
    {FileFunction4, nullptr, "機能4", false, "mnuPopup_Function4", nullptr},
    {FileFunction5, nullptr, "機能5", false, "mnuPopup_Function5", nullptr},
    {FileFunction6, nullptr, "機能6", false, "mnuPopup_Function6", nullptr},
    {FileFunction7, nullptr, "機能7", false, "mnuPopup_Function7", nullptr},
    {FileFunction8, nullptr, "機能8", false, "mnuPopup_Function8", nullptr},
    {FileFunction9, nullptr, "機能9", false, "mnuPopup_Function9", nullptr},
    {FullScreen, nullptr, nullptr, false, "mnuPopup_FullScreen", nullptr},
    {ZoomIn, nullptr, nullptr, false, "mnuPopup_ZoomIn", nullptr},
    {ZoomOut, nullptr, nullptr, false, "mnuPopup_ZoomOut", nullptr},
    {ZoomReset, nullptr, nullptr, false, "mnuPopup_ZoomReset", nullptr},
    {TurnRight, nullptr, nullptr, false, "mnuPopup_TurnRight", nullptr},
    {TurnLeft, nullptr, nullptr, false, "mnuPopup_TurnLeft", nullptr},
};

constexpr bool InEnumOrder()
{
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        if (static_cast<std::size_t>(kTable[i].id) != i)
            return false;
    return true;
}
static_assert(InEnumOrder(), "the command table lists the commands in the order of CommandId");
static_assert(static_cast<std::size_t>(TurnLeft) + 1 == std::size(kTable), "every command has a row");

// The hot-key page's function list.
constexpr CommandId kHotKeyFunctions[] = {
    NextFile,         PreviousFile,  FirstFile,     LastFile,      Pause,         StartStop,     StopShow,
    Nonestop,         Reverse,       Hide,          Jump,          MoviePlay,     MoviePause,    MovieFastForward,
    MovieFastReverse, BgmPlay,       BgmStop,       QuitProgram,   FileFunction0, FileFunction1, FileFunction2,
    FileFunction3,    FileFunction4, FileFunction5, FileFunction6, FileFunction7, FileFunction8, FileFunction9,
};
static_assert(std::size(kHotKeyFunctions) == 28);

bool Matches(const char *name, QStringView text) { return name && text == QString::fromUtf8(name); }

} // namespace

std::span<const CommandInfo> commandTable() { return kTable; }

const CommandInfo &commandInfo(CommandId id) { return kTable[static_cast<std::size_t>(id)]; }

std::optional<CommandId> commandByObjectName(QStringView name)
{
    for (const CommandInfo &c : kTable)
        if (Matches(c.objectName, name) || Matches(c.popupObjectName, name) || Matches(c.trayObjectName, name))
            return c.id;
    return std::nullopt;
}

std::optional<CommandId> commandByHotKeyCaption(QStringView caption)
{
    for (const CommandInfo &c : kTable)
        if (Matches(c.hotKeyCaption, caption))
            return c.id;
    return std::nullopt;
}

std::span<const CommandId> hotKeyFunctions() { return kHotKeyFunctions; }

CommandId fileFunction(int number)
{
    Q_ASSERT(number >= 0 && number <= 9);
    return static_cast<CommandId>(static_cast<int>(FileFunction0) + number);
}

std::optional<int> fileFunctionNumber(CommandId id)
{
    const int n = static_cast<int>(id) - static_cast<int>(FileFunction0);
    if (n < 0 || n > 9)
        return std::nullopt;
    return n;
}

} // namespace soramine::core::commands
