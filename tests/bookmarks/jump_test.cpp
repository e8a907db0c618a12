// The jump dialog's logic: numbers, the history, search and the previous
// end position.
#include "bookmarks/jump.h"
#include "core/play_list.h"
#include "run_fixture.h"

using namespace soramine;
using namespace soramine::bookmarks;

namespace {

// Drives a JumpState without a window, over the fixture's engine, recorded prompt boxes and
// in-memory settings store. A test fills the state's public fields (text, matchExactly, keepOpen,
// selectedResult), calls jump(), search(), close() or jumpToEndingPosition(), and then looks at
// the model, the boxes, the history and what was stored. Opening loads the options and the history
// from the store, so a test that prepares stored values for loading must open again after writing
// them. The history reaches the store on closing, before closeWindow is called.
const QString kJump = QStringLiteral("Jump");

class JumpTest : public testing_support::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        open();
    }

    // A new dialog, as each opening creates one.
    void open()
    {
        // The store outlives the dialog, so a second open() in one test sees what the first dialog
        // wrote.
        jump = std::make_unique<JumpState>(*engine, prompt, store);
        // Takes a copy of the stored words at the moment the window is told to close; reading them
        // after jump() returns could not show which of the two came first.
        jump->closeWindow = [this] {
            ++closed;
            storedAtClose = words();
        };
        jump->load();
    }

    // The page must lie in 1 to n, since startAt asserts that this page is the one shown. makeList
    // appends to the play list, so a second call in one test would add the same files again.
    void runAt(int n, int page)
    {
        makeList(n);
        startAt(page);
    }

    // Reads the stored history back, newest first. The limit of 12 is above the ten entries the
    // history may hold, so an eleventh written by mistake would still be seen.
    QStringList words() const
    {
        QStringList out;
        for (int i = 0; i < 12; ++i) {
            const QString key = QStringLiteral("Words%1").arg(i);
            const auto section = store.getSection(kJump);
            // Asks whether the key exists instead of testing the value, because an empty text is a
            // valid entry and must not end the list.
            if (std::none_of(section.begin(), section.end(), [&](const auto &kv) { return kv.first == key; }))
                break;
            out << store.getValue(kJump, key);
        }
        return out;
    }

    std::unique_ptr<JumpState> jump;
    // Counts over the whole test; open() does not reset it.
    int closed = 0;
    QStringList storedAtClose;
};

struct NumberCase {
    const char *text;
    int from;
    int to; // the position shown after the jump
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const NumberCase &c, std::ostream *os) { *os << '"' << c.text << "\" from " << c.from; }

class JumpNumberTest : public JumpTest, public ::testing::WithParamInterface<NumberCase> {};

// A sign makes the number an offset from the shown position, no sign makes it a position: from 3,
// "+1" shows 4 and "-1" shows 2, but "1" shows 1.
TEST_P(JumpNumberTest, JumpsToTheNumberOrBySignedOffset)
{
    const NumberCase c = GetParam();
    runAt(6, c.from);
    jump->text = QString::fromUtf8(c.text);
    jump->jump();
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(model.page, c.to);
    // Holds at the end of the list too: "6" in a list of six shows 6 and leaves nextPage at 7,
    // with the run still going.
    EXPECT_EQ(model.nextPage, c.to + 1);
    EXPECT_TRUE(model.has(core::Running));
    EXPECT_EQ(closed, 1);
    // The history keeps the text as typed, so " 4 " is stored with its spaces.
    EXPECT_EQ(jump->history.first(), QString::fromUtf8(c.text));
}

// Spaces around the number and full-width signs and digits are accepted. "2.5" goes to 2, which
// shows that a fraction is not refused but does not tell cutting off from rounding to even.
INSTANTIATE_TEST_SUITE_P(Cases, JumpNumberTest,
                         ::testing::Values(NumberCase{"+1", 3, 4}, NumberCase{"-1", 3, 2}, NumberCase{"1", 3, 1},
                                           NumberCase{"+0", 3, 3}, NumberCase{"-2", 5, 3}, NumberCase{"6", 1, 6},
                                           NumberCase{" 4 ", 1, 4}, NumberCase{"＋２", 2, 4}, NumberCase{"2.5", 5, 2}));

// Covers letters, an empty text, a sign without digits, a sign on the wrong side, and a number too
// large for a 32-bit int.
TEST_F(JumpTest, TextThatIsNoNumberIsRefusedAndTheDialogStays)
{
    runAt(3, 2);
    for (const char *t : {"abc", "", "+", "1-", "99999999999"}) {
        // Cleared on each pass, so that the count of one box below belongs to this text alone.
        prompt.clear();
        jump->text = QString::fromUtf8(t);
        jump->jump();
        ASSERT_EQ(prompt.boxes().size(), 1) << t;
        EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("ジャンプできません。"));
        EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Exclamation);
    }
    EXPECT_EQ(model.page, 2);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(jump->history.isEmpty());
    EXPECT_FALSE(jump->historyChanged());
}

// From 2, "+5" asks for 7 in a list of three. This is neither refused like a bad number nor
// limited to 3: the run stops.
TEST_F(JumpTest, PositionPastTheEndEndsTheRunAsAStepWould)
{
    runAt(3, 2);
    jump->text = QStringLiteral("+5");
    jump->jump();
    EXPECT_TRUE(model.isStopped());
}

TEST_F(JumpTest, KeepOpenLeavesTheDialogOpenAfterEachJump)
{
    runAt(5, 1);
    jump->keepOpen = true;
    // The offset counts from where the first jump arrived: 3, then 3 + 1 = 4.
    for (const char *t : {"3", "+1"}) {
        jump->text = QString::fromUtf8(t);
        jump->jump();
    }
    EXPECT_EQ(model.page, 4);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(words().isEmpty()) << "nothing is stored before the dialog closes";
    jump->close();
    EXPECT_EQ(words(), (QStringList{QStringLiteral("+1"), QStringLiteral("3")}));
}

TEST_F(JumpTest, HistoryMovesARepeatToTheTopAndKeepsTen)
{
    // Fills the history exactly to its limit, so the entries added below show what gives way.
    for (int i = 1; i <= 10; ++i) {
        jump->text = QString::number(i);
        jump->addJumpHistory();
    }
    EXPECT_EQ(jump->history.size(), 10);
    EXPECT_EQ(jump->history.first(), QStringLiteral("10"));

    // A repeat is taken out of its old place before it goes on top, so the size stays ten and the
    // oldest entry "1" survives.
    jump->text = QStringLiteral("4");
    jump->addJumpHistory();
    EXPECT_EQ(jump->history, (QStringList{"4", "10", "9", "8", "7", "6", "5", "3", "2", "1"}));

    jump->text = QStringLiteral("11");
    jump->addJumpHistory();
    EXPECT_EQ(jump->history, (QStringList{"11", "4", "10", "9", "8", "7", "6", "5", "3", "2"}))
        << "the eleventh-newest is dropped";

    jump->text = QStringLiteral("11");
    jump->addJumpHistory();
    EXPECT_EQ(jump->history.size(), 10) << "repeating the newest entry does not duplicate it";
    EXPECT_EQ(jump->history.count(QStringLiteral("11")), 1);

    // Unlike a folded search, the history tells upper from lower case, so both spellings stay.
    jump->text = QStringLiteral("abc");
    jump->addJumpHistory();
    jump->text = QStringLiteral("ABC");
    jump->addJumpHistory();
    EXPECT_EQ(jump->history.mid(0, 2), (QStringList{"ABC", "abc"})) << "entries compare exactly";
    EXPECT_TRUE(jump->historyChanged());
}

TEST_F(JumpTest, OpeningReadsTheOptionsAndTheHistoryUpToTheFirstGap)
{
    // The dialog from SetUp has already loaded an empty store; these values take effect only
    // through the open() below.
    store.setValue(kJump, QStringLiteral("chkJumpOptions"), QStringLiteral("1"));
    store.setValue(kJump, QStringLiteral("chkNotClose"), QStringLiteral("1"));
    store.setValue(kJump, QStringLiteral("Words0"), QStringLiteral("+5"));
    // An empty value is still an entry. Reading stops at the missing Words3, so Words4 is left out
    // although it exists.
    store.setValue(kJump, QStringLiteral("Words1"), QString());
    store.setValue(kJump, QStringLiteral("Words2"), QStringLiteral("夏"));
    store.setValue(kJump, QStringLiteral("Words4"), QStringLiteral("after the gap"));
    open();
    EXPECT_TRUE(jump->matchExactly);
    EXPECT_TRUE(jump->keepOpen);
    EXPECT_EQ(jump->history, (QStringList{QStringLiteral("+5"), QString(), QStringLiteral("夏")}));
    // The newest entry is also put into the text field.
    EXPECT_EQ(jump->text, QStringLiteral("+5"));

    store.deleteSection(kJump);
    open();
    EXPECT_FALSE(jump->matchExactly);
    EXPECT_FALSE(jump->keepOpen);
    EXPECT_TRUE(jump->history.isEmpty());
    EXPECT_TRUE(jump->text.isEmpty());
}

TEST_F(JumpTest, StateIsWrittenOnClosingOnlyWhenTheHistoryChanged)
{
    runAt(3, 1);
    jump->matchExactly = true;
    jump->keepOpen = true;
    jump->close();
    EXPECT_FALSE(store.hasSection(kJump)) << "toggled boxes alone are not stored";

    // The new dialog loads keepOpen as false because nothing was stored, so the jump below closes
    // it.
    open();
    jump->matchExactly = true;
    jump->text = QStringLiteral("2");
    jump->jump();
    // close() was called on the first dialog as well, yet the count is 1: close() stores the
    // state, and only jump() called closeWindow.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(storedAtClose, QStringList{QStringLiteral("2")}) << "written before the window goes";
    // Once the history has changed, both options are written along with it, as "1" or "0".
    EXPECT_EQ(store.getValue(kJump, QStringLiteral("chkJumpOptions")), QStringLiteral("1"));
    EXPECT_EQ(store.getValue(kJump, QStringLiteral("chkNotClose")), QStringLiteral("0"));
}

// Paths of the search table, by position.
const QStringList kSearchPaths{
    QStringLiteral("/p/abc.jpg"),       // 1
    QStringLiteral("/p/ABC.jpg"),       // 2
    QStringLiteral("/p/ＡＢＣ.jpg"),    // 3 full-width capitals
    QStringLiteral("/p/ａｂｃ.jpg"),    // 4 full-width small letters
    QStringLiteral("/p/xyz.jpg"),       // 5
    QStringLiteral("/写真/xAbCx.png"),  // 6 mixed case in a non-ASCII path
    QStringLiteral("/p/ｼﾞｬﾝﾌﾟ.png"),    // 7 half-width katakana
    QStringLiteral("/p/ジャンプ2.png"), // 8
    QStringLiteral("/p/Straße.png"),    // 9
};

struct SearchCase {
    const char *text;
    bool exact;
    // Positions in kSearchPaths, counted from 1 and in list order.
    std::vector<int> found;
};

// Names the mode as well, since several texts appear in the table both exact and folded.
void PrintTo(const SearchCase &c, std::ostream *os) { *os << '"' << c.text << (c.exact ? "\" exact" : "\" folded"); }

class SearchTest : public JumpTest, public ::testing::WithParamInterface<SearchCase> {};

// Needs no running show and no real files: the search looks only at the path texts in the play
// list.
TEST_P(SearchTest, FindsPathsHoldingTheText)
{
    const SearchCase c = GetParam();
    for (const QString &p : kSearchPaths)
        model.playList.add(p);
    jump->text = QString::fromUtf8(c.text);
    jump->matchExactly = c.exact;
    jump->search();
    EXPECT_EQ(jump->results, c.found);
    // The text enters the history whether or not anything was found, even when it is empty.
    EXPECT_EQ(jump->history.first(), jump->text);
    if (c.found.empty()) {
        ASSERT_EQ(prompt.boxes().size(), 1);
        EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("該当するファイルは見つかりませんでした。"));
        EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Exclamation);
    } else {
        EXPECT_TRUE(prompt.boxes().isEmpty());
    }
}

// Folded, "ABC" ignores case and width and finds 1, 2, 3, 4 and 6; exact, it finds only 2, as 6
// holds "AbC". "写真/X" shows that folder names and separators are searched too, and an empty text
// is found in each path.
INSTANTIATE_TEST_SUITE_P(Cases, SearchTest,
                         ::testing::Values(SearchCase{"ABC", false, {1, 2, 3, 4, 6}}, SearchCase{"ABC", true, {2}},
                                           SearchCase{"ａｂｃ", false, {1, 2, 3, 4, 6}},
                                           SearchCase{"ａｂｃ", true, {4}}, SearchCase{"ジャンプ", false, {7, 8}},
                                           SearchCase{"ｼﾞｬﾝﾌﾟ", false, {7, 8}}, SearchCase{"ジャンプ", true, {8}},
                                           SearchCase{"STRAẞE", false, {9}}, SearchCase{"写真/X", false, {6}},
                                           SearchCase{"", true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                           SearchCase{"", false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                           SearchCase{"missing", false, {}}, SearchCase{"Abc", true, {}}));

// The search folds most paths piecewise for speed; it must find exactly what
// folding each whole path finds, also where characters join their neighbours.
TEST(SearchFolding, AgreesWithFoldingTheWholePath)
{
    // Chosen for characters that change with their neighbours, such as half-width kana with a
    // separate voicing mark, loose accents and Hangul parts, and for ones that unfold into
    // several, such as the fi ligature.
    const QStringList paths{
        QStringLiteral("/ｶﾞｷﾞｸﾞ/ﾊﾟﾋﾟ.png"),     QStringLiteral("/e\u0301t\u00E9/x.png"),
        QStringLiteral("/한국/ᄒ\u1161ᆫ.png"), QStringLiteral("/ﾊﾝｸﾞﾙ/ﾡﾢ.png"),
        QStringLiteral("/ﬁle/①②/㈱.png"),       QStringLiteral("/ΣΊΣΥΦΟΣ/ς.png"),
        QStringLiteral("/İstanbul/ı.png"),      QStringLiteral("/\U0001F600/𝐀𝐁𝐂.png"),
        QStringLiteral("/ＡＢＣ/ａｂｃ.png"),   QStringLiteral("/か\u3099き/ゞ.png"),
        QStringLiteral("/Ω/Å/K.png"),           QStringLiteral("/ã\u0323/q\u0307\u0323.png"),
    };
    // Includes fragments such as a lone combining dot or "ﾝｸ" without its voicing mark, which
    // folding in pieces could match where folding the whole path does not.
    const QStringList needles{
        QStringLiteral("ガ"),   QStringLiteral("パ"), QStringLiteral("é"),        QStringLiteral("e"),
        QStringLiteral("한"),   QStringLiteral("ᄒ"), QStringLiteral("fi"),       QStringLiteral("1"),
        QStringLiteral("(株)"), QStringLiteral("σ"),  QStringLiteral("istanbul"), QStringLiteral("abc"),
        QStringLiteral("が"),   QStringLiteral("ω"),  QStringLiteral("å"),        QStringLiteral("k"),
        QStringLiteral("ﾝｸ"),   QStringLiteral("ｸﾞ"), QStringLiteral("\u0323"),   QStringLiteral("ȧ"),
    };
    core::PlayList list;
    for (const QString &p : paths)
        list.add(p);
    for (const QString &n : needles) {
        // The expected positions are computed by folding the whole path, not written out by hand,
        // so the test checks agreement and stays valid if the folding rules themselves change.
        std::vector<int> want;
        for (int i = 1; i <= list.count(); ++i)
            if (foldForSearch(list.path(i)).contains(foldForSearch(n)))
                want.push_back(i);
        EXPECT_EQ(searchPlayList(list, n, false), want) << n.toStdString();
    }
}

TEST_F(JumpTest, ChosenSearchResultWinsOverATypedNumber)
{
    runAt(5, 1);
    jump->text = QStringLiteral("f");
    jump->search();
    ASSERT_EQ(jump->results.size(), 5u);
    jump->text = QStringLiteral("1");
    // An index into results counted from 0, not a position: results is {1, 2, 3, 4, 5}, so index 3
    // leads to position 4. The typed "1" would have led to 1.
    jump->selectedResult = 3;
    jump->jump();
    EXPECT_EQ(model.page, 4);
    EXPECT_EQ(jump->history, QStringList{QStringLiteral("f")}) << "jumping to a result adds no history";
    EXPECT_EQ(closed, 1);
}

TEST_F(JumpTest, SearchClearsTheOldResultsAndTheChoice)
{
    runAt(3, 1);
    jump->text = QStringLiteral("f");
    jump->search();
    // This choice would point past the end of the one-element result list that the next search
    // gives, so the search has to reset it to -1, meaning no choice.
    jump->selectedResult = 2;
    jump->text = QStringLiteral("f2.png");
    jump->search();
    EXPECT_EQ(jump->results, std::vector<int>{2});
    EXPECT_EQ(jump->selectedResult, -1);
}

TEST_F(JumpTest, EndingPositionIsFoundRegardlessOfCase)
{
    runAt(4, 1);
    // Stored after the dialog was opened, so the value has to be read when the jump is made, not
    // on loading. The whole path is in capitals, folder included.
    store.setValue(kJump, QStringLiteral("LastFile"), file(3).toUpper());
    jump->jumpToEndingPosition();
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(model.page, 3);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(jump->history.isEmpty());
    EXPECT_FALSE(jump->historyChanged());
}

TEST_F(JumpTest, EndingPositionMessages)
{
    runAt(2, 1);
    // With no LastFile stored, the box is a plain message without an icon; a stored file that is
    // not in the list gets the exclamation icon below.
    jump->jumpToEndingPosition();
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("前回最後に表示したファイルの情報がありません。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::None);
    EXPECT_EQ(prompt.boxes()[0].buttons, platform::PromptButtons::Ok);

    prompt.clear();
    store.setValue(kJump, QStringLiteral("LastFile"), inDir(QStringLiteral("elsewhere.png")));
    jump->jumpToEndingPosition();
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("前回最後に表示したファイルが見つかりません。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Exclamation);
    // Neither failure moves the run or closes the dialog.
    EXPECT_EQ(model.page, 1);
    EXPECT_EQ(closed, 0);
}

} // namespace
