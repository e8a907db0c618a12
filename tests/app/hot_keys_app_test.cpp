// The hot-key page over a fake grabber (the binding shown for the chosen
// function, binding, clearing, a refused combination), and in the whole
// program: the dispatch of the page's functions to the commands, a key that
// arrives while a box or a menu is open, the release before the exit
// procedure, and registration where the platform has no global grabs.
#include "support/qt_application.h"

#include "app/application.h"
#include "app/hot_key_wiring.h"
#include "core/commands/command_bus.h"
#include "core/engine.h"
#include "input/hot_keys/fake_grabber.h"
#include "input/hot_keys/hot_key_tables.h"
#include "input/hot_keys/hot_key_registry.h"
#include "platform/config_location.h"
#include "platform/prompt.h"
#include "settings/option_keys.h"
#include "settings/options_model.h"
#include "settings/settings_store.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"
#include "ui/options/hot_key_page.h"
#include "ui/viewer/viewer_window.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace soramine;

namespace {

// Stands for the main window: the fixture installs a window procedure under this number, so the
// registry has a target without a real window.
constexpr platform::WindowId kMain = 0x6001;
using core::commands::CommandId;
// The stored "HotKey" section names a function by its caption.
const QString kNext = QStringLiteral("次の画像へ");
// The second line of the function list, as kNext is the first; the tests below choose the two by
// rows 1 and 0.
const QString kPrevious = QStringLiteral("前の画像へ");

// Gives the place of a key in hotKeyChoices(), which the tests use as its row in the page's key
// list, so both must have the same order. An unknown caption gives -1, which setCurrentRow takes
// as no selection.
int keyRow(const QString &caption)
{
    const QList<input::HotKeyChoice> keys = input::hotKeyChoices();
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].caption == caption)
            return i;
    }
    return -1;
}

// Builds the page over a store in memory and a grabber that a test can make refuse a combination
// through its "held" set. Nothing is loaded here: each test fills the store first and then calls
// initHotKeyPage(), which shows the stored binding and registers what it can.
struct HotKeyPageTest : ::testing::Test {
    HotKeyPageTest()
    {
        // The procedure answers 0 to every message. It is in place before the registry is given
        // the window as its target, and the destructor takes it out again.
        platform::setWindowProcedure(kMain,
                                     [](platform::WindowId, quint32, platform::MessageParam,
                                        platform::MessageParam) -> platform::MessageParam { return 0; });
        registry.setTarget(kMain);
        page.setSessionKind(platform::SessionKind::X11);
    }
    ~HotKeyPageTest() override { platform::setWindowProcedure(kMain, nullptr); }
    QString shownKey() const
    {
        QListWidgetItem *item = pages.hotKeyList()->currentItem();
        return item ? item->text() : QString();
    }
    // One digit for each box in the order Alt, Ctrl, Shift, Windows, so Alt with Ctrl reads
    // "1100".
    QString checkedModifiers() const
    {
        QString s;
        for (settings::CheckKey k :
             {opt::chkHotKey_Alt, opt::chkHotKey_Ctrl, opt::chkHotKey_Shift, opt::chkHotKey_Windows})
            s += options.isChecked(k) ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // Sets the key, Alt and Ctrl but leaves Shift and Windows as they are; a test that checks
    // those two has to clear them itself.
    void choose(const QString &key, bool alt, bool ctrl)
    {
        pages.hotKeyList()->setCurrentRow(keyRow(key));
        options.setChecked(opt::chkHotKey_Alt, alt);
        options.setChecked(opt::chkHotKey_Ctrl, ctrl);
    }

    // The order of the fields matters: the pages take the options and the prompt, the registry
    // takes the grabber and the names, and the page takes nearly all of them, so each is declared
    // after what it is built from and destroyed before it.
    settings::OptionsModel options;
    platform::ScriptedPrompt prompt;
    ui::OptionPages pages{options, prompt};
    settings::MemorySettingsStore store;
    fakes::FakeGrabber grabber;
    input::HotKeyNameTable names;
    input::HotKeyRegistry registry{grabber, names};
    ui::HotKeyPage page{pages, options, store, prompt, registry};
};

TEST_F(HotKeyPageTest, TheFirstFunctionIsShownAtLoadAndAMissingEntryIsUnbound)
{
    // A stored binding is the key's code and the sum of its modifiers, with 1 for Alt and 2 for
    // Ctrl: "65,3" is A with both.
    store.setValue(QStringLiteral("HotKey"), kNext, QStringLiteral("65,3"));
    page.initHotKeyPage();
    EXPECT_EQ(pages.hotKeyFunctionList()->currentRow(), 0);
    EXPECT_EQ(shownKey(), QStringLiteral("A"));
    EXPECT_EQ(checkedModifiers(), QStringLiteral("1100"));
    EXPECT_EQ(registry.commands(), QList<CommandId>{CommandId::NextFile});
    EXPECT_TRUE(prompt.boxes().isEmpty()) << "registering at start is silent";

    pages.hotKeyFunctionList()->setCurrentRow(1);
    // Nothing is stored for the second function, so the A and the two check marks of the first
    // must not stay on the page.
    EXPECT_EQ(shownKey(), QStringLiteral("（未登録）"));
    EXPECT_EQ(checkedModifiers(), QStringLiteral("0000"));
    // Every function and key of the lists is there, in order.
    EXPECT_EQ(pages.hotKeyFunctionList()->count(), 28);
    EXPECT_EQ(pages.hotKeyFunctionList()->item(27)->text(), QStringLiteral("機能9"));
}

// Takes one page through three outcomes in turn, each step starting from what the one before left
// in the store and the registry: a binding is made, another is refused, and the first is cleared.
TEST_F(HotKeyPageTest, BindingClearingAndARefusedCombination)
{
    store.setValue(QStringLiteral("HotKey"), kPrevious, QStringLiteral("66,2"));
    page.initHotKeyPage();
    pages.hotKeyFunctionList()->setCurrentRow(0);
    choose(QStringLiteral("A"), true, true);
    pages.button(QStringLiteral("cmdHotKey_Save"))->click();
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("登録しました。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Information);
    EXPECT_EQ(store.getValue(QStringLiteral("HotKey"), kNext), QStringLiteral("65,3"));
    // The store counts its saves, so this tells a value that was written out from one that was
    // merely set.
    EXPECT_GE(store.saves, 1) << "a binding is written at once";
    // The fake's press() is true for a combination that is registered, which shows that the
    // binding reached the grabber and not the store alone.
    EXPECT_TRUE(grabber.press(65, 3));

    // Another program holds Ctrl+C: failure, and the stored B with Ctrl comes back on the page.
    pages.hotKeyFunctionList()->setCurrentRow(1);
    EXPECT_EQ(shownKey(), QStringLiteral("B"));
    // Put in after the page was loaded, so the refusal comes from the new choice; 67 with 2 is
    // Ctrl+C.
    grabber.held.insert({67, 2});
    choose(QStringLiteral("C"), false, true);
    prompt.clear();
    // Called directly and not through the button, because a click does not hand back the result.
    EXPECT_FALSE(page.saveHotKeyFromPage());
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(
        prompt.boxes()[0].text,
        QStringLiteral(
            "登録に失敗しました。\nこの組み合わせは、ほかのプログラム（ウィンドウ マネージャーなど）が使っています。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Exclamation);
    EXPECT_EQ(store.getValue(QStringLiteral("HotKey"), kPrevious), QStringLiteral("66,2"));
    EXPECT_EQ(shownKey(), QStringLiteral("B"));
    EXPECT_EQ(checkedModifiers(), QStringLiteral("0100"));

    // "（未登録）" removes the binding and its registration.
    pages.hotKeyFunctionList()->setCurrentRow(0);
    // The first line of the key list is "（未登録）", which stands for no key.
    pages.hotKeyList()->setCurrentRow(0);
    prompt.clear();
    EXPECT_TRUE(page.saveHotKeyFromPage());
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("登録しました。")});
    // The fallback "absent" comes back if the entry is gone; an entry left behind with an empty
    // value would fail here.
    EXPECT_EQ(store.getValue(QStringLiteral("HotKey"), kNext, QStringLiteral("absent")), QStringLiteral("absent"));
    EXPECT_FALSE(grabber.press(65, 3));

    // Nothing selected is a failure.
    pages.hotKeyList()->setCurrentRow(-1);
    prompt.clear();
    EXPECT_FALSE(page.saveHotKeyFromPage());
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("登録に失敗しました。\n操作とキーを選んでください。")});
}

// The session the page speaks of: in a Wayland session it says that the keys
// act only in the program's windows, offers those windows' keys by default
// when nothing is stored, and a refusal says why.
TEST_F(HotKeyPageTest, AWaylandSessionSaysWhereTheKeysAct)
{
    const struct Case {
        const char *name;
        platform::SessionKind session;
        const char *stored; // Main/HotKeyLocal; nullptr: never stored
        bool local;
    } cases[] = {{"X11, never stored", platform::SessionKind::X11, nullptr, false},
                 {"Wayland, never stored", platform::SessionKind::Wayland, nullptr, true},
                 {"Wayland, stored off", platform::SessionKind::Wayland, "False", false},
                 {"X11, stored on", platform::SessionKind::X11, "True", true}};
    QWidget *note = pages.findChild<QWidget *>(QStringLiteral("lblHotKey_Wayland"));
    ASSERT_NE(note, nullptr);
    for (const Case &c : cases) {
        // The store is shared by the cases, so a value left by an earlier one would spoil a case
        // that is meant to have none.
        store.deleteKey(settings::key::MainHotKeyLocal.section(), settings::key::MainHotKeyLocal.key());
        if (c.stored)
            store.write(settings::key::MainHotKeyLocal, QString::fromLatin1(c.stored));
        page.setSessionKind(c.session);
        page.initHotKeyPage();
        EXPECT_EQ(page.localBox()->isChecked(), c.local) << c.name;
        // The function must agree with the check box, both for a stored value and for the
        // session's default.
        EXPECT_EQ(ui::storedHotKeyLocal(store, c.session), c.local) << c.name;
        // isHidden() tells the note's own state; isVisible() would also be false while the window
        // around it is not shown.
        EXPECT_EQ(!note->isHidden(), c.session == platform::SessionKind::Wayland) << c.name;
    }
}

// The first and third cases are both Wayland sessions with Ctrl+C held and differ in
// systemWideGrabs alone, which decides whether the message speaks of the session or of another
// program. The last case shows that a clash with another function is named as such even where the
// session has no system-wide grabs.
TEST_F(HotKeyPageTest, EveryRefusalSaysWhy)
{
    const QString failed = QStringLiteral("登録に失敗しました。\n");
    const char *held = "この組み合わせは、ほかのプログラム（ウィンドウ マネージャーなど）が使っています。";
    const struct Case {
        const char *name;
        platform::SessionKind session;
        bool systemWideGrabs;        // false: native Wayland
        bool takenByAnotherFunction; // Ctrl+Alt+A is already 次の画像へ's
        const char *reason;
    } cases[] = {
        {"a Wayland session", platform::SessionKind::Wayland, false, false,
         "Wayland "
         "のセッションでは、ほかのプログラムの上で効くホットキーは登録できません。「ソラミネのウィンドウだけで使う」を"
         "付けてください。"},
        {"held by another program", platform::SessionKind::X11, true, false, held},
        // XWayland grabs keys from its other clients, which may hold one.
        {"held by another client of XWayland", platform::SessionKind::Wayland, true, false, held},
        {"another function's", platform::SessionKind::Wayland, false, true,
         "この組み合わせは、ほかの操作に割り当てられています。"},
    };
    for (const Case &c : cases) {
        // Stored as off on purpose: with nothing stored a Wayland session turns the windows' own
        // keys on, and the combination would then not need a system-wide grab.
        store.write(settings::key::MainHotKeyLocal, QStringLiteral("False"));
        // Gives Ctrl+Alt+A to the first function in every case; the last case then chooses the
        // same combination for the second.
        store.setValue(QStringLiteral("HotKey"), kNext, QStringLiteral("65,3"));
        page.setSessionKind(c.session);
        page.setSystemWideGrabs(c.systemWideGrabs);
        page.initHotKeyPage();
        pages.hotKeyFunctionList()->setCurrentRow(1);
        if (c.takenByAnotherFunction) {
            choose(QStringLiteral("A"), true, true);
        } else {
            grabber.held.insert({67, 2});
            choose(QStringLiteral("C"), false, true);
        }
        prompt.clear();
        EXPECT_FALSE(page.saveHotKeyFromPage()) << c.name;
        EXPECT_EQ(prompt.texts(), QStringList{failed + QString::fromUtf8(c.reason)}) << c.name;
        // The page and the registry serve all the cases, so what this one registered is dropped
        // before the next begins.
        registry.releaseAll();
    }
}

// A stored binding that could not be registered (another program held it at
// the start, or a new choice for its function was refused) is not shown as
// bound.
TEST_F(HotKeyPageTest, AKeyThatIsNotRegisteredIsNeverShownAsBound)
{
    // Held before the page is loaded, so that the registration at load is what fails.
    grabber.held.insert({65, 3});
    store.setValue(QStringLiteral("HotKey"), kNext, QStringLiteral("65,3"));
    store.setValue(QStringLiteral("HotKey"), kPrevious, QStringLiteral("66,2"));
    page.initHotKeyPage();
    QListWidget *functions = pages.hotKeyFunctionList();
    // Reads the key shown beside a function, which is kept under a role of its own; the text is
    // empty when the function has none.
    const auto bound = [&](int row) { return functions->item(row)->data(ui::HotKeyPage::kBoundKeyRole).toString(); };
    EXPECT_EQ(registry.commands(), QList<CommandId>{CommandId::PreviousFile});
    EXPECT_EQ(bound(0), QString()) << "stored, but held by another program";
    EXPECT_EQ(bound(1), QStringLiteral("Ctrl+B"));

    functions->setCurrentRow(1);
    grabber.held.insert({67, 2});
    choose(QStringLiteral("C"), false, true);
    EXPECT_FALSE(page.saveHotKeyFromPage());
    // The refused choice also cost the function its earlier registration: Ctrl+B no longer acts,
    // though the store still has "66,2".
    EXPECT_TRUE(registry.commands().isEmpty());
    EXPECT_EQ(store.getValue(QStringLiteral("HotKey"), kPrevious), QStringLiteral("66,2"));
    EXPECT_EQ(bound(1), QString());
}

// The function list shows each function's bound key beside it, and follows
// every binding the page makes, refused or cleared.
TEST_F(HotKeyPageTest, TheFunctionListShowsEachFunctionsBoundKey)
{
    store.setValue(QStringLiteral("HotKey"), kNext, QStringLiteral("65,3"));
    store.setValue(QStringLiteral("HotKey"), QStringLiteral("機能3"), QStringLiteral("0,2")); // no key: unbound
    page.initHotKeyPage();
    QListWidget *functions = pages.hotKeyFunctionList();
    const auto bound = [&](int row) { return functions->item(row)->data(ui::HotKeyPage::kBoundKeyRole).toString(); };
    EXPECT_EQ(bound(0), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(bound(1), QString());
    // Row 21 is "機能3", six lines above "機能9" in row 27. Its "0,2" has a modifier but no key.
    EXPECT_EQ(bound(21), QString());
    EXPECT_EQ(functions->item(0)->text(), kNext) << "the caption itself stays as it was";

    functions->setCurrentRow(1);
    choose(QStringLiteral("B"), false, false);
    options.setChecked(opt::chkHotKey_Shift, true);
    options.setChecked(opt::chkHotKey_Windows, true);
    EXPECT_TRUE(page.saveHotKeyFromPage());
    // Together with "Ctrl+Alt+A" above, this fixes the order in which the modifiers are written,
    // with the key last.
    EXPECT_EQ(bound(1), QStringLiteral("Shift+Windows+B"));
    // Refused: the stored binding stays in the settings, but the function has
    // no hot key now, and the list does not show one.
    grabber.held.insert({67, 0});
    choose(QStringLiteral("C"), false, false);
    // The held combination is C without modifiers, so the Shift and Windows marks from the step
    // before must go, or the choice would be a different one and not be refused.
    options.setChecked(opt::chkHotKey_Shift, false);
    options.setChecked(opt::chkHotKey_Windows, false);
    EXPECT_FALSE(page.saveHotKeyFromPage());
    EXPECT_EQ(bound(1), QString());
    // Cleared.
    functions->setCurrentRow(0);
    pages.hotKeyList()->setCurrentRow(0);
    EXPECT_TRUE(page.saveHotKeyFromPage());
    EXPECT_EQ(bound(0), QString());
}

// Replaces the settings file at the place the program reads it from, making the folder first if
// need be. A failed ASSERT leaves this function but not its caller, so SetUp would still go on.
void writeSettings(const QByteArray &text)
{
    QDir().mkpath(platform::settingsFolder());
    QFile f(platform::settingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Runs the whole program on a settings file of its own. The text in "stored" is written before the
// application is made, so a derived fixture changes it in its constructor, which GoogleTest runs
// before SetUp.
struct ProgramTest : ::testing::Test {
    void SetUp() override
    {
        // An X11 session, whatever desktop the tests run on (a Wayland
        // session turns the program's own-window keys on by default).
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        writeSettings(stored);
        application = std::make_unique<app::Application>(prompt);
        application->load();
    }
    void TearDown() override
    {
        // The program is destroyed before the file is removed, so nothing of it is left that could
        // write the file again.
        application.reset();
        QFile::remove(platform::settingsFilePath());
    }
    QByteArray stored = "[HotKey]\n次の画像へ=65,3\n; end\n";
    platform::ScriptedPrompt prompt;
    // A pointer, because the program may be made only once the environment and the settings file
    // are ready.
    std::unique_ptr<app::Application> application;
};

// Goes from a refused registration to a successful one on the same page: first the system-wide
// grab fails, then the check box for the program's own windows is set and the same key is
// accepted.
TEST_F(ProgramTest, WithoutGlobalGrabsEveryRegistrationFailsWithTheMessage)
{
    // The offscreen platform has no key grabs, as Wayland without XWayland.
    EXPECT_TRUE(application->hotKeys().registry().commands().isEmpty());
    // The stored Ctrl+Alt+A could not be registered at load, but that failure stays silent; a
    // message is for a choice the user makes.
    EXPECT_TRUE(prompt.boxes().isEmpty());
    ui::OptionPages &pages = *application->mainWindow().optionPages();
    pages.hotKeyFunctionList()->setCurrentRow(1);
    pages.hotKeyList()->setCurrentRow(keyRow(QStringLiteral("F1")));
    pages.button(QStringLiteral("cmdHotKey_Save"))->click();
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts()[0].startsWith(QStringLiteral("登録に失敗しました。\n")))
        << qPrintable(prompt.texts()[0]);
    // The one line break is the one between the failure and its reason.
    EXPECT_EQ(prompt.texts()[0].count(QLatin1Char('\n')), 1) << "the reason in one line";
    // The program's own windows can still have them.
    QCheckBox *local = pages.findChild<QCheckBox *>(QStringLiteral("chkHotKey_Local"));
    ASSERT_NE(local, nullptr);
    EXPECT_FALSE(local->isChecked()) << "off by default";
    // Checking the box acts at once, without the save button: the stored bindings are registered
    // and the choice is written. F1 is not among them, as its refusal left nothing in the store.
    local->setChecked(true);
    EXPECT_EQ(application->hotKeys().registry().commands(), QList<CommandId>{CommandId::NextFile});
    EXPECT_EQ(application->store().getValue(QStringLiteral("Main"), QStringLiteral("HotKeyLocal")),
              QStringLiteral("True"));
    EXPECT_FALSE(
        application->store().hasSection(QStringLiteral("Options"))
        && !application->store().getValue(QStringLiteral("Options"), QStringLiteral("chkHotKey_Local")).isEmpty())
        << "not a profile option";
    // The failure showed the stored binding (none) again: choose F1 once more.
    EXPECT_EQ(pages.hotKeyList()->currentRow(), 0);
    pages.hotKeyList()->setCurrentRow(keyRow(QStringLiteral("F1")));
    prompt.clear();
    pages.button(QStringLiteral("cmdHotKey_Save"))->click();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("登録しました。")});
    // 112 is the code of F1, and 0 means no modifiers.
    EXPECT_EQ(application->store().getValue(QStringLiteral("HotKey"), kPrevious), QStringLiteral("112,0"));
}

// Checks the way from a caption in the list to the command on the bus. The table has 17 functions;
// the jump and the ten file functions depend on the program's state and are tried after it, which
// makes up the 28 of the list.
TEST_F(ProgramTest, EveryFunctionRunsItsCommand)
{
    core::commands::CommandBus &bus = application->commands();
    EXPECT_EQ(&bus, &application->mainWindow().commands()) << "the window runs its items through the program's bus";
    QList<CommandId> ran;
    // Puts a recorder in place of the command's handler, so that running "ソラミネの終了", for one, is
    // noted and does not end the program. The id is captured by copy because the parameter is gone
    // when the handler runs.
    const auto record = [&](CommandId id) { bus.setHandler(id, [&ran, id] { ran << id; }); };
    const struct {
        const char *caption;
        CommandId command;
    } table[] = {
        {"次の画像へ", CommandId::NextFile},
        {"前の画像へ", CommandId::PreviousFile},
        {"始めの画像へ", CommandId::FirstFile},
        {"最後の画像へ", CommandId::LastFile},
        {"ポーズ", CommandId::Pause},
        {"開始", CommandId::StartStop},
        {"終了", CommandId::StopShow},
        {"早送り", CommandId::Nonestop},
        {"逆送り", CommandId::Reverse},
        {"隠す", CommandId::Hide},
        {"動画の再生", CommandId::MoviePlay},
        {"動画の一時停止", CommandId::MoviePause},
        {"動画の早送り", CommandId::MovieFastForward},
        {"動画の巻き戻し", CommandId::MovieFastReverse},
        {"BGMの再生/一時停止", CommandId::BgmPlay},
        {"BGMの停止", CommandId::BgmStop},
        {"ソラミネの終了", CommandId::QuitProgram},
    };
    // The page's function list shows the caption and carries the command.
    QListWidget *functions = application->mainWindow().optionPages()->hotKeyFunctionList();
    ASSERT_EQ(functions->count(), 28);
    app::HotKeyCommands &commands = application->hotKeys().commands();
    for (const auto &row : table) {
        // An exact match, since several captions share a part, such as "動画の再生" and "動画の一時停止".
        const QList<QListWidgetItem *> items = functions->findItems(QString::fromUtf8(row.caption), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << row.caption;
        EXPECT_EQ(items[0]->data(Qt::UserRole).toInt(), static_cast<int>(row.command)) << row.caption;
        record(row.command);
        ran.clear();
        EXPECT_TRUE(commands.runHotKeyFunction(row.command)) << row.caption;
        EXPECT_EQ(ran, QList<CommandId>{row.command}) << row.caption;
    }

    // The jump dialog only while the viewer shows.
    record(CommandId::Jump);
    // Cleared once before both tries, so the single Jump expected at the end also proves that the
    // try with the hidden viewer never reached the handler.
    ran.clear();
    ASSERT_FALSE(application->viewer().isVisible());
    EXPECT_FALSE(commands.runHotKeyFunction(CommandId::Jump));
    application->viewer().show();
    EXPECT_TRUE(commands.runHotKeyFunction(CommandId::Jump));
    application->viewer().hide();
    EXPECT_EQ(ran, QList<CommandId>{CommandId::Jump});

    // "機能3" works on the file on show, and does nothing without one.
    for (int n = 0; n <= 9; ++n)
        record(core::commands::fileFunction(n));
    ran.clear();
    EXPECT_FALSE(commands.runHotKeyFunction(CommandId::FileFunction3));
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("a.png"));
    // A real picture is written to disk, as the slideshow needs a file to have on show.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    core::Engine &engine = application->engine();
    core::PlayList list;
    list.add(picture);
    engine.replacePlayList(list);
    // Pages count from 1, so this starts the run at the only picture.
    engine.setNextPage(1);
    engine.startShow();
    ASSERT_EQ(engine.model().page, 1);
    EXPECT_TRUE(commands.runHotKeyFunction(CommandId::FileFunction3));
    EXPECT_TRUE(commands.runHotKeyFunction(CommandId::FileFunction0));
    // Two entries and no more: the try before the slideshow started left nothing behind.
    EXPECT_EQ(ran, (QList<CommandId>{CommandId::FileFunction3, CommandId::FileFunction0}));
    engine.stopShow();
}

TEST_F(ProgramTest, AKeyWhileABoxOrAMenuIsOpenIsDropped)
{
    ui::MainWindow &main = application->mainWindow();
    int moves = 0;
    main.commands().setHandler(core::commands::CommandId::NextFile, [&moves] { ++moves; });
    input::HotKeyDispatch &dispatch = application->hotKeys().dispatch();
    // Goes through first with nothing open, so the refusals below are due to the box, the menu and
    // the disabled window.
    EXPECT_TRUE(dispatch.dispatch(CommandId::NextFile));

    QDialog box(&main);
    box.setModal(true);
    box.show();
    // Makes sure that Qt sees the box as modal; otherwise the next check would not test what it is
    // meant to.
    ASSERT_TRUE(QApplication::activeModalWidget());
    EXPECT_FALSE(dispatch.dispatch(CommandId::NextFile));
    box.hide();

    QMenu *menu = main.popupMenu();
    // popup() returns at once, where exec() would hold the test until the menu closed.
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QApplication::activePopupWidget());
    EXPECT_FALSE(dispatch.dispatch(CommandId::NextFile));
    menu->hide();

    // The progress dialog and the movie waits disable the main window.
    main.setEnabled(false);
    EXPECT_FALSE(dispatch.dispatch(CommandId::NextFile));
    main.setEnabled(true);
    EXPECT_TRUE(dispatch.dispatch(CommandId::NextFile));
    // The first and the last key count. The three in between are dropped and not kept for later,
    // or the total would be higher.
    EXPECT_EQ(moves, 2);
}

// Turns the windows' own keys on, because the offscreen platform has no global grabs: without this
// the registry would be empty from the start and the release could not be seen.
struct LocalProgramTest : ProgramTest {
    LocalProgramTest() { stored = "[Main]\nHotKeyLocal=True\n[HotKey]\n次の画像へ=65,3\nソラミネの終了=81,3\n; end\n"; }
};

TEST_F(LocalProgramTest, TheHotKeysAreReleasedBeforeTheExitProcedure)
{
    input::HotKeyRegistry &registry = application->hotKeys().registry();
    EXPECT_EQ(registry.commands(), (QList<CommandId>{CommandId::NextFile, CommandId::QuitProgram}));
    // Starts with an entry, so the list can be empty at the end only if the signal came and found
    // no keys registered.
    QList<CommandId> atExit{CommandId::About}; // not run yet
    // The exit procedure's first step offers to save the bookmark.
    QObject::connect(&application->mainWindow(), &ui::MainWindow::confirmSaveBookmarkOnExit,
                     [&] { atExit = registry.commands(); });
    // The handler is the program's own here and not a recorder, so the key starts the real exit
    // procedure.
    EXPECT_TRUE(application->hotKeys().commands().runHotKeyFunction(CommandId::QuitProgram));
    EXPECT_TRUE(atExit.isEmpty()) << atExit.size();
    EXPECT_TRUE(application->engine().model().exiting);
}

} // namespace
