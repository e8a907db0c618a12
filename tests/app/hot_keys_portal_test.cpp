// The whole program's hot keys in a Wayland session with a desktop portal (a
// fake one on a private session bus): bound through the portal, a press runs
// the command and the page says where the keys come from; a portal that
// binds nothing, or none at all, leaves the window-local keys with the
// page's Wayland texts; a refusal gives its reason on the second line.
#include "app/application.h"
#include "app/hot_key_wiring.h"
#include "core/commands/command_bus.h"
#include "input/hot_keys/hot_key_registry.h"
#include "input/hot_keys/hot_key_tables.h"
#include "platform/config_location.h"
#include "platform/prompt.h"
#include "support/event_waits.h"
#include "support/private_bus.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/hot_key_page.h"
#include "ui/options/option_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace soramine;
using core::commands::CommandId;

namespace {

// The bus before the application and anything that uses it; a Wayland
// session, whatever desktop the tests run on.
struct WaylandSession {
    WaylandSession() { qputenv("WAYLAND_DISPLAY", "wayland-soramine-test"); }
};
const WaylandSession g_wayland;
const auto *const g_bus = ::testing::AddGlobalTestEnvironment(new fakes::PrivateBusEnvironment<QApplication>);

const QString kNextId = QString::number(static_cast<int>(CommandId::NextFile));

int keyRow(const QString &caption)
{
    const QList<input::HotKeyChoice> keys = input::hotKeyChoices();
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].caption == caption)
            return i;
    return -1;
}

struct PortalProgramTest : ::testing::Test {
    // Starts the program over a portal with that answer (none: no portal).
    void startProgram(const char *answer)
    {
        if (answer)
            portal = std::make_unique<fakes::FakePortal>(QStringLiteral(FAKE_PORTAL), QString::fromLatin1(answer));
        QDir().mkpath(platform::settingsFolder());
        QFile f(platform::settingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[HotKey]\n次の画像へ=65,3\n; end\n");
        f.close();
        application = std::make_unique<app::Application>(prompt);
        application->load();
    }
    void TearDown() override
    {
        application.reset();
        portal.reset();
        QFile::remove(platform::settingsFilePath());
    }
    ui::OptionPages &pages() { return *application->mainWindow().optionPages(); }
    QCheckBox *localBox() { return pages().findChild<QCheckBox *>(QStringLiteral("chkHotKey_Local")); }
    QLabel *note() { return pages().findChild<QLabel *>(QStringLiteral("lblHotKey_Wayland")); }
    // Binds F1 to 前の画像へ on the page.
    void bindF1()
    {
        pages().hotKeyFunctionList()->setCurrentRow(1);
        pages().hotKeyList()->setCurrentRow(keyRow(QStringLiteral("F1")));
        prompt.clear();
        pages().button(QStringLiteral("cmdHotKey_Save"))->click();
    }

    platform::ScriptedPrompt prompt;
    std::unique_ptr<fakes::FakePortal> portal;
    std::unique_ptr<app::Application> application;
};

TEST_F(PortalProgramTest, ThePortalsKeysActOutsideTheProgramsWindows)
{
    startProgram("all");
    app::HotKeyWiring &hotKeys = application->hotKeys();
    ASSERT_TRUE(hotKeys.portalInForce());
    EXPECT_FALSE(localBox()->isChecked()) << "system-wide keys by default, as on X11";
    EXPECT_FALSE(note()->isHidden());
    EXPECT_TRUE(note()->text().contains(QStringLiteral("デスクトップ（ポータル）に登録します")))
        << qPrintable(note()->text());
    EXPECT_EQ(hotKeys.registry().commands(), QList<CommandId>{CommandId::NextFile});
    EXPECT_EQ(pages().hotKeyFunctionList()->item(0)->data(ui::HotKeyPage::kBoundKeyRole).toString(),
              QStringLiteral("Ctrl+Alt+A"));
    const QStringList calls = portal->calls();
    ASSERT_EQ(calls.size(), 2) << "one binding for the start";
    EXPECT_TRUE(calls[1].contains(kNextId + QStringLiteral("|次の画像へ|CTRL+ALT+a;"))) << qPrintable(calls[1]);

    // A press of the desktop's runs the command.
    core::commands::CommandBus &bus = application->commands();
    int ran = 0;
    bus.setHandler(CommandId::NextFile, [&ran] { ++ran; });
    portal->press(kNextId);
    EXPECT_TRUE(soramine::testing::waitUntil([&ran] { return ran > 0; }, 20000));
    EXPECT_EQ(ran, 1);

    // A new binding through the page is bound by the portal too.
    bindF1();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("登録しました。")});
    EXPECT_EQ(hotKeys.registry().commands(), (QList<CommandId>{CommandId::NextFile, CommandId::PreviousFile}));
}

// Without the portal's keys the program's own windows have them, as before.
TEST_F(PortalProgramTest, NoPortalOrAnEmptyAnswerLeavesTheWindowLocalKeys)
{
    for (const char *answer : {static_cast<const char *>(nullptr), "empty"}) {
        const char *name = answer ? answer : "no portal";
        startProgram(answer);
        app::HotKeyWiring &hotKeys = application->hotKeys();
        EXPECT_FALSE(hotKeys.portalInForce()) << name;
        EXPECT_TRUE(localBox()->isChecked()) << name;
        EXPECT_FALSE(note()->isHidden()) << name;
        EXPECT_EQ(
            note()->text(),
            QStringLiteral("Wayland のセッションでは、ホットキーはソラミネのウィンドウが手前にあるときだけ効きます。"))
            << name;
        EXPECT_EQ(hotKeys.registry().commands(), QList<CommandId>{CommandId::NextFile}) << name;
        // Without the own windows' keys a binding is refused with the Wayland reason.
        localBox()->setChecked(false);
        bindF1();
        EXPECT_EQ(prompt.texts(),
                  QStringList{QStringLiteral("登録に失敗しました。\nWayland "
                                             "のセッションでは、ほかのプログラムの上で効くホットキーは登録できません。"
                                             "「ソラミネのウィンドウだけで使う」を付けてください。")})
            << name;
        TearDown();
    }
}

TEST_F(PortalProgramTest, ARefusalOfThePortalSaysWhy)
{
    startProgram("all");
    ASSERT_TRUE(application->hotKeys().portalInForce());
    const struct {
        const char *answer;
        const char *reason;
    } cases[] = {{"cancel", "デスクトップの確認で登録が取り消されました。"},
                 {"refuse", "デスクトップ（ポータル）がこのキーを登録しませんでした。"},
                 {"drop=10", "デスクトップ（ポータル）がこのキーを登録しませんでした。"}};
    for (const auto &c : cases) {
        portal->setAnswer(QString::fromLatin1(c.answer));
        bindF1();
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("登録に失敗しました。\n") + QString::fromUtf8(c.reason)})
            << c.answer;
    }
    EXPECT_EQ(application->hotKeys().registry().commands(), QList<CommandId>{CommandId::NextFile})
        << "the key bound before stays";
}

} // namespace
