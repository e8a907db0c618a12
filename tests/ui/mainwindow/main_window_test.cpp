// The main window on the offscreen platform: menus and buttons follow the
// run state, the start command's messages, the layout levels, the option
// pages' enabling rules, validation and background colour.
#include "core/engine.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/field_validation.h"
#include "settings/options_model.h"
#include "support/engine_rig.h"
#include "support/qt_printers.h"
#include "support/qt_application.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/minimize_watch.h"
#include "ui/mainwindow/tray_icon.h"
#include "ui/options/option_pages.h"

#include <QStatusBar>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>
#include <QTabBar>
#include <QToolBar>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace soramine;

namespace {

class MainWindowTest : public ::testing::Test, protected fakes::EngineRig {
protected:
    void SetUp() override
    {
        window = std::make_unique<ui::MainWindow>(*engine, prompt, bus);
        // The engine gets a plain pointer to the window, which TearDown takes back before the
        // window goes.
        engine->setMainWindow(window.get());
        window->load();
        // Empty files are enough here, as the tests look at states and pages and not at pictures.
        // sources stays empty until a test fills it, so a start without that finds nothing to
        // show.
        for (int i = 1; i <= 3; ++i) {
            const QString p = dir.path() + QStringLiteral("/f%1.png").arg(i);
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            files << p;
        }
        // Takes the place of the real list building: it copies sources into the model's play list
        // and reports a user's cancel as false. The list is filled even then, so a cancelled start
        // has files and must still not run.
        window->setPlayListBuilder([this] {
            model.playList.clear();
            for (const QString &f : sources)
                model.playList.add(f);
            return !cancel;
        });
    }
    void TearDown() override
    {
        // Must come before the reset, or the engine would be left with a pointer to a destroyed
        // window.
        engine->setMainWindow(nullptr);
        window.reset();
    }
    // Reports an unknown name in the test output, and then still returns null to the caller.
    QAction *a(const char *name) const
    {
        QAction *act = window->action(QString::fromLatin1(name));
        EXPECT_NE(act, nullptr) << name;
        return act;
    }
    // Gives null when the control exists but is not a W, so the type named in the call has to
    // match the control's class.
    template <typename W>
    W *control(const char *name) const
    {
        return qobject_cast<W *>(window->optionPages()->control(QString::fromLatin1(name)));
    }

    QTemporaryDir dir;
    QStringList files, sources;
    bool cancel = false;
    std::unique_ptr<ui::MainWindow> window;
};

TEST_F(MainWindowTest, MenusAndButtonsFollowTheRunState)
{
    EXPECT_EQ(a("mnuOparation_Stop")->text(), QStringLiteral("開始(&S)"));
    EXPECT_EQ(a("mnuPopup_Stop")->text(), QStringLiteral("開始(&S)")) << "as designed before the first run";
    sources = files;
    options.setChecked(opt::chkMinWhenStart, false);
    a("mnuOparation_Stop")->trigger();
    ASSERT_TRUE(model.has(core::Running));
    EXPECT_EQ(a("mnuOparation_Stop")->text(), QStringLiteral("中止(&S)"));
    // During a run the pop-up and tray captions have no access key, unlike the menu bar's. The
    // pop-up also does not go back to its first caption: it starts as "開始(&S)" and reads "開始" once
    // a run has ended.
    EXPECT_EQ(a("mnuPopup_Stop")->text(), QStringLiteral("中止"));
    EXPECT_EQ(a("mnuTasktray_Stop")->text(), QStringLiteral("中止"));
    EXPECT_TRUE(a("tbr_play")->isChecked());
    EXPECT_TRUE(window->isProfileListLocked());

    // Pause is switched from the tray menu, the tool bar and the pop-up in turn. All four items
    // have to show the one state in the model, whichever of them was used.
    a("mnuTasktray_Pause")->trigger();
    EXPECT_TRUE(model.has(core::Paused));
    for (const char *n : {"mnuOparation_Pause", "mnuPopup_Pause", "mnuTasktray_Pause", "tbr_pause"})
        EXPECT_TRUE(a(n)->isChecked()) << n;
    a("tbr_pause")->trigger();
    EXPECT_FALSE(model.has(core::Paused));
    EXPECT_FALSE(a("tbr_pause")->isChecked());
    a("mnuPopup_Pause")->trigger();
    EXPECT_TRUE(model.has(core::Paused));
    a("mnuPopup_Pause")->trigger();
    EXPECT_FALSE(model.has(core::Paused));
    EXPECT_FALSE(a("mnuPopup_Pause")->isChecked());

    // Fast forward and reverse are left on here, so that stopping the run has something to clear.
    // Hide is switched on and off again.
    a("mnuPopup_Nonestop")->trigger();
    EXPECT_TRUE(a("mnuOparation_Nonestop")->isChecked());
    a("mnuOparation_Reverse")->trigger();
    EXPECT_TRUE(a("mnuTasktray_Reverse")->isChecked());
    a("mnuOparation_Hide")->trigger();
    EXPECT_TRUE(a("mnuPopup_Hide")->isChecked());
    a("mnuOparation_Hide")->trigger();
    EXPECT_FALSE(a("mnuPopup_Hide")->isChecked());

    // "play" during a run stays pressed and changes nothing.
    a("tbr_play")->trigger();
    EXPECT_TRUE(a("tbr_play")->isChecked());
    EXPECT_TRUE(model.has(core::Running));

    a("tbr_stop")->trigger();
    // The whole run state is compared with 0, not just the running flag, so fast forward and
    // reverse must be gone as well.
    EXPECT_EQ(model.runState, 0);
    EXPECT_EQ(a("mnuOparation_Stop")->text(), QStringLiteral("開始(&S)"));
    EXPECT_EQ(a("mnuPopup_Stop")->text(), QStringLiteral("開始"));
    EXPECT_EQ(a("mnuTasktray_Stop")->text(), QStringLiteral("開始"));
    EXPECT_FALSE(a("tbr_play")->isChecked());
    EXPECT_FALSE(window->isProfileListLocked());
    // One item from each menu is checked after the stop, to show that the reset reached all three
    // menus.
    for (const char *n : {"mnuOparation_Nonestop", "mnuPopup_Reverse", "mnuTasktray_Hide"})
        EXPECT_FALSE(a(n)->isChecked()) << n;
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

// The pop-up menu the viewer opens: its items in order with their captions,
// check marks and the command each one runs, and its default item.
TEST_F(MainWindowTest, ThePopUpMenuHasEveryItemInOrder)
{
    using C = core::commands::CommandId;
    const std::nullopt_t none = std::nullopt;
    // The expected menu, flattened: a sub-menu's own entry stands at its depth and is followed by
    // its items one level deeper. Rows are compared by position, so a new menu item needs its row
    // at the same place here.
    const struct Item {
        int depth;
        const char *name, *caption;
        std::optional<core::commands::CommandId> command; // a separator is "-"; a sub-menu has no command
        bool checkable;
    } items[] = {
        {0, "mnuPopup_ResizeWindow", "設定(&O)", C::ShowSettingsWindow, false},
        {0, "-", "", none, false},
        {0, "mnuPopup_Stop", "開始(&S)", C::StartStop, false},
        {0, "mnuPopup_Pause", "一時停止(&P)", C::Pause, true},
        {0, "mnuPopup_Nonestop", "早送り(&F)", C::Nonestop, true},
        {0, "mnuPopup_Reverse", "逆送り(&R)", C::Reverse, true},
        {0, "mnuPopup_Hide", "隠す(&H)", C::Hide, true},
        {0, "mnuPopup_FullScreen", "全画面表示(&U)", C::FullScreen, true},
        {0, "mnuPopup_View", "拡大・回転(&Z)", none, false},
        {1, "mnuPopup_ZoomIn", "拡大(&I)", C::ZoomIn, false},
        {1, "mnuPopup_ZoomOut", "縮小(&O)", C::ZoomOut, false},
        {1, "mnuPopup_ZoomReset", "元の大きさ(&N)", C::ZoomReset, false},
        {1, "-", "", none, false},
        {1, "mnuPopup_TurnRight", "右に回転(&R)", C::TurnRight, false},
        {1, "mnuPopup_TurnLeft", "左に回転(&L)", C::TurnLeft, false},
        {0, "-", "", none, false},
        {0, "mnuPopup_Jump", "ｼﾞｬﾝﾌﾟ(&J)", none, false},
        {1, "mnuPopup_FirstFile", "最初の画像へ(&F)", C::FirstFile, false},
        {1, "mnuPopup_lastFile", "最後の画像へ(&L)", C::LastFile, false},
        {1, "mnuPopup_NextFile", "次の画像へ(&N)", C::NextFile, false},
        {1, "mnuPopup_PreviousFile", "前の画像へ(&P)", C::PreviousFile, false},
        {1, "mnuPopup_Pagejump", "ｼﾞｬﾝﾌﾟ先を指定(&S)...", C::Jump, false},
        {0, "-", "", none, false},
        {0, "mnuPopup_Shiori", "しおり(&I)", none, false},
        {1, "mnuPopup_Shiori_Open", "しおりを開く(&O)", C::OpenBookmark, false},
        {1, "mnuPopup_Shiori_Saveas", "名前を付けてしおりの保存(&A)", C::SaveBookmarkAs, false},
        {1, "mnuPopup_Shiori_Save", "しおりの上書き保存(&S)", C::SaveBookmark, false},
        {0, "-", "", none, false},
        {0, "mnuPopup_Movie", "動画(&M)", none, false},
        {1, "mnuPopup_Movie_Play", "再生(&P)", C::MoviePlay, false},
        {1, "mnuPopup_Movie_Pause", "一時停止(&S)", C::MoviePause, false},
        {1, "mnuPopup_Movie_FastForward", "早送り(&F)", C::MovieFastForward, false},
        {1, "mnuPopup_Movie_Reverse", "巻き戻し(&R)", C::MovieFastReverse, false},
        {0, "-", "", none, false},
        {0, "mnuPopup_BGM", "BGM(&B)", none, false},
        {1, "mnuPopup_BGM_Play", "再生/一時停止(&P)", C::BgmPlay, false},
        {1, "mnuPopup_BGM_Stop", "停止(&S)", C::BgmStop, false},
        {1, "-", "", none, false},
        {1, "mnuPopup_BGM_Back", "前に戻る(&B)", C::BgmBack, false},
        {1, "mnuPopup_BGM_Forward", "次に進む(&F)", C::BgmForward, false},
        {0, "mnuPopup_Function", "機能(&K)", none, false},
        {1, "mnuPopup_Function0", "機能0", C::FileFunction0, false},
        {1, "mnuPopup_Function1", "機能1", C::FileFunction1, false},
        {1, "mnuPopup_Function2", "機能2", C::FileFunction2, false},
        {1, "mnuPopup_Function3", "機能3", C::FileFunction3, false},
        {1, "mnuPopup_Function4", "機能4", C::FileFunction4, false},
        {1, "mnuPopup_Function5", "機能5", C::FileFunction5, false},
        {1, "mnuPopup_Function6", "機能6", C::FileFunction6, false},
        {1, "mnuPopup_Function7", "機能7", C::FileFunction7, false},
        {1, "mnuPopup_Function8", "機能8", C::FileFunction8, false},
        {1, "mnuPopup_Function9", "機能9", C::FileFunction9, false},
        {0, "-", "", none, false},
        {0, "mnuPopup_Quit", "終了(&X)", C::QuitProgram, false},
    };
    // One entry of the real menu in the same flattened form as the table above.
    struct Found {
        int depth;
        QString name;
        QAction *action;
    };
    std::vector<Found> found;
    // Lists the menu depth first, which gives the order of the table. A sub-menu is recorded under
    // the object name of the QMenu, not of its action. The type is std::function because the
    // lambda has to call itself by name.
    const std::function<void(QMenu *, int)> walk = [&](QMenu *menu, int depth) {
        for (QAction *act : menu->actions()) {
            if (act->isSeparator()) {
                found.push_back({depth, QStringLiteral("-"), act});
            } else if (act->menu()) {
                found.push_back({depth, act->menu()->objectName(), act});
                walk(act->menu(), depth + 1);
            } else {
                found.push_back({depth, act->objectName(), act});
            }
        }
    };
    QMenu *popup = window->popupMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("mnuPopup"));
    walk(popup, 0);
    // Has to stop the test when the sizes differ, because the loop runs over found and uses the
    // same index in items.
    ASSERT_EQ(found.size(), std::size(items));
    for (size_t i = 0; i < found.size(); ++i) {
        const Item &want = items[i];
        const Found &got = found[i];
        EXPECT_EQ(got.name, QString::fromLatin1(want.name)) << "entry " << i;
        EXPECT_EQ(got.depth, want.depth) << want.name;
        EXPECT_EQ(got.action->text(), QString::fromUtf8(want.caption)) << want.name;
        EXPECT_EQ(got.action->isCheckable(), want.checkable) << want.name;
        if (!want.command)
            continue;
        std::optional<core::commands::CommandId> ran;
        const core::commands::CommandId command = *want.command;
        // Puts a recording handler in place of the real one, so triggering the item shows which
        // command it is bound to without quitting the program or running a file function.
        window->commands().setHandler(command, [&ran, command] { ran = command; });
        got.action->trigger();
        // ran starts empty in each pass, so an item that runs nothing fails here just as one that
        // runs the wrong command does.
        EXPECT_EQ(ran, command) << want.name;
    }

    // "隠す" is the default item; the tray menu shows "設定" in bold instead.
    EXPECT_EQ(popup->defaultAction(), a("mnuPopup_Hide"));
    // The two menus differ on purpose: in the pop-up the settings item is plain, in the tray menu
    // the same command is bold.
    EXPECT_FALSE(a("mnuPopup_ResizeWindow")->font().bold());
    EXPECT_TRUE(a("mnuTasktray_ResizeWindow")->font().bold());
}

TEST_F(MainWindowTest, StartCommandMessages)
{
    a("tbr_play")->trigger(); // no sources: nothing to show
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("画像ファイルがありません。")});
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Exclamation);
    // The button is checkable, so the trigger itself pressed it in; the refused start has to
    // release it again.
    EXPECT_FALSE(a("tbr_play")->isChecked());

    // The prompt keeps collecting boxes, so it is emptied before the second message is checked.
    prompt.clear();
    sources = files;
    // The builder still adds three files and then reports a cancel. The message must be the one
    // about the cancel, not the one about missing pictures, and the files must not be shown.
    cancel = true;
    a("tbr_play")->trigger();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("ユーザーにより作業がキャンセルされました。")});
    EXPECT_FALSE(a("tbr_play")->isChecked());
    EXPECT_EQ(model.runState, 0);
}

TEST_F(MainWindowTest, StartCommandClearsTheBookmarkAndStartsAtTheFirstFile)
{
    sources = files;
    // Leftovers of an opened bookmark: its file, a page to resume at and its name in the title. A
    // plain start has to drop all three, so it begins at page 1 although nextPage says 3.
    model.bookmarkFile = QStringLiteral("/old.smb");
    model.nextPage = 3;
    options.setChecked(opt::chkMinWhenStart, false);
    window->setCaption(QStringLiteral("ソラミネ - old.smb"));
    a("mnuOparation_Stop")->trigger();
    EXPECT_TRUE(model.bookmarkFile.isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ソラミネ"));
    EXPECT_EQ(model.page, 1);
}

TEST_F(MainWindowTest, SaveBookmarkRefusesAnEmptyPlayList)
{
    // Nothing has been started in this test, so the play list is still empty and the command ends
    // in an error box.
    a("mnuFile_SaveShiori")->trigger();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("データがないため、しおりを作れません。")});
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);
}

// When the pop-up opens it shows the viewer's key of each command (while
// the viewer's keys are on) and the file functions that are set up.
TEST_F(MainWindowTest, ThePopUpShowsTheViewersKeysAndTheFunctionsSetUp)
{
    // One text per file function, with the index as its number. An empty text means that the
    // function is not set up.
    QStringList functions(10);
    functions[2] = QStringLiteral("機能2: コピー → /keep/");
    // Captures the list by reference, so the change made to functions later in the test is seen
    // when the menu opens again.
    window->setPopupFunctions([&] { return functions; });
    QMenu *popup = window->popupMenu();
    // The menu refreshes its items on this signal; emitting it by hand does that without putting a
    // menu on the screen.
    Q_EMIT popup->aboutToShow();
    // The last two items that have no key here, Hide and the page jump, must come out with an
    // empty shortcut.
    const struct {
        const char *item;
        const char *key;
    } keys[] = {
        {"mnuPopup_NextFile", "Right"}, {"mnuPopup_PreviousFile", "Left"}, {"mnuPopup_FirstFile", "Home"},
        {"mnuPopup_lastFile", "End"},   {"mnuPopup_Pause", "P"},           {"mnuPopup_FullScreen", "F11"},
        {"mnuPopup_ZoomIn", "+"},       {"mnuPopup_ZoomOut", "-"},         {"mnuPopup_ZoomReset", "0"},
        {"mnuPopup_TurnRight", "R"},    {"mnuPopup_TurnLeft", "Shift+R"},  {"mnuPopup_Hide", ""},
        {"mnuPopup_Pagejump", ""},
    };
    for (const auto &k : keys) {
        EXPECT_EQ(a(k.item)->shortcut().toString(), QString::fromLatin1(k.key)) << k.item;
        EXPECT_EQ(a(k.item)->shortcutContext(), Qt::WidgetShortcut) << k.item; // shown, never a window shortcut
    }
    QMenu *sub = popup->findChild<QMenu *>(QStringLiteral("mnuPopup_Function"));
    ASSERT_NE(sub, nullptr);
    // The sub-menu shows as soon as one function is set up, and within it item 2 alone is visible.
    EXPECT_TRUE(sub->menuAction()->isVisible());
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(a(qPrintable(QStringLiteral("mnuPopup_Function%1").arg(n)))->isVisible(), n == 2) << n;
    // The item takes over the whole text supplied for the function, in place of its designed
    // caption.
    EXPECT_EQ(a("mnuPopup_Function2")->text(), functions[2]);
    std::optional<core::commands::CommandId> ran;
    // Records the call instead of running the file function, to show that the changed caption has
    // not altered the command behind the item.
    window->commands().setHandler(core::commands::CommandId::FileFunction2,
                                  [&] { ran = core::commands::CommandId::FileFunction2; });
    a("mnuPopup_Function2")->trigger();
    EXPECT_EQ(ran, core::commands::CommandId::FileFunction2);

    // Without the viewer's keys, no keys; without functions, no sub-menu.
    options.setChecked(opt::chkViewerKeys, false);
    // Ten empty texts, so no function is set up and the whole sub-menu has to disappear at the
    // next opening.
    functions = QStringList(10);
    Q_EMIT popup->aboutToShow();
    EXPECT_TRUE(a("mnuPopup_NextFile")->shortcut().isEmpty());
    EXPECT_FALSE(sub->menuAction()->isVisible());
}

TEST_F(MainWindowTest, PopupMovesWaitForTheTickOverARealPlayerClip)
{
    sources = files;
    options.setChecked(opt::chkMinWhenStart, false);
    a("mnuOparation_Stop")->trigger();
    // Set by hand, since no clip is really played; the kind alone decides that pop-up moves are
    // put off.
    model.displayKind = core::DisplayKind::RealPlayerMovie;
    a("mnuPopup_NextFile")->trigger();
    // The move is noted in the model and the page stays at 1.
    EXPECT_EQ(model.pendingMove, core::commands::CommandId::NextFile);
    EXPECT_EQ(model.page, 1);
    a("mnuPopup_lastFile")->trigger();
    // A single move is remembered: the later request replaces the earlier one and is not queued
    // behind it.
    EXPECT_EQ(model.pendingMove, core::commands::CommandId::LastFile);
    // Cleared so that the last check shows that the tray command left nothing pending.
    model.pendingMove.reset();
    a("mnuTasktray_NextFile")->trigger(); // the tray menu moves at once
    EXPECT_EQ(model.page, 2);
    EXPECT_FALSE(model.pendingMove.has_value());
}

TEST_F(MainWindowTest, TheCloseBoxExitsEvenWhileAMovieShows)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Set without a real movie; closing must not be held back by what is on display.
    model.displayKind = core::DisplayKind::MediaPlayerMovie;
    bool quit = false;
    QObject::connect(window.get(), &ui::MainWindow::quitRequested, [&quit] { quit = true; });
    // close() returns true when the window accepted the close event, so this also shows that the
    // close was not refused.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(quit);
    EXPECT_TRUE(model.exiting);
}

TEST_F(MainWindowTest, LayoutLevelsFromTheViewItems)
{
    ASSERT_EQ(window->layoutLevel(), 4);
    // Steps through the levels 4, 1, 4, 3, 2. Switching off the movie bar takes the bands below it
    // along, and switching on the settings brings back the ones above. The menu items and the tool
    // button have to follow each change.
    a("mnuView_Moviebar")->trigger(); // unchecked at level 4: level 1
    EXPECT_EQ(window->layoutLevel(), 1);
    EXPECT_FALSE(a("mnuView_Player")->isChecked());
    EXPECT_FALSE(a("mnuView_Option")->isChecked());
    EXPECT_FALSE(a("tbr_option")->isChecked());
    a("mnuView_Option")->trigger(); // checked at level 1: level 4
    EXPECT_EQ(window->layoutLevel(), 4);
    EXPECT_TRUE(a("mnuView_Moviebar")->isChecked());
    EXPECT_TRUE(a("mnuView_Player")->isChecked());
    EXPECT_TRUE(a("tbr_option")->isChecked());
    // The tool button does the same as the menu item: switched off at level 4, it hides the
    // settings and leaves level 3.
    a("tbr_option")->trigger();
    EXPECT_EQ(window->layoutLevel(), 3);
    a("mnuView_Player")->trigger();
    EXPECT_EQ(window->layoutLevel(), 2);
}

TEST_F(MainWindowTest, FixBottomKeepsTheBottomEdge)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Placed some way down the screen before the bottom edge is measured, as that edge is the
    // reference for both checks.
    window->move(100, 400);
    a("mnuView_FixBottom")->trigger();
    ASSERT_TRUE(a("mnuView_FixBottom")->isChecked());
    const int bottom = window->geometry().bottom();
    const int height = window->height();
    window->setLayoutLevel(1);
    // Makes sure that the window really shrank; without a change of height an unmoved bottom edge
    // would prove nothing.
    EXPECT_LT(window->height(), height);
    EXPECT_EQ(window->geometry().bottom(), bottom);
    // Growing again must move the top edge up and leave the bottom where it was.
    window->setLayoutLevel(4);
    EXPECT_EQ(window->geometry().bottom(), bottom);
}

TEST_F(MainWindowTest, EnablingRulesFollowTheirOptions)
{
    // One controlling option and the controls that are usable while it is on. Each rule goes
    // through off, on and off again, so it leaves the page as the next rule expects to find it.
    struct Rule {
        const char *controlling;
        bool radio;
        std::vector<const char *> dependents;
    } rules[] = {
        {"chkNotConfirmSaveShiori", false, {"optNotSave", "optOverWrite"}},
        {"chkFixForm", false, {"cmbFixFormLocation", "txtFixX", "txtFixY"}},
        {"chkMaxWidth", false, {"txtMaxWidth"}},
        {"chkMaxHeight", false, {"txtMaxHeight"}},
        {"chkStretchImage", false, {"chkFixHeightWidthRate"}},
        {"optSortByFileName", true, {"chkSortDescending", "chkSortFolderDepth"}},
        {"optSortRandom", true, {"chkSortRandom"}},
    };
    ui::OptionPages *pages = window->optionPages();
    for (const Rule &r : rules) {
        for (const char *d : r.dependents)
            EXPECT_FALSE(pages->control(QString::fromLatin1(d))->isEnabled()) << d << " at design";
        if (r.radio)
            control<QRadioButton>(r.controlling)->click();
        else
            control<QCheckBox>(r.controlling)->click();
        for (const char *d : r.dependents)
            EXPECT_TRUE(pages->control(QString::fromLatin1(d))->isEnabled()) << d;
        // A radio button cannot be switched off by clicking it again, so another one of its group
        // is clicked. A check box simply gets a second click.
        if (r.radio)
            control<QRadioButton>("optNoSort")->click();
        else
            control<QCheckBox>(r.controlling)->click();
        for (const char *d : r.dependents)
            EXPECT_FALSE(pages->control(QString::fromLatin1(d))->isEnabled()) << d << " again";
    }
    // This button depends on chkFixForm too, but it is reached through button() and not control(),
    // so it is checked apart from the table. The loop has left chkFixForm off.
    EXPECT_FALSE(pages->button(QStringLiteral("cmdGetResentLocation"))->isEnabled());
    // Set in the model instead of by a click: the enabling has to follow the option itself,
    // whichever way it changes.
    options.setChecked(opt::chkFixForm, true); // as loading a profile does
    EXPECT_TRUE(pages->button(QStringLiteral("cmdGetResentLocation"))->isEnabled());
}

TEST_F(MainWindowTest, ControlsAndModelStayInStep)
{
    // Both directions are tried, first from the control to the model, then from the model to the
    // control.
    control<QLineEdit>("txtMinutes")->setText(QStringLiteral("3"));
    EXPECT_EQ(options.text(opt::txtMinutes), QStringLiteral("3"));
    options.setText(opt::txtMinutes, QStringLiteral("7"));
    EXPECT_EQ(control<QLineEdit>("txtMinutes")->text(), QStringLiteral("7"));
    control<QRadioButton>("optSortRandom")->click();
    EXPECT_TRUE(options.isSelected(opt::optSortRandom));
    // Selecting one sort order has to release the other button of the group.
    EXPECT_FALSE(control<QRadioButton>("optNoSort")->isChecked());
    // The model stores the index, the box shows the entry that belongs to it.
    options.setComboIndex(opt::cmbFixFormLocation, 4);
    EXPECT_EQ(control<QComboBox>("cmbFixFormLocation")->currentText(), QStringLiteral("画面右下"));
}

TEST_F(MainWindowTest, BackgroundColourAppliesAtOnceOnlyWhenValid)
{
    QLabel *label = window->optionPages()->backColorLabel();
    options.setText(opt::txtBackColor, QStringLiteral("00FF00"));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 255, 0));
    // Neither text is a colour: the first has five digits, the second has letters outside the
    // hexadecimal ones. The label keeps the last valid colour, green.
    options.setText(opt::txtBackColor, QStringLiteral("12345"));
    options.setText(opt::txtBackColor, QStringLiteral("GGGGGG"));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST_F(MainWindowTest, KeyFilterAndFocusValidation)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The page with the size fields has to be in front, since a widget on a hidden page cannot
    // receive the focus.
    window->optionPages()->setCurrentIndex(3);
    // The width field is disabled until this option is on, and a disabled field would take neither
    // focus nor keys.
    control<QCheckBox>("chkMaxWidth")->click();
    QLineEdit *maxWidth = control<QLineEdit>("txtMaxWidth");
    QLineEdit *maxHeight = control<QLineEdit>("txtMaxHeight");
    maxWidth->setFocus();
    maxWidth->selectAll();
    QTest::keyClicks(maxWidth, QStringLiteral("12a3"));
    EXPECT_EQ(maxWidth->text(), QStringLiteral("123")) << "letters are dropped while typing";
    // Pasted letters are caught when the focus leaves.
    maxWidth->setText(QStringLiteral("12ab"));
    control<QLineEdit>("txtZoomImage")->setFocus();
    // Exactly one box: handing the focus back to the field must not start a second validation
    // message.
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text,
              QStringLiteral("横幅の最大値の指定が正しくありません。\n1～ 32767の整数で指定して下さい。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);
    // The focus returns and the wrong text stays, so the user can correct it instead of typing it
    // anew.
    EXPECT_TRUE(maxWidth->hasFocus());
    EXPECT_EQ(maxWidth->text(), QStringLiteral("12ab"));
    Q_UNUSED(maxHeight);
}

// One row of the validation table: a field, a text typed into it, and whether the field accepts
// it.
struct FieldCase {
    const char *field;
    const char *text;
    bool valid;
};

class FieldRules : public ::testing::TestWithParam<FieldCase> {};

// An empty message stands for a valid text. An error message has exactly one line break, with what
// is wrong before it and what is allowed after it.
TEST_P(FieldRules, ValidatesAsTheFieldAllows)
{
    const QString message =
        settings::validateField(QString::fromLatin1(GetParam().field), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(message.isEmpty(), GetParam().valid) << GetParam().field << " '" << GetParam().text << "'";
    if (!GetParam().valid) {
        EXPECT_EQ(message.count(QLatin1Char('\n')), 1);
    }
}

// The rows sit on the edges of each range. Zoom takes 0.5 and 10000 but not 0 or 10001; the
// maximum width takes 32767 but not 0 or 32768; the fixed position goes down to -32768. Minutes
// may be 0 or a fraction but not negative or empty, and the fast-forward speed may be negative.
// The colour field passes any text here.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldRules,
    ::testing::Values(FieldCase{"txtZoomImage", "0", false}, FieldCase{"txtZoomImage", "0.5", true},
                      FieldCase{"txtZoomImage", "10000", true}, FieldCase{"txtZoomImage", "10001", false},
                      FieldCase{"txtMinutes", "0", true}, FieldCase{"txtMinutes", "-1", false},
                      FieldCase{"txtMinutes", "", false}, FieldCase{"txtMinutes", "2.5", true},
                      FieldCase{"txtMp_FastForward", "abc", false}, FieldCase{"txtMp_FastForward", "-2", true},
                      FieldCase{"txtMp_FastForward", "0", true}, FieldCase{"txtMaxWidth", "0", false},
                      FieldCase{"txtMaxWidth", "32767", true}, FieldCase{"txtMaxWidth", "32768", false},
                      FieldCase{"txtFixX", "-32768", true}, FieldCase{"txtFixX", "-32769", false},
                      FieldCase{"txtBGM_PlayCount", "0", true}, FieldCase{"txtBGM_StartingEntry", "0", false},
                      FieldCase{"txtMaxHeight", "1.5", false}, FieldCase{"txtBackColor", "anything", true}));

// The filter depends on the field: a size takes no letter and no minus sign, while a position may
// be negative. Backspace arrives as a character as well and must pass, or text could not be
// deleted.
TEST(FieldKeys, FiltersByField)
{
    using settings::fieldAcceptsKey;
    EXPECT_FALSE(fieldAcceptsKey(opt::txtMaxWidth, QLatin1Char('a')));
    EXPECT_FALSE(fieldAcceptsKey(opt::txtMaxWidth, QLatin1Char('-')));
    EXPECT_TRUE(fieldAcceptsKey(opt::txtMaxWidth, QLatin1Char('\b')));
    EXPECT_TRUE(fieldAcceptsKey(opt::txtFixX, QLatin1Char('-')));
    // Letters do get into this field while typing, so a wrong text in it is found by validation
    // and not by the filter. AnInvalidFieldKeepsItsTab relies on that when it types "abc".
    EXPECT_TRUE(fieldAcceptsKey(opt::txtMinutes, QLatin1Char('x')));
}

TEST_F(MainWindowTest, RestoringDuringARunPausesItAndMinimisingResumesIt)
{
    sources = files;
    options.setChecked(opt::chkMinWhenStart, false);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    a("mnuOparation_Stop")->trigger();
    ASSERT_TRUE(model.has(core::Running));
    window->showMinimized();
    // The change of window state reaches the program as an event, so the events have to run before
    // the model is checked. The same goes for each step below.
    QApplication::processEvents();
    // The first minimise leaves a running show alone; the restore that follows is what pauses it.
    EXPECT_FALSE(model.has(core::Paused));
    EXPECT_FALSE(model.inTray) << "no tray here: the window stays minimised";
    window->showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(model.has(core::Paused));
    window->showMinimized();
    QApplication::processEvents();
    // Minimising again lifts the pause that the restore had set, without any pause command.
    EXPECT_FALSE(model.has(core::Paused));
}

// The window manager's answers after the program asked for a minimise or
// not: a = asked, c = the manager holds the window minimised, m / n = the
// window system reports it minimised / not. Only a restore after a confirmed
// minimise (or with none asked) is the user's; the toolkit's echo of the
// request (m) confirms nothing.
struct MinimizeWatchCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char *name;
    // The events in order, one letter each, as explained above.
    const char *events;
    // The answer expected from the last report in the sequence.
    ui::MinimizeWatch::Change last;
};

class MinimizeWatchRule : public ::testing::TestWithParam<MinimizeWatchCase> {};

TEST_P(MinimizeWatchRule, TellsTheUsersRestoreFromTheWindowManagers)
{
    const MinimizeWatchCase &c = GetParam();
    ui::MinimizeWatch watch;
    // Overwritten by every report, while asked() and confirmed() return nothing into it. What is
    // compared at the end is therefore the answer to the last m or n.
    ui::MinimizeWatch::Change change = ui::MinimizeWatch::Change::User;
    for (const char *e = c.events; *e; ++e) {
        switch (*e) {
        case 'a': watch.asked(); break;
        case 'c': watch.confirmed(); break;
        case 'm': change = watch.reported(true); break;
        case 'n': change = watch.reported(false); break;
        // A mistyped letter in the table fails the test instead of being passed over.
        default: FAIL() << *e;
        }
    }
    EXPECT_EQ(change, c.last) << c.events;
}

using Change = ui::MinimizeWatch::Change;
// In "amn" the request is echoed but never confirmed, so the n is a refusal; the c in "amcn" makes
// the same n the user's. In "can" the confirmation came before the request and does not count for
// it. In "annn" the first n uses up the request, so the later ones are the user's. In "acnan" the
// second request needs a confirmation of its own.
INSTANTIATE_TEST_SUITE_P(Sequences, MinimizeWatchRule,
                         ::testing::Values(MinimizeWatchCase{"RefusedAtOnce", "an", Change::Refused},
                                           MinimizeWatchCase{"EchoedThenUndone", "amn", Change::Refused},
                                           MinimizeWatchCase{"ConfirmedThenRestored", "amcn", Change::User},
                                           MinimizeWatchCase{"ConfirmedBeforeTheReport", "acmn", Change::User},
                                           MinimizeWatchCase{"NotAsked", "n", Change::User},
                                           MinimizeWatchCase{"TheUsersOwnMinimise", "mcn", Change::User},
                                           MinimizeWatchCase{"AnEarlierMinimiseDoesNotCount", "can", Change::Refused},
                                           MinimizeWatchCase{"OnlyOneRefusalPerRequest", "annn", Change::User},
                                           MinimizeWatchCase{"AskedAgainAfterARestore", "acnan", Change::Refused}),
                         [](const auto &info) { return std::string(info.param.name); });

// settled() withdraws the open request. Without it the report below would be taken as a refusal,
// as in the sequence "an" above.
TEST(MinimizeWatch, TheProgramsOwnRestoreEndsTheRequest)
{
    ui::MinimizeWatch watch;
    watch.asked();
    EXPECT_TRUE(watch.waiting());
    watch.settled();
    EXPECT_FALSE(watch.waiting());
    EXPECT_EQ(watch.reported(false), Change::User);
}

// Writes a picture of every settings page into the build tree for review.
TEST_F(MainWindowTest, ScreenshotsOfEveryPage)
{
    // Without this variable the test is skipped, so an ordinary run writes no pictures.
    const QString out = qEnvironmentVariable("SORAMINE_ARTIFACTS");
    if (out.isEmpty())
        GTEST_SKIP() << "SORAMINE_ARTIFACTS is not set";
    ASSERT_TRUE(QDir().mkpath(out));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ui::OptionPages *pages = window->optionPages();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // Lets the events of the page change run before the window is drawn into the picture.
        QApplication::processEvents();
        // The files are numbered from 1, the pages from 0.
        const QString file = out + QStringLiteral("/main-window-page%1.png").arg(i + 1);
        EXPECT_TRUE(window->grab().save(file)) << qPrintable(file);
    }
}

TEST_F(MainWindowTest, CtrlTabCyclesThroughTheTabs)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ui::OptionPages *pages = window->optionPages();
    // Tabs are stored and reported counting from 1, unlike currentIndex(), so the valid values go
    // from 1 to count().
    pages->restoreTab(99);
    EXPECT_EQ(pages->selectedTab(), 1) << "a stored tab outside the tabs selects tab 1";
    // Restoring tab count() selects the last tab, from which the next step has to wrap around.
    pages->restoreTab(pages->count());
    pages->selectNextTab();
    EXPECT_EQ(pages->selectedTab(), 1) << "after the last tab comes the first";
}

} // namespace

namespace {

// An invalid field keeps the user on it: a click on another tab, the wheel
// over the tabs and Ctrl+Tab show its message and leave the tab as it was.
TEST_F(MainWindowTest, AnInvalidFieldKeepsItsTab)
{
    window->show();
    // Keyboard focus goes to the active window, so the test waits for that state and not merely
    // for the window to appear.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ui::OptionPages *pages = window->optionPages();
    QTabBar *tabs = pages->tabBar();
    // The second page, where the minutes field is. Each attempt below has to end on this index.
    pages->setCurrentIndex(1);
    QLineEdit *minutes = control<QLineEdit>("txtMinutes");
    minutes->setFocus();
    ASSERT_TRUE(minutes->hasFocus());
    minutes->selectAll();
    QTest::keyClicks(minutes, QStringLiteral("abc"));
    const QString message =
        QStringLiteral("更新間隔の指定が正しくありません。\n0 以上の単精度浮動小数点数で指定して下さい。");

    // Three ways to leave the tab, each with a name for the failure output. They go through real
    // input events and not through setCurrentIndex, because it is the user's route that has to be
    // stopped.
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"click", [&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center()); }},
        {"wheel",
         [&] {
             // An angle of -120 is one notch of an ordinary wheel turned towards the user, which
             // on a tab bar asks for the next tab.
             QWheelEvent wheel(tabs->tabRect(1).center(), tabs->mapToGlobal(tabs->tabRect(1).center()), {}, {0, -120},
                               Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QApplication::sendEvent(tabs, &wheel);
         }},
        {"Ctrl+Tab", [&] { QTest::keyClick(minutes, Qt::Key_Tab, Qt::ControlModifier); }},
    };
    for (const auto &[name, act] : ways) {
        // Cleared in each round, so every way out has to bring up the message itself, and exactly
        // once.
        prompt.clear();
        act();
        EXPECT_EQ(prompt.texts(), QStringList{message}) << name;
        EXPECT_EQ(pages->currentIndex(), 1) << name;
        // Focus and text are unchanged after each attempt, which also gives the next one the same
        // starting point.
        EXPECT_TRUE(minutes->hasFocus()) << name;
        EXPECT_EQ(minutes->text(), QStringLiteral("abc")) << name;
    }

    // Corrected, the tab changes without a word.
    prompt.clear();
    // The valid text lets the same click on the third tab through.
    minutes->setText(QStringLiteral("5"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_TRUE(prompt.texts().isEmpty());
}

// A run never starts from an invalid field, whether it was typed (and the
// focus never left it) or came with a profile: the message names the field,
// its tab is shown and nothing is built or shown.
TEST_F(MainWindowTest, NoRunStartsFromAnInvalidField)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    sources = files;
    options.setChecked(opt::chkMinWhenStart, false);
    int builds = 0;
    // Replaces the builder from SetUp with one that counts its calls, so the test can tell that
    // the check comes before any list is built.
    window->setPlayListBuilder([this, &builds] {
        ++builds;
        model.playList.clear();
        for (const QString &f : sources)
            model.playList.add(f);
        return true;
    });
    ui::OptionPages *pages = window->optionPages();
    // The tab numbers count from 1. The second field is invalid because it is empty, not because
    // of letters.
    const struct {
        settings::TextKey field;
        const char *text;
        int tab;
        const char *firstLine;
    } cases[] = {
        {opt::txtMinutes, "abc", 2, "更新間隔の指定が正しくありません。"},
        {opt::txtMp_FastForward, "", 7, "早送りの早さの指定が正しくありません。"},
    };
    for (const auto &c : cases) {
        prompt.clear();
        // Starts each case on the first page, so that arriving at the field's tab is the work of
        // the refused start.
        pages->setCurrentIndex(0);
        options.setText(c.field, QString::fromUtf8(c.text)); // as a profile loads it
        a("tbr_play")->trigger();
        EXPECT_EQ(model.runState, 0) << c.field.c_str();
        EXPECT_EQ(builds, 0) << c.field.c_str();
        // The trigger has pressed the play button in, so the refused start has to release it.
        EXPECT_FALSE(a("tbr_play")->isChecked()) << c.field.c_str();
        ASSERT_EQ(prompt.boxes().size(), 1) << c.field.c_str();
        EXPECT_TRUE(prompt.boxes()[0].text.startsWith(QString::fromUtf8(c.firstLine))) << c.field.c_str();
        EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(pages->selectedTab(), c.tab) << c.field.c_str();
        EXPECT_TRUE(control<QLineEdit>(c.field.c_str())->hasFocus()) << c.field.c_str();

        // The other starts (a bookmark, the command line) go through the engine.
        prompt.clear();
        model.nextPage = 1;
        // Called directly, past the window's start command. The engine has to ask for the same
        // check, which again gives one box and no run.
        engine->startShow();
        EXPECT_EQ(model.runState, 0) << c.field.c_str();
        EXPECT_EQ(prompt.boxes().size(), 1) << c.field.c_str();
        // Made valid again, so that the next case is stopped by its own field and not by this one.
        options.setText(c.field, QStringLiteral("2"));
    }

    // A field the user cannot change (its option is off) does not hold a run up.
    prompt.clear();
    // chkMaxWidth is off, so the width field is disabled. Its bad text would otherwise block a
    // start that the user has no means to put right.
    options.setText(opt::txtMaxWidth, QStringLiteral("abc"));
    a("tbr_play")->trigger();
    EXPECT_TRUE(model.has(core::Running));
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(QLatin1Char('|')).toStdString();
    engine->stopShow();
}

} // namespace

namespace {

// During a run the profile list is locked, not greyed: it shows the profile
// in use and takes no choice from the mouse, the wheel or the keys.
TEST_F(MainWindowTest, TheProfileListIsLockedDuringARun)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QComboBox *box = window->profileList();
    box->addItems({QStringLiteral("夏"), QStringLiteral("冬")});
    // The box already has an entry before the two added, so this index has a neighbour on either
    // side and any choice that got through would show.
    box->setCurrentIndex(1);
    sources = files;
    options.setChecked(opt::chkMinWhenStart, false);
    a("mnuOparation_Stop")->trigger();
    ASSERT_TRUE(model.has(core::Running));
    // The lock must not rest on disabling the box, so the attempts below really are delivered to
    // an enabled widget.
    EXPECT_TRUE(box->isEnabled()) << "not greyed";
    box->setFocus();
    // Every usual way to change a combo box: a click, one wheel notch, the arrow, End and Home
    // keys, and Alt+Down, which opens the drop-down list.
    const auto tries = [&] {
        QTest::mouseClick(box, Qt::LeftButton);
        QWheelEvent wheel(box->rect().center(), box->mapToGlobal(box->rect().center()), {}, {0, -120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Home})
            QTest::keyClick(box, key);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    };
    tries();
    QApplication::processEvents();
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_FALSE(box->view()->isVisible()) << "no drop-down";

    a("mnuOparation_Stop")->trigger();
    ASSERT_EQ(model.runState, 0);
    // Closes a list that might still be open, so that the next key goes to the box itself.
    box->hidePopup();
    // The same key that did nothing during the run now moves the choice from 1 to 2, which shows
    // that the lock was what held it.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentIndex(), 2) << "unlocked after the run";
}

} // namespace

namespace {

// Help contents opens the manual in a browser; when the manual is missing or
// nothing can open it, an error box says where it is (or should be).
TEST_F(MainWindowTest, HelpContentsSaysWhereTheManualIsWhenItCannotBeShown)
{
    const QString manual = ui::MainWindow::manualPath();
    // Every run of this test program looks for its manual there: one at a
    // time, or one puts a manual where another expects none, or removes it.
    QLockFile lock(QFileInfo(manual).path() + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so a slow run that still holds the lock does not lose it to a
    // waiting one.
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.lock());
    QFile::remove(manual); // none beside the test program, even after a run that broke off
    QList<QUrl> opened;
    bool browser = false;
    // Stands in for the browser: it notes the address and answers with browser, which the test
    // changes between the rounds.
    window->setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return browser;
    });
    a("mnuHelp_Index")->trigger();
    // With no manual on disk the opener is not even tried; the box gives the path where the manual
    // was looked for.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("ヘルプファイルが見つかりません。\n") + manual);
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);

    ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).path()));
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file will do, because the command looks at whether the manual is there and not at
    // its content.
    file.close();
    // First without and then with a working browser. The address is tried both times, but the box
    // appears only when the opener reports failure.
    for (bool withBrowser : {false, true}) {
        prompt.clear();
        opened.clear();
        browser = withBrowser;
        a("mnuHelp_Index")->trigger();
        EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
        if (withBrowser) {
            EXPECT_TRUE(prompt.boxes().isEmpty());
        } else {
            ASSERT_EQ(prompt.boxes().size(), 1);
            EXPECT_TRUE(prompt.boxes()[0].text.endsWith(QLatin1Char('\n') + manual))
                << prompt.boxes()[0].text.toStdString();
            EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);
        }
    }
    QFile::remove(manual);
    // rmdir removes a folder only if it is empty, so anything else stored there survives.
    QDir().rmdir(QFileInfo(manual).path());
}

} // namespace

namespace {

// A run that dropped files leaves its note in the main window's status bar
// (no box); the next run takes it away. The bar exists only for a note.
TEST_F(MainWindowTest, TheRunsNoteShowsInTheStatusBarUntilTheNextRun)
{
    options.setChecked(opt::chkMinWhenStart, false);
    window->show();
    // Looks the bar up on every call, because it does not exist before the first note and an early
    // result would stay null.
    const auto bar = [this] {
        return window->findChild<QStatusBar *>(QStringLiteral("stbRunNote"), Qt::FindDirectChildrenOnly);
    };
    EXPECT_EQ(bar(), nullptr);
    const QString broken = dir.path() + QStringLiteral("/broken.xyz");
    // Marks the path as one that the rig's pictures cannot load.
    pictures.broken.insert(broken);
    // One good file and one broken one: moving on from the first drops the second, no file is left
    // to show, and the run ends with a note that counts 1.
    sources = QStringList{files.at(0), broken};
    a("mnuOparation_Stop")->trigger();
    ASSERT_TRUE(model.has(core::Running));
    engine->moveNext(); // the broken file is dropped, and the run ends
    ASSERT_FALSE(model.has(core::Running));
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->currentMessage(), QStringLiteral("表示できないファイルを 1 個飛ばしました。"));
    EXPECT_TRUE(prompt.boxes().isEmpty());

    sources = files;
    a("mnuOparation_Stop")->trigger();
    // The old note goes as soon as the next run starts. The bar itself stays, hidden, so looking
    // it up still gives a widget.
    EXPECT_FALSE(bar()->isVisible());
    engine->stopShow();
    // This run dropped no file, so its end must not bring the bar back.
    EXPECT_FALSE(bar()->isVisible());
}

} // namespace

namespace {

// A window that notes which presses reach it.
class PressLog : public QWidget {
public:
    // One entry per event that arrived, made of its kind and Qt's number for the button: 1 is left
    // and 2 is right, as in "press 1".
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent *e) override { seen << QStringLiteral("press %1").arg(int(e->button())); }
    void mouseReleaseEvent(QMouseEvent *e) override { seen << QStringLiteral("release %1").arg(int(e->button())); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { seen << QStringLiteral("double %1").arg(int(e->button())); }
};

} // namespace

// The tray icon's window acts on the left button's release: the press never
// reaches it (where Qt would report a click), the release is reported, and
// double clicks and the right button pass as they were.
TEST(TrayClickFilter, ALeftClickActsWhenTheButtonComesUp)
{
    PressLog window;
    window.resize(22, 22);
    ui::TrayClickFilter filter;
    // An event filter sees each event before the window does, so whatever the filter swallows
    // never gets into seen.
    window.installEventFilter(&filter);
    int released = 0;
    QObject::connect(&filter, &ui::TrayClickFilter::leftButtonReleased, [&] { ++released; });

    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(released, 0);
    // The press is held back and nothing is reported yet; the signal comes with the release below,
    // and the release does not reach the window either.
    EXPECT_TRUE(window.seen.isEmpty());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(window.seen.isEmpty());

    // Qt delivers the second press of a double click as an event type of its own, and that one has
    // to get through to the window.
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(window.seen.contains(QStringLiteral("double 1")));
    QTest::mousePress(&window, Qt::RightButton, {}, QPoint(8, 8));
    QTest::mouseRelease(&window, Qt::RightButton, {}, QPoint(8, 8));
    EXPECT_TRUE(window.seen.contains(QStringLiteral("press 2")));
    EXPECT_TRUE(window.seen.contains(QStringLiteral("release 2")));
    // Checked at the very end, so it covers the plain click and the double click alike: no left
    // press ever reached the window.
    EXPECT_FALSE(window.seen.contains(QStringLiteral("press 1")));
}
