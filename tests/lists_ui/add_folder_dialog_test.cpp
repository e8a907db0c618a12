// The add-folder dialog: date and size texts, first use, the values it
// returns and remembers, the validations and the OK rules, the tabs.
#include "lists/folder_scan.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "ui/add_folder_dialog.h"
#include "widget_app.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QFileSystemModel>
#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::ui;
using soramine::testing::TempTree;
using soramine::testing::child;

namespace {

TEST(AddFolderTexts, DatesReadTheJapaneseWay)
{
    struct Case {
        const char *text;
        bool ok;
        QDateTime value;
    };
    // Time parts left out count as zero, so a date alone means midnight.
    const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    };
    // Years of one or two digits are split at 30: 29 becomes 2029 and 30 becomes 1930. Seconds or
    // the whole time may be missing, and a time alone falls on 30 December 1899. Both '/' and '-'
    // separate dates, but not mixed within one. Dates must exist, so 29 February 2023 fails while
    // that of 2024 passes; hour 24, minute 60 and full-width digits are refused.
    const Case cases[] = {
        {"00/1/1 0:00:00", true, at(2000, 1, 1)},
        {"01/12/31 23:59:59", true, at(2001, 12, 31, 23, 59, 59)},
        {"01/4/13 8:45:00", true, at(2001, 4, 13, 8, 45)},
        {"29/6/30 12:00", true, at(2029, 6, 30, 12)},
        {"30/1/1", true, at(1930, 1, 1)},
        {"99/12/31 1:02:03", true, at(1999, 12, 31, 1, 2, 3)},
        {"5/3/4", true, at(2005, 3, 4)},
        {"2024/2/29 10:20:30", true, at(2024, 2, 29, 10, 20, 30)},
        {"1999-07-04 23:00:00", true, at(1999, 7, 4, 23)},
        {" 2001/1/2 3:04:05 ", true, at(2001, 1, 2, 3, 4, 5)},
        {"8:45", true, at(1899, 12, 30, 8, 45)},
        {"2023/2/29", false, {}},
        {"01/13/1", false, {}},
        {"01/4/13 24:00:00", false, {}},
        {"01/4/13 8:60", false, {}},
        {"2001/4-13", false, {}},
        {"", false, {}},
        {"abc", false, {}},
        {"01/4/13 8:45:00 PM", false, {}},
        {"１/4/13", false, {}},
    };
    for (const Case &c : cases) {
        QDateTime v;
        // The parsed value is only compared on success; this test leaves open what a refused text
        // does to it.
        EXPECT_EQ(ParseDateText(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(AddFolderTexts, SizesFromZeroToTheLargest32BitNumber)
{
    struct Case {
        const char *text;
        bool ok;
        qint32 value;
    };
    // Halves round to the even neighbour, so 1.5 and 2.5 both give 2. The limit applies before
    // rounding: 2147483647.4 would round down to the largest value but is refused. Blanks around
    // the number are accepted; units, thousands separators and negative numbers are not.
    const Case cases[] = {
        {"0", true, 0},         {"1000000", true, 1000000}, {"2147483647", true, 2147483647},
        {"1.5", true, 2},       {"2.5", true, 2},           {" 12 ", true, 12},
        {"2147483648", false, 0}, {"2147483647.4", false, 0}, {"-1", false, 0},
        {"", false, 0},         {"12kB", false, 0},         {"1,000", false, 0},
    };
    for (const Case &c : cases) {
        // No row expects -7, so a parser that reported success without writing a value would be
        // noticed.
        qint32 v = -7;
        EXPECT_EQ(ParseSizeText(QString::fromLatin1(c.text), &v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
}

class AddFolderDialogTest : public ::testing::Test {
protected:
    // Qt requires the application object to exist before the first widget is created, so it is
    // requested before a test builds its dialog.
    void SetUp() override { soramine::testing::app(); }

    // Starts with values the dialog is not expected to return, such as "in" and 99. A test can
    // thereby tell an output that was left alone from one that was set, as the cancelled dialogs
    // do with the folder.
    struct Result {
        bool ok = false;
        QString folder = QStringLiteral("in");
        bool sub = false;
        QString mask = QStringLiteral("inmask");
        qint32 attribute = 99, sizeMin = 99, sizeMax = 99;
        QDateTime dateMin, dateMax;
    };
    // Runs the extended form once. The act is handed over before the dialog is shown and works on
    // it while it is open, so it has to end by closing it with OK or Cancel. The folder and the
    // filter values go straight into the result.
    Result runEx(const std::function<void(AddFolderDialog &)> &act, const QString &def = QString(), bool sub = false,
                 const QString &mask = QString())
    {
        Result r;
        r.sub = sub;
        QString inMask = mask;
        AddFolderDialog d(store, prompt);
        d.setInteraction(act);
        r.ok = d.ShowDialogEx(def, r.folder, r.sub, inMask, r.attribute, r.sizeMin, r.sizeMax, r.dateMin, r.dateMax);
        // The mask is both input and output. Copying it back after the call shows what the caller
        // is left with, also when the dialog was cancelled.
        r.mask = inMask;
        return r;
    }
    // The same for the basic form, which has no attribute, size or date filters; those fields of
    // the result keep their starting values.
    Result run(const std::function<void(AddFolderDialog &)> &act, const QString &def = QString(),
               const QString &mask = QString())
    {
        Result r;
        QString inMask = mask;
        AddFolderDialog d(store, prompt);
        d.setInteraction(act);
        r.ok = d.ShowDialog(def, r.folder, r.sub, inMask);
        r.mask = inMask;
        return r;
    }
    // Finds the controls by object name, so renaming one in the dialog breaks these tests even
    // when nothing visible changes.
    static QLineEdit *edit(AddFolderDialog &d, const char *name) { return child<QLineEdit>(&d, name); }
    static QCheckBox *box(AddFolderDialog &d, const char *name) { return child<QCheckBox>(&d, name); }

    // Shared by all dialogs that one test opens, which is how a test sees what a dialog remembered
    // from the one before. The next test starts with an empty store.
    settings::MemorySettingsStore store;
    ScriptedPrompt prompt;
    TempTree tree;
};

TEST_F(AddFolderDialogTest, FirstUseShowsTheDefaultsAndReturnsEveryFilterOff)
{
    // An ASSERT that fails inside the lambda leaves only the lambda; the test itself carries on
    // after runEx.
    const Result r = runEx([&](AddFolderDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("フォルダの選択"));
        ASSERT_EQ(d.tabs()->count(), 2);
        EXPECT_EQ(d.tabs()->tabText(0), QStringLiteral("基本"));
        EXPECT_EQ(d.tabs()->tabText(1), QStringLiteral("拡張"));
        EXPECT_EQ(d.tabs()->currentIndex(), 0);
        EXPECT_EQ(edit(d, "txtMask")->text(), QStringLiteral("*.*"));
        EXPECT_EQ(edit(d, "txtFileSize_Min")->text(), QStringLiteral("0"));
        EXPECT_EQ(edit(d, "txtFileSize_Max")->text(), QStringLiteral("1000000"));
        EXPECT_EQ(edit(d, "txtLastWrite_Min")->text(), QStringLiteral("00/1/1 0:00:00"));
        EXPECT_EQ(edit(d, "txtLastWrite_Max")->text(), QStringLiteral("01/12/31 23:59:59"));
        for (const char *n : {"chkAttribute", "chkFileSize", "chkLastWrite"})
            EXPECT_FALSE(box(d, n)->isChecked()) << n;
        // The filter switches start off, and the controls that belong to them stay disabled until
        // their switch is checked.
        for (const char *n : {"chkAttribute_Archive", "chkAttribute_System", "chkAttribute_Hiden", "chkAttribute_ReadOnly"})
            EXPECT_FALSE(box(d, n)->isEnabled()) << n;
        for (const char *n : {"txtFileSize_Min", "txtFileSize_Max", "txtLastWrite_Min", "txtLastWrite_Max"})
            EXPECT_FALSE(edit(d, n)->isEnabled()) << n;
        struct Caption {
            const char *name;
            const char *text;
        };
        // The '&' in a caption marks the letter that Qt uses as the keyboard shortcut, so it is
        // part of the text compared here.
        for (const Caption &c : {Caption{"chkSubFolder", "ｻﾌﾞﾌｫﾙﾀﾞを検索(&S)"},
                                 Caption{"chkAttribute", "以下の属性を持つファイルを対象から外す(&A)"},
                                 Caption{"chkAttribute_Archive", "アーカイブ(&C)"}, Caption{"chkAttribute_System", "システム(&S)"},
                                 Caption{"chkAttribute_Hiden", "隠しファイル(&H)"}, Caption{"chkAttribute_ReadOnly", "読み取り専用(&R)"},
                                 Caption{"chkFileSize", "サイズが以下の範囲にあるものを対象とする(&Z)"},
                                 Caption{"chkLastWrite", "更新日時が以下の範囲にあるものを対象とする(&L)"}})
            EXPECT_EQ(box(d, c.name)->text(), QString::fromUtf8(c.text)) << c.name;
        // No default folder was passed, and OK with an empty folder box returns false, so the test
        // fills it in.
        edit(d, "txtFolderName")->setText(tree.root());
        d.clickOk();
    });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.folder, tree.root());
    EXPECT_EQ(r.mask, QStringLiteral("*.*"));
    // These are the values for filters that are off: attribute 0, and for size and date a maximum
    // below the minimum, 0 to -1. The limits shown in the disabled boxes, such as 1000000, are not
    // returned.
    EXPECT_EQ(r.attribute, 0);
    EXPECT_EQ(r.sizeMin, 0);
    EXPECT_EQ(r.sizeMax, -1);
    EXPECT_EQ(r.dateMin, lists::DateFromDayNumber(0));
    EXPECT_EQ(r.dateMax, lists::DateFromDayNumber(-1));
    // Only the mask is stored. Texts of filters that are off are not written, so a default never
    // turns into a remembered value.
    const QList<settings::KeyValue> stored = store.getSection(kAddFolderSection);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], settings::KeyValue(QStringLiteral("Mask"), QStringLiteral("*.*")));
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(AddFolderDialogTest, AttributesAreReturnedAndRememberedButTheSwitchIsNot)
{
    Result r = runEx([&](AddFolderDialog &d) {
        box(d, "chkAttribute")->setChecked(true);
        // Checking the switch enables the four attribute boxes, which have to be enabled before a
        // user could reach them.
        EXPECT_TRUE(box(d, "chkAttribute_Archive")->isEnabled());
        box(d, "chkAttribute_Archive")->setChecked(true);
        box(d, "chkAttribute_Hiden")->setChecked(true);
        d.clickOk();
    }, tree.root());
    ASSERT_TRUE(r.ok);
    // The attributes are added up as Windows attribute bits: 32 for archive and 2 for hidden make
    // 34.
    EXPECT_EQ(r.attribute, 34);
    EXPECT_EQ(store.getValue(kAddFolderSection, QStringLiteral("Attribute")), QStringLiteral("34"));
    // The second dialog reads the stored 34 and checks the same two boxes again, but its switch
    // starts off. The boxes therefore show the remembered choice while disabled, and the filter
    // has to be switched on anew each time.
    runEx([&](AddFolderDialog &d) {
        EXPECT_FALSE(box(d, "chkAttribute")->isChecked());
        EXPECT_TRUE(box(d, "chkAttribute_Archive")->isChecked());
        EXPECT_TRUE(box(d, "chkAttribute_Hiden")->isChecked());
        EXPECT_FALSE(box(d, "chkAttribute_System")->isChecked());
        EXPECT_FALSE(box(d, "chkAttribute_ReadOnly")->isChecked());
        EXPECT_FALSE(box(d, "chkAttribute_Hiden")->isEnabled());
        d.clickCancel();
    });
    // A stored value that is not a number checks nothing.
    store.setValue(kAddFolderSection, QStringLiteral("Attribute"), QStringLiteral("junk"));
    runEx([&](AddFolderDialog &d) {
        for (const char *n : {"chkAttribute_Archive", "chkAttribute_System", "chkAttribute_Hiden", "chkAttribute_ReadOnly"})
            EXPECT_FALSE(box(d, n)->isChecked()) << n;
        d.clickCancel();
    });
}

TEST_F(AddFolderDialogTest, SizeAndDateFiltersAreReturnedAndTheirTextsStoredAsTyped)
{
    // Both filters are on with valid ranges, so the limits come back as parsed values while the
    // store receives the texts.
    const Result r = runEx([&](AddFolderDialog &d) {
        box(d, "chkFileSize")->setChecked(true);
        edit(d, "txtFileSize_Min")->setText(QStringLiteral("1.5"));
        edit(d, "txtFileSize_Max")->setText(QStringLiteral("2048"));
        box(d, "chkLastWrite")->setChecked(true);
        edit(d, "txtLastWrite_Min")->setText(QStringLiteral("05/3/1 0:00:00"));
        edit(d, "txtLastWrite_Max")->setText(QStringLiteral("2006/3/1 12:30:00"));
        d.clickOk();
    }, tree.root());
    ASSERT_TRUE(r.ok);
    // The result is rounded, 1.5 to 2, but the store below keeps "1.5", so the next dialog can
    // offer what was typed.
    EXPECT_EQ(r.sizeMin, 2);
    EXPECT_EQ(r.sizeMax, 2048);
    EXPECT_EQ(r.dateMin, QDateTime(QDate(2005, 3, 1), QTime(0, 0)));
    EXPECT_EQ(r.dateMax, QDateTime(QDate(2006, 3, 1), QTime(12, 30)));
    EXPECT_EQ(store.getValue(kAddFolderSection, QStringLiteral("FileSizeMin")), QStringLiteral("1.5"));
    EXPECT_EQ(store.getValue(kAddFolderSection, QStringLiteral("FileSizeMax")), QStringLiteral("2048"));
    EXPECT_EQ(store.getValue(kAddFolderSection, QStringLiteral("FileTimeMin")), QStringLiteral("05/3/1 0:00:00"));
    EXPECT_EQ(store.getValue(kAddFolderSection, QStringLiteral("FileTimeMax")), QStringLiteral("2006/3/1 12:30:00"));
    // The attribute filter stayed off, so no zero may be stored for it.
    EXPECT_FALSE(store.getSection(kAddFolderSection).contains(settings::KeyValue(QStringLiteral("Attribute"), QStringLiteral("0"))));
}

TEST_F(AddFolderDialogTest, OkRules)
{
    struct Case {
        const char *what;
        bool size;
        const char *sizeMin, *sizeMax;
        bool date;
        const char *dateMin, *dateMax;
        QString message; // empty: accepted at the first OK
    };
    // Equal limits are a valid range; only a minimum above the maximum is refused. Sizes are
    // compared as rounded numbers, so 10.4 to 10 becomes 10 to 10 and passes. The date range is
    // compared only while the size filter is off, as the last row shows with dates in the wrong
    // order.
    const Case cases[] = {
        {"inverted sizes", true, "10", "9", false, "", "", kBadSizeRangeMessage},
        {"equal sizes", true, "10", "10", false, "", "", QString()},
        {"sizes compared after rounding", true, "10.4", "10", false, "", "", QString()},
        {"inverted dates", false, "", "", true, "02/1/1 0:00:00", "01/1/1 0:00:00", kBadDateRangeMessage},
        {"equal dates", false, "", "", true, "02/1/1 0:00:00", "02/1/1 0:00:00", QString()},
        {"dates unchecked when the size filter is on", true, "0", "5", true, "02/1/1 0:00:00", "01/1/1 0:00:00", QString()},
    };
    for (const Case &c : cases) {
        // The prompt is shared by all rows, so messages of the previous row must go before this
        // one counts its own.
        prompt.clear();
        bool stayedOpen = false;
        const Result r = runEx([&](AddFolderDialog &d) {
            box(d, "chkFileSize")->setChecked(c.size);
            if (c.size) {
                edit(d, "txtFileSize_Min")->setText(QString::fromLatin1(c.sizeMin));
                edit(d, "txtFileSize_Max")->setText(QString::fromLatin1(c.sizeMax));
            }
            box(d, "chkLastWrite")->setChecked(c.date);
            if (c.date) {
                edit(d, "txtLastWrite_Min")->setText(QString::fromLatin1(c.dateMin));
                edit(d, "txtLastWrite_Max")->setText(QString::fromLatin1(c.dateMax));
            }
            d.clickOk();
            // Whether the dialog is still visible right after OK tells a refusal from an
            // acceptance. A refused dialog has to be cancelled here, or it would stay open and the
            // call would not return.
            stayedOpen = d.isVisible();
            if (stayedOpen)
                d.clickCancel();
        }, tree.root());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(r.ok) << c.what;
            EXPECT_FALSE(stayedOpen) << c.what;
            EXPECT_TRUE(prompt.boxes().isEmpty()) << c.what;
        } else {
            EXPECT_FALSE(r.ok) << c.what;
            EXPECT_TRUE(stayedOpen) << c.what;
            ASSERT_EQ(prompt.boxes().size(), 1) << c.what;
            EXPECT_EQ(prompt.boxes()[0].text, c.message) << c.what;
            // The refusal is shown as an error, once, and the dialog reports false because it was
            // cancelled afterwards.
            EXPECT_EQ(prompt.boxes()[0].icon, PromptIcon::Error) << c.what;
        }
    }
    // The inverted date range reaches the caller and so switches the date filter off.
    const Result inverted = runEx([&](AddFolderDialog &d) {
        box(d, "chkFileSize")->setChecked(true);
        box(d, "chkLastWrite")->setChecked(true);
        edit(d, "txtLastWrite_Min")->setText(QStringLiteral("02/1/1 0:00:00"));
        edit(d, "txtLastWrite_Max")->setText(QStringLiteral("01/1/1 0:00:00"));
        d.clickOk();
    }, tree.root());
    ASSERT_TRUE(inverted.ok);
    // The limits come back as entered, the minimum a year after the maximum, and are not
    // exchanged.
    EXPECT_GT(inverted.dateMin, inverted.dateMax);
}

TEST_F(AddFolderDialogTest, InvalidTextsKeepTheFocus)
{
    struct Case {
        const char *check;
        const char *box;
        const char *text;
        QString message;
    };
    // Each row breaks one rule: a negative size, a size one above the largest 32-bit number, a
    // month 13, and a text that is no date at all.
    const Case cases[] = {
        {"chkFileSize", "txtFileSize_Min", "-5", kBadSizeMessage},
        {"chkFileSize", "txtFileSize_Max", "2147483648", kBadSizeMessage},
        {"chkLastWrite", "txtLastWrite_Min", "13/13/13", kBadDateMessage},
        {"chkLastWrite", "txtLastWrite_Max", "yesterday", kBadDateMessage},
    };
    for (const Case &c : cases) {
        prompt.clear();
        runEx([&](AddFolderDialog &d) {
            d.activateWindow();
            // Qt reports a focus widget only for the active window, so the focus checks below mean
            // something only once the dialog is active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            // The page has to be shown and the filter switched on first, because a hidden or
            // disabled text box can't take the focus.
            d.ShowFolderPage(2);
            box(d, c.check)->setChecked(true);
            QLineEdit *e = edit(d, c.box);
            e->setFocus(Qt::TabFocusReason);
            e->setText(QString::fromLatin1(c.text));
            // Tab tries to leave the box, which triggers the check. The bad text causes one
            // message and the focus remains in the box.
            QTest::keyClick(e, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), e) << c.box;
            ASSERT_EQ(prompt.boxes().size(), 1) << c.box;
            EXPECT_EQ(prompt.boxes()[0].text, c.message);
            EXPECT_EQ(prompt.boxes()[0].icon, PromptIcon::Error);
            // OK does not pass over it either.
            d.clickOk();
            EXPECT_TRUE(d.isVisible()) << c.box;
            // The second message comes from OK, which checks the text again and does not close the
            // dialog.
            EXPECT_EQ(prompt.boxes().size(), 2) << c.box;
            // Puts a valid text in the same box, a number or a date depending on the box's name.
            // Tab then moves on, and the count staying at 2 shows that no further message
            // appeared.
            e->setText(QStringLiteral("%1").arg(QString::fromLatin1(c.box).contains(QLatin1String("Size")) ? "5" : "01/1/1"));
            QTest::keyClick(e, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), e) << c.box;
            EXPECT_EQ(prompt.boxes().size(), 2) << c.box;
            d.clickCancel();
        }, tree.root());
    }
}

TEST_F(AddFolderDialogTest, MaskFolderAndSubfolderResults)
{
    // The caller's mask is offered; an empty mask box returns and stores "*.*".
    Result r = run([&](AddFolderDialog &d) {
        EXPECT_EQ(edit(d, "txtMask")->text(), QStringLiteral("*.png"));
        edit(d, "txtMask")->clear();
        box(d, "chkSubFolder")->setChecked(true);
        edit(d, "txtFolderName")->setText(QStringLiteral("/no/such/folder"));
        d.clickOk();
    }, QString(), QStringLiteral("*.png"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mask, QStringLiteral("*.*"));
    EXPECT_TRUE(r.sub);
    EXPECT_EQ(r.folder, QStringLiteral("/no/such/folder")) << "returned as typed";
    EXPECT_EQ(store.getValue(kAddFolderSection, QStringLiteral("Mask")), QStringLiteral("*.*"));

    // Without a mask from the caller the last one is offered.
    store.setValue(kAddFolderSection, QStringLiteral("Mask"), QStringLiteral("*.jpg;*.gif"));
    // No mask is passed this time, so the box is filled from the store. The value was set just
    // above because the first run had stored "*.*".
    r = run([&](AddFolderDialog &d) {
        EXPECT_EQ(edit(d, "txtMask")->text(), QStringLiteral("*.jpg;*.gif"));
        edit(d, "txtFolderName")->clear();
        d.clickOk();
    });
    // OK with an empty folder box counts like a cancel for the caller: the folder keeps its
    // starting value "in" and the mask is not filled in.
    EXPECT_FALSE(r.ok) << "an empty folder name returns false even after OK";
    EXPECT_EQ(r.folder, QStringLiteral("in"));
    EXPECT_EQ(r.mask, QString());

    r = run([&](AddFolderDialog &d) { d.clickCancel(); }, tree.root());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.folder, QStringLiteral("in"));

    // Closing the window gives the same result as Cancel, although a valid default folder was
    // offered.
    r = run([&](AddFolderDialog &d) { d.close(); }, tree.root());
    EXPECT_FALSE(r.ok) << "the close box";
}

TEST_F(AddFolderDialogTest, DefaultFolderAndFolderList)
{
    const QString sub = tree.folder(QStringLiteral("pics/sub"));
    const QString pics = tree.path(QStringLiteral("pics"));
    // An existing default folder sets the folder list; the folder box follows it.
    Result r = run([&](AddFolderDialog &d) {
        auto *dir = child<QTreeView>(&d, "Dir1");
        auto *model = qobject_cast<QFileSystemModel *>(dir->model());
        ASSERT_NE(model, nullptr);
        // The default was passed with a closing slash, but the list and the folder box show the
        // path without one.
        EXPECT_EQ(model->filePath(dir->currentIndex()), pics);
        EXPECT_EQ(edit(d, "txtFolderName")->text(), pics);
        // Choosing another folder in the list puts its path in the box.
        const QModelIndex index = model->index(sub.chopped(1));
        ASSERT_TRUE(index.isValid());
        // Setting the current entry stands for a click in the folder list. The box follows it at
        // once, and OK then returns that path.
        dir->setCurrentIndex(index);
        EXPECT_EQ(edit(d, "txtFolderName")->text(), sub.chopped(1));
        d.clickOk();
    }, tree.folder(QStringLiteral("pics")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.folder, sub.chopped(1));

    // A default that does not exist stays in the box as given.
    r = run([&](AddFolderDialog &d) {
        EXPECT_EQ(edit(d, "txtFolderName")->text(), QStringLiteral("/gone/away/"));
        d.clickOk();
    }, QStringLiteral("/gone/away/"));
    EXPECT_EQ(r.folder, QStringLiteral("/gone/away/"));
}

TEST_F(AddFolderDialogTest, CtrlTabCyclesThroughTheTabsThereAre)
{
    // The basic form has a single tab, so both key presses leave it at index 0. The extended form
    // has two: the first press goes to index 1 and the second wraps round to 0.
    for (bool extended : {false, true}) {
        // One act serves both forms; only the expected tab count and index depend on the flag
        // captured from the loop.
        const auto act = [&](AddFolderDialog &d) {
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            EXPECT_EQ(d.tabs()->count(), extended ? 2 : 1);
            QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(d.tabs()->currentIndex(), extended ? 1 : 0);
            QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(d.tabs()->currentIndex(), 0);
            d.clickCancel();
        };
        if (extended)
            runEx(act);
        else
            run(act);
    }
}

} // namespace

namespace {

// Pictures of both pages of the extended form, for a look at the layout.
TEST_F(AddFolderDialogTest, WritesPicturesOfItsPages)
{
    // The pictures are written only when this variable names a folder. Otherwise the test is
    // reported as skipped and leaves no files behind.
    const QString out = qEnvironmentVariable("SORAMINE_ARTIFACTS");
    if (out.isEmpty())
        GTEST_SKIP() << "SORAMINE_ARTIFACTS is not set";
    ASSERT_TRUE(QDir().mkpath(out));
    runEx([&](AddFolderDialog &d) {
        // Pages are numbered from 1 here, while the index of the tab widget counts from 0.
        for (int n = 1; n <= 2; ++n) {
            d.ShowFolderPage(n);
            // Lets pending layout and paint events run before the picture is taken, as the page
            // has only just been switched.
            QApplication::processEvents();
            const QString file = out + QStringLiteral("/add-folder-page%1.png").arg(n);
            EXPECT_TRUE(d.grab().save(file)) << qPrintable(file);
        }
        d.clickCancel();
    }, tree.root());
}

} // namespace
