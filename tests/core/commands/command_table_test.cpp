// The command table: one row per command, names that do not repeat, the
// hot-key function list in its order, and lookups both ways.
#include "core/commands/command_table.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

using namespace soramine::core::commands;

namespace {

// Checks the command table against itself and against written-out names and captions. The first
// test establishes that a row's index equals its id and that names and captions are unique, which
// the lookups by object name and by hot-key caption rely on. The later tests follow those lookups
// both ways, then the captions each menu ends up with and the rows marked as deferred. This helper
// turns the table's UTF-8 pointers into strings so that texts are compared by content, with a null
// pointer comparing equal to an empty text.
QString textOf(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

TEST(CommandTable, OneRowPerCommandInIdOrderWithNamesThatDoNotRepeat)
{
    const auto table = commandTable();
    // TurnLeft has to stay the last id; a command added after it makes this size check fail until
    // the line names the new last one.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(CommandId::TurnLeft) + 1);
    // One set for the names of all three menus, because commandByObjectName searches them together
    // and a name shared by two rows would be ambiguous.
    QSet<QString> objectNames, captions;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandInfo &c = table[i];
        EXPECT_EQ(static_cast<std::size_t>(c.id), i);
        // Compares addresses: commandInfo() must hand out the table's own row, not a copy.
        EXPECT_EQ(&commandInfo(c.id), &c);
        for (const char *name : {c.main.objectName, c.popup.objectName, c.trayName}) {
            if (!name)
                continue;
            EXPECT_FALSE(objectNames.contains(textOf(name))) << name;
            objectNames.insert(textOf(name));
        }
        // Captions are lookup keys too, but many commands have no hot key, so null ones are
        // skipped.
        if (c.hotKey) {
            EXPECT_FALSE(captions.contains(textOf(c.hotKey))) << c.hotKey;
            captions.insert(textOf(c.hotKey));
        }
        // Every command is reachable from somewhere but the movie bar's menu button.
        if (c.id != CommandId::MovieMenu) {
            // A tray item alone does not count: the command needs a place in the menu bar or the
            // pop-up, or a hot key.
            EXPECT_TRUE(c.main.objectName || c.popup.objectName || c.hotKey) << i;
        }
    }
}

// The order is part of the contract, so the whole list is compared and not just its contents.
TEST(CommandTable, TheHotKeyFunctionsInTheOrderOfTheHotKeyPage)
{
    const QStringList want{QStringLiteral("次の画像へ"),     QStringLiteral("前の画像へ"),
                           QStringLiteral("始めの画像へ"),   QStringLiteral("最後の画像へ"),
                           QStringLiteral("ポーズ"),         QStringLiteral("開始"),
                           QStringLiteral("終了"),           QStringLiteral("早送り"),
                           QStringLiteral("逆送り"),         QStringLiteral("隠す"),
                           QStringLiteral("ジャンプ"),       QStringLiteral("動画の再生"),
                           QStringLiteral("動画の一時停止"), QStringLiteral("動画の早送り"),
                           QStringLiteral("動画の巻き戻し"), QStringLiteral("BGMの再生/一時停止"),
                           QStringLiteral("BGMの停止"),      QStringLiteral("ソラミネの終了"),
                           QStringLiteral("機能0"),          QStringLiteral("機能1"),
                           QStringLiteral("機能2"),          QStringLiteral("機能3"),
                           QStringLiteral("機能4"),          QStringLiteral("機能5"),
                           QStringLiteral("機能6"),          QStringLiteral("機能7"),
                           QStringLiteral("機能8"),          QStringLiteral("機能9")};
    QStringList captions;
    for (const CommandId id : hotKeyFunctions())
        captions << textOf(commandInfo(id).hotKey);
    EXPECT_EQ(captions, want);
    // No other command has one (the page's list is checked in command_rows_test).
    int withCaption = 0;
    // Counts over the full table, which catches a row that has a caption but is absent from
    // hotKeyFunctions().
    for (const CommandInfo &c : commandTable())
        withCaption += c.hotKey ? 1 : 0;
    // The 18 named functions plus the ten from 機能0 to 機能9.
    EXPECT_EQ(withCaption, 28);
}

TEST(CommandTable, TheActionsOfTheHotKeyFunctions)
{
    // "終了" stops the show while "ソラミネの終了" quits the program. One caption ends with the other, so a
    // lookup by partial match would mix them up.
    const struct {
        const char *caption;
        CommandId id;
    } rows[] = {
        {"次の画像へ", CommandId::NextFile},
        {"始めの画像へ", CommandId::FirstFile},
        {"ポーズ", CommandId::Pause},
        {"開始", CommandId::StartStop},
        {"終了", CommandId::StopShow},
        {"ジャンプ", CommandId::Jump},
        {"動画の巻き戻し", CommandId::MovieFastReverse},
        {"ソラミネの終了", CommandId::QuitProgram},
        {"機能0", CommandId::FileFunction0},
        {"機能9", CommandId::FileFunction9},
    };
    for (const auto &r : rows)
        EXPECT_EQ(commandByHotKeyCaption(textOf(r.caption)), r.id) << r.caption;
    for (int n = 0; n <= 9; ++n) {
        // Goes round the circle for each digit: number to command, caption to the same command,
        // and command back to number.
        EXPECT_EQ(fileFunction(n), commandByHotKeyCaption(QStringLiteral("機能") + QString::number(n)));
        EXPECT_EQ(fileFunctionNumber(fileFunction(n)), n);
    }
    EXPECT_EQ(fileFunctionNumber(CommandId::QuitProgram), std::nullopt);
    // Parts of a caption find nothing: "機能" lacks its digit and "次の画像" its last character. The
    // empty text must not match the rows that have no caption.
    EXPECT_EQ(commandByHotKeyCaption(u"機能"), std::nullopt);
    EXPECT_EQ(commandByHotKeyCaption(u"次の画像"), std::nullopt);
    EXPECT_EQ(commandByHotKeyCaption(u""), std::nullopt);
}

TEST(CommandTable, LookupByObjectNameFindsEveryMenuOfACommand)
{
    // Several names lead to one command, and their spelling is kept letter for letter:
    // "mnuPopup_lastFile" is found and "mnuPopup_LastFile" is not, although the tray's name does
    // have the capital L.
    const struct {
        const char *name;
        std::optional<CommandId> id;
    } rows[] = {
        {"mnuOparation_Nextfile", CommandId::NextFile},
        {"mnuPopup_NextFile", CommandId::NextFile},
        {"mnuTasktray_NextFile", CommandId::NextFile},
        {"mnuPopup_lastFile", CommandId::LastFile},
        {"mnuTasktray_LastFile", CommandId::LastFile},
        {"mnuPopup_Movie_Reverse", CommandId::MovieFastReverse},
        {"mnuTasktray_Movie_FastReverse", CommandId::MovieFastReverse},
        {"mnuPopup_ResizeWindow", CommandId::ShowSettingsWindow},
        {"mnuFile_Exit", CommandId::QuitProgram},
        {"mnuTasktray_Quit", CommandId::QuitProgram},
        {"mnuView_FixBottom", CommandId::FixBottom},
        {"mnuoparation_nextfile", std::nullopt}, // names are exact
        {"mnuPopup_LastFile", std::nullopt},
        {"mnuPopup_Jump", std::nullopt}, // a sub-menu, not a command
        {"", std::nullopt},
    };
    for (const auto &r : rows)
        EXPECT_EQ(commandByObjectName(textOf(r.name)), r.id) << r.name;
    // Every name of the table finds its own row.
    for (const CommandInfo &c : commandTable())
        for (const char *name : {c.main.objectName, c.popup.objectName, c.trayName}) {
            // A null name means that the command is not in that menu, so there is nothing to look
            // up.
            if (name) {
                EXPECT_EQ(commandByObjectName(textOf(name)), c.id) << name;
            }
        }
}

// The pop-up takes the menu bar's caption where its row gives none, the tray
// the pop-up's; a menu without the command has no item.
TEST(CommandTable, EachMenuFindsItsCaptions)
{
    // StartStop shows why the menus are listed separately: all three share "開始(&S)", but while
    // running the menu bar shows "中止(&S)" and the other two "中止", and only those two have a
    // caption for the stopped state.
    const struct {
        CommandId id;
        MenuKind kind;
        const char *name, *caption, *running, *stopped;
    } rows[] = {
        {CommandId::NextFile, MenuKind::Main, "mnuOparation_Nextfile", "次の画像へ(&N)", nullptr, nullptr},
        {CommandId::NextFile, MenuKind::Popup, "mnuPopup_NextFile", "次の画像へ(&N)", nullptr, nullptr},
        {CommandId::NextFile, MenuKind::Tray, "mnuTasktray_NextFile", "次の画像へ(&N)", nullptr, nullptr},
        {CommandId::OpenBookmark, MenuKind::Main, "mnuFile_LoadShiori", "しおりを開く(&O)...", nullptr, nullptr},
        {CommandId::OpenBookmark, MenuKind::Tray, "mnuTasktray_Shiori_Open", "しおりを開く(&O)", nullptr, nullptr},
        {CommandId::StartStop, MenuKind::Main, "mnuOparation_Stop", "開始(&S)", "中止(&S)", nullptr},
        {CommandId::StartStop, MenuKind::Popup, "mnuPopup_Stop", "開始(&S)", "中止", "開始"},
        {CommandId::StartStop, MenuKind::Tray, "mnuTasktray_Stop", "開始(&S)", "中止", "開始"},
        {CommandId::ShowSettingsWindow, MenuKind::Main, nullptr, nullptr, nullptr, nullptr},
        {CommandId::ShowSettingsWindow, MenuKind::Tray, "mnuTasktray_ResizeWindow", "設定(&O)", nullptr, nullptr},
        {CommandId::About, MenuKind::Popup, nullptr, "ﾊﾞｰｼﾞｮﾝ情報(&A)...", nullptr, nullptr},
    };
    for (const auto &r : rows) {
        const MenuItem item = menuItem(r.id, r.kind);
        // The row's index, taken from its address. This works only because r is a reference into
        // rows; a copy would have an unrelated address.
        const int at = static_cast<int>(&r - rows);
        EXPECT_EQ(textOf(item.objectName), textOf(r.name)) << at;
        // A menu that lacks the command gives an item without a name, and its captions are not
        // compared.
        if (item.objectName) {
            EXPECT_EQ(textOf(item.caption), textOf(r.caption)) << at;
            EXPECT_EQ(textOf(item.runningCaption), textOf(r.running)) << at;
            EXPECT_EQ(textOf(item.stoppedCaption), textOf(r.stopped)) << at;
        }
    }
}

TEST(CommandTable, OnlyThePopUpMovesWaitOverARealPlayerClip)
{
    QList<CommandId> deferred;
    for (const CommandInfo &c : commandTable())
        if (c.deferredOverRealPlayer)
            deferred << c.id;
    // In table order, which is id order, so PreviousFile comes last here.
    EXPECT_EQ(
        deferred,
        (QList<CommandId>{CommandId::FirstFile, CommandId::LastFile, CommandId::NextFile, CommandId::PreviousFile}));
    // The bus offers a command to the deferral only when it comes from the pop-up, so the mark
    // would have no effect on a row without a pop-up item.
    for (const CommandId id : deferred)
        EXPECT_NE(commandInfo(id).popup.objectName, nullptr);
}

} // namespace
