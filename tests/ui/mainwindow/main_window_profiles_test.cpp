// The main window's profile box and File-menu commands, bound to the profile
// logic, on the offscreen platform.
#include "settings/profiles.h"
#include "settings/settings_store.h"
#include "support/engine_rig.h"
#include "support/qt_application.h"
#include "support/qt_printers.h"
#include "ui/mainwindow/main_window.h"
#include "app/main_window_adapters.h"
#include "settings/option_keys.h"

#include <QAction>
#include <QComboBox>
#include <gtest/gtest.h>
#include <memory>

using namespace soramine;

namespace {

// A real main window bound to real profiles over a memory store, with the engine, options and
// prompt taken from the rig. The declaration order matters: profiles refers to the members above
// it, and form refers to the window, so form is destroyed before window and both before profiles
// and store.
class MainWindowProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // load() is left to the tests, because several put values into the store first and the
        // window must read those.
        window = std::make_unique<ui::MainWindow>(*rig.engine, prompt, rig.bus);
        window->setProfiles(&profiles);
        form = std::make_unique<app::MainFormAdapter>(
            *window, app::MainFormServices{&*rig.engine, &store, &profiles, nullptr, &prompt});
        box = window->findChild<QComboBox *>(QStringLiteral("cmbSetting"));
        ASSERT_NE(box, nullptr);
    }
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    fakes::EngineRig rig;
    core::RunModel &model = rig.model;
    settings::OptionsModel &options = rig.options;
    platform::ScriptedPrompt &prompt = rig.prompt;
    settings::MemorySettingsStore store;
    // The running check is passed as a function, so it gives the state at the time it is called,
    // not at construction.
    settings::Profiles profiles{store, options, prompt, [this] { return model.has(core::Running); }};
    std::unique_ptr<ui::MainWindow> window;
    std::unique_ptr<app::MainFormAdapter> form;
    QComboBox *box = nullptr;
};

TEST_F(MainWindowProfiles, BoxMirrorsTheListAndTheUsersChoiceLoadsTheProfile)
{
    // The names are joined with '|'. The third one contains ']' and '=', characters with a meaning
    // in ini-style files, and must come through whole as a name and as part of a section name.
    store.setValue(QStringLiteral("Main"), QStringLiteral("SettingList"), QStringLiteral("（標準）|旅行|a]b=c"));
    store.setValue(QStringLiteral("Main"), QStringLiteral("SettingName"), QStringLiteral("旅行"));
    // Each named profile keeps its options in a section called "Options_" plus its name; the
    // different minutes show which profile was loaded.
    store.setValue(QStringLiteral("Options_旅行"), opt::txtMinutes, QStringLiteral("3"));
    store.setValue(QStringLiteral("Options_a]b=c"), opt::txtMinutes, QStringLiteral("9"));
    window->load();
    EXPECT_EQ(items(), (QStringList{QStringLiteral("（標準）"), QStringLiteral("旅行"), QStringLiteral("a]b=c")}));
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(options.text(opt::txtMinutes), QStringLiteral("3"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ソラミネ"));

    box->setCurrentIndex(2); // as the user picking it
    EXPECT_EQ(profiles.currentName(), QStringLiteral("a]b=c"));
    EXPECT_EQ(options.text(opt::txtMinutes), QStringLiteral("9"));

    // An unknown name with true is refused and the choice stays. With false the call succeeds and
    // falls back to the first entry.
    EXPECT_FALSE(window->setSetting(QStringLiteral("none"), true));
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_TRUE(window->setSetting(QStringLiteral("none"), false));
    EXPECT_EQ(box->currentIndex(), 0);
}

TEST_F(MainWindowProfiles, MenuCommandsReachTheProfiles)
{
    window->load();
    // Prepares the name that the New command will ask for.
    prompt.type(QStringLiteral("新しい設定"));
    window->action(QStringLiteral("mnuFile_SettingNew"))->trigger();
    // The new profile is appended, chosen and given its section in the store straight away.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("（標準）"), QStringLiteral("新しい設定")}));
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(store.hasSection(QStringLiteral("Options_新しい設定")));

    // Deleting asks for confirmation, so the answer is put in place before the command runs.
    prompt.answer(platform::PromptAnswer::Ok);
    window->action(QStringLiteral("mnuFile_SettingDelete"))->trigger();
    EXPECT_EQ(items(), QStringList{QStringLiteral("（標準）")});
    // With the chosen profile gone, the box returns to the standard one.
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_FALSE(store.hasSection(QStringLiteral("Options_新しい設定")));

    options.setText(opt::txtMinutes, QStringLiteral("6"));
    window->action(QStringLiteral("mnuFile_SettingSave"))->trigger();
    // The standard profile is stored under plain "Options", without a name added.
    EXPECT_EQ(store.getValue(QStringLiteral("Options"), opt::txtMinutes), QStringLiteral("6"));
}

TEST_F(MainWindowProfiles, ExitStoresTheProfileListAndEndsTheProgram)
{
    window->load();
    prompt.type(QStringLiteral("X"));
    window->action(QStringLiteral("mnuFile_SettingNew"))->trigger();
    bool quit = false;
    QObject::connect(window.get(), &ui::MainWindow::quitRequested, [&] { quit = true; });
    window->close();
    EXPECT_TRUE(quit);
    EXPECT_TRUE(model.exiting);
    // Closing writes the list, including the profile just made, the name in use and the selected
    // tab, which counts from 1.
    EXPECT_EQ(store.getValue(QStringLiteral("Main"), QStringLiteral("SettingList")), QStringLiteral("（標準）|X"));
    EXPECT_EQ(store.getValue(QStringLiteral("Main"), QStringLiteral("SettingName")), QStringLiteral("X"));
    EXPECT_EQ(store.getValue(QStringLiteral("Main"), QStringLiteral("Tab")), QStringLiteral("1"));
}

TEST_F(MainWindowProfiles, StoredLayoutAndTabAreRestoredThroughTheViewItems)
{
    // The stored flags give the level: 4 with all three, 3 without the settings, 2 with the movie
    // bar alone, 1 with none. In the last row the player is on and the movie bar off, which still
    // gives 3.
    const struct {
        const char *moviebar, *player, *setting;
        int level;
    } cases[] = {
        {"True", "True", "True", 4},    {"True", "True", "False", 3},  {"True", "False", "False", 2},
        {"False", "False", "False", 1}, {"False", "True", "False", 3}, // showing a band shows those above
    };
    // The same window loads every case, so each load must also undo the level of the one before,
    // down to 1 and up again to 3.
    for (const auto &c : cases) {
        store.setValue(QStringLiteral("Main"), QStringLiteral("ShowMoviebar"), QString::fromLatin1(c.moviebar));
        store.setValue(QStringLiteral("Main"), QStringLiteral("ShowPlayer"), QString::fromLatin1(c.player));
        store.setValue(QStringLiteral("Main"), QStringLiteral("ShowSetting"), QString::fromLatin1(c.setting));
        store.setValue(QStringLiteral("Main"), QStringLiteral("AlwaysOnTop"), QStringLiteral("True"));
        store.setValue(QStringLiteral("Main"), QStringLiteral("Tab"), QStringLiteral("3"));
        window->load();
        EXPECT_EQ(window->layoutLevel(), c.level) << c.moviebar << c.player << c.setting;
        EXPECT_TRUE(window->action(QStringLiteral("mnuView_AlwaysOnTop"))->isChecked());
        EXPECT_EQ(window->selectedTab(), 3);
        EXPECT_EQ(window->layoutFlags().showSetting, c.level == 4);
    }
}

} // namespace
