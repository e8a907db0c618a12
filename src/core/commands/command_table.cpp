/*
 * Holds the one table that describes the commands: who carries each out, its menu items, tray
 * name, hot-key caption, toolbar button and viewer keys. commandInfo() uses the id as an index, so
 * the rows must follow CommandId exactly, and compile-time checks stop the build otherwise.
 * menuItem() fills gaps in a row by borrowing captions, while the lookups by name or caption walk
 * the rows and take the first match. Texts are UTF-8 literals that become QString only when
 * compared or returned. The table is constant, so returned spans and references stay valid.
 */
#include "command_table.h"

#include <QString>

#include <array>

namespace soramine::core::commands {

namespace {

using enum CommandId;
using H = Handler;

// The viewer's keys.
constexpr QKeyCombination kNextKeys[] = {Qt::Key_Right, Qt::Key_Space, Qt::Key_PageDown};
constexpr QKeyCombination kPreviousKeys[] = {Qt::Key_Left, Qt::Key_Backspace, Qt::Key_PageUp};
constexpr QKeyCombination kFirstKeys[] = {Qt::Key_Home};
constexpr QKeyCombination kLastKeys[] = {Qt::Key_End};
constexpr QKeyCombination kPauseKeys[] = {Qt::Key_P};
constexpr QKeyCombination kFullScreenKeys[] = {Qt::Key_F11, Qt::Key_F};
// On many keyboards the plus sign is Shift with the equals key, so the unshifted key zooms in as
// well.
constexpr QKeyCombination kZoomInKeys[] = {Qt::Key_Plus, Qt::Key_Equal};
constexpr QKeyCombination kZoomOutKeys[] = {Qt::Key_Minus};
constexpr QKeyCombination kZoomResetKeys[] = {Qt::Key_0};
constexpr QKeyCombination kTurnRightKeys[] = {Qt::Key_R};
// Only the modifier separates this from kTurnRightKeys, so whatever compares keys has to look at
// modifiers too, or TurnLeft would be taken for TurnRight.
constexpr QKeyCombination kTurnLeftKeys[] = {QKeyCombination(Qt::ShiftModifier, Qt::Key_R)};

// One row per command, in the order of CommandId (checked below).
constexpr CommandInfo kTable[] = {
    {.id = ShowSettingsWindow,
     .handler = H::MainWindow,
     .popup = {"mnuPopup_ResizeWindow", "設定(&O)"},
     .trayName = "mnuTasktray_ResizeWindow"},
    {.id = StartStop,
     .handler = H::MainWindow,
     .main = {"mnuOparation_Stop", "開始(&S)", "中止(&S)"},
     // Before the first run the pop-up keeps the menu bar's caption.
     .popup = {"mnuPopup_Stop", nullptr, "中止", "開始"},
     .trayName = "mnuTasktray_Stop",
     .hotKey = "開始",
     .toolbar = {"play", "自動表示を開始", "自動表示を始めます。", true}},
    {.id = StopShow,
     .handler = H::MainWindow,
     .hotKey = "終了",
     .toolbar = {"stop", "自動表示を中止", "自動表示をやめます。"}},
    {.id = Pause,
     .handler = H::MainWindow,
     .main = {"mnuOparation_Pause", "一時停止(&P)"},
     .popup = {"mnuPopup_Pause"},
     .trayName = "mnuTasktray_Pause",
     .checkable = true,
     .hotKey = "ポーズ",
     .toolbar = {"pause", "自動表示を一時停止", "自動表示を一時停止します。もう一度押すと続けます。", true},
     .viewerKeys = kPauseKeys},
    {.id = Nonestop,
     .handler = H::MainWindow,
     .main = {"mnuOparation_Nonestop", "早送り(&F)"},
     .popup = {"mnuPopup_Nonestop"},
     .trayName = "mnuTasktray_Nonestop",
     .checkable = true,
     .hotKey = "早送り"},
    {.id = Reverse,
     .handler = H::MainWindow,
     .main = {"mnuOparation_Reverse", "逆送り(&R)"},
     .popup = {"mnuPopup_Reverse"},
     .trayName = "mnuTasktray_Reverse",
     .checkable = true,
     .hotKey = "逆送り"},
    {.id = Hide,
     .handler = H::MainWindow,
     .main = {"mnuOparation_Hide", "隠す(&H)"},
     .popup = {"mnuPopup_Hide"},
     .trayName = "mnuTasktray_Hide",
     .checkable = true,
     .hotKey = "隠す"},
    {.id = FirstFile,
     .handler = H::MainWindow,
     .main = {"mnuOparation_Firstfile", "最初の画像へ(&F)"},
     .popup = {"mnuPopup_FirstFile"},
     .trayName = "mnuTasktray_FirstFile",
     .hotKey = "始めの画像へ",
     .deferredOverRealPlayer = true,
     .viewerKeys = kFirstKeys},
    {.id = LastFile,
     .handler = H::MainWindow,
     .main = {"mnuOparation_Lastfile", "最後の画像へ(&L)"},
     .popup = {"mnuPopup_lastFile"},
     .trayName = "mnuTasktray_LastFile",
     .hotKey = "最後の画像へ",
     .deferredOverRealPlayer = true,
     .viewerKeys = kLastKeys},
    {.id = NextFile,
     .handler = H::MainWindow,
     .main = {"mnuOparation_Nextfile", "次の画像へ(&N)"},
     .popup = {"mnuPopup_NextFile"},
     .trayName = "mnuTasktray_NextFile",
     .hotKey = "次の画像へ",
     .deferredOverRealPlayer = true,
     .toolbar = {"forward", "次の画像へ", "次のファイルを表示します。"},
     .viewerKeys = kNextKeys},
    {.id = PreviousFile,
     .handler = H::MainWindow,
     .main = {"mnuOparation_Previousfile", "前の画像へ(&P)"},
     .popup = {"mnuPopup_PreviousFile"},
     .trayName = "mnuTasktray_PreviousFile",
     .hotKey = "前の画像へ",
     .deferredOverRealPlayer = true,
     .toolbar = {"reverse", "前の画像へ", "前のファイルを表示します。"},
     .viewerKeys = kPreviousKeys},
    {.id = Jump,
     .handler = H::Bookmarks,
     .main = {"mnuOparation_PageJump", "ｼﾞｬﾝﾌﾟ先を指定(&S)..."},
     .shortcut = "Ctrl+J",
     .popup = {"mnuPopup_Pagejump"},
     .trayName = "mnuTasktray_Pagejump",
     .hotKey = "ジャンプ"},
    {.id = OpenBookmark,
     .handler = H::Bookmarks,
     .main = {"mnuFile_LoadShiori", "しおりを開く(&O)..."},
     .shortcut = "Ctrl+O",
     .popup = {"mnuPopup_Shiori_Open", "しおりを開く(&O)"},
     .trayName = "mnuTasktray_Shiori_Open",
     .toolbar = {"open", "しおりを開く", "保存したしおりを開いて、その続きから自動表示します。"}},
    {.id = SaveBookmarkAs,
     .handler = H::Bookmarks,
     .main = {"mnuFile_SaveasShiori", "名前を付けてしおりの保存(&S)..."},
     .shortcut = "Ctrl+S",
     .popup = {"mnuPopup_Shiori_Saveas", "名前を付けてしおりの保存(&A)"},
     .trayName = "mnuTasktray_Shiori_Saveas"},
    {.id = SaveBookmark,
     .handler = H::MainWindow,
     .main = {"mnuFile_SaveShiori", "しおりの上書き保存(&A)"},
     .popup = {"mnuPopup_Shiori_Save", "しおりの上書き保存(&S)"},
     .trayName = "mnuTasktray_Shiori_Save",
     .toolbar = {"save", "しおりを上書き保存", "今の表示位置をしおりに上書き保存します。"}},
    {.id = NewProfile, .handler = H::Profiles, .main = {"mnuFile_SettingNew", "新しい設定...(&N)"}},
    {.id = SaveProfile, .handler = H::Profiles, .main = {"mnuFile_SettingSave", "設定の保存(&V)"}},
    {.id = DeleteProfile, .handler = H::Profiles, .main = {"mnuFile_SettingDelete", "設定の削除(&D)"}},
    {.id = RemoveFromList, .handler = H::MainWindow, .main = {"mnuFile_RemoveFromList", "現在のﾌｧｲﾙをﾘｽﾄから削除(&R)"}},
    {.id = MoviePlay,
     .handler = H::MovieBar,
     .main = {"mnuMovie_Play", "再生(&P)"},
     .popup = {"mnuPopup_Movie_Play"},
     .trayName = "mnuTasktray_Movie_Play",
     .hotKey = "動画の再生"},
    {.id = MoviePause,
     .handler = H::MovieBar,
     .main = {"mnuMovie_Pause", "一時停止(&S)"},
     .popup = {"mnuPopup_Movie_Pause"},
     .trayName = "mnuTasktray_Movie_Pause",
     .hotKey = "動画の一時停止"},
    {.id = MovieFastForward,
     .handler = H::MovieBar,
     .main = {"mnuMovie_FastForward", "早送り(&F)"},
     .popup = {"mnuPopup_Movie_FastForward"},
     .trayName = "mnuTasktray_Movie_FastForward",
     .hotKey = "動画の早送り"},
    {.id = MovieFastReverse,
     .handler = H::MovieBar,
     .main = {"mnuMovie_FastReverse", "巻き戻し(&R)"},
     .popup = {"mnuPopup_Movie_Reverse"},
     .trayName = "mnuTasktray_Movie_FastReverse",
     .hotKey = "動画の巻き戻し"},
    // The movie bar's menu button.
    {.id = MovieMenu, .handler = H::MovieBar},
    {.id = BgmPlay,
     .handler = H::Bgm,
     .main = {"mnuBGM_Play", "再生/一時停止(&P)"},
     .popup = {"mnuPopup_BGM_Play"},
     .trayName = "mnuTasktray_BGM_Play",
     .hotKey = "BGMの再生/一時停止"},
    {.id = BgmStop,
     .handler = H::Bgm,
     .main = {"mnuBGM_Stop", "停止(&S)"},
     .popup = {"mnuPopup_BGM_Stop"},
     .trayName = "mnuTasktray_BGM_Stop",
     .hotKey = "BGMの停止"},
    {.id = BgmBack,
     .handler = H::Bgm,
     .main = {"mnuBGM_Back", "前に戻る(&B)"},
     .popup = {"mnuPopup_BGM_Back"},
     .trayName = "mnuTasktray_BGM_Back"},
    {.id = BgmForward,
     .handler = H::Bgm,
     .main = {"mnuBGM_Forward", "次に進む(&F)"},
     .popup = {"mnuPopup_BGM_Forward"},
     .trayName = "mnuTasktray_BGM_Forward"},
    {.id = ViewMovieBar,
     .handler = H::MainWindow,
     .main = {"mnuView_Moviebar", "動画操作バーの表示(&M)"},
     .checkable = true},
    {.id = ViewPlayer,
     .handler = H::MainWindow,
     .main = {"mnuView_Player", "BGMプレーヤーを表示(&P)"},
     .checkable = true},
    {.id = ViewSettings,
     .handler = H::MainWindow,
     .main = {"mnuView_Option", "設定を表示(&V)"},
     .checkable = true,
     .toolbar = {"option", "設定の表示", "設定のページを表示したり隠したりします。", true}},
    {.id = FixBottom, .handler = H::None, .main = {"mnuView_FixBottom", "底辺を固定して伸縮(&B)"}, .checkable = true},
    {.id = FileListEditor, .handler = H::FileLists, .main = {"mnuView_FileList", "ﾌｧｲﾙﾘｽﾄの作成(&F)..."}},
    {.id = MainOnTop,
     .handler = H::MainWindow,
     .main = {"mnuView_AlwaysOnTop", "このｳｨﾝﾄﾞｳを常に手前に(&T)"},
     .checkable = true},
    {.id = HelpContents, .handler = H::MainWindow, .main = {"mnuHelp_Index", "目次(&C)..."}},
    {.id = WhatsThis,
     .handler = H::MainWindow,
     .main = {"mnuHelp_WhatsThis", "ﾎﾟｯﾌﾟﾍﾙﾌﾟ(&P)"},
     .toolbar = {"pophint", "ポップヒント", "このボタンを押してから項目をクリックすると、その説明が表示されます。"}},
    {.id = About, .handler = H::MainWindow, .main = {"mnuHelp_About", "ﾊﾞｰｼﾞｮﾝ情報(&A)..."}},
    {.id = QuitProgram,
     .handler = H::MainWindow,
     .main = {"mnuFile_Exit", "終了(&X)"},
     .shortcut = "Ctrl+Q",
     .popup = {"mnuPopup_Quit"},
     .trayName = "mnuTasktray_Quit",
     .hotKey = "ソラミネの終了"},
    {.id = FileFunction0, .handler = H::FileFunctions, .popup = {"mnuPopup_Function0", "機能0"}, .hotKey = "機能0"},
    {.id = FileFunction1, .handler = H::FileFunctions, .popup = {"mnuPopup_Function1", "機能1"}, .hotKey = "機能1"},
    {.id = FileFunction2, .handler = H::FileFunctions, .popup = {"mnuPopup_Function2", "機能2"}, .hotKey = "機能2"},
    {.id = FileFunction3, .handler = H::FileFunctions, .popup = {"mnuPopup_Function3", "機能3"}, .hotKey = "機能3"},
    {.id = FileFunction4, .handler = H::FileFunctions, .popup = {"mnuPopup_Function4", "機能4"}, .hotKey = "機能4"},
    {.id = FileFunction5, .handler = H::FileFunctions, .popup = {"mnuPopup_Function5", "機能5"}, .hotKey = "機能5"},
    {.id = FileFunction6, .handler = H::FileFunctions, .popup = {"mnuPopup_Function6", "機能6"}, .hotKey = "機能6"},
    {.id = FileFunction7, .handler = H::FileFunctions, .popup = {"mnuPopup_Function7", "機能7"}, .hotKey = "機能7"},
    {.id = FileFunction8, .handler = H::FileFunctions, .popup = {"mnuPopup_Function8", "機能8"}, .hotKey = "機能8"},
    {.id = FileFunction9, .handler = H::FileFunctions, .popup = {"mnuPopup_Function9", "機能9"}, .hotKey = "機能9"},
    // The viewer's own commands: its keys (core/viewer_input.h) and its pop-up.
    {.id = FullScreen,
     .handler = H::Viewer,
     .popup = {"mnuPopup_FullScreen", "全画面表示(&U)"},
     .checkable = true,
     .viewerKeys = kFullScreenKeys},
    {.id = ZoomIn, .handler = H::Viewer, .popup = {"mnuPopup_ZoomIn", "拡大(&I)"}, .viewerKeys = kZoomInKeys},
    {.id = ZoomOut, .handler = H::Viewer, .popup = {"mnuPopup_ZoomOut", "縮小(&O)"}, .viewerKeys = kZoomOutKeys},
    {.id = ZoomReset,
     .handler = H::Viewer,
     .popup = {"mnuPopup_ZoomReset", "元の大きさ(&N)"},
     .viewerKeys = kZoomResetKeys},
    {.id = TurnRight,
     .handler = H::Viewer,
     .popup = {"mnuPopup_TurnRight", "右に回転(&R)"},
     .viewerKeys = kTurnRightKeys},
    {.id = TurnLeft, .handler = H::Viewer, .popup = {"mnuPopup_TurnLeft", "左に回転(&L)"}, .viewerKeys = kTurnLeftKeys},
};

// Compares each row's id with its index at compile time. If the Pause row stood before StopShow,
// index 2 would hold Pause, and commandInfo(StopShow) would hand out the wrong captions and keys.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        if (static_cast<std::size_t>(kTable[i].id) != i)
            return false;
    return true;
}
// A new command needs its row at the same place as its enumerator, or the build stops here.
// CommandBus relies on the same numbering for its handler slots.
static_assert(inEnumOrder(), "the command table lists the commands in the order of CommandId");
// The count is taken from TurnLeft, the last row. When a command is added behind it, that
// command's name belongs here, so that the check keeps covering the whole enum.
static_assert(static_cast<std::size_t>(TurnLeft) + 1 == std::size(kTable), "every command has a row");

// Every item in a menu has a caption there.
constexpr bool everyItemHasACaption()
{
    // Follows the fallback of menuItem(): a pop-up or tray item may leave its caption out when the
    // menu bar has one. Pause does so and shows 一時停止(&P) in all three menus, while FullScreen has
    // no menu bar item and must bring its own caption. A row without any item, such as MovieMenu,
    // passes.
    for (const CommandInfo &c : kTable) {
        if (c.main.objectName && !c.main.caption)
            return false;
        if ((c.popup.objectName || c.trayName) && !c.popup.caption && !c.main.caption)
            return false;
        // menuItem() takes the tray item's captions from the pop-up first, so a tray name without
        // a pop-up item is refused. The reverse is allowed: FullScreen is in the pop-up only.
        if (c.trayName && !c.popup.objectName)
            return false; // the tray menu is the pop-up's twin
    }
    return true;
}
static_assert(everyItemHasACaption(), "a menu item without a caption");

// The hot-key page's function list.
constexpr CommandId kHotKeyFunctions[] = {
    NextFile,         PreviousFile,  FirstFile,     LastFile,      Pause,         StartStop,     StopShow,
    Nonestop,         Reverse,       Hide,          Jump,          MoviePlay,     MoviePause,    MovieFastForward,
    MovieFastReverse, BgmPlay,       BgmStop,       QuitProgram,   FileFunction0, FileFunction1, FileFunction2,
    FileFunction3,    FileFunction4, FileFunction5, FileFunction6, FileFunction7, FileFunction8, FileFunction9,
};
// Every command listed here has a hotKey caption in its row, and every row with one is listed, 28
// in all. The order is the list's own, not that of CommandId. A caption added to another row needs
// an entry here and a new count.
static_assert(std::size(kHotKeyFunctions) == 28);

// A missing name never matches. Without that test a null name would turn into an empty string, and
// an empty text would find the first row that lacks a name.
bool matches(const char *name, QStringView text) { return name && text == QString::fromUtf8(name); }

const char *either(const char *first, const char *second) { return first ? first : second; }

} // namespace

// The span covers static data, so callers may keep it. CommandBus takes its size as the number of
// handler slots.
std::span<const CommandInfo> commandTable() { return kTable; }

// No range check is made: the id has to be one of the enumerators, for which the checks above
// secure a row. The reference is to the table itself, not to a copy.
const CommandInfo &commandInfo(CommandId id) { return kTable[static_cast<std::size_t>(id)]; }

// Settles the captions for one menu. The object name is never borrowed: it stays null when the
// command is not in that menu, as for NewProfile in the pop-up, though a caption may still come
// from the menu bar. So the name, not the caption, tells whether there is an item.
MenuItem menuItem(CommandId id, MenuKind kind)
{
    const CommandInfo &c = commandInfo(id);
    if (kind == MenuKind::Main)
        return c.main;
    // Each caption falls back on its own. For StartStop the pop-up has no plain caption and takes
    // 開始(&S) from the menu bar, but keeps its own 中止 and 開始 for the running and stopped states.
    // The tray item differs from the pop-up's in the object name alone.
    MenuItem item{kind == MenuKind::Popup ? c.popup.objectName : c.trayName, either(c.popup.caption, c.main.caption),
                  either(c.popup.runningCaption, c.main.runningCaption),
                  either(c.popup.stoppedCaption, c.main.stoppedCaption)};
    return item;
}

// A command is found under any of its object names, so mnuOparation_Stop, mnuPopup_Stop and
// mnuTasktray_Stop all give StartStop. The comparison is exact, including case, and names must be
// unique across rows because the first match wins.
std::optional<CommandId> commandByObjectName(QStringView name)
{
    for (const CommandInfo &c : kTable)
        if (matches(c.main.objectName, name) || matches(c.popup.objectName, name) || matches(c.trayName, name))
            return c.id;
    return std::nullopt;
}

// The reverse of hotKeyCaption(). The text must equal the table's exactly: 開始 gives StartStop,
// while the menu caption 開始(&S) gives nothing. If two rows shared a caption, the later one could
// not be reached.
std::optional<CommandId> commandByHotKeyCaption(QStringView caption)
{
    for (const CommandInfo &c : kTable)
        if (matches(c.hotKey, caption))
            return c.id;
    return std::nullopt;
}

QString hotKeyCaption(CommandId id)
{
    const char *caption = commandInfo(id).hotKey;
    // A command without a hot-key caption, such as BgmBack, gives a null string. The literals hold
    // Japanese text in UTF-8, hence the explicit conversion.
    return caption ? QString::fromUtf8(caption) : QString();
}

std::span<const CommandId> hotKeyFunctions() { return kHotKeyFunctions; }

// Relies on FileFunction0 to FileFunction9 being ten consecutive enumerators, so that 3 gives
// FileFunction3.
CommandId fileFunction(int number)
{
    // The caller has to keep to this range: release builds usually drop the assertion, and 10
    // would then give FullScreen.
    Q_ASSERT(number >= 0 && number <= 9);
    return static_cast<CommandId>(static_cast<int>(FileFunction0) + number);
}

// The inverse of fileFunction(), and also the test whether a command is a file function at all.
std::optional<int> fileFunctionNumber(CommandId id)
{
    const int n = static_cast<int>(id) - static_cast<int>(FileFunction0);
    // Commands before the group give a negative number and those after it 10 or more, from
    // FullScreen with 10 to TurnLeft with 15.
    if (n < 0 || n > 9)
        return std::nullopt;
    return n;
}

} // namespace soramine::core::commands
