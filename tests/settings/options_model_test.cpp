// The options model: design values in control order, kinds, and how stored
// values apply.
#include "platform/errors.h"
#include "settings/field_validation.h"
#include "settings/option_values.h"
#include "settings/options_model.h"
#include "support/qt_printers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace soramine::settings;

namespace {

// Every typed key names a control of the model, of the key's kind, and the
// keys stand in the model's control order: the key table and the control
// table cannot drift apart.
TEST(OptionsModel, TypedKeysAreTheControlsInOrder)
{
    // Only the name and the kind are kept, the two facts the key table and the control table must
    // agree on.
    struct Declared {
        QString name;
        ControlKind kind;
    };
    std::vector<Declared> declared;
// Runs once per entry of SORAMINE_OPTION_CONTROLS, so the vector takes the table's order. The
// first macro argument is ignored: the kind comes from the typed key itself, and that is what gets
// compared with the model.
#define SORAMINE_TEST_DECLARED(k, id) declared.push_back({opt::id, opt::id.kind});
    SORAMINE_OPTION_CONTROLS(SORAMINE_TEST_DECLARED)
#undef SORAMINE_TEST_DECLARED
    OptionsModel m;
    // An assertion rather than an expectation, because the loop below indexes the model's controls
    // with the positions of the declared keys. With a shorter model it would read past the end.
    ASSERT_EQ(declared.size(), m.controls().size());
    for (size_t i = 0; i < declared.size(); ++i) {
        EXPECT_EQ(m.controls()[i].name, declared[i].name) << i;
        EXPECT_EQ(m.controls()[i].kind, declared[i].kind) << declared[i].name.toStdString();
    }
}

// Pins the ends of the list and its size instead of spelling out every name, then checks a
// selection of design values in their stored text form.
TEST(OptionsModel, DesignValuesInControlOrder)
{
    OptionsModel m;
    QStringList names;
    for (const OptionControl &c : m.controls())
        names << c.name;
    const QStringList expectedStart{opt::txtMinutes, opt::optNoSort, opt::optSortByFileName, opt::optSortRandom,
                                    opt::chkSortDescending};
    EXPECT_EQ(names.mid(0, 5), expectedStart);
    EXPECT_EQ(names.last(), opt::chkUseSusiePlugin);
    // A control added to or removed from the model changes this count, so the number must be
    // updated along with the table.
    EXPECT_EQ(names.size(), 53);
    // removeDuplicates returns how many entries it dropped, so 0 proves that each name is unique.
    // It also alters the list, which is why it comes after the other checks on names.
    EXPECT_EQ(names.removeDuplicates(), 0);

    // The text form depends on the kind of control: option buttons store "True" or "False", check
    // boxes a number such as "1", combo boxes the index of the chosen entry, and text boxes their
    // text.
    struct Case {
        const char *name;
        const char *stored;
    } cases[] = {
        {"txtMinutes", "10"},
        {"optNoSort", "True"},
        {"optSortByFileName", "False"},
        {"chkLoop", "0"},
        {"txtBackColor", "FFFFFF"},
        {"optNotSave", "False"},
        {"optOverWrite", "True"},
        {"chkMinWhenStart", "1"},
        {"chkShowTaskTray", "1"},
        {"chkShowTitlebar", "1"},
        {"chkShowStatusbar", "1"},
        {"chkViewerKeys", "1"},
        {"chkPlayAnimation", "1"},
        {"chkFixForm", "0"},
        {"cmbFixFormLocation", "0"},
        {"txtFixX", "0"},
        {"txtZoomImage", "1"},
        {"txtMaxWidth", "100"},
        {"txtBGM", ""},
        {"txtBGM_PlayCount", "0"},
        {"txtBGM_StartingEntry", "1"},
        {"cmbFunction", "0"},
        {"cmbFunction_Operate", "0"},
        {"txtFunction_Path", ""},
        {"txtMp_FastForward", "2"},
        {"txtMp_FastReverse", "0.5"},
        {"chkMp_PlayMovie", "1"},
        {"chkMp_PlayRealAudio", "1"},
        {"chkMp_NextImmediately", "1"},
        {"chkMp_PlayAll", "1"},
        {"chkUseSusiePlugin", "0"},
        {"chkHotKey_Windows", "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.storedValue(QString::fromLatin1(c.name)), QString::fromUtf8(c.stored)) << c.name;
    // The order of the entries matters because the index is what gets stored. A stored "4" means
    // 画面右下, and fixedLocationOf maps the same positions to its values further down.
    EXPECT_EQ(m.comboEntries(opt::cmbFixFormLocation),
              (QStringList{QStringLiteral("下記の座標"), QStringLiteral("画面左上"), QStringLiteral("画面左下"),
                           QStringLiteral("画面右上"), QStringLiteral("画面右下")}));
    EXPECT_EQ(m.comboEntries(opt::cmbFunction).first(), QStringLiteral("機能0"));
    EXPECT_EQ(m.comboEntries(opt::cmbFunction).last(), QStringLiteral("機能9"));
    EXPECT_EQ(m.comboEntries(opt::cmbFunction_Operate),
              (QStringList{QStringLiteral("（なし）"), QStringLiteral("コピー"), QStringLiteral("移動"),
                           QStringLiteral("削除"), QStringLiteral("実行")}));
}

TEST(OptionsModel, OptionButtonsAreExclusiveWithinTheirGroup)
{
    OptionsModel m;
    // optNoSort is selected by design, so choosing optSortRandom has to clear it. optOverWrite is
    // also selected by design but belongs to another group, so it must stay selected.
    m.setSelected(opt::optSortRandom, true);
    EXPECT_FALSE(m.isSelected(opt::optNoSort));
    EXPECT_TRUE(m.isSelected(opt::optSortRandom));
    EXPECT_TRUE(m.isSelected(opt::optOverWrite)) << "another group is untouched";
}

TEST(OptionsModel, StoredValuesApplyByKind)
{
    OptionsModel m;
    // The rows share one model and run in order, so "after" depends on the rows above. For
    // example, chkLoop becomes "1" in the first row, and the refused "x" and "7" must then leave
    // that "1" in place. "applies" is the expected return value.
    struct Case {
        const char *name;
        const char *value;
        bool applies;
        const char *after;
    } cases[] = {
        {"chkLoop", "1", true, "1"},
        {"chkLoop", "x", false, "1"}, // unconvertible: unchanged
        {"chkLoop", "7", false, "1"},
        {"chkLoop", "0", true, "0"},
        {"optSortByFileName", "True", true, "True"},
        {"optSortByFileName", "yes", false, "True"},
        {"optSortByFileName", "0", true, "False"},
        {"txtMinutes", "abc", true, "abc"}, // a text box takes any text
        {"cmbFixFormLocation", "4", true, "4"},
        {"cmbFixFormLocation", "5", false, "4"}, // not below the number of entries
        {"cmbFixFormLocation", "x", false, "4"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(m.applyStoredValue(name, QString::fromLatin1(c.value)), c.applies) << c.name << "=" << c.value;
        EXPECT_EQ(m.storedValue(name), QString::fromLatin1(c.after)) << c.name << "=" << c.value;
    }
    // A name the model does not know is turned down with false, like a value that does not fit its
    // control.
    EXPECT_FALSE(m.applyStoredValue(QStringLiteral("noSuchControl"), QStringLiteral("1")));
}

TEST(OptionsModel, ChangesAreAnnouncedOnceAndResetRestoresDesignValues)
{
    OptionsModel m;
    // The spy counts only signals sent after it is created, and the counts below are running
    // totals for the whole test.
    QSignalSpy spy(&m, &OptionsModel::valueChanged);
    m.setText(opt::txtMinutes, QStringLiteral("3"));
    m.setText(opt::txtMinutes, QStringLiteral("3"));
    // The second setText brings the same text and must stay silent, so two calls give one signal.
    EXPECT_EQ(spy.count(), 1);
    m.setSelected(opt::optSortRandom, true); // two buttons change
    // One signal came from the text. Selecting optSortRandom adds one for itself and one for
    // optNoSort, which loses its selection: 1 + 2 = 3.
    EXPECT_EQ(spy.count(), 3);
    m.resetToDesignValues();
    EXPECT_EQ(m.text(opt::txtMinutes), QStringLiteral("10"));
    EXPECT_TRUE(m.isSelected(opt::optNoSort));
    EXPECT_FALSE(m.isSelected(opt::optSortRandom));
}

// The display interval is read by one rule wherever it is needed: the
// conversion to a single-precision number, whose errors the run reports.
TEST(OptionValues, TheShowIntervalIsASinglePrecisionNumberOrItsError)
{
    // "seconds" is compared only where "error" is 0. Surrounding blanks are accepted, but trailing
    // text as in "10秒" or a comma makes the whole text a mismatch. 1e39 is a proper number beyond
    // the single-precision limit of about 3.4e38, so it gives an overflow and not infinity.
    const struct {
        const char *text;
        float seconds;
        int error; // 0: none
    } cases[] = {
        {"10", 10.0f, 0},
        {" 2.5 ", 2.5f, 0},
        {"0", 0.0f, 0},
        {"1e2", 100.0f, 0},
        {"-1", -1.0f, 0},
        {"", 0.0f, soramine::platform::ErrTypeMismatch},
        {"10秒", 0.0f, soramine::platform::ErrTypeMismatch},
        {"1,5", 0.0f, soramine::platform::ErrTypeMismatch},
        {"1e39", 0.0f, soramine::platform::ErrOverflow},
    };
    // One model serves all rows, because each row replaces the text before reading it.
    OptionsModel options;
    EXPECT_EQ(showSeconds(options), 10.0f) << "the design value";
    for (const auto &c : cases) {
        options.setText(opt::txtMinutes, QString::fromUtf8(c.text));
        if (c.error == 0) {
            EXPECT_EQ(showSeconds(options), c.seconds) << c.text;
            continue;
        }
        // The failure line is reached only when nothing was thrown. An exception of another type
        // is not caught here and fails the test through the framework.
        try {
            showSeconds(options);
            ADD_FAILURE() << c.text << " was read";
        } catch (const soramine::platform::RuntimeError &e) {
            EXPECT_EQ(e.number, c.error) << c.text;
        }
    }
}

// The error a conversion raises, 0 when it raises none.
template <typename F>
int errorOf(F read)
{
    // The value that was read is thrown away, so callers that also need it must read a second
    // time. Only RuntimeError is turned into a number; other exceptions pass through.
    try {
        read();
    } catch (const soramine::platform::RuntimeError &e) {
        return e.number;
    }
    return 0;
}

// The viewer's sizing numbers: the zoom factor is a real number, the sizes
// and coordinates whole pixels (halves to even); a text that is none raises
// the error the run reports.
TEST(OptionValues, SizingNumbersOrTheirErrors)
{
    // Both readers get the same text but have separate error columns, since they can disagree. 3e9
    // is a fine zoom factor but exceeds the largest qint32, 2147483647, so as pixels it overflows.
    // Halves go to the even neighbour: 0.5 gives 0, 300.5 gives 300 and 301.5 gives 302.
    const struct {
        const char *text;
        double zoom;
        int zoomError;
        qint32 pixels;
        int pixelsError;
    } cases[] = {
        {"1", 1.0, 0, 1, 0},
        {" 0.5 ", 0.5, 0, 0, 0},
        {"1e1", 10.0, 0, 10, 0},
        {"300.5", 300.5, 0, 300, 0},
        {"301.5", 301.5, 0, 302, 0},
        {"-32768", -32768.0, 0, -32768, 0},
        {"3e9", 3e9, 0, 0, soramine::platform::ErrOverflow},
        {"", 0, soramine::platform::ErrTypeMismatch, 0, soramine::platform::ErrTypeMismatch},
        {"2倍", 0, soramine::platform::ErrTypeMismatch, 0, soramine::platform::ErrTypeMismatch},
        {"1,5", 0, soramine::platform::ErrTypeMismatch, 0, soramine::platform::ErrTypeMismatch},
        {"inf", 0, soramine::platform::ErrTypeMismatch, 0, soramine::platform::ErrTypeMismatch},
    };
    // For each reader the error is checked first, and the value is compared only when the row
    // expects none, because the number column means nothing otherwise.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(errorOf([&] { zoomFactorIn(text); }), c.zoomError) << c.text;
        if (c.zoomError == 0) {
            EXPECT_EQ(zoomFactorIn(text), c.zoom) << c.text;
        }
        EXPECT_EQ(errorOf([&] { pixelsIn(text); }), c.pixelsError) << c.text;
        if (c.pixelsError == 0) {
            EXPECT_EQ(pixelsIn(text), c.pixels) << c.text;
        }
    }
}

// The fixed location reads as its item; no item chosen is its own value.
TEST(OptionValues, TheFixedLocationIsItsItem)
{
    // Index -1 is a combo box with nothing chosen. It must not be confused with index 0, which is
    // the real entry for coordinates and the design value.
    const struct {
        int index;
        FixedLocation location;
    } cases[] = {
        {-1, FixedLocation::None},      {0, FixedLocation::Coordinates}, {1, FixedLocation::TopLeft},
        {2, FixedLocation::BottomLeft}, {3, FixedLocation::TopRight},    {4, FixedLocation::BottomRight},
    };
    OptionsModel options;
    EXPECT_EQ(fixedLocationOf(options), FixedLocation::Coordinates) << "the design value";
    for (const auto &c : cases) {
        options.setComboIndex(opt::cmbFixFormLocation, c.index);
        EXPECT_EQ(fixedLocationOf(options), c.location) << c.index;
    }
    // Ties the entry list to the enumeration: BottomRight is index 4, so five entries are needed.
    // An entry added on one side only breaks this line.
    EXPECT_EQ(fixFormLocationEntries().size(), static_cast<int>(FixedLocation::BottomRight) + 1);
}

// The BGM counts and the movie rates are read by their fields' checks: a
// text the check accepts gives its number, any other the field's fallback
// (play once, start at the first piece, leave the rate).
TEST(OptionValues, BgmCountsAndMovieRatesFollowTheirFieldsChecks)
{
    using Read = std::optional<double> (*)(const OptionsModel &);
    // The table stores plain function pointers of one type. A lambda without captures converts to
    // such a pointer, and these two wrap the count readers so that they return the same optional
    // double as the rate readers.
    static constexpr Read playCount = [](const OptionsModel &o) -> std::optional<double> { return bgmPlayCount(o); };
    static constexpr Read startingEntry = [](const OptionsModel &o) -> std::optional<double> {
        return bgmStartingEntry(o);
    };
    // A null text leaves the field at its design value, while "" empties it, and the two differ:
    // an untouched play count reads 0, an empty one falls back to 1. Counts are whole numbers up
    // to 32767, so "3.0" and "1e1" pass but "2.5" and "32768" do not. Rates may be negative or
    // zero.
    const struct {
        TextKey field;
        Read read;
        const char *text; // nullptr: the design value
        std::optional<double> value;
    } cases[] = {
        {opt::txtBGM_PlayCount, playCount, nullptr, 0},
        {opt::txtBGM_PlayCount, playCount, "3", 3},
        {opt::txtBGM_PlayCount, playCount, " 4 ", 4},
        {opt::txtBGM_PlayCount, playCount, "3.0", 3},
        {opt::txtBGM_PlayCount, playCount, "1e1", 10},
        {opt::txtBGM_PlayCount, playCount, "32767", 32767},
        {opt::txtBGM_PlayCount, playCount, "32768", 1},
        {opt::txtBGM_PlayCount, playCount, "-1", 1},
        {opt::txtBGM_PlayCount, playCount, "2.5", 1},
        {opt::txtBGM_PlayCount, playCount, "abc", 1},
        {opt::txtBGM_PlayCount, playCount, "", 1},
        {opt::txtBGM_StartingEntry, startingEntry, nullptr, 1},
        {opt::txtBGM_StartingEntry, startingEntry, "3", 3},
        {opt::txtBGM_StartingEntry, startingEntry, "32767", 32767},
        {opt::txtBGM_StartingEntry, startingEntry, "0", 1},
        {opt::txtBGM_StartingEntry, startingEntry, "40000", 1},
        {opt::txtBGM_StartingEntry, startingEntry, "二", 1},
        {opt::txtMp_FastForward, fastForwardRate, nullptr, 2},
        {opt::txtMp_FastForward, fastForwardRate, "-2", -2},
        {opt::txtMp_FastForward, fastForwardRate, "0", 0},
        {opt::txtMp_FastForward, fastForwardRate, " 1.5 ", 1.5},
        {opt::txtMp_FastForward, fastForwardRate, "1e-1", 0.1},
        {opt::txtMp_FastForward, fastForwardRate, "abc", std::nullopt},
        {opt::txtMp_FastForward, fastForwardRate, "", std::nullopt},
        {opt::txtMp_FastForward, fastForwardRate, "inf", std::nullopt},
        {opt::txtMp_FastForward, fastForwardRate, "nan", std::nullopt},
        {opt::txtMp_FastForward, fastForwardRate, "1e400", std::nullopt},
        {opt::txtMp_FastReverse, fastReverseRate, nullptr, 0.5},
        {opt::txtMp_FastReverse, fastReverseRate, "-0.25", -0.25},
        {opt::txtMp_FastReverse, fastReverseRate, "0,5", std::nullopt},
    };
    // A new model for each row, so the rows with a null text really see the design value and not
    // the text of the row before.
    for (const auto &c : cases) {
        OptionsModel options;
        if (c.text)
            options.setText(c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(c.read(options), c.value) << c.field.c_str() << " \"" << (c.text ? c.text : "(design)") << '"';
        // The reader and the field's check agree on what is a number.
        if (c.text && (c.read == fastForwardRate || c.read == fastReverseRate)) {
            // Only the rates are compared with validateField, which returns an empty message for
            // accepted text. A refused rate is visible as an empty optional, whereas a refused
            // count comes back as 1, which a valid "1" gives too.
            EXPECT_EQ(c.value.has_value(), validateField(c.field, options.text(c.field)).isEmpty()) << c.text;
        }
    }
}

// Each option group reads as the one value of its selected button.
TEST(OptionValues, GroupsReadAsTheirSelectedButton)
{
    struct SortCase {
        OptionButtonKey button;
        ShowOrder order;
    };
    const SortCase sorts[] = {
        {opt::optNoSort, ShowOrder::AsListed},
        {opt::optSortByFileName, ShowOrder::ByFileName},
        {opt::optSortRandom, ShowOrder::Random},
    };
    // The same model is used throughout, so each selection must also replace the one before it.
    // The first row selects the button that is already selected by design.
    OptionsModel options;
    EXPECT_EQ(showOrderOf(options), ShowOrder::AsListed) << "the design value";
    for (const auto &c : sorts) {
        options.setSelected(c.button, true);
        EXPECT_EQ(showOrderOf(options), c.order) << c.button.c_str();
    }

    EXPECT_EQ(bookmarkAtExitOf(options), BookmarkAtExit::OverWrite) << "the design value";
    // The design value is OverWrite, so the test has to go to NotSave and back to show that both
    // buttons are read.
    options.setSelected(opt::optNotSave, true);
    EXPECT_EQ(bookmarkAtExitOf(options), BookmarkAtExit::NotSave);
    options.setSelected(opt::optOverWrite, true);
    EXPECT_EQ(bookmarkAtExitOf(options), BookmarkAtExit::OverWrite);
}

} // namespace
