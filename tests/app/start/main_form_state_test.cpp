// The main window's start-up and the exit procedure against a fake window,
// with the in-memory store and, for the whole round, the settings file.
#include "app/start/main_form_state.h"
#include "settings/ini_settings_store.h"
#include "settings/profiles.h"
#include "support/engine_rig.h"
#include "support/qt_printers.h"
#include "settings/option_keys.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace soramine;
using namespace soramine::app;
using settings::kDefaultProfile;

namespace {

// Runs the main window's start-up and exit against fakes that keep the window state in plain
// fields: a test sets fields or stored texts, calls loadMainForm or quitProgram, and compares what
// came out on the other side. Calls whose order matters add a word to a list instead. The fixture
// ties one in-memory store, one set of profiles and one engine rig together, and a test that exits
// has loaded the window first. The last two tests replace the memory store with a settings file,
// once in a place that cannot be written and once read back by a second start.
class FakeForm : public MainFormPort {
public:
    void setCaption(const QString &c) override { caption = c; }
    QRectF geometryTwips() const override { return geometry; }
    // QRectF::moveTo changes the corner and keeps the size, so a load can move the window but the
    // design width of 9000 stays.
    void moveToTwips(double left, double top) override { geometry.moveTo(left, top); }
    QRectF screensTwips() const override { return screens; }
    bool isNormalState() const override { return normal; }
    int columnCount() const override { return static_cast<int>(columns.size()); }
    // The port counts columns from 1 and the list from 0: column 1 is columns[0].
    double columnWidthTwips(int column) const override { return columns.at(column - 1); }
    void setColumnWidthTwips(int column, double twips) override { columns[column - 1] = twips; }
    int tabCount() const override { return tabs; }
    int selectedTab() const override { return tab; }
    void selectTab(int t) override { tab = t; }
    core::LayoutFlags layoutFlags() const override { return layout; }
    // Keeps the flags as well as the step, so a test can check both the value handed over and its
    // place in the order.
    void restoreLayout(const core::LayoutFlags &f) override
    {
        layout = f;
        steps << QStringLiteral("layout");
    }
    void closeAllWindows() override { steps << QStringLiteral("close"); }
    void prepareFunctionPage() override { steps << QStringLiteral("functions"); }
    void buildToolbar() override { steps << QStringLiteral("toolbars"); }
    void createPluginManager() override { steps << QStringLiteral("plugins"); }
    void placeBgmPlayer() override { steps << QStringLiteral("bgm"); }
    void prepareHotKeyPage() override { steps << QStringLiteral("hotkeys"); }
    // The step is noted before the throw, so the list shows that the question was reached even
    // when it fails.
    void confirmSaveBookmarkOnExit() override
    {
        steps << QStringLiteral("bookmark");
        if (bookmarkThrows)
            throw std::runtime_error("bookmark could not be written");
    }

    QString caption;
    // A design width of 9000 twips, a screen of 1920 × 1080 pixels.
    QRectF geometry{500, 500, 9000, 7000};
    // At 15 twips a pixel this is 28800 × 16200 twips, the same bounds the Reachability table
    // writes out.
    QRectF screens{0, 0, 1920 * 15, 1080 * 15};
    bool normal = true;
    // The widths expected back wherever the store gives no usable number for a column.
    QList<double> columns{3000, 1500};
    int tabs = 7;
    // Tabs count from 1, so the valid range is 1 to tabs.
    int tab = 1;
    core::LayoutFlags layout;
    QStringList steps;
    bool bookmarkThrows = false;
};

// The viewer window as the exit sees it. Start-up does not use it: the tests read the viewer's
// stored values straight from the store with readViewerGeometry and readViewerFullScreen.
class FakeViewerState : public ViewerStatePort {
public:
    bool isNormalState() const override { return normal; }
    QRectF geometryTwips() const override { return geometry; }
    bool isFullScreen() const override { return fullScreen; }
    bool normal = true;
    bool fullScreen = false;
    QRectF geometry{1500, 750, 6000, 4500};
};

// Leaves the store untouched and notes only which section it was called for. That shows how a
// profile maps to a section: "List" for the default profile, "List_旅行" for a named one.
class RecordingParts : public settings::SourceListPart {
public:
    void loadSourceListSection(settings::SettingsStore &, const QString &s) override
    {
        calls << QStringLiteral("load ") + s;
    }
    void saveSourceListSection(settings::SettingsStore &, const QString &s) override
    {
        calls << QStringLiteral("save ") + s;
    }
    QStringList calls;
};

class MainFormTest : public ::testing::Test {
protected:
    // The part has to be attached before a test loads or saves, or its call list would stay empty.
    void SetUp() override { profiles.setSourceList(&parts); }
    void set(const QString &section, const QString &key, const QString &value) { store.setValue(section, key, value); }
    // The fallback text tells a key that was never written from one that was written empty.
    QString get(const QString &section, const QString &key) const
    {
        return store.getValue(section, key, QStringLiteral("(absent)"));
    }
    // The context carries pointers, so what a test changes in form, viewer or model before the
    // exit is what the exit reads.
    QuitContext quitContext() { return QuitContext{&store, &profiles, engine, &form, &viewer, &prompt}; }

    // Declared first because members are built in this order: the references below bind to the
    // rig's members and engine borrows the pointer that the rig owns.
    fakes::EngineRig rig;
    core::RunModel &model = rig.model;
    settings::OptionsModel &options = rig.options;
    platform::ScriptedPrompt &prompt = rig.prompt;
    fakes::FakeBgm &bgm = rig.bgm;
    core::Engine *engine = rig.engine.get();
    settings::MemorySettingsStore store;
    RecordingParts parts;
    // The callback looks at the model each time it is called, so the profiles see whether a run is
    // on at that moment.
    settings::Profiles profiles{store, options, prompt, [this] { return model.has(core::Running); }};
    FakeForm form;
    FakeViewerState viewer;
};

// A missing Left and Top count as 0, which moves the window from its design place at 500, 500 to
// 0, 0. Missing widths, in contrast, leave the columns as they are.
TEST_F(MainFormTest, FirstStartWithAnEmptyStore)
{
    loadMainForm(store, profiles, form);
    EXPECT_EQ(form.caption, QStringLiteral("ソラミネ"));
    EXPECT_EQ(form.geometry.topLeft(), QPointF(0, 0));
    EXPECT_EQ(form.columns, (QList<double>{3000, 1500}));
    EXPECT_EQ(profiles.names(), QStringList{kDefaultProfile});
    EXPECT_EQ(profiles.currentIndex(), 0);
    EXPECT_EQ(parts.calls, QStringList{QStringLiteral("load List")});
    EXPECT_EQ(form.tab, 1);
    EXPECT_EQ(form.layout, core::LayoutFlags{}); // all panes shown, bottom not fixed, not on top
    EXPECT_EQ(form.layout.showSetting, true);
    EXPECT_EQ(form.layout.alwaysOnTop, false);
    // A second model into which nothing was loaded supplies the design values. Comparing control
    // by control shows that loading from an empty store changed no option.
    settings::OptionsModel design;
    for (const auto &c : design.controls())
        EXPECT_EQ(options.storedValue(c.name), design.storedValue(c.name));
    EXPECT_EQ(readViewerGeometry(store), QRectF(0, 0, 3000, 3000));
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

// The whole list is compared, so an added, missing or moved step fails. The layout comes back only
// after toolbars, plug-ins and the player are in place, and the hot keys come last.
TEST_F(MainFormTest, StepsRunInOrder)
{
    loadMainForm(store, profiles, form);
    EXPECT_EQ(form.steps,
              (QStringList{QStringLiteral("functions"), QStringLiteral("toolbars"), QStringLiteral("plugins"),
                           QStringLiteral("bgm"), QStringLiteral("layout"), QStringLiteral("hotkeys")}));
}

// Each axis is judged alone: 30000, 2000 loses its x but keeps its y. A window counts as reachable
// while a strip of it is on the screens, so with a width of 9000 x must lie above -9000 and below
// 28800; with a height of 7000 y must lie above -7000 and below 16200. Both limits themselves are
// outside.
TEST(Reachability, AWindowOutsideTheScreensComesBackAtZeroOnThatAxis)
{
    const QSizeF size(9000, 7000);
    const QRectF one(0, 0, 28800, 16200);                // 1920 × 1080 pixels
    // The area runs from -28800 to 28800, so a negative x can be a proper place here. The same x
    // of -20000 is tried against both areas.
    const QRectF leftOfPrimary(-28800, 0, 57600, 16200); // a second monitor on the left
    const struct {
        QPointF stored;
        QRectF screens;
        QPointF expected;
    } cases[] = {
        {{1000, 2000}, one, {1000, 2000}},
        {{30000, 2000}, one, {0, 2000}}, // was on a right-hand monitor that is gone
        {{28800, 2000}, one, {0, 2000}}, // at the screen's width: outside
        {{28799, 2000}, one, {28799, 2000}},
        {{-9000, 2000}, one, {0, 2000}}, // at minus the width: outside
        {{-8999, 2000}, one, {-8999, 2000}},
        {{1000, 16200}, one, {1000, 0}}, // below
        {{1000, -7000}, one, {1000, 0}}, // above
        {{1000, -6999}, one, {1000, -6999}},
        {{40000, 30000}, one, {0, 0}},
        {{-20000, 2000}, leftOfPrimary, {-20000, 2000}}, // the left monitor is still there
        {{-20000, 2000}, one, {0, 2000}},                // and now it is gone
    };
    for (const auto &c : cases)
        EXPECT_EQ(reachablePosition(c.stored, size, c.screens), c.expected) << c.stored.x() << "," << c.stored.y();
}

// Places are stored as decimal numbers, so half a twip survives the round.
TEST_F(MainFormTest, StoredPlaceIsRestoredAndUnreadableNumbersCountAsAbsent)
{
    set(QStringLiteral("Main"), QStringLiteral("Left"), QStringLiteral("1200"));
    set(QStringLiteral("Main"), QStringLiteral("Top"), QStringLiteral("300.5"));
    loadMainForm(store, profiles, form);
    EXPECT_EQ(form.geometry.topLeft(), QPointF(1200, 300.5));
    EXPECT_EQ(form.geometry.width(), 9000); // the width is never stored

    set(QStringLiteral("Main"), QStringLiteral("Left"), QStringLiteral("left"));
    set(QStringLiteral("Main"), QStringLiteral("Top"), QStringLiteral("99999"));
    // The two zeros have different causes: "left" is no number and counts as absent, while 99999
    // is a number but lies below the screens. The window stood at 1200, 300.5 before, so a load
    // that did not move it would show.
    loadMainForm(store, profiles, form);
    EXPECT_EQ(form.geometry.topLeft(), QPointF(0, 0));
}

// The first width acts as a switch. When it is missing, unreadable or 0, the second key is ignored
// even though it holds 800. When it is above zero, each column is read by itself and a missing or
// unreadable one keeps its width.
TEST_F(MainFormTest, ColumnWidthsOnlyWhenTheFirstIsAboveZero)
{
    const struct {
        const char *column1; // nullptr: missing
        const char *column2;
        QList<double> widths;
    } cases[] = {
        {"0", "800", {3000, 1500}}, // design widths kept even with other keys
        {nullptr, "800", {3000, 1500}}, {"abc", "800", {3000, 1500}},
        {"2400", "800", {2400, 800}},   {"2400", nullptr, {2400, 1500}}, // a missing key keeps its width
        {"2400", "wide", {2400, 1500}},
    };
    for (const auto &c : cases) {
        // A missing key is expressed by not writing it, so the section must be emptied first or
        // the value of the row before would still be there.
        store.deleteSection(QStringLiteral("ListWindow"));
        if (c.column1)
            set(QStringLiteral("ListWindow"), QStringLiteral("Column_1"), QString::fromLatin1(c.column1));
        if (c.column2)
            set(QStringLiteral("ListWindow"), QStringLiteral("Column_2"), QString::fromLatin1(c.column2));
        // A column that is not stored keeps the width the form has at that moment. Without this
        // line the row after {2400, 800} would keep 800 instead of the design width of 1500.
        form.columns = {3000, 1500};
        loadMainForm(store, profiles, form);
        EXPECT_EQ(form.columns, c.widths) << (c.column1 ? c.column1 : "(missing)");
    }
}

// The upper limit is the number of tabs the form has at load time: "8" falls back to 1 with seven
// tabs and is taken with eight. A fraction still counts as a number, and "2.4" gives tab 2.
TEST_F(MainFormTest, TabOutOfRangeOrNotANumberSelectsTabOne)
{
    const struct {
        const char *stored;
        int tabs, selected;
    } cases[] = {
        {"3", 7, 3}, {"7", 7, 7},     {"8", 7, 1},   {"0", 7, 1}, {"-2", 7, 1}, {"x", 7, 1},
        {"", 7, 1},  {"99999", 7, 1}, {"2.4", 7, 2}, {"8", 8, 8}, // the "Susie" tab while the plug-in kit is there
    };
    for (const auto &c : cases) {
        set(QStringLiteral("Main"), QStringLiteral("Tab"), QString::fromLatin1(c.stored));
        form.tabs = c.tabs;
        // No row expects 5, so a load that selects no tab at all is noticed.
        form.tab = 5;
        loadMainForm(store, profiles, form);
        EXPECT_EQ(form.tab, c.selected) << c.stored;
    }
}

TEST_F(MainFormTest, LayoutFlagsReadAsBooleans)
{
    const struct {
        const char *stored;
        bool moviebar;
    } cases[] = {{"False", false}, {"false", false}, {"0", false},   {"True", true},
                 {"-1", true},     {"2", true},      {"maybe", true}};
    // The two keys have opposite defaults, which tells a read value from a fallback. The six
    // readable texts give the same result for both, while "maybe" leaves the movie bar shown and
    // the window not on top.
    for (const auto &c : cases) {
        set(QStringLiteral("Main"), QStringLiteral("ShowMoviebar"), QString::fromLatin1(c.stored));
        set(QStringLiteral("Main"), QStringLiteral("AlwaysOnTop"), QString::fromLatin1(c.stored));
        loadMainForm(store, profiles, form);
        EXPECT_EQ(form.layout.showMoviebar, c.moviebar) << c.stored;
        // "AlwaysOnTop" defaults to False: only a readable true text turns it on.
        EXPECT_EQ(form.layout.alwaysOnTop, c.moviebar && QByteArray(c.stored) != "maybe") << c.stored;
    }
}

// Names are parted by "|" in one stored text. The name "a]b=c" carries characters that have a
// meaning in a settings file, and it must also work as the tail of the section names for options
// and source list.
TEST_F(MainFormTest, StartSelectsTheStoredProfileOrTheDefault)
{
    set(QStringLiteral("Main"), QStringLiteral("SettingList"), QStringLiteral("（標準）|旅行|a]b=c"));
    set(QStringLiteral("Main"), QStringLiteral("SettingName"), QStringLiteral("a]b=c"));
    set(QStringLiteral("Options_a]b=c"), opt::txtMinutes, QStringLiteral("4"));
    loadMainForm(store, profiles, form);
    EXPECT_EQ(profiles.currentName(), QStringLiteral("a]b=c"));
    EXPECT_EQ(options.text(opt::txtMinutes), QStringLiteral("4"));
    EXPECT_EQ(parts.calls, QStringList{QStringLiteral("load List_a]b=c")});

    set(QStringLiteral("Main"), QStringLiteral("SettingName"), QStringLiteral("gone"));
    set(QStringLiteral("Main"), QStringLiteral("SettingList"), QString());
    // With an empty list and an unknown name there is nothing left to select but the default
    // profile, which is put in the list by itself at index 0.
    loadMainForm(store, profiles, form);
    EXPECT_EQ(profiles.names(), QStringList{kDefaultProfile});
    EXPECT_EQ(profiles.currentIndex(), 0);
}

// ---- The exit -------------------------------------------------------------

TEST_F(MainFormTest, ExitWritesEveryGlobalKeyAndSavesOnce)
{
    set(QStringLiteral("Main"), QStringLiteral("SettingList"), QStringLiteral("（標準）|旅行"));
    set(QStringLiteral("Main"), QStringLiteral("SettingName"), QStringLiteral("旅行"));
    // The start makes 旅行 the current profile, so the exit has to save under that name's sections
    // and not under the default's.
    loadMainForm(store, profiles, form);
    // The start left its own entries in both lists; cleared, they hold only what the exit does.
    parts.calls.clear();
    form.steps.clear();
    model.playList.add(QStringLiteral("/p/1.jpg"));
    model.playList.add(QStringLiteral("/p/2.jpg"));
    // Pages count from 1, so page 2 is /p/2.jpg, the path expected under LastFile.
    model.page = 2;
    model.inTray = true;
    form.geometry = QRectF(1200, 450, 9000, 7000);
    form.columns = {2500, 1800.5};
    form.tab = 3;
    // The values are given by position. They are expected back as ShowMoviebar, FixBottom and
    // AlwaysOnTop True, ShowPlayer and ShowSetting False; reordering the fields of LayoutFlags
    // would shift them.
    form.layout = core::LayoutFlags{true, false, false, true, true};
    options.setText(opt::txtMinutes, QStringLiteral("8"));

    quitProgram(quitContext());

    // The bookmark question has to come before the windows are closed.
    EXPECT_EQ(form.steps, (QStringList{QStringLiteral("bookmark"), QStringLiteral("close")}));
    EXPECT_EQ(bgm.calls, QStringList{QStringLiteral("remember")});
    EXPECT_FALSE(model.inTray);
    EXPECT_TRUE(model.exiting);
    EXPECT_EQ(get(QStringLiteral("Jump"), QStringLiteral("LastFile")), QStringLiteral("/p/2.jpg"));
    // The current profile is saved by the exit itself, without a save command, including the
    // minutes changed after the start.
    EXPECT_EQ(parts.calls, QStringList{QStringLiteral("save List_旅行")});
    EXPECT_EQ(get(QStringLiteral("Options_旅行"), opt::txtMinutes), QStringLiteral("8"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("SettingList")), QStringLiteral("（標準）|旅行"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("SettingName")), QStringLiteral("旅行"));
    EXPECT_EQ(get(QStringLiteral("ListWindow"), QStringLiteral("Column_1")), QStringLiteral("2500"));
    // Numbers are written in their short form: 2500 without decimals, 1800.5 with the one it
    // needs.
    EXPECT_EQ(get(QStringLiteral("ListWindow"), QStringLiteral("Column_2")), QStringLiteral("1800.5"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("ShowMoviebar")), QStringLiteral("True"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("ShowPlayer")), QStringLiteral("False"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("ShowSetting")), QStringLiteral("False"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("FixBottom")), QStringLiteral("True"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("AlwaysOnTop")), QStringLiteral("True"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("Top")), QStringLiteral("450"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("Left")), QStringLiteral("1200"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("Tab")), QStringLiteral("3"));
    EXPECT_EQ(get(QStringLiteral("Viewer"), QStringLiteral("Top")), QStringLiteral("750"));
    EXPECT_EQ(get(QStringLiteral("Viewer"), QStringLiteral("Left")), QStringLiteral("1500"));
    EXPECT_EQ(get(QStringLiteral("Viewer"), QStringLiteral("Width")), QStringLiteral("6000"));
    EXPECT_EQ(get(QStringLiteral("Viewer"), QStringLiteral("Height")), QStringLiteral("4500"));
    // However many keys are set, the store is written out a single time.
    EXPECT_EQ(store.saves, 1);
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

// LastFile is replaced only when the page points at an entry of the play list; otherwise the older
// path stays for the next run.
TEST_F(MainFormTest, ExitWithAnEmptyPlayListLeavesTheLastFile)
{
    set(QStringLiteral("Jump"), QStringLiteral("LastFile"), QStringLiteral("/old.jpg"));
    loadMainForm(store, profiles, form);
    quitProgram(quitContext());
    EXPECT_EQ(get(QStringLiteral("Jump"), QStringLiteral("LastFile")), QStringLiteral("/old.jpg"));

    // A position outside the list (the run's list was replaced) is no entry either.
    model.playList.add(QStringLiteral("/p/1.jpg"));
    model.page = 5;
    quitProgram(quitContext());
    EXPECT_EQ(get(QStringLiteral("Jump"), QStringLiteral("LastFile")), QStringLiteral("/old.jpg"));
}

TEST_F(MainFormTest, MinimizedWindowsKeepThePlaceOfTheLastNormalExit)
{
    set(QStringLiteral("Main"), QStringLiteral("Top"), QStringLiteral("600"));
    set(QStringLiteral("Main"), QStringLiteral("Left"), QStringLiteral("700"));
    loadMainForm(store, profiles, form);
    form.normal = false;
    viewer.normal = false;
    // A place far off the screens, which would turn up in the store if the exit wrote it for a
    // window that is not in its normal state.
    form.geometry.moveTo(-32000, -32000);
    form.tab = 2;
    quitProgram(quitContext());
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("Top")), QStringLiteral("600"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("Left")), QStringLiteral("700"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("Tab")), QStringLiteral("2")); // always written
    // The viewer had no stored place before, so its keys stay absent instead of getting a made-up
    // size.
    EXPECT_EQ(get(QStringLiteral("Viewer"), QStringLiteral("Width")), QStringLiteral("(absent)"));
}

// The full-screen mode is kept for the next run, with the window's place it
// goes back to; a stored text that is not a Boolean counts as off.
TEST_F(MainFormTest, TheFullScreenModeIsKeptForTheNextRun)
{
    // Read before anything is stored: a missing key means off.
    EXPECT_FALSE(readViewerFullScreen(store));
    loadMainForm(store, profiles, form);
    viewer.fullScreen = true;
    quitProgram(quitContext());
    EXPECT_EQ(get(QStringLiteral("Viewer"), QStringLiteral("FullScreen")), QStringLiteral("True"));
    // The fake still reports a normal state in full screen, so the place is written beside the
    // mode.
    EXPECT_EQ(get(QStringLiteral("Viewer"), QStringLiteral("Width")), QStringLiteral("6000"));
    EXPECT_TRUE(readViewerFullScreen(store));
    viewer.fullScreen = false;
    // The second exit must overwrite the stored True; leaving the key alone when the mode is off
    // would bring full screen back.
    quitProgram(quitContext());
    EXPECT_FALSE(readViewerFullScreen(store));
    for (const char *text : {"1", "true", "yes", ""}) {
        set(QStringLiteral("Viewer"), QStringLiteral("FullScreen"), QString::fromLatin1(text));
        // The texts are wrapped in QByteArray because comparing two char pointers would compare
        // addresses. "yes" and the empty text count as off.
        EXPECT_EQ(readViewerFullScreen(store), QByteArray(text) == "1" || QByteArray(text) == "true") << text;
    }
}

// The exception from the bookmark step is caught inside quitProgram. The steps after it still run:
// the windows close, the profile name is stored, the store is saved once, and no message appears.
TEST_F(MainFormTest, AFailingStepIsSkippedAndTheExitGoesOn)
{
    loadMainForm(store, profiles, form);
    form.bookmarkThrows = true;
    quitProgram(quitContext());
    EXPECT_EQ(form.steps.last(), QStringLiteral("close"));
    EXPECT_EQ(get(QStringLiteral("Main"), QStringLiteral("SettingName")), kDefaultProfile);
    EXPECT_EQ(store.saves, 1);
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(MainFormTest, ExitThatCannotWriteTheFileSaysSoAndStillEnds)
{
    QTemporaryDir dir;
    {
        QFile f(dir.path() + QStringLiteral("/file"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A plain file stands where the path needs a folder, so the settings cannot be written
    // whatever rights the user running the test has.
    settings::IniSettingsStore blocked(dir.path() + QStringLiteral("/file/settings.ini"));
    // The fixture's profiles belong to the memory store, so a second object is needed for this
    // one. Its callback says that no run is on.
    settings::Profiles p(blocked, options, prompt, [] { return false; });
    loadMainForm(blocked, p, form);
    quitProgram(QuitContext{&blocked, &p, engine, &form, &viewer, &prompt});
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_TRUE(prompt.boxes()[0].text.startsWith(QStringLiteral("設定を保存できませんでした。")));
    // The failed save is reported, but it does not keep the windows open.
    EXPECT_EQ(form.steps.last(), QStringLiteral("close"));
}

TEST_F(MainFormTest, EverythingComesBackThroughTheFile)
{
    // One exit into the file and one start from it give the same window.
    QTemporaryDir dir;
    // The folder does not exist yet; saving has to create it for the load further down to succeed.
    const QString path = dir.path() + QStringLiteral("/soramine/settings.ini");
    {
        settings::IniSettingsStore file(path);
        settings::Profiles p(file, options, prompt, [] { return false; });
        loadMainForm(file, p, form);
        // The answer is queued before the command that asks for the new profile's name.
        prompt.type(QStringLiteral("a]b=c"));
        p.newSettingCommand();
        // Set after the new profile was made, so the value belongs to "a]b=c", which is the
        // current one at exit.
        options.setCheckState(opt::chkLoop, 1);
        form.geometry.moveTo(2000, 1000);
        form.tab = 4;
        form.columns = {4000, 900};
        quitProgram(QuitContext{&file, &p, engine, &form, &viewer, &prompt});
    }
    // Both halves share this model. Without the reset the 1 would still be there from the first
    // half, whether or not the file held it.
    options.resetToDesignValues();
    // A new form starts with its design place, widths and tab, so the values checked below can
    // only come from the file.
    FakeForm fresh;
    settings::IniSettingsStore file(path);
    // The file store has to be loaded before the window is; the first half skipped this because
    // there was no file yet.
    ASSERT_EQ(file.load().status, settings::IniSettingsStore::LoadStatus::Loaded);
    settings::Profiles p(file, options, prompt, [] { return false; });
    loadMainForm(file, p, fresh);
    EXPECT_EQ(p.names(), (QStringList{kDefaultProfile, QStringLiteral("a]b=c")}));
    EXPECT_EQ(p.currentName(), QStringLiteral("a]b=c"));
    EXPECT_EQ(options.checkState(opt::chkLoop), 1);
    EXPECT_EQ(fresh.geometry.topLeft(), QPointF(2000, 1000));
    EXPECT_EQ(fresh.tab, 4);
    EXPECT_EQ(fresh.columns, (QList<double>{4000, 900}));
    EXPECT_EQ(readViewerGeometry(file), QRectF(1500, 750, 6000, 4500));
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

} // namespace
