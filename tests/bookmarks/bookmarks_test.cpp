// Bookmark files: saving, overwriting, the exit question, reading
// hand-written, Shift_JIS and LF-only files, and failed writes.
#include "bookmarks/bookmarks.h"
#include "bookmarks/bookmark_format.h"
#include "run_fixture.h"
#include "settings/option_keys.h"
#include "support/hostile_files.h"
#include "support/write_faults.h"

#include <QStringEncoder>
#include <deque>
#include <functional>
#include <sys/resource.h>

using namespace soramine;
using namespace soramine::bookmarks;

namespace {

// Stands in for both file dialogs. The two port methods go through answer(), which records the
// request and hands out the queued answers in order, so a test queues its answers before it calls
// the code under test.
class FakeFileDialogs : public FileDialogPort {
public:
    QString getOpenFileName(const FileDialogRequest &r) override { return answer(r, false); }
    QString getSaveFileName(const FileDialogRequest &r) override { return answer(r, true); }
    QString answer(const FileDialogRequest &r, bool save)
    {
        // The request is recorded before the queue is looked at, so a cancelled dialog still
        // counts as shown.
        requests.push_back(r);
        saves.push_back(save);
        // With no answer queued the dialog returns a null string, which the tests use as Cancel.
        if (answers.empty())
            return QString();
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<QString> answers; // empty answer: cancelled
    std::vector<FileDialogRequest> requests;
    // Filled in step with requests, true for a save dialog. savedRun() clears requests but not
    // this, so after it the first entry here is still that of its own save.
    std::vector<bool> saves;
};

// Stands in for the profile list. A known name is selected; an unknown one falls back to the first
// name when onlyExist is false, and is refused with false, leaving the selection alone, when it is
// true. For example, "消えた" with onlyExist false selects "（標準）".
class FakeProfiles : public ProfilePort {
public:
    bool setSetting(const QString &name, bool onlyExist) override
    {
        // Logged before the lookup, as the name and the flag: selecting B with onlyExist false
        // gives "B,0". Tests compare the whole list, so a second call would show too.
        calls << name + (onlyExist ? QStringLiteral(",1") : QStringLiteral(",0"));
        if (names.contains(name))
            selected = name;
        else if (!onlyExist)
            selected = names.first();
        else
            return false;
        return true;
    }
    QString selectedProfileName() const override { return selected; }
    // The first name is the fallback in setSetting(), so it has to stay the default profile.
    QStringList names{QStringLiteral("（標準）"), QStringLiteral("風景"), QStringLiteral("B")};
    QString selected = QStringLiteral("（標準）");
    QStringList calls;
};

class BookmarksTest : public testing_support::RunFixture {
protected:
    // Null services only fill the place until SetUp() can pass the real ones. The fakes below are
    // declared after this member and so are not yet built when it is.
    Bookmarks bookmarks{BookmarkServices{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};

    void SetUp() override
    {
        RunFixture::SetUp();
        // Must come after RunFixture::SetUp(), since the engine pointer is read here and kept in
        // the services.
        bookmarks = Bookmarks(BookmarkServices{engine.get(), &main, &profiles, &dialogs, &store, &prompt});
    }

    // The expected bytes of a bookmark.
    static QByteArray expected(int page, const QString &profile, const QStringList &list)
    {
        // Puts the bytes together by hand instead of calling the program's writer, so a change of
        // the format shows up as a failure. The header is four lines (page, profile, a blank line,
        // the marker), and lines end in CR LF.
        QByteArray b =
            "Page=" + QByteArray::number(page) + "\r\nSettingName=" + profile.toUtf8() + "\r\n\r\n[Files]\r\n";
        for (const QString &p : list)
            b += p.toUtf8() + "\r\n";
        return b;
    }

    // A run of n files at `page`, saved to a bookmark at `path`.
    void savedRun(int n, int page, const QString &path)
    {
        // Goes through the real Save As, so the model ends up with an open bookmark whose
        // bookmarkPage is the given page, and the run is still on when this returns.
        makeList(n);
        startAt(page);
        dialogs.answers.push_back(path);
        bookmarks.saveBookmarkAs();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(model.bookmarkFile, path);
        // Boxes and requests of this setup are dropped, so that the caller can count from zero
        // what its own steps cause.
        prompt.clear();
        dialogs.requests.clear();
    }

    FakeFileDialogs dialogs;
    FakeProfiles profiles;
};

TEST_F(BookmarksTest, EmptyPlayListRefusesToSave)
{
    using Save = void (Bookmarks::*)();
    // Both save commands must refuse in the same way. Here saveBookmark() has no open bookmark to
    // fall back on either.
    for (Save save : {&Bookmarks::saveBookmarkAs, &Bookmarks::saveBookmark}) {
        prompt.clear();
        (bookmarks.*save)();
        ASSERT_EQ(prompt.boxes().size(), 1);
        EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("データがないため、しおりを作れません。"));
        EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(prompt.boxes()[0].title, QStringLiteral("ソラミネ"));
    }
    EXPECT_TRUE(dialogs.requests.empty()) << "no save dialog without data";
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(BookmarksTest, SaveAsWritesTheFourLinesAndOneLinePerEntry)
{
    // A folder and a name outside ASCII, with a space in the name, check that paths are written as
    // UTF-8 without quoting.
    touch(inDir(QStringLiteral("写真/夏 1.png")));
    makeList(2);
    model.playList.add(inDir(QStringLiteral("写真/夏 1.png")));
    // An address is an entry like the file paths and goes into the bookmark unchanged.
    model.playList.add(QStringLiteral("http://example.com/a.jpg"));
    startAt(2);
    profiles.selected = QStringLiteral("風景");
    // The remembered folder is where the dialog must start. After the save it is replaced by the
    // folder of the file just written, with a slash at its end.
    store.setValue(QStringLiteral("InitDir"), QStringLiteral("Shiori_Save"), QStringLiteral("/somewhere/"));
    main.caption = QStringLiteral("ソラミネ");

    const QString path = inDir(QStringLiteral("run"));
    dialogs.answers.push_back(path);
    bookmarks.saveBookmarkAs();

    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.saves[0]);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("しおりの保存"));
    EXPECT_EQ(dialogs.requests[0].initialFolder, QStringLiteral("/somewhere/"));
    EXPECT_EQ(dialogs.requests[0].fileName, QString());
    EXPECT_EQ(dialogs.requests[0].filter, QStringLiteral("しおりファイル (*.smb);;All Files (*)"));
    EXPECT_TRUE(dialogs.requests[0].confirmOverwrite);

    // The name is used as typed: no extension is added.
    EXPECT_EQ(readBytes(path), expected(2, QStringLiteral("風景"), paths()));
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(model.bookmarkFile, path);
    // The model remembers the page that went into the file; the tests of the exit question depend
    // on it.
    EXPECT_EQ(model.bookmarkPage, 2);
    EXPECT_EQ(main.caption, QStringLiteral("ソラミネ - run"));
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Shiori_Save")), dir.path() + QLatin1Char('/'));
}

TEST_F(BookmarksTest, CancellingTheSaveDialogChangesNothing)
{
    makeList(2);
    startAt(1);
    main.caption = QStringLiteral("ソラミネ");
    // No answer is queued, so the fake dialog reports a cancel.
    bookmarks.saveBookmarkAs();
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(model.bookmarkFile.isEmpty());
    EXPECT_EQ(main.caption, QStringLiteral("ソラミネ"));
    // Not even the folder is remembered, since the dialog gave no path to take one from.
    EXPECT_FALSE(store.hasSection(QStringLiteral("InitDir")));
}

TEST_F(BookmarksTest, SaveThenReadGivesTheSameListAndPosition)
{
    const QString path = inDir(QStringLiteral("a.smb"));
    profiles.selected = QStringLiteral("B");
    savedRun(5, 3, path);
    const QStringList before = paths();

    // What the bookmark should bring back is first changed or emptied, so that the checks below
    // cannot pass on values left over from the save.
    engine->stopShow();
    model.playList.clear();
    profiles.selected = QStringLiteral("（標準）");
    main.caption = QStringLiteral("ソラミネ");
    model.bookmarkFile.clear();
    options.setChecked(opt::chkMinWhenStart, false);

    ASSERT_TRUE(bookmarks.readBookmark(path));
    EXPECT_EQ(paths(), before);
    // The profile is asked for once, with onlyExist false, so a name that no longer exists falls
    // back to the default instead of failing.
    EXPECT_EQ(profiles.calls, QStringList{QStringLiteral("B,0")});
    EXPECT_EQ(profiles.selected, QStringLiteral("B"));
    EXPECT_TRUE(model.has(core::Running));
    EXPECT_EQ(model.page, 3);
    EXPECT_EQ(model.bookmarkFile, path);
    EXPECT_EQ(model.bookmarkPage, 3);
    EXPECT_EQ(main.caption, QStringLiteral("ソラミネ - a.smb"));
    EXPECT_FALSE(main.minimized);
}

TEST_F(BookmarksTest, ReadingMinimisesTheMainWindowWithChkMinWhenStart)
{
    const QString path = inDir(QStringLiteral("a.smb"));
    savedRun(2, 1, path);
    // true comes first, so the second turn also checks that the window does not stay minimised
    // from the first.
    for (const bool minimise : {true, false}) {
        // Ends the run of savedRun() in the first turn and the one started by the reading in the
        // second.
        engine->stopShow();
        options.setChecked(opt::chkMinWhenStart, minimise);
        ASSERT_TRUE(bookmarks.readBookmark(path));
        EXPECT_EQ(main.minimized, minimise);
    }
}

// A bookmark whose profile brings an option the run cannot use does not
// start a run, and leaves the main window in view for the correction.
TEST_F(BookmarksTest, ReadingStartsNoRunFromInvalidOptions)
{
    const QString path = inDir(QStringLiteral("a.smb"));
    savedRun(2, 1, path);
    engine->stopShow();
    // Minimising is switched on so that the window staying in view can only come from the refused
    // start.
    options.setChecked(opt::chkMinWhenStart, true);
    main.optionsValid = false;
    // The result tells whether the file was read as a bookmark, not whether a run started from it.
    EXPECT_TRUE(bookmarks.readBookmark(path));
    EXPECT_EQ(model.runState, 0);
    EXPECT_FALSE(main.minimized);
    // At least one check is asked for, so the code stays free to check the options more than once.
    EXPECT_GE(main.optionChecks, 1);
}

TEST_F(BookmarksTest, OverwriteWithoutAnOpenBookmarkAsksForAName)
{
    makeList(2);
    startAt(1);
    const QString path = inDir(QStringLiteral("new.smb"));
    dialogs.answers.push_back(path);
    // With model.bookmarkFile empty the overwrite command takes the Save As way, dialog included.
    bookmarks.saveBookmark();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.saves[0]);
    EXPECT_EQ(model.bookmarkFile, path);
    EXPECT_EQ(readBytes(path), expected(1, profiles.selected, paths()));
}

TEST_F(BookmarksTest, OverwriteWithAnOpenBookmarkWritesWithoutADialog)
{
    const QString path = inDir(QStringLiteral("a.smb"));
    savedRun(4, 1, path);
    // Two steps from page 1 lead to page 3, so the rewritten file must differ from the first one
    // in its page line.
    engine->moveNext();
    engine->moveNext();
    ASSERT_EQ(model.page, 3);
    bookmarks.saveBookmark();
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(readBytes(path), expected(3, profiles.selected, paths()));
    EXPECT_EQ(model.bookmarkPage, 3);
}

// The question before exit, before opening another bookmark and before a new list.
struct ConfirmCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    bool atExit;
    bool notConfirm; // chkNotConfirmSaveShiori
    bool overwrite;  // optOverWrite (else optNotSave)
    int move;        // files stepped after saving
    // Queued even where no question is expected. The silent cases give the answer opposite to the
    // outcome (No where the file is written, Yes where it is not), so the answer cannot be what
    // decides there.
    platform::PromptAnswer answer;
    bool asked;
    bool written;
};

class ConfirmTest : public BookmarksTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmTest, AsksOrActsOnTheExitOptions)
{
    const ConfirmCase c = GetParam();
    const QString path = inDir(QStringLiteral("a.smb"));
    savedRun(4, 1, path);
    // Kept so that the cases without a write can compare the file byte for byte.
    const QByteArray saved = readBytes(path);
    options.setChecked(opt::chkNotConfirmSaveShiori, c.notConfirm);
    options.setSelected(c.overwrite ? opt::optOverWrite : opt::optNotSave, true);
    // The run has 4 files and starts at 1, and no case moves more than 2, so the page stays within
    // the list.
    for (int i = 0; i < c.move; ++i)
        engine->moveNext();
    prompt.answer(c.answer);

    bookmarks.confirmSaveBookmark(c.atExit);

    if (c.asked) {
        ASSERT_EQ(prompt.boxes().size(), 1);
        const platform::PromptBox &b = prompt.boxes()[0];
        EXPECT_EQ(b.text, QStringLiteral("しおりを上書き保存しますか？"));
        EXPECT_EQ(b.icon, platform::PromptIcon::Question);
        EXPECT_EQ(b.buttons, platform::PromptButtons::YesNo);
        EXPECT_EQ(b.defaultAnswer, platform::PromptAnswer::No);
        EXPECT_EQ(b.title, QStringLiteral("ソラミネ"));
    } else {
        EXPECT_TRUE(prompt.boxes().isEmpty());
    }
    if (c.written) {
        // The page written is the one reached: saved at 1 and moved once gives Page=2, and
        // bookmarkPage follows it.
        EXPECT_EQ(readBytes(path), expected(1 + c.move, profiles.selected, paths()));
        EXPECT_EQ(model.bookmarkPage, model.page);
    } else {
        EXPECT_EQ(readBytes(path), saved);
        // Without a write bookmarkPage must stay at the page that is really in the file.
        EXPECT_EQ(model.bookmarkPage, 1);
    }
}

// The rules covered: an unmoved show asks nothing; chkNotConfirmSaveShiori lets the overwrite or
// discard option decide without a box, but only at exit; before a new list the question comes
// whatever these options say.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmTest,
    ::testing::Values(
        ConfirmCase{"UnmovedAsksNothing", true, false, true, 0, platform::PromptAnswer::Yes, false, false},
        ConfirmCase{"MovedAtExitYes", true, false, true, 1, platform::PromptAnswer::Yes, true, true},
        ConfirmCase{"MovedAtExitNo", true, false, true, 1, platform::PromptAnswer::No, true, false},
        ConfirmCase{"ExitOptionOverwritesSilently", true, true, true, 1, platform::PromptAnswer::No, false, true},
        ConfirmCase{"ExitOptionDiscardsSilently", true, true, false, 2, platform::PromptAnswer::Yes, false, false},
        ConfirmCase{"ExitOptionsDoNotApplyBeforeANewList", false, true, true, 1, platform::PromptAnswer::No, true,
                    false},
        ConfirmCase{"NotAtExitYes", false, true, false, 1, platform::PromptAnswer::Yes, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// While the question is open the show's ticks go on (the box runs its own
// event loop): the clock stands still, so the page saved is the one shown
// when the question came, and the time the question took does not count.
class TickingPrompt : public platform::ScriptedPrompt {
public:
    // Called while the box counts as open, before the scripted answer is returned. When it is not
    // set the class acts like a plain ScriptedPrompt.
    std::function<void()> whileOpen;
    platform::PromptAnswer show(const platform::PromptBox &box) override
    {
        if (whileOpen)
            whileOpen();
        return platform::ScriptedPrompt::show(box);
    }
};

TEST_F(BookmarksTest, TheShowStandsStillWhileTheQuestionIsOpen)
{
    // A page is shown for 5 s of the test clock. Page 2 has 3 s before the question; 1.5 s more
    // makes 4.5 and the page stays, another 1 s makes 5.5 and page 3 comes.
    options.setText(opt::txtMinutes, QStringLiteral("5"));
    for (const bool atExit : {true, false}) {
        const QString path = inDir(QStringLiteral("held.smb"));
        model.playList.clear();
        savedRun(4, 1, path);
        // These 2 s belong to page 1. If they were carried over to page 2, it would be at 6.5 s at
        // the first check below and would already have turned.
        clock.advance(2);
        engine->moveNext(); // page 2, shown at the time the question comes
        ASSERT_EQ(model.page, 2);
        TickingPrompt ticking;
        ticking.answer(platform::PromptAnswer::Yes);
        // Three ticks 60 s apart are far more than the interval, so a clock that still ran would
        // turn the page while the box is open.
        ticking.whileOpen = [this] {
            for (int i = 0; i < 3; ++i) {
                clock.advance(60);
                engine->tick();
            }
        };
        // A second object with the same services but the ticking prompt. It finds the bookmark
        // opened through the fixture's object because that state is in the shared model.
        Bookmarks asking(BookmarkServices{engine.get(), &main, &profiles, &dialogs, &store, &ticking});
        clock.advance(3);
        asking.confirmSaveBookmark(atExit);

        ASSERT_EQ(ticking.boxes().size(), 1) << atExit;
        EXPECT_EQ(model.page, 2) << atExit;
        EXPECT_EQ(readBytes(path), expected(2, profiles.selected, paths())) << atExit;
        // The clock runs again with the 3 s spent before the question.
        ASSERT_TRUE(model.clockRunning) << atExit;
        clock.advance(1.5);
        engine->tick();
        EXPECT_EQ(model.page, 2) << atExit;
        clock.advance(1);
        engine->tick();
        EXPECT_EQ(model.page, 3) << atExit;
        // The second round starts a run of its own and must not find this one still going.
        engine->stopShow();
    }
}

TEST_F(BookmarksTest, NoQuestionWithoutAnOpenBookmark)
{
    makeList(3);
    startAt(1);
    // The page moves after the start, so it is the missing bookmark, not an unmoved show, that
    // keeps the question away.
    engine->moveNext();
    bookmarks.confirmSaveBookmark(true);
    bookmarks.confirmSaveBookmark(false);
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

// Bookmark texts as people write them; "{n}" stands for the path of file n.
struct ReadCase {
    const char *name;
    const char *text;
    // The position expected both in bookmarkPage and as the page the run starts at.
    int page;
    const char *profile; // the name setSetting is called with
    const char *list;    // the play list read, entries separated by "|"
};

// Makes a failure message show the case name; without it GoogleTest would print the raw bytes of
// the struct.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class ReadTest : public BookmarksTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, FindsTheMarkersAnywhere)
{
    const ReadCase c = GetParam();
    for (int i = 1; i <= 3; ++i)
        touch(file(i));
    // Used for the bookmark text and for the expected list alike, so the table can name files
    // without knowing the temporary folder.
    const auto expand = [&](const char *t) {
        QString text = QString::fromUtf8(t);
        for (int i = 1; i <= 3; ++i)
            text.replace(QStringLiteral("{%1}").arg(i), file(i));
        return text;
    };
    const QString text = expand(c.text);
    const QString path = inDir(QStringLiteral("b.smb"));
    writeBytes(path, text.toUtf8());

    ASSERT_TRUE(bookmarks.readBookmark(path));
    EXPECT_EQ(paths(), expand(c.list).split(QLatin1Char('|')));
    EXPECT_EQ(model.bookmarkPage, c.page);
    // One call with onlyExist false is expected in each case, also where the bookmark names no
    // profile.
    EXPECT_EQ(profiles.calls, QStringList{QString::fromUtf8(c.profile) + QStringLiteral(",0")});
    EXPECT_TRUE(model.has(core::Running));
    EXPECT_EQ(model.page, c.page);
}

// Page and SettingName count only ahead of [Files]; behind it each line that is not blank is an
// entry. So in PageAfterFilesResumesAtOne the text "Page=2" becomes the third entry, and the run
// starts at 1. Such entries stay in the list though no file of that name was made.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTest,
    ::testing::Values(
        ReadCase{"AsWritten", "Page=2\r\nSettingName=B\r\n\r\n[Files]\r\n{1}\r\n{2}\r\n{3}\r\n", 2, "B", "{1}|{2}|{3}"},
        ReadCase{"PageAfterFilesResumesAtOne", "SettingName=B\r\n[Files]\r\n{1}\r\n{2}\r\nPage=2\r\n", 1, "B",
                 "{1}|{2}|Page=2"},
        ReadCase{"NoPageResumesAtOne", "SettingName=B\r\n[Files]\r\n{1}\r\n{2}\r\n", 1, "B", "{1}|{2}"},
        ReadCase{"NoSettingNameSelectsTheDefault", "Page=2\r\n[Files]\r\n{1}\r\n{2}\r\n", 2, "（標準）", "{1}|{2}"},
        ReadCase{"SettingNameAfterFilesIsIgnored", "[Files]\r\n{1}\r\nSettingName=B\r\n", 1, "（標準）",
                 "{1}|SettingName=B"},
        ReadCase{"UnknownProfileIsPassedOn", "Page=1\r\nSettingName=消えた\r\n\r\n[Files]\r\n{1}\r\n", 1, "消えた",
                 "{1}"},
        ReadCase{"MissingLastLineEnd", "Page=3\r\nSettingName=B\r\n\r\n[Files]\r\n{1}\r\n{2}\r\n{3}", 3, "B",
                 "{1}|{2}|{3}"},
        ReadCase{"BlankLinesAreSkipped", "Page=2\r\n[Files]\r\n\r\n{1}\r\n\r\n\r\n{3}\r\n\r\n", 2, "（標準）",
                 "{1}|{3}"},
        ReadCase{"LfOnly", "Page=2\nSettingName=B\n\n[Files]\n{1}\n{2}\n{3}\n", 2, "B", "{1}|{2}|{3}"},
        ReadCase{"LfOnlyWithoutLastLineEnd", "Page=3\nSettingName=B\n[Files]\n{1}\n{2}\n{3}", 3, "B", "{1}|{2}|{3}"},
        ReadCase{"HandWrittenOrderAndExtras",
                 "; my run\r\nSettingName=B\r\nPage= 2 \r\nnotes\r\n[Files]\r\n{2}\r\n{1}\r\n", 2, "B", "{2}|{1}"},
        ReadCase{"TextAfterTheMarkerOnItsLine", "Page=1\r\n[Files]   \r\n{1}\r\n", 1, "（標準）", "{1}"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BookmarksTest, ShiftJisBookmarkOpens)
{
    const QString folder = inDir(QStringLiteral("写真"));
    touch(folder + QStringLiteral("/夏.png"));
    // Half-width katakana take one byte each in Shift_JIS and kanji take two, so the two names
    // cover both lengths.
    touch(folder + QStringLiteral("/ｶﾀｶﾅ.png"));
    const QString text = QStringLiteral("Page=2\r\nSettingName=風景\r\n\r\n[Files]\r\n") + folder
        + QStringLiteral("/夏.png\r\n") + folder + QStringLiteral("/ｶﾀｶﾅ.png\r\n");
    QStringEncoder sjis("Shift_JIS");
    // Qt knows this encoding only when its build supports it, so a missing codec is told apart
    // from a reading error.
    ASSERT_TRUE(sjis.isValid());
    const QByteArray bytes = sjis.encode(text);
    // Makes sure each character could be encoded, otherwise the file would hold replacements and
    // the path checks would mislead.
    ASSERT_FALSE(sjis.hasError());
    ASSERT_NE(bytes, text.toUtf8()) << "the test needs bytes that are not UTF-8";
    const QString path = inDir(QStringLiteral("sjis.smb"));
    writeBytes(path, bytes);

    ASSERT_TRUE(bookmarks.readBookmark(path));
    // The profile name went through the decoding too; read wrongly, it would be unknown to
    // FakeProfiles and select the default.
    EXPECT_EQ(profiles.selected, QStringLiteral("風景"));
    EXPECT_EQ(paths(), (QStringList{folder + QStringLiteral("/夏.png"), folder + QStringLiteral("/ｶﾀｶﾅ.png")}));
    EXPECT_EQ(model.page, 2);
}

TEST_F(BookmarksTest, Utf8WithByteOrderMarkOpens)
{
    makeList(1);
    const QString path = inDir(QStringLiteral("bom.smb"));
    // The mark stands directly before the first line. The last escape ends at the P because P is
    // no hex digit; a text starting with A to F would need a split literal.
    writeBytes(path, "\xEF\xBB\xBFPage=1\r\n[Files]\r\n" + file(1).toUtf8() + "\r\n");
    // Emptied so that the entry found afterwards can only come from the file.
    model.playList.clear();
    ASSERT_TRUE(bookmarks.readBookmark(path));
    EXPECT_EQ(paths(), QStringList{file(1)});
}

TEST_F(BookmarksTest, FileWithoutFilesMarkerChangesNothingAndALaterSaveWorks)
{
    makeList(3);
    startAt(2);
    const QString path = inDir(QStringLiteral("notes.txt"));
    // The first two lines look like a bookmark's; it is the missing [Files] line that turns the
    // file down.
    writeBytes(path, "Page=1\r\nSettingName=B\r\n" + file(1).toUtf8() + "\r\n");
    main.caption = QStringLiteral("ソラミネ");
    const QStringList before = paths();

    EXPECT_FALSE(bookmarks.readBookmark(path));
    EXPECT_EQ(paths(), before);
    // The marker must be looked for before the profile is applied, otherwise a file that is turned
    // down would still change the settings.
    EXPECT_TRUE(profiles.calls.isEmpty());
    EXPECT_TRUE(model.bookmarkFile.isEmpty());
    EXPECT_EQ(main.caption, QStringLiteral("ソラミネ"));
    EXPECT_EQ(model.page, 2);
    EXPECT_TRUE(prompt.boxes().isEmpty());

    // The file was let go of: saving over it succeeds.
    dialogs.answers.push_back(path);
    bookmarks.saveBookmarkAs();
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(readBytes(path), expected(2, profiles.selected, before));
}

TEST_F(BookmarksTest, PageThatIsNoNumberFailsQuietlyBeforeAnythingChanges)
{
    makeList(2);
    // A word, a number too large for an int, and a 2 with the marker directly behind it on the
    // same line.
    for (const char *text : {"Page=zwei\r\n[Files]\r\n", "Page=99999999999\r\n[Files]\r\n", "Page=2[Files]"}) {
        const QString path = inDir(QStringLiteral("bad.smb"));
        writeBytes(path, QByteArray(text) + file(1).toUtf8() + "\r\n");
        EXPECT_FALSE(bookmarks.readBookmark(path)) << text;
        // The page is checked before the list is replaced, so the old entries are still there
        // after the failure.
        EXPECT_EQ(model.playList.count(), 2);
        EXPECT_TRUE(model.isStopped());
        EXPECT_TRUE(model.bookmarkFile.isEmpty());
    }
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(BookmarksTest, BinaryFileIsNoBookmarkEvenWithTheMarkerInIt)
{
    makeList(1);
    const QString path = inDir(QStringLiteral("picture.png"));
    // The length is given because the header holds zero bytes, at which a plain C string would
    // end. It adds up to 8 for the signature, 4 for the next bytes and 4 for IHDR. Valid bookmark
    // lines follow, so the binary head alone must decide.
    writeBytes(path,
               QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "Page=1\r\n[Files]\r\n" + file(1).toUtf8() + "\r\n");
    model.playList.clear();
    EXPECT_FALSE(bookmarks.readBookmark(path));
    EXPECT_TRUE(model.playList.isEmpty());
    EXPECT_TRUE(profiles.calls.isEmpty());
    EXPECT_TRUE(model.bookmarkFile.isEmpty());
}

TEST_F(BookmarksTest, FifoAndDeviceAreNoBookmarkAndDoNotBlock)
{
    const QString fifo = soramine::testing::makeFifo(inDir(QStringLiteral("fifo.smb")));
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never comes to an end,
    // so a plain open and read of the whole file would hang on either.
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        EXPECT_FALSE(soramine::testing::returnsPromptly("readBookmark", [&] { return bookmarks.readBookmark(path); }))
            << path.toStdString();
    }
    EXPECT_TRUE(profiles.calls.isEmpty());
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(BookmarksTest, TextWithoutTheMarkerInItsHeadIsNoBookmark)
{
    makeList(1);
    const QByteArray list = "[Files]\r\n" + file(1).toUtf8() + "\r\n";
    const QString late = inDir(QStringLiteral("large.txt"));
    // The filler is as long as the head that is searched, so the marker behind it lies just
    // outside.
    writeBytes(late, QByteArray(kBookmarkHeadBytes, 'x') + "\r\n" + list);
    model.playList.clear();
    EXPECT_FALSE(bookmarks.readBookmark(late)) << "not read beyond its head";
    EXPECT_TRUE(profiles.calls.isEmpty());

    // A long bookmark is read whole once its head shows it is one.
    QByteArray longList = "Page=2\r\nSettingName=B\r\n\r\n" + list;
    const QByteArray entry = file(1).toUtf8() + "\r\n";
    // Grows the file to at least four times the head, so a reader that stopped at the head would
    // lose entries.
    while (longList.size() < 4 * kBookmarkHeadBytes)
        longList += entry;
    const QString big = inDir(QStringLiteral("big.smb"));
    writeBytes(big, longList);
    ASSERT_TRUE(bookmarks.readBookmark(big));
    // Behind the marker there is nothing but copies of one entry, so the bytes from its first
    // place to the end, divided by its length, give the count. For example, 4000 bytes of 40-byte
    // entries make 200.
    EXPECT_EQ(model.playList.count(), (longList.size() - longList.indexOf(entry)) / entry.size());
}

TEST_F(BookmarksTest, NamesThatAreNotUtf8AreSavedAndReadBackExactly)
{
    const QString folder = dir.path() + QLatin1Char('/');
    // The last two names belong together: a lone byte E9 is saved as ED B3 A9, which is just what
    // the name before it consists of. Only if that name's own bytes are escaped as well do the two
    // stay apart in the file.
    const QByteArray names[] = {soramine::testing::kLatin1Name, soramine::testing::kShiftJisName, "\xed\xb3\xa9.png",
                                "\xe9.png"};
    QStringList created;
    for (const QByteArray &n : names) {
        created << soramine::testing::rawNamedFile(folder, n);
        model.playList.add(created.last());
    }
    startAt(2);
    const QString path = inDir(QStringLiteral("a.smb"));
    dialogs.answers.push_back(path);
    bookmarks.saveBookmarkAs();
    ASSERT_EQ(model.bookmarkFile, path);
    const QByteArray saved = readBytes(path);
    EXPECT_TRUE(saved.contains("/\xed\xb3\xa9.png\r\n")) << "the byte E9 in its escaped form";
    // ED becomes ED B3 AD, B3 becomes ED B2 B3 and A9 becomes ED B2 A9, so three bytes on disk
    // take nine in the bookmark.
    EXPECT_TRUE(saved.contains("/\xed\xb3\xad\xed\xb2\xb3\xed\xb2\xa9.png\r\n"))
        << "the bytes ED B3 A9 escaped one by one";

    engine->stopShow();
    model.playList.clear();
    ASSERT_TRUE(bookmarks.readBookmark(path));
    ASSERT_EQ(model.playList.count(), 4);
    for (int i = 1; i <= 4; ++i) {
        // Compared as the bytes used on disk, since two different names could look alike once
        // shown as text. Entries count from 1, the array from 0.
        const std::string_view native = model.playList.pathNative(i);
        EXPECT_EQ(QByteArray(native.data(), static_cast<qsizetype>(native.size())),
                  platform::encodeName(folder) + names[i - 1])
            << i;
    }
    EXPECT_EQ(model.page, 2);

    // A bookmark whose own name is not UTF-8 opens and shows a readable
    // caption, and is not overwritten under another name.
    const QString rawBookmark = soramine::testing::rawNamedFile(folder, "\xe9.smb", saved);
    engine->stopShow();
    ASSERT_TRUE(bookmarks.readBookmark(rawBookmark));
    EXPECT_EQ(main.caption, QStringLiteral("ソラミネ - \uFFFD.smb"));
    engine->moveNext();
    prompt.clear();
    // The name cannot be written as it is, so the save reports an error instead of creating a file
    // under the replacement character.
    EXPECT_EQ(bookmarks.writeBookmark(rawBookmark), 1);
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_TRUE(prompt.boxes()[0].text.startsWith(QStringLiteral("Error52\n")));
    // readBytes() gives this text for a file that does not exist.
    EXPECT_EQ(readBytes(inDir(QStringLiteral("\uFFFD.smb"))), QByteArray("<missing>"));
    created << rawBookmark;
    for (const QString &p : created)
        ::unlink(platform::encodeName(p).constData());
}

TEST_F(BookmarksTest, MissingFileIsNoBookmark)
{
    EXPECT_FALSE(bookmarks.readBookmark(inDir(QStringLiteral("nothing.smb"))));
    // A folder is turned down in the same quiet way as a missing file.
    EXPECT_FALSE(bookmarks.readBookmark(dir.path()));
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

using fakes::FileSizeLimit;

TEST_F(BookmarksTest, FailedWriteLeavesTheOldBookmarkWhole)
{
    const QString path = inDir(QStringLiteral("a.smb"));
    savedRun(3, 1, path);
    const QByteArray saved = readBytes(path);
    main.caption = QStringLiteral("caption before");
    // A longer list than the limit allows.
    for (int i = 0; i < 200; ++i)
        model.playList.add(inDir(QStringLiteral("more/picture%1.png").arg(i)));
    // Moves to page 2, so that bookmarkPage still being 1 below shows the failed save was not
    // recorded.
    engine->moveNext();

    int result = 0;
    {
        // The limit leaves room for the old content and 100 bytes more, while the 200 added paths
        // need thousands. The block ends the limit again before the checks.
        FileSizeLimit limit(static_cast<rlim_t>(saved.size() + 100));
        result = bookmarks.writeBookmark(path);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(readBytes(path), saved);
    // The pattern goes on after .smb and hidden files are included, so a temporary file beside the
    // bookmark would be found too.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.smb*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a.smb")})
        << "no half-written file left";
    ASSERT_EQ(prompt.boxes().size(), 1);
    const platform::PromptBox &b = prompt.boxes()[0];
    EXPECT_TRUE(b.text.startsWith(QStringLiteral("Error61\n"))) << b.text.toStdString();
    EXPECT_EQ(b.icon, platform::PromptIcon::Error);
    EXPECT_EQ(b.title, QStringLiteral("Error-ソラミネ"));
    EXPECT_EQ(model.bookmarkPage, 1);
    EXPECT_EQ(model.bookmarkFile, path);
    EXPECT_EQ(main.caption, QStringLiteral("caption before"));
}

// A folder the user may not write: the bookmark in it may be written, but a
// save is never a rewrite in place (a cut-off write would lose it). It is
// refused with an error, and the old bookmark stays whole. Run as a user who
// is not root (root may write every folder).
TEST_F(BookmarksTest, SaveIntoAFolderTheUserCannotWriteLeavesTheOldBookmarkWhole)
{
    const QString folder = inDir(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/a.smb");
    savedRun(3, 1, path);
    const QByteArray saved = readBytes(path);
    engine->moveNext();
    // The outer folder is opened up so that the other user can get in, and the bookmark itself is
    // made writable for everyone. That leaves the locked folder as the only obstacle, and a
    // rewrite in place would succeed.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    int result = 0;
    bool applies = false;
    {
        fakes::AsNobody nobody;
        // The save is tried only when the changed user is really bound by permissions; otherwise
        // it would succeed and prove nothing.
        applies = nobody.permissionsApply();
        if (applies)
            result = bookmarks.writeBookmark(path);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // Skipping waits until the folder is writable again, so the temporary folder can be cleaned up
    // in either case.
    if (!applies)
        GTEST_SKIP() << "cannot run as a user who is not root";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(readBytes(path), saved);
    // Lists hidden files and folders as well, so nothing may be left beside the old bookmark.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a.smb")});
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_TRUE(prompt.boxes()[0].text.startsWith(QStringLiteral("Error70\n"))) << prompt.boxes()[0].text.toStdString();
    EXPECT_EQ(model.bookmarkPage, 1);
}

TEST_F(BookmarksTest, SaveAsThatCannotWriteReportsAndKeepsTheOpenBookmark)
{
    const QString path = inDir(QStringLiteral("a.smb"));
    savedRun(2, 1, path);
    engine->moveNext();
    QDir().mkpath(inDir(QStringLiteral("folder.smb")));
    const struct {
        const char *target;
        const char *number;
    } cases[] = {{"gone/b.smb", "Error76\n"}, {"folder.smb", "Error75\n"}};
    // The first target lies in a folder that does not exist, the second is itself a folder. Each
    // has its own error number.
    for (const auto &c : cases) {
        prompt.clear();
        dialogs.answers.push_back(inDir(QString::fromUtf8(c.target)));
        bookmarks.saveBookmarkAs();
        ASSERT_EQ(prompt.boxes().size(), 1) << c.target;
        EXPECT_TRUE(prompt.boxes()[0].text.startsWith(QString::fromUtf8(c.number)))
            << prompt.boxes()[0].text.toStdString();
        EXPECT_EQ(model.bookmarkFile, path);
        EXPECT_EQ(model.bookmarkPage, 1);
        // Still the folder from savedRun(): the first target would have put gone/ here if a failed
        // save were remembered.
        EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Shiori_Save")),
                  dir.path() + QLatin1Char('/'));
    }
}

TEST_F(BookmarksTest, PathWithALineFeedIsNotWrittenAndTheOldBookmarkStays)
{
    const QString path = inDir(QStringLiteral("a.smb"));
    savedRun(3, 1, path);
    const QByteArray saved = readBytes(path);
    // A bookmark holds one path on each line, so this one would come back as two entries. The save
    // is refused as a whole rather than leaving the entry out.
    model.playList.add(inDir(QStringLiteral("two\nlines.png")));
    engine->moveNext();
    EXPECT_EQ(bookmarks.writeBookmark(path), 1);
    EXPECT_EQ(readBytes(path), saved);
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_TRUE(prompt.boxes()[0].text.startsWith(QStringLiteral("Error52\n")));
    // The message names the entry by its position: three files from savedRun(), then the one added
    // here.
    EXPECT_TRUE(prompt.boxes()[0].text.contains(QStringLiteral("4 番目")));
    EXPECT_EQ(model.bookmarkPage, 1);
}

TEST_F(BookmarksTest, OpenAsksBeforeStoppingARun)
{
    makeList(2);
    startAt(1);
    // Cancel must end the command before the dialog is shown, with the run still going.
    prompt.answer(platform::PromptAnswer::Cancel);
    bookmarks.openBookmark();
    ASSERT_EQ(prompt.boxes().size(), 1);
    const platform::PromptBox &b = prompt.boxes()[0];
    EXPECT_EQ(b.text, QStringLiteral("現在の自動表示を中止してもよろしいですか？"));
    EXPECT_EQ(b.icon, platform::PromptIcon::Question);
    EXPECT_EQ(b.buttons, platform::PromptButtons::OkCancel);
    EXPECT_TRUE(model.has(core::Running));
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(BookmarksTest, OpenCancelledLeavesTheRunStopped)
{
    makeList(2);
    startAt(1);
    store.setValue(QStringLiteral("InitDir"), QStringLiteral("Shiori_Open"), QStringLiteral("/there/"));
    prompt.answer(platform::PromptAnswer::Ok);
    // Ok stops the run, then the file dialog finds no queued answer and counts as cancelled. The
    // run is not started again, and the remembered folder stays as it was.
    bookmarks.openBookmark();
    EXPECT_TRUE(model.isStopped());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(dialogs.saves[0]);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("しおりを開く"));
    EXPECT_EQ(dialogs.requests[0].initialFolder, QStringLiteral("/there/"));
    EXPECT_EQ(dialogs.requests[0].filter, kBookmarkFilter);
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Shiori_Open")), QStringLiteral("/there/"));
}

TEST_F(BookmarksTest, OpenAsksAboutTheMovedBookmarkDespiteTheExitOptionsAndReads)
{
    const QString first = inDir(QStringLiteral("a.smb"));
    savedRun(3, 1, first);
    engine->moveNext();
    // At exit these two options would drop the moved position without asking; opening another
    // bookmark must ask all the same.
    options.setChecked(opt::chkNotConfirmSaveShiori, true);
    options.setSelected(opt::optNotSave, true);

    // A second bookmark elsewhere.
    QDir().mkpath(inDir(QStringLiteral("other")));
    const QString second = inDir(QStringLiteral("other/b.smb"));
    writeBytes(second,
               "Page=3\r\n[Files]\r\n" + file(1).toUtf8() + "\r\n" + file(2).toUtf8() + "\r\n" + file(3).toUtf8()
                   + "\r\n");
    // Answers are used in the order the questions come: first the run, then the bookmark. Swapped,
    // they would not fit the buttons of their boxes.
    prompt.answer(platform::PromptAnswer::Ok);  // stop the run
    prompt.answer(platform::PromptAnswer::Yes); // save the moved bookmark
    dialogs.answers.push_back(second);
    bookmarks.openBookmark();

    EXPECT_EQ(prompt.texts(),
              (QStringList{QStringLiteral("現在の自動表示を中止してもよろしいですか？"),
                           QStringLiteral("しおりを上書き保存しますか？")}));
    // The page reached by the step is saved although the run was stopped before the question, so
    // stopping must not lose the position.
    EXPECT_TRUE(readBytes(first).startsWith("Page=2\r\n"));
    EXPECT_EQ(model.bookmarkFile, second);
    EXPECT_EQ(model.page, 3);
    EXPECT_TRUE(model.has(core::Running));
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Shiori_Open")),
              inDir(QStringLiteral("other/")));
}

TEST_F(BookmarksTest, OpenRemembersTheFolderEvenWhenTheFileIsNoBookmark)
{
    // No such file exists, so the reading fails after the dialog has already given a path; the
    // folder is remembered regardless.
    dialogs.answers.push_back(inDir(QStringLiteral("missing.smb")));
    bookmarks.openBookmark();
    EXPECT_TRUE(prompt.boxes().isEmpty()) << "stopped runs are not asked about";
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Shiori_Open")), dir.path() + QLatin1Char('/'));
    EXPECT_TRUE(model.isStopped());
}

TEST(BookmarkFormat, NumbersAreRoundedHalvesToEven)
{
    // A half goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; rounding halves up
    // would give 3 for the first.
    EXPECT_EQ(parseNumber(QStringLiteral("2.5")), 2);
    EXPECT_EQ(parseNumber(QStringLiteral("3.5")), 4);
    EXPECT_EQ(parseNumber(QStringLiteral(" -7 ")), -7);
    // The largest int is still accepted; one more is among the refused texts below.
    EXPECT_EQ(parseNumber(QStringLiteral("2147483647")), 2147483647);
    // Refused are an empty text, a sign without digits, exponent and hex forms, a space between
    // digits, a value past the int range and a full-width digit.
    for (const char *bad : {"", "+", "1e3", "0x10", "1 2", "2147483648", "１"})
        EXPECT_FALSE(parseNumber(QString::fromUtf8(bad))) << bad;
}

} // namespace
