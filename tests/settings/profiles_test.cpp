// Setting profiles: their sections, loading and saving the options, the
// profile list, setSetting and the three File-menu commands.
#include "platform/prompt.h"
#include "settings/options_model.h"
#include "settings/profiles.h"
#include "settings/settings_store.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::settings;

namespace {

// Records what the profile logic asks of the parts it does not own.
class RecordingParts : public SourceListPart {
public:
    void loadSourceListSection(SettingsStore &, const QString &section) override
    {
        // The trailing blank in the prefix is part of what loads() searches for. Tests compare
        // these strings literally, so a changed wording must be changed there as well.
        calls << QStringLiteral("load ") + section;
    }
    void saveSourceListSection(SettingsStore &store, const QString &section) override
    {
        // The call is logged and a key is written too, so that the list section really exists in
        // the store. The test for new profiles checks for that section.
        calls << QStringLiteral("save ") + section;
        // Stands in for a non-empty source list.
        store.setValue(section, QStringLiteral("File1"), QStringLiteral("/pictures/"));
    }
    // Not part of the SourceListPart interface: the fixture reaches it through the callback it
    // hands to setViewerBars. The flags are logged as 1 or 0, so a visible title bar with a hidden
    // status bar reads "bars 1 0".
    void applyViewerBars(bool titlebar, bool statusbar)
    {
        calls << QStringLiteral("bars %1 %2").arg(titlebar).arg(statusbar);
    }
    // Picks the matching entries in call order, so a test can check what was loaded without caring
    // about saves and bars in between.
    QStringList loads() const { return calls.filter(QStringLiteral("load ")); }
    QStringList calls;
};

// A store whose file cannot be written.
class FailingStore : public MemorySettingsStore {
public:
    // Values can still be set and read in memory; just the final write is refused. That isolates
    // the error path of the commands.
    bool save() override { return false; }
    QString saveError() const override { return QStringLiteral("disk full"); }
};

TEST(ProfileSections, DefaultProfileUsesThePlainNamesOthersTheNameUnchanged)
{
    // Only the exact name with full-width brackets counts as the default profile. A leading blank
    // or half-width brackets make it an ordinary name with a suffixed section, and characters such
    // as ] and = go into the section name without escaping.
    const struct {
        QString name, options, list;
    } cases[] = {
        {QStringLiteral("（標準）"), QStringLiteral("Options"), QStringLiteral("List")},
        {QStringLiteral("旅行"), QStringLiteral("Options_旅行"), QStringLiteral("List_旅行")},
        {QStringLiteral("a]b=c"), QStringLiteral("Options_a]b=c"), QStringLiteral("List_a]b=c")},
        {QStringLiteral(" （標準）"), QStringLiteral("Options_ （標準）"), QStringLiteral("List_ （標準）")},
        {QStringLiteral("(標準)"), QStringLiteral("Options_(標準)"), QStringLiteral("List_(標準)")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(optionsSection(c.name), c.options);
        EXPECT_EQ(listSection(c.name), c.list);
    }
}

// ---- loadOptions / saveOptions -----------------------------------------

class OptionsIo : public ::testing::Test {
protected:
    MemorySettingsStore store;
    OptionsModel options;
    QStringList plugins;
    const QString sec = QStringLiteral("Options_X");
};

// Values of each kind are moved away from their design values before saving, so a control that was
// skipped while saving or loading shows up as a difference.
TEST_F(OptionsIo, SaveWritesEveryControlInControlOrderAndLoadsBack)
{
    options.setText(opt::txtMinutes, QStringLiteral("3.5"));
    options.setSelected(opt::optSortRandom, true);
    options.setCheckState(opt::chkLoop, 1);
    options.setComboIndex(opt::cmbFixFormLocation, 4);
    options.setText(opt::txtBGM, QStringLiteral("/音楽/a b.mp3"));
    saveOptions(store, sec, options, {QStringLiteral("a.spi"), QStringLiteral("b.spi")});

    const QList<KeyValue> pairs = store.getSection(sec);
    // One pair per control plus the two plugins. The size is asserted first because the checks
    // below index into the list.
    ASSERT_EQ(pairs.size(), static_cast<qsizetype>(options.controls().size()) + 2);
    for (size_t i = 0; i < options.controls().size(); ++i)
        EXPECT_EQ(pairs[static_cast<qsizetype>(i)].first, options.controls()[i].name);
    // Both buttons of the group are written, the cleared one as "False", so a stored section
    // describes the whole group.
    EXPECT_EQ(store.getValue(sec, opt::optSortRandom), QStringLiteral("True"));
    EXPECT_EQ(store.getValue(sec, opt::optNoSort), QStringLiteral("False"));
    EXPECT_EQ(store.getValue(sec, opt::chkLoop), QStringLiteral("1"));
    EXPECT_EQ(store.getValue(sec, opt::chkShowTitlebar), QStringLiteral("1"));
    EXPECT_EQ(store.getValue(sec, opt::cmbFixFormLocation), QStringLiteral("4"));
    // The plugins follow the controls and are numbered from 1, so with two of them the second pair
    // from the end is SusiePlugin1.
    EXPECT_EQ(pairs[pairs.size() - 2], KeyValue(QStringLiteral("SusiePlugin1"), QStringLiteral("a.spi")));

    OptionsModel fresh;
    // The old entry must be gone after loading: the stored plugins replace the list and are not
    // added to it.
    QStringList freshPlugins{QStringLiteral("old.spi")};
    loadOptions(store, sec, fresh, freshPlugins);
    for (const OptionControl &c : options.controls())
        EXPECT_EQ(fresh.storedValue(c.name), options.storedValue(c.name)) << c.name.toStdString();
    EXPECT_EQ(freshPlugins, (QStringList{QStringLiteral("a.spi"), QStringLiteral("b.spi")}));
}

TEST_F(OptionsIo, EmptyStoreLeavesTheDesignValues)
{
    // Missing keys do not clear anything. For combo boxes a missing key counts as "0", which
    // matches here because their design index is 0 as well.
    loadOptions(store, sec, options, plugins);
    OptionsModel design;
    for (const OptionControl &c : design.controls())
        EXPECT_EQ(options.storedValue(c.name), design.storedValue(c.name)) << c.name.toStdString();
    EXPECT_TRUE(plugins.isEmpty());
}

TEST_F(OptionsIo, EmptyAndUnconvertibleValuesLeaveTheControlAndLoadingGoesOn)
{
    // These three differ from the design values on purpose. Otherwise a control that was reset by
    // mistake would look the same as one that was left alone.
    options.setText(opt::txtBGM, QStringLiteral("previous.mp3"));
    options.setCheckState(opt::chkLoop, 1);
    options.setSelected(opt::optSortByFileName, true);
    store.setValue(sec, opt::txtBGM, QString());                  // empty: not applied
    store.setValue(sec, opt::chkLoop, QStringLiteral("yes"));     // not a number
    store.setValue(sec, opt::chkSortRandom, QStringLiteral("7")); // no such state
    store.setValue(sec, opt::optSortByFileName, QStringLiteral("vielleicht"));
    store.setValue(sec, opt::chkMp_PlayAll, QStringLiteral("0")); // the last control still loads
    store.setValue(sec, opt::txtMinutes, QStringLiteral(" 5 "));  // a text as stored
    loadOptions(store, sec, options, plugins);
    EXPECT_EQ(options.text(opt::txtBGM), QStringLiteral("previous.mp3"));
    EXPECT_EQ(options.checkState(opt::chkLoop), 1);
    EXPECT_EQ(options.checkState(opt::chkSortRandom), 0);
    EXPECT_TRUE(options.isSelected(opt::optSortByFileName));
    EXPECT_EQ(options.checkState(opt::chkMp_PlayAll), 0);
    EXPECT_EQ(options.text(opt::txtMinutes), QStringLiteral(" 5 "));
}

TEST_F(OptionsIo, ComboBoxRule)
{
    const settings::ComboKey combo = opt::cmbFixFormLocation; // five entries
    // "before" is set just ahead of loading, to tell an ignored value from an applied one. With
    // five entries the highest index is 4, so "5" leaves 2 in place. "-1" is applied and means no
    // choice. A missing key sets 0, yet an empty value changes nothing.
    const struct {
        const char *stored; // nullptr: key missing
        int before, after;
    } cases[] = {
        {nullptr, 3, 0},                             // a missing key counts as "0"
        {"2", 0, 2},     {"4", 0, 4},   {"5", 2, 2}, // not below the count: unchanged
        {"-1", 2, -1},   {"abc", 3, 3}, {"", 3, 3},
    };
    for (const auto &c : cases) {
        // Clears the value of the previous row; without this the row for the missing key would
        // still find an old one.
        store.deleteSection(sec);
        if (c.stored)
            store.setValue(sec, combo, QString::fromLatin1(c.stored));
        options.setComboIndex(combo, c.before);
        loadOptions(store, sec, options, plugins);
        EXPECT_EQ(options.comboIndex(combo), c.after) << (c.stored ? c.stored : "(missing)");
    }
}

TEST_F(OptionsIo, PluginListReadUntilTheFirstMissingOrEmptyKey)
{
    // Reading counts up from 1 and stops at the first gap. In the first case the missing key 3
    // hides key 4, in the second the empty key 2 hides key 3, and in the last nothing is loaded
    // because key 1 is missing.
    const struct {
        QList<KeyValue> stored;
        QStringList loaded;
    } cases[] = {
        {{{QStringLiteral("SusiePlugin1"), QStringLiteral("a")},
          {QStringLiteral("SusiePlugin2"), QStringLiteral("b")},
          {QStringLiteral("SusiePlugin4"), QStringLiteral("d")}},
         {QStringLiteral("a"), QStringLiteral("b")}},
        {{{QStringLiteral("SusiePlugin1"), QStringLiteral("a")},
          {QStringLiteral("SusiePlugin2"), QString()},
          {QStringLiteral("SusiePlugin3"), QStringLiteral("c")}},
         {QStringLiteral("a")}},
        {{{QStringLiteral("SusiePlugin2"), QStringLiteral("b")}}, {}},
    };
    for (const auto &c : cases) {
        store.deleteSection(sec);
        for (const KeyValue &kv : c.stored)
            store.setValue(sec, kv.first, kv.second);
        // A leftover entry, so that the last case also proves that an empty result clears the
        // list.
        plugins = QStringList{QStringLiteral("shown before")};
        loadOptions(store, sec, options, plugins);
        EXPECT_EQ(plugins, c.loaded);
    }
}

TEST_F(OptionsIo, ThreePluginsSavedThenOneLeavesExactlyTheFirstKey)
{
    saveOptions(store, sec, options, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    saveOptions(store, sec, options, {QStringLiteral("z")});
    QStringList keys;
    // The section also holds a key for every control, so only the plugin keys are collected, in
    // stored order. Had the second save left SusiePlugin2 or SusiePlugin3 behind, they would
    // appear here.
    for (const KeyValue &kv : store.getSection(sec))
        if (kv.first.startsWith(QStringLiteral("SusiePlugin")))
            keys << kv.first + QLatin1Char('=') + kv.second;
    EXPECT_EQ(keys, QStringList{QStringLiteral("SusiePlugin1=z")});

    // An empty key in the middle of the surplus does not hide the rest.
    store.setValue(sec, QStringLiteral("SusiePlugin2"), QString());
    // Set up behind the empty SusiePlugin2: a clean-up that stopped at the first empty key, as
    // reading does, would leave this one in the store.
    store.setValue(sec, QStringLiteral("SusiePlugin3"), QStringLiteral("stale"));
    saveOptions(store, sec, options, {});
    // The fallback "-" tells a missing key from an empty one. SusiePlugin3 must be gone and gives
    // "-", while SusiePlugin1 must exist with an empty value.
    EXPECT_EQ(store.getValue(sec, QStringLiteral("SusiePlugin3"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(store.getValue(sec, QStringLiteral("SusiePlugin1"), QStringLiteral("-")), QString())
        << "an empty list is kept as an empty first key: a list of its own";
}

// ---- The profile list and the commands ---------------------------------

class ProfilesTest : public ::testing::Test {
protected:
    // The parts are attached before the first selection, so that they are in place for anything it
    // loads. setList leaves no profile selected, hence the setSetting call. The log is cleared
    // last so that tests see only their own calls.
    void SetUp() override
    {
        profiles.setSourceList(&parts);
        profiles.setViewerBars([this](bool t, bool s) { parts.applyViewerBars(t, s); });
        profiles.setList(QStringLiteral("（標準）|A|B"));
        profiles.setSetting(kDefaultProfile, false);
        parts.calls.clear();
    }
    // Writes the options section straight into the store, without going through the profile logic:
    // no list section is created, the selection stays and the file is not saved. As a side effect
    // the given minutes also remain in the options on screen.
    void saveProfile(const QString &name, const QString &minutes)
    {
        options.setText(opt::txtMinutes, minutes);
        saveOptions(store, optionsSection(name), options, {});
    }
    QString minutes() const { return options.text(opt::txtMinutes); }

    MemorySettingsStore store;
    OptionsModel options;
    platform::ScriptedPrompt prompt;
    bool isRunning = false;
    RecordingParts parts;
    // Declared last because members are constructed in declaration order and this one is built
    // from those above. The lambda reads isRunning at each call, so a test can start a run simply
    // by setting the flag.
    Profiles profiles{store, options, prompt, [this] { return isRunning; }};
};

TEST_F(ProfilesTest, ListIsBuiltFromTheStoredTextWithTheDefaultFirst)
{
    // The default is put first wherever it stands, and added when it is missing. Empty and
    // repeated names are dropped, so "（標準）||x|x| x" gives three names: blanks count, and " x" is
    // not the same as "x".
    const struct {
        QString stored;
        QStringList names;
    } cases[] = {
        {QString(), {kDefaultProfile}},
        {QStringLiteral("（標準）"), {kDefaultProfile}},
        {QStringLiteral("（標準）|旅行|a]b=c"), {kDefaultProfile, QStringLiteral("旅行"), QStringLiteral("a]b=c")}},
        {QStringLiteral("旅行|（標準）"), {kDefaultProfile, QStringLiteral("旅行")}},
        {QStringLiteral("（標準）||x|x| x"), {kDefaultProfile, QStringLiteral("x"), QStringLiteral(" x")}},
    };
    for (const auto &c : cases) {
        profiles.setList(c.stored);
        EXPECT_EQ(profiles.names(), c.names) << c.stored.toStdString();
        // Building the list selects nothing; a caller must choose a profile afterwards.
        EXPECT_EQ(profiles.currentIndex(), -1);
    }
    profiles.setList(QStringLiteral("（標準）|A|B"));
    EXPECT_EQ(profiles.listText(), QStringLiteral("（標準）|A|B"));
}

TEST_F(ProfilesTest, SetSettingHasThreeOutcomes)
{
    saveProfile(QStringLiteral("B"), QStringLiteral("7"));
    EXPECT_TRUE(profiles.setSetting(QStringLiteral("B"), true));
    EXPECT_EQ(profiles.currentName(), QStringLiteral("B"));
    EXPECT_EQ(minutes(), QStringLiteral("7"));
    // The order is checked too: the source list is loaded first, then the bars are applied.
    EXPECT_EQ(parts.calls, (QStringList{QStringLiteral("load List_B"), QStringLiteral("bars 1 1")}));

    parts.calls.clear();
    // With true as the second argument an unknown name is refused: the result is false, the
    // selection stays and nothing is loaded.
    EXPECT_FALSE(profiles.setSetting(QStringLiteral("b"), true)); // exact comparison
    EXPECT_EQ(profiles.currentName(), QStringLiteral("B"));
    EXPECT_TRUE(parts.calls.isEmpty());

    // With false an unknown name falls back to the default profile, which is loaded, and the call
    // still counts as a success.
    EXPECT_TRUE(profiles.setSetting(QStringLiteral("missing"), false));
    EXPECT_EQ(profiles.currentIndex(), 0);
    EXPECT_EQ(parts.loads(), QStringList{QStringLiteral("load List")});
}

TEST_F(ProfilesTest, SelectionLoadsUnlessQuietOrAlreadySelected)
{
    profiles.select(1);
    EXPECT_EQ(parts.loads(), QStringList{QStringLiteral("load List_A")});
    // Selecting the current index again must not load, since that would overwrite unsaved changes
    // on screen with stored values.
    profiles.select(1);
    EXPECT_EQ(parts.loads().size(), 1);
    profiles.selectProfileQuietly(2);
    EXPECT_EQ(profiles.currentIndex(), 2);
    EXPECT_EQ(parts.loads().size(), 1);
    // The quiet selection holds for that one call. This ordinary one loads again and brings the
    // total to two.
    profiles.select(0);
    EXPECT_EQ(parts.loads().size(), 2); // the flag was cleared again
}

TEST_F(ProfilesTest, LoadingAppliesTheViewerBarsEvenWhenUnchanged)
{
    // Only the status bar is stored. The title bar has no key and keeps its design value 1, so the
    // expected entry is "bars 1 0".
    store.setValue(optionsSection(QStringLiteral("A")), opt::chkShowStatusbar, QStringLiteral("0"));
    profiles.select(1);
    EXPECT_EQ(parts.calls.last(), QStringLiteral("bars 1 0"));
}

TEST_F(ProfilesTest, SwitchingBetweenProfilesWithTheSamePluginsShowsEachOnce)
{
    // Both profiles store the same plugin. If loading appended to the list, the second selection
    // would show it twice.
    saveOptions(store, optionsSection(QStringLiteral("A")), options, {QStringLiteral("p.spi")});
    saveOptions(store, optionsSection(QStringLiteral("B")), options, {QStringLiteral("p.spi")});
    profiles.select(1);
    profiles.select(2);
    EXPECT_EQ(profiles.plugins(), QStringList{QStringLiteral("p.spi")});
}

TEST_F(ProfilesTest, EmptyStoredTextKeepsThePreviousProfilesValue)
{
    options.setText(opt::txtBGM, QStringLiteral("a.mp3"));
    saveOptions(store, optionsSection(QStringLiteral("A")), options, {});
    options.setText(opt::txtBGM, QString());
    // B is stored with an empty text. Loading skips empty values, so after A has put "a.mp3" on
    // screen, selecting B leaves it there.
    saveOptions(store, optionsSection(QStringLiteral("B")), options, {});
    profiles.select(1);
    profiles.select(2);
    EXPECT_EQ(options.text(opt::txtBGM), QStringLiteral("a.mp3"));
}

// One refused input for the new-profile command. "what" also becomes the test's name, a null
// "typed" stands for a cancelled prompt, and "icon" is compared only when a message is expected.
struct RefusedName {
    const char *what;
    QString typed;
    QString message; // empty: ended silently
    platform::PromptIcon icon;
};

// Adds the parameter to the common fixture, so each case starts with the profiles （標準）, A and B
// and the default selected.
class NewSettingRefused : public ProfilesTest, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(NewSettingRefused, WritesNothing)
{
    const RefusedName &c = GetParam();
    // The answer has to be queued before the command runs, because the command asks for the name
    // while it is running.
    prompt.type(c.typed);
    const QStringList before = store.sections();
    profiles.newSettingCommand();
    // Exactly one question: a refused name ends the command and does not ask again. It is asserted
    // because the first input is read next.
    ASSERT_EQ(prompt.inputs().size(), 1);
    EXPECT_EQ(prompt.inputs()[0].prompt, kNewProfilePrompt);
    EXPECT_EQ(prompt.inputs()[0].title, QStringLiteral("ソラミネ - 新規設定"));
    EXPECT_EQ(prompt.inputs()[0].defaultText, QString());
    if (c.message.isEmpty()) {
        EXPECT_TRUE(prompt.boxes().isEmpty());
    } else {
        ASSERT_EQ(prompt.boxes().size(), 1);
        EXPECT_EQ(prompt.boxes()[0].text, c.message);
        EXPECT_EQ(prompt.boxes()[0].icon, c.icon);
        EXPECT_EQ(prompt.boxes()[0].title, platform::kProgramTitle);
        EXPECT_EQ(prompt.boxes()[0].buttons, platform::PromptButtons::Ok);
    }
    // Together with the save count, the names and the index, this shows that a refusal leaves
    // store, file, list and selection as they were.
    EXPECT_EQ(store.sections(), before);
    EXPECT_EQ(store.saves, 0);
    EXPECT_EQ(profiles.names(), (QStringList{kDefaultProfile, QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(profiles.currentIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NewSettingRefused,
    ::testing::Values(RefusedName{"cancelled", QString(), QString(), platform::PromptIcon::None},
                      RefusedName{"bar", QStringLiteral("a|b"), QStringLiteral("設定名に'|'を含めないでください。"),
                                  platform::PromptIcon::Error},
                      RefusedName{"only a bar", QStringLiteral("|"),
                                  QStringLiteral("設定名に'|'を含めないでください。"), platform::PromptIcon::Error},
                      RefusedName{"the default", QStringLiteral("（標準）"),
                                  QStringLiteral("同じ名前の設定がすでに存在しています。"),
                                  platform::PromptIcon::Exclamation},
                      RefusedName{"existing", QStringLiteral("A"),
                                  QStringLiteral("同じ名前の設定がすでに存在しています。"),
                                  platform::PromptIcon::Exclamation}),
    [](const ::testing::TestParamInfo<RefusedName> &info) {
        // Test names may hold only letters, digits and underscores, so "only a bar" becomes
        // "only_a_bar". The cast is needed because isalnum is undefined for negative char values.
        std::string s = info.param.what;
        for (char &ch : s)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

TEST_F(ProfilesTest, NamesDifferingInCaseWidthOrBlanksAreDifferentProfiles)
{
    // A already exists, yet its lower-case, full-width and trailing-blank variants must all be
    // accepted, since names are compared exactly. They are appended in the order of creation.
    for (const QString &name :
         {QStringLiteral("a"), QStringLiteral("Ａ"), QStringLiteral("A "), QStringLiteral("a]b=c")}) {
        prompt.type(name);
        profiles.newSettingCommand();
    }
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(profiles.names(),
              (QStringList{kDefaultProfile, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a"),
                           QStringLiteral("Ａ"), QStringLiteral("A "), QStringLiteral("a]b=c")}));
    EXPECT_TRUE(store.hasSection(QStringLiteral("Options_a]b=c")));
}

TEST_F(ProfilesTest, NewProfileCopiesTheScreenAndIsSelectedWithoutLoading)
{
    saveProfile(kDefaultProfile, QStringLiteral("10"));
    // The screen now differs from the stored default, 42 against 10. This lets the test tell which
    // of the two is copied, and whether the old profile is touched.
    options.setText(opt::txtMinutes, QStringLiteral("42")); // unsaved change
    parts.calls.clear();
    prompt.type(QStringLiteral("X"));
    profiles.newSettingCommand();

    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(profiles.names().last(), QStringLiteral("X"));
    EXPECT_EQ(profiles.currentName(), QStringLiteral("X"));
    // The complete log is compared, so neither a load nor a change of the bars may have happened
    // while the new profile was selected.
    EXPECT_EQ(parts.calls, QStringList{QStringLiteral("save List_X")}); // saved, not loaded
    EXPECT_EQ(store.getValue(QStringLiteral("Options_X"), opt::txtMinutes), QStringLiteral("42"));
    EXPECT_TRUE(store.hasSection(QStringLiteral("List_X")));
    // The list is stored with the new profile, and the file is written.
    EXPECT_EQ(store.getValue(QStringLiteral("Main"), QStringLiteral("SettingList")), QStringLiteral("（標準）|A|B|X"));
    EXPECT_EQ(store.saves, 1);

    // The profile selected before keeps its last saved state.
    EXPECT_EQ(store.getValue(QStringLiteral("Options"), opt::txtMinutes), QStringLiteral("10"));
    // Loading the default brings back 10. Had the command also saved the screen to the old
    // profile, this would give 42.
    profiles.select(0);
    EXPECT_EQ(minutes(), QStringLiteral("10"));
}

TEST_F(ProfilesTest, SaveWritesTheSelectedProfile)
{
    profiles.select(1);
    // Changed after the selection, because loading a profile could replace the text. The log is
    // cleared next so that only the save remains in it.
    options.setText(opt::txtMinutes, QStringLiteral("3"));
    parts.calls.clear();
    profiles.saveSettingCommand();
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(parts.calls, QStringList{QStringLiteral("save List_A")});
    EXPECT_EQ(store.getValue(QStringLiteral("Options_A"), opt::txtMinutes), QStringLiteral("3"));
    EXPECT_EQ(store.saves, 1);
}

TEST_F(ProfilesTest, DeleteRemovesBothSectionsAndLoadsTheDefault)
{
    saveProfile(kDefaultProfile, QStringLiteral("10"));
    saveProfile(QStringLiteral("A"), QStringLiteral("5"));
    // saveProfile writes just the options, so the list section is added by hand to give the
    // deletion both sections to remove.
    store.setValue(QStringLiteral("List_A"), QStringLiteral("File1"), QStringLiteral("/a/"));
    profiles.select(1);
    ASSERT_EQ(minutes(), QStringLiteral("5"));
    parts.calls.clear();

    // Queued ahead of the command. Without it the box would be answered by its default button,
    // Cancel, and nothing would be deleted.
    prompt.answer(platform::PromptAnswer::Ok);
    profiles.deleteSettingCommand();
    ASSERT_EQ(prompt.boxes().size(), 1);
    const platform::PromptBox &box = prompt.boxes()[0];
    EXPECT_EQ(box.text, QStringLiteral("本当に削除してもよろしいですか？"));
    EXPECT_EQ(box.icon, platform::PromptIcon::Question);
    EXPECT_EQ(box.buttons, platform::PromptButtons::OkCancel);
    EXPECT_EQ(box.defaultAnswer, platform::PromptAnswer::Cancel);
    EXPECT_FALSE(store.hasSection(QStringLiteral("Options_A")));
    EXPECT_FALSE(store.hasSection(QStringLiteral("List_A")));
    // B moves up to index 1, and the selection goes to the default, whose list and options are
    // loaded; the minutes therefore change from 5 to 10.
    EXPECT_EQ(profiles.names(), (QStringList{kDefaultProfile, QStringLiteral("B")}));
    EXPECT_EQ(profiles.currentIndex(), 0);
    EXPECT_EQ(parts.loads(), QStringList{QStringLiteral("load List")});
    EXPECT_EQ(minutes(), QStringLiteral("10"));
    EXPECT_EQ(store.getValue(QStringLiteral("Main"), QStringLiteral("SettingList")), QStringLiteral("（標準）|B"));
    EXPECT_EQ(store.saves, 1);

    // A profile with no sections at all is deleted just as well.
    profiles.select(1);
    // Index 1 is now B, for which this test never stored anything.
    prompt.answer(platform::PromptAnswer::Ok);
    profiles.deleteSettingCommand();
    EXPECT_EQ(profiles.names(), QStringList{kDefaultProfile});
}

TEST_F(ProfilesTest, DeleteIsRefusedForTheDefaultAndEndsOnCancel)
{
    // The default is still selected from the set-up, so the command ends with an error and no
    // question is asked.
    profiles.deleteSettingCommand();
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("標準の設定は削除できません。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);

    saveProfile(QStringLiteral("A"), QStringLiteral("5"));
    profiles.select(1);
    // Drops the box from the first half, so the count of one below refers to the question alone.
    prompt.clear();
    profiles.deleteSettingCommand(); // no scripted answer: the default button, Cancel
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_TRUE(store.hasSection(QStringLiteral("Options_A")));
    EXPECT_EQ(profiles.currentName(), QStringLiteral("A"));
    // Covers both halves: neither the refusal nor the cancelled question may write the file.
    EXPECT_EQ(store.saves, 0);
}

TEST_F(ProfilesTest, CommandsAreRefusedDuringARun)
{
    // A is selected because deleting the default would be refused anyway, for another reason and
    // with another message.
    profiles.select(1);
    isRunning = true;
    const QStringList before = store.sections();
    // A name and an Ok are ready, so the commands would go through if the run did not stop them.
    prompt.type(QStringLiteral("X"));
    prompt.answer(platform::PromptAnswer::Ok);
    profiles.newSettingCommand();
    profiles.saveSettingCommand();
    profiles.deleteSettingCommand();
    EXPECT_EQ(prompt.texts(),
              (QStringList{QStringLiteral("自動表示中は設定の作成ができません。"),
                           QStringLiteral("自動表示中は設定の保存ができません。"),
                           QStringLiteral("自動表示中は設定の削除ができません。")}));
    for (const platform::PromptBox &b : prompt.boxes())
        EXPECT_EQ(b.icon, platform::PromptIcon::Exclamation);
    // The run is checked before the name is asked for, so the user does not type a name in vain.
    EXPECT_TRUE(prompt.inputs().isEmpty());
    EXPECT_EQ(store.sections(), before);
    EXPECT_EQ(profiles.count(), 3);
}

TEST(ProfilesSaveFailure, IsReported)
{
    FailingStore store;
    OptionsModel options;
    platform::ScriptedPrompt prompt;
    // Neither a source list nor a bars callback is attached here, so the profile logic must also
    // work without them.
    Profiles profiles(store, options, prompt, [] { return false; });
    // Saving writes the selected profile, so one has to be selected first.
    profiles.setSetting(kDefaultProfile, false);
    profiles.saveSettingCommand();
    ASSERT_EQ(prompt.boxes().size(), 1);
    // The store's own error text follows the general message on a new line.
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("設定を保存できませんでした。\ndisk full"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Exclamation);
}

} // namespace
