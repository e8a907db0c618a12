// The whole program's hot keys in a Wayland session with a desktop portal (a
// fake one on a private session bus): bound through the portal, a press runs
// the command and the page says where the keys come from; a portal that
// binds nothing, or none at all, leaves the window-local keys with the
// page's Wayland texts; a refusal gives its reason on the second line. A
// portal that keeps its answer holds neither the start nor the user's
// input, and its late answer still brings its keys.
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
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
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
    // Starts the program over a portal with that answer (none: no portal),
    // and waits for the portal's answer unless it holds it.
    void startProgram(const char *answer, const QStringList &more = {})
    {
        if (answer)
            portal =
                std::make_unique<fakes::FakePortal>(QStringLiteral(FAKE_PORTAL), QString::fromLatin1(answer), more);
        QDir().mkpath(platform::settingsFolder());
        QFile f(platform::settingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[HotKey]\n次の画像へ=65,3\n; end\n");
        f.close();
        application = std::make_unique<app::Application>(prompt);
        application->load();
        if (!more.contains(QStringLiteral("--hold"))) {
            ASSERT_TRUE(soramine::testing::waitUntil([this] { return !application->hotKeys().portalAsking(); }, 20000));
        }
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

    // Whether the portal was asked for a session (and has not answered, when held).
    bool sessionAsked() const
    {
        return !portal->calls().filter(QRegularExpression(QStringLiteral("^session "))).isEmpty();
    }
    // Presses Ctrl+Alt+A in the active main window: the stored key of 次の画像へ.
    bool pressInMainWindow()
    {
        QWidget &main = application->mainWindow();
        main.activateWindow();
        if (!soramine::testing::waitUntil([&main] { return main.isActiveWindow(); }))
            return false;
        QTest::keyClick(&main, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        return true;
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

// The start's answer binds the functions but not the stored key: the key is
// asked for again, and refused, with the portal in force and nothing said.
TEST_F(PortalProgramTest, AStoredKeyThePortalLeavesOutIsNotBound)
{
    startProgram(qPrintable(QStringLiteral("drop=") + kNextId));
    app::HotKeyWiring &hotKeys = application->hotKeys();
    EXPECT_TRUE(hotKeys.portalInForce());
    EXPECT_TRUE(hotKeys.registry().commands().isEmpty());
    EXPECT_TRUE(pages().hotKeyFunctionList()->item(0)->data(ui::HotKeyPage::kBoundKeyRole).toString().isEmpty());
    EXPECT_TRUE(prompt.texts().isEmpty());
    bindF1();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("登録しました。")});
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

// The desktop may show the user a dialog first, and the user may leave it
// open: the program starts at once with the keys of its own windows, takes
// input meanwhile, and the portal's keys take over when it answers.
TEST_F(PortalProgramTest, TheStartDoesNotWaitForThePortal)
{
    startProgram("all", {QStringLiteral("--hold"), QStringLiteral("answer")});
    app::HotKeyWiring &hotKeys = application->hotKeys();
    ASSERT_TRUE(soramine::testing::waitUntil([this] { return sessionAsked(); }, 20000));
    EXPECT_TRUE(hotKeys.portalAsking());
    EXPECT_FALSE(hotKeys.portalInForce());
    EXPECT_TRUE(application->mainWindow().isVisible());
    EXPECT_TRUE(localBox()->isChecked()) << "the program's own windows, as without a portal";
    EXPECT_TRUE(note()->text().contains(QStringLiteral("ソラミネのウィンドウが手前にあるときだけ効きます")))
        << qPrintable(note()->text());

    // The window's key runs its command while the portal says nothing.
    core::commands::CommandBus &bus = application->commands();
    int ran = 0;
    bus.setHandler(CommandId::NextFile, [&ran] { ++ran; });
    ASSERT_TRUE(pressInMainWindow());
    EXPECT_TRUE(soramine::testing::waitUntil([&ran] { return ran > 0; }));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(hotKeys.portalAsking());

    // The late answer: the portal's keys, the page as with a prompt answer.
    portal->release();
    ASSERT_TRUE(soramine::testing::waitUntil([&hotKeys] { return hotKeys.portalInForce(); }, 20000));
    EXPECT_FALSE(localBox()->isChecked());
    EXPECT_TRUE(note()->text().contains(QStringLiteral("デスクトップ（ポータル）に登録します")))
        << qPrintable(note()->text());
    EXPECT_EQ(hotKeys.registry().commands(), QList<CommandId>{CommandId::NextFile});
    EXPECT_EQ(pages().hotKeyFunctionList()->item(0)->data(ui::HotKeyPage::kBoundKeyRole).toString(),
              QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(portal->calls().size(), 2) << "one binding for the start";
    portal->press(kNextId);
    EXPECT_TRUE(soramine::testing::waitUntil([&ran] { return ran > 1; }, 20000));
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(prompt.texts().isEmpty()) << qPrintable(prompt.texts().join(QLatin1Char('\n')));
}

// The user chooses the program's own windows before the portal answers:
// the choice holds, and the desktop gets its keys back.
TEST_F(PortalProgramTest, TheOwnWindowsChosenBeforeTheAnswerStayChosen)
{
    startProgram("all", {QStringLiteral("--hold"), QStringLiteral("answer")});
    app::HotKeyWiring &hotKeys = application->hotKeys();
    ASSERT_TRUE(soramine::testing::waitUntil([this] { return sessionAsked(); }, 20000));
    localBox()->setChecked(false);
    localBox()->setChecked(true); // stored: the user's choice
    portal->release();
    ASSERT_TRUE(soramine::testing::waitUntil([&hotKeys] { return hotKeys.portalInForce(); }, 20000));
    EXPECT_TRUE(localBox()->isChecked());
    EXPECT_EQ(hotKeys.registry().commands(), QList<CommandId>{CommandId::NextFile});
    ASSERT_TRUE(soramine::testing::waitUntil(
        [this] { return !portal->calls().filter(QRegularExpression(QStringLiteral("^close "))).isEmpty(); }, 20000))
        << qPrintable(portal->calls().join(QLatin1Char('\n')));
    int ran = 0;
    application->commands().setHandler(CommandId::NextFile, [&ran] { ++ran; });
    ASSERT_TRUE(pressInMainWindow());
    EXPECT_TRUE(soramine::testing::waitUntil([&ran] { return ran > 0; }));
}

// A portal that never answers, or hangs on its calls: the program ends at
// once, and the answer that comes after is nobody's.
TEST_F(PortalProgramTest, TheProgramEndsWhileThePortalHasNotAnswered)
{
    for (const char *hold : {"answer", "call"}) {
        startProgram("all", {QStringLiteral("--hold"), QString::fromLatin1(hold)});
        ASSERT_TRUE(soramine::testing::waitUntil([this] { return sessionAsked(); }, 20000)) << hold;
        ASSERT_TRUE(application->hotKeys().portalAsking()) << hold;
        application->quitOnSignal();
        EXPECT_TRUE(application->isExiting()) << hold;
        application.reset();
        portal->release();
        EXPECT_TRUE(portal->calls().size() >= 1) << hold; // the portal still answers
        EXPECT_TRUE(prompt.texts().isEmpty()) << hold;
        TearDown();
    }
}

// A key bound on the page waits for the desktop with the windows taking
// input and the page's button off; the program may end meanwhile, and then
// says nothing of the binding.
TEST_F(PortalProgramTest, ABindingOnThePageWaitsWithoutHoldingTheWindows)
{
    startProgram("all");
    app::HotKeyWiring &hotKeys = application->hotKeys();
    ASSERT_TRUE(hotKeys.portalInForce());
    core::commands::CommandBus &bus = application->commands();
    int ran = 0;
    bus.setHandler(CommandId::NextFile, [&ran] { ++ran; });
    QPushButton *save = pages().button(QStringLiteral("cmdHotKey_Save"));

    portal->hold();
    bool seen = false;
    QTimer::singleShot(0, &application->mainWindow(), [&] {
        seen = true;
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(localBox()->isEnabled());
        // Input is taken: a timer, and a click of the main window's own.
        EXPECT_TRUE(bus.run(CommandId::NextFile));
        portal->release();
    });
    bindF1();
    EXPECT_TRUE(seen);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("登録しました。")});
    EXPECT_EQ(hotKeys.registry().commands(), (QList<CommandId>{CommandId::NextFile, CommandId::PreviousFile}));

    // The program ends during the wait: the wait ends, and nothing is said.
    portal->hold();
    QTimer::singleShot(0, &application->mainWindow(), [&] { application->quitOnSignal(); });
    pages().hotKeyFunctionList()->setCurrentRow(2);
    pages().hotKeyList()->setCurrentRow(keyRow(QStringLiteral("F2")));
    prompt.clear();
    save->click();
    EXPECT_TRUE(application->isExiting());
    EXPECT_TRUE(prompt.texts().isEmpty()) << qPrintable(prompt.texts().join(QLatin1Char('\n')));
    application.reset();
    portal->release();
}

} // namespace
