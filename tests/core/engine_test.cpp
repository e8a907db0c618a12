// The slideshow engine against fake windows and a test clock.
#include "core/engine.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "support/engine_rig.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <type_traits>

using namespace soramine;
using namespace soramine::core;

namespace {

// The engine is the one writer of the run model; the others get it read-only.
static_assert(std::is_same_v<decltype(std::declval<Engine &>().model()), const RunModel &>);

// Runs the engine on a list of small files whose names carry their list numbers, so a test can say
// which file is on display. The usual order is makeList(), any options, start(), then run() or
// direct engine calls, and last the checks on the model and the rig's fakes. EngineRig is a
// protected base, so its clock, viewer, options, model and engine are reachable from the tests,
// which gtest derives from this class.
class EngineTest : public ::testing::Test, protected soramine::fakes::EngineRig {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // 36000 seconds is ten in the morning, so tests that don't set the clock themselves stay
        // far from the wrap at 86400.
        clock.set(36000);
    }

    QString file(int i) const { return dir.path() + QStringLiteral("/f%1.png").arg(i); }
    QString movie(int i) const { return dir.path() + QStringLiteral("/m%1.mp4").arg(i); }

    // Binary bytes, so that any file of the list may be a movie.
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is passed because the first byte is NUL; taken as a C string the content
        // would be empty, and an empty file goes to no movie route.
        f.write(QByteArray("\0\x01", 2));
    }

    // A play list of n picture files f1 … fn.
    void makeList(int n)
    {
        for (int i = 1; i <= n; ++i) {
            touch(file(i));
            // Appends and does not clear, so a test that fills the list again has to empty it
            // first.
            model.playList.add(file(i));
        }
    }

    void start(int nextPage = 1)
    {
        // Set before startShow(), which begins the run at this position and leaves nextPage
        // pointing past it.
        model.nextPage = nextPage;
        engine->startShow();
    }

    // The file on display as its number in the list f1 … fn (0 when none).
    int shown() const
    {
        // Position 0 or one past the end of a shortened list has no path to read.
        if (model.page < 1 || model.page > model.playList.count())
            return 0;
        const QString p = model.playList.path(model.page);
        // "/tmp/x/f12.png" becomes "f12.png", then "12.png", then "12". The first letter is
        // dropped unread, so m1.mp4 also gives 1, and the movie tests look at displayKind as well.
        return p.section(QLatin1Char('/'), -1).mid(1).section(QLatin1Char('.'), 0, 0).toInt();
    }

    // Advances the clock in 50 ms ticks.
    void run(float seconds)
    {
        // The small allowance absorbs float rounding in t, so that run(0.25f) makes exactly 5
        // ticks and not a sixth.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
            clock.advance(0.05f);
            // After the run has ended the clock goes on to the full time but the engine is no
            // longer ticked, as with a viewer whose timer is off.
            if (viewer.tick)
                engine->tick();
        }
    }

    // Advances the clock as the viewer's tick does: asleep for as long as
    // the engine says nothing is due. Returns how many ticks woke up.
    int runAsleep(double seconds)
    {
        int ticks = 0;
        double t = 0;
        while (viewer.tick) {
            const int due = engine->msUntilTickDue();
            // A wake-up that falls past the end of the period is not taken; the 1e-9 keeps one
            // that falls exactly on the end from being lost to rounding.
            if (due == Engine::kNoTickDue || t + due / 1000.0 > seconds + 1e-9)
                break;
            EXPECT_GT(due, 0) << "the tick never spins";
            clock.advance(due / 1000.0);
            t += due / 1000.0;
            engine->tick();
            ++ticks;
        }
        // The rest of the period passes without a tick. For a paused run that is all of it: 60
        // seconds go by on the clock and the result is 0.
        clock.advance(seconds - t);
        return ticks;
    }

    QTemporaryDir dir;
};

TEST_F(EngineTest, StartShowsTheFirstFileAndSetsTheRunningStateAlone)
{
    makeList(3);
    // Bits left over from before; the start has to replace the whole state, so the check below
    // compares with Running and does not just test that bit.
    model.runState = Reverse | Nonestop;
    start();
    EXPECT_EQ(model.runState, Running);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(model.nextPage, 2);
    EXPECT_TRUE(viewer.visible);
    EXPECT_TRUE(viewer.tick);
    EXPECT_TRUE(model.clockRunning);
    EXPECT_EQ(viewer.caption, QStringLiteral("f1.png"));
    EXPECT_EQ(viewer.page, QStringLiteral("1/3"));
    EXPECT_EQ(viewer.fileName, file(1));
    EXPECT_EQ(movies.rate, 1.0);
    // Height over width, here of the viewer's 640x480.
    EXPECT_FLOAT_EQ(model.aspect, 480.0f / 640.0f);
    EXPECT_TRUE(bgm.calls.isEmpty()) << "no music without chkBGM_Enable and a file";
}

TEST_F(EngineTest, CaptionIsLeftAloneWithoutTheTitleBarOption)
{
    makeList(2);
    options.setChecked(opt::chkShowTitlebar, false);
    // A value the engine would never set itself, so any write to the caption shows up.
    viewer.caption = QStringLiteral("before");
    start();
    EXPECT_EQ(viewer.caption, QStringLiteral("before"));
}

TEST_F(EngineTest, MusicStartsWithTheRunOnlyWhenEnabledAndNamed)
{
    makeList(1);
    options.setChecked(opt::chkBGM_Enable, true);
    start();
    // The option is on but no music file is named yet; both are needed.
    EXPECT_FALSE(bgm.calls.contains(QStringLiteral("start")));
    engine->stopShow();
    options.setText(opt::txtBGM, QStringLiteral("/music.mp3"));
    start();
    EXPECT_TRUE(bgm.calls.contains(QStringLiteral("start")));
}

// After `seconds` on a run with this interval text, expectedFile is on display. The text is passed
// as typed, so blanks and fractions are tested too.
struct IntervalCase {
    const char *interval;
    float seconds;
    int expectedFile;
};

class IntervalTest : public EngineTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalTest, FileChangesWhenTheIntervalHasPassed)
{
    // More files than any case steps through (the highest expected is 11), so the end of the list
    // does not interfere.
    makeList(100);
    options.setText(opt::txtMinutes, QString::fromLatin1(GetParam().interval));
    start();
    run(GetParam().seconds);
    EXPECT_EQ(shown(), GetParam().expectedFile);
}

// The times lie just before or just after a step: at an interval of 10, 9.9 seconds still show
// file 1 and 10.05 show file 2. An interval of 0 for 0.5 seconds gives 10 ticks, so 1 + 10 = 11.
INSTANTIATE_TEST_SUITE_P(Intervals, IntervalTest,
                         ::testing::Values(IntervalCase{"10", 9.9f, 1}, IntervalCase{"10", 10.05f, 2},
                                           IntervalCase{"10", 20.1f, 3}, IntervalCase{"1.5", 1.45f, 1},
                                           IntervalCase{"1.5", 1.55f, 2},
                                           // An interval of 0 changes file on every tick.
                                           IntervalCase{"0", 0.05f, 2}, IntervalCase{"0", 0.5f, 11},
                                           IntervalCase{" 2 ", 2.05f, 2}));

TEST_F(EngineTest, NonestopChangesFileOnEveryTick)
{
    makeList(20);
    start();
    engine->toggleNonestop();
    // Five ticks of 50 ms, so 1 + 5 = 6. The same time after the second toggle changes nothing,
    // because the interval rules again.
    run(0.25f);
    EXPECT_EQ(shown(), 6);
    engine->toggleNonestop();
    run(0.25f);
    EXPECT_EQ(shown(), 6);
}

TEST_F(EngineTest, EndOfListStopsWithoutMessageUnlessLooping)
{
    makeList(3);
    options.setText(opt::txtMinutes, QStringLiteral("1"));
    start();
    // Steps fall due after 1, 2 and 3 seconds; the third finds no file after f3 and ends the run.
    run(3.1f);
    EXPECT_EQ(model.runState, 0);
    EXPECT_FALSE(viewer.visible);
    EXPECT_FALSE(viewer.tick);
    EXPECT_TRUE(prompt.boxes().isEmpty());
    EXPECT_EQ(model.page, 3) << "the last shown position is kept";
    EXPECT_EQ(model.playList.count(), 3);
}

TEST_F(EngineTest, LoopWrapsToTheFirstFileAndLetsEventsRun)
{
    makeList(3);
    options.setText(opt::txtMinutes, QStringLiteral("1"));
    options.setChecked(opt::chkLoop, true);
    start();
    run(3.1f);
    EXPECT_EQ(shown(), 1);
    // Events run once at the wrap; the two ordinary steps before it do not add to the count.
    EXPECT_EQ(events.calls, 1);
    EXPECT_TRUE(model.has(Running));
}

TEST_F(EngineTest, OneFileLoopShowsTheSameFileAgainAfterEveryInterval)
{
    makeList(1);
    options.setText(opt::txtMinutes, QStringLiteral("1"));
    options.setChecked(opt::chkLoop, true);
    start();
    // Taken after the start, so that just the three repeats at 1, 2 and 3 seconds are counted and
    // not the first showing.
    const int resetsBefore = viewer.resets;
    run(3.1f);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(viewer.resets - resetsBefore, 3);
}

struct ReverseCase {
    bool loop;
    bool expectRunning;
    // Not looked at when expectRunning is false, so the 0 there is a filler.
    int expectedFile;
};

class ReverseAtStartTest : public EngineTest, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(ReverseAtStartTest, SteppingBackPastTheFirstFile)
{
    makeList(4);
    options.setChecked(opt::chkLoop, GetParam().loop);
    start();
    engine->toggleReverse(); // right after file 1: the previous one comes next
    // The start left nextPage at 2; turning round from position 1 makes it 0, which is before the
    // list. Only the next move decides whether that ends the run or wraps to the last file.
    EXPECT_EQ(model.nextPage, 0);
    engine->moveNext();
    EXPECT_EQ(model.has(Running), GetParam().expectRunning);
    if (GetParam().expectRunning) {
        EXPECT_EQ(shown(), GetParam().expectedFile);
    }
}

INSTANTIATE_TEST_SUITE_P(Loop, ReverseAtStartTest,
                         ::testing::Values(ReverseCase{false, false, 0}, ReverseCase{true, true, 4}));

TEST_F(EngineTest, ReverseTogglesGoBackAndForthWithoutSkipping)
{
    makeList(5);
    start(3);
    EXPECT_EQ(shown(), 3);
    // nextPage was 4 when f3 appeared. The toggle must point it at 2, or the next move would show
    // f4 or repeat f3.
    engine->toggleReverse();
    engine->moveNext();
    EXPECT_EQ(shown(), 2);
    engine->moveNext();
    EXPECT_EQ(shown(), 1);
    engine->toggleReverse();
    engine->moveNext();
    EXPECT_EQ(shown(), 2);
    // Twice in a row: the forward order goes on.
    engine->toggleReverse();
    // nextPage goes from 3 to 1 and back to 3, so the pair of toggles leaves no trace.
    engine->toggleReverse();
    engine->moveNext();
    EXPECT_EQ(shown(), 3);
}

TEST_F(EngineTest, ReverseWhileStoppedIsKeptUntilTheNextStart)
{
    makeList(2);
    engine->toggleReverse();
    EXPECT_EQ(model.runState, Reverse);
    start();
    EXPECT_EQ(model.runState, Running);
}

TEST_F(EngineTest, MovePreviousAndFirstAndLast)
{
    makeList(5);
    start();
    engine->moveNext();
    engine->moveNext();
    EXPECT_EQ(shown(), 3);
    // After f3 nextPage is 4, and going back takes two off it: 4 - 2 = 2.
    engine->movePrevious();
    EXPECT_EQ(shown(), 2);
    engine->moveLast();
    EXPECT_EQ(shown(), 5);
    engine->moveFirst();
    EXPECT_EQ(shown(), 1);
    engine->toggleReverse();
    // In reverse, showing f5 leaves nextPage at 4, so the next move goes down the list.
    engine->moveLast();
    engine->moveNext();
    EXPECT_EQ(shown(), 4);
    // After f4 nextPage is 3, and the step back adds two in this direction: 3 + 2 = 5.
    engine->movePrevious(); // in reverse, "previous" goes forward in the list
    EXPECT_EQ(shown(), 5);
}

TEST_F(EngineTest, RandomPickDoesNotStepTheNextPosition)
{
    makeList(4);
    options.setSelected(opt::optSortRandom, true);
    // A pick is the whole part of value times count, plus 1. With four files 0.5 gives 3, 0.0
    // gives 1, 0.99 gives 4 and 0.25 gives 2.
    random = platform::SequenceRandom({0.5, 0.0, 0.99, 0.25});
    start();
    EXPECT_EQ(shown(), 3);
    engine->moveNext();
    EXPECT_EQ(shown(), 1);
    engine->moveFirst();
    EXPECT_EQ(shown(), 4) << "MoveFirst also picks at random";
    engine->moveLast();
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(model.nextPage, 4) << "only MoveLast moved it";
}

// What upcomingPages foretells is what the next steps show, in every order.
TEST_F(EngineTest, UpcomingPagesAreWhatTheNextStepsShow)
{
    struct Case {
        const char *name;
        bool loop, reverse, random;
        int startAt;
        // Up to six positions; shorter when the order ends, as in reverse without looping, where
        // f3 is on display and just 2 and 1 remain.
        std::vector<int> upcoming; // after the first file is shown
    };
    const Case cases[] = {
        {"forward, ends", false, false, false, 1, {2, 3, 4}},
        {"forward, loops", true, false, false, 3, {4, 1, 2, 3, 4, 1}},
        {"reverse, loops", true, true, false, 2, {4, 3, 2, 1, 4, 3}},
        {"reverse, ends", false, true, false, 4, {2, 1}},
        {"random", false, false, true, 1, {4, 1, 2, 1, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.playList.clear();
        makeList(4);
        options.setChecked(opt::chkLoop, c.loop);
        options.setSelected(opt::optSortRandom, c.random);
        // Restarted for every case. In the random one 0.3 picks position 2 for the start, and 0.8,
        // 0.1, 0.45, 0.2, 0.6 and 0.99 then pick 4, 1, 2, 1, 3 and 4.
        random = platform::SequenceRandom({0.3, 0.8, 0.1, 0.45, 0.2, 0.6, 0.99});
        model.runState = 0;
        start(c.startAt);
        // Has to come after the start, which sets the state to Running alone and would drop an
        // earlier Reverse.
        if (c.reverse) {
            engine->toggleReverse();
            engine->showNextFile(); // the reversed order takes over from here
        }
        const std::vector<int> upcoming = engine->upcomingPages(6);
        EXPECT_EQ(upcoming, c.upcoming);
        // In random order the picks that were looked at must be kept for the steps to come;
        // drawing fresh ones here would give another list.
        EXPECT_EQ(engine->upcomingPages(6), upcoming) << "looking again changes nothing";
        EXPECT_EQ(engine->upcomingPages(2), std::vector<int>(upcoming.begin(), upcoming.begin() + 2));
        std::vector<int> steps;
        // As many steps as were foretold and not six, because one more would end the runs that do
        // not loop.
        for (size_t i = 0; i < upcoming.size(); ++i) {
            engine->showNextFile();
            steps.push_back(model.page);
        }
        EXPECT_EQ(steps, upcoming);
        engine->stopShow();
    }
}

TEST_F(EngineTest, UpcomingPagesFollowARemovalAndAnEmptyList)
{
    makeList(4);
    start(1);
    engine->showNextFile();      // f2 on display, f3 next
    engine->removeCurrentFile(); // f2 goes: f3 (now position 2) is shown, f4 next
    EXPECT_EQ(shown(), 3);
    // The list is now f1, f3, f4 with position 2 on display. Position 3 is all that is left,
    // though four were asked for.
    EXPECT_EQ(engine->upcomingPages(4), std::vector<int>({3}));
    model.playList.clear();
    EXPECT_TRUE(engine->upcomingPages(4).empty());
}

TEST_F(EngineTest, RandomPickWithShuffleOptionWalksTheListInOrder)
{
    makeList(3);
    options.setSelected(opt::optSortRandom, true);
    options.setChecked(opt::chkSortRandom, true);
    // A random pick with 0.9 would be position 3, so f2 below shows that the list is walked in
    // order.
    random = platform::SequenceRandom({0.9});
    start();
    engine->moveNext();
    EXPECT_EQ(shown(), 2);
}

TEST_F(EngineTest, RandomMovePreviousBelowTheStartEndsOrWraps)
{
    makeList(4);
    options.setSelected(opt::optSortRandom, true);
    random = platform::SequenceRandom({0.5});
    start();
    engine->movePrevious(); // nextPage 1 - 2 = -1: before the start
    EXPECT_EQ(model.runState, 0);

    options.setChecked(opt::chkLoop, true);
    start();
    engine->movePrevious();
    EXPECT_TRUE(model.has(Running));
    // The wrap sets nextPage to the last position, but the file itself is still picked at random:
    // 0.5 of 4 gives position 3.
    EXPECT_EQ(model.nextPage, 4);
    EXPECT_EQ(shown(), 3);
}

TEST_F(EngineTest, RandomDropOfTheLastEntryLeavesNextPagePastTheEnd)
{
    makeList(3);
    pictures.broken.insert(file(3));
    options.setSelected(opt::optSortRandom, true);
    // 0.99 of 3 gives position 3, the broken file. Its removal leaves two entries, and since a
    // random pick does not move nextPage, that stays at 3.
    random = platform::SequenceRandom({0.99, 0.0});
    start(3);
    // f3 was picked, dropped; nextPage = 3 lies past the new end: the run ends.
    EXPECT_EQ(model.runState, 0);
    // The warning is for a list with nothing left in it; here f1 and f2 remain.
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(EngineTest, DroppedFileInForwardRunShowsTheFollowingFile)
{
    makeList(4);
    pictures.broken.insert(file(2));
    start();
    engine->moveNext();
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(model.playList.count(), 3);
    // f3 moved up into position 2 when f2 was dropped, so the page text counts it as the second of
    // three.
    EXPECT_EQ(viewer.page, QStringLiteral("2/3"));
    EXPECT_EQ(events.calls, 1);
}

TEST_F(EngineTest, DroppedFileInReverseRunShowsTheFileThatFollowedItInListOrder)
{
    makeList(5);
    pictures.broken.insert(file(3));
    start(4);
    engine->toggleReverse();
    engine->moveNext(); // position 3 fails: nextPage becomes 3, which now holds f4
    EXPECT_EQ(shown(), 4);
    // f4 is shown from position 3, so the reverse order goes on with 2 and does not meet the gap
    // again.
    EXPECT_EQ(model.nextPage, 2);
}

TEST_F(EngineTest, EveryFileFailingEndsWithOneWarningAndNoRecursion)
{
    const int n = 3000; // deep enough that a call per failed file would be noticed by ASan's stack checks
    makeList(n);
    for (int i = 1; i <= n; ++i)
        pictures.broken.insert(file(i));
    start();
    EXPECT_EQ(model.runState, 0);
    EXPECT_EQ(model.playList.count(), 0);
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("表示可能なファイルがありません。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Exclamation);
    EXPECT_EQ(prompt.boxes()[0].title, QStringLiteral("ソラミネ"));
    // Events run between a drop and the next try. The last drop empties the list and nothing is
    // tried after it, so 3000 files give 2999 calls.
    EXPECT_EQ(events.calls, n - 1);
    EXPECT_FALSE(viewer.visible);
}

// Files no route takes are counted; at the run's end the main window holds
// a note of how many, and how many a plug-in would show were plug-ins on
// (and their kinds). No box interrupts the run; the next run takes the
// note away.
TEST_F(EngineTest, DroppedFilesAreNotedAtTheRunsEnd)
{
    fakes::FakeRoute plugin;
    routes.plugin = &plugin;
    // Passes the changed routes on to the engine, which would otherwise go on without the plug-in
    // route.
    engine->setRoutes(routes);
    makeList(5);
    // Three files but two kinds: g.GIF and g2.gif must appear in the note as one "gif".
    const QString gif = dir.path() + QStringLiteral("/g.GIF"), heic = dir.path() + QStringLiteral("/h.heic"),
                  gif2 = dir.path() + QStringLiteral("/g2.gif");
    for (const QString &p : {gif, heic, gif2}) {
        touch(p);
        model.playList.add(p);
        pictures.broken.insert(p);
        // Marks the file as one the plug-in would show if it were on. f2 is broken without this
        // mark, hence 4 skipped files and 3 of them for the plug-in.
        plugin.would.insert(p);
    }
    plugin.shows = [](const QString &) { return false; }; // declines every file when on
    pictures.broken.insert(file(2));                      // nothing would show it
    const struct {
        const char *what;
        bool pluginsOn;
        QString note;
    } cases[] = {
        {"plug-ins off", false,
         QStringLiteral("表示できないファイルを 4 個飛ばしました。そのうち 3 個（gif、heic）は、「Susie」ページの"
                        "「Susie Plug-inを使って画像を表示する」をオンにすると表示できます。")},
        {"plug-ins on (they declined)", true, QStringLiteral("表示できないファイルを 4 個飛ばしました。")},
    };
    // Each run removes the files it drops from the model's own list, so the second case needs the
    // eight entries back.
    const core::PlayList full = model.playList;
    for (const auto &c : cases) {
        options.setChecked(opt::chkUseSusiePlugin, c.pluginsOn);
        model.playList = full;
        start();
        while (model.runState != 0)
            engine->moveNext();
        EXPECT_EQ(main.note, c.note) << c.what;
        EXPECT_TRUE(prompt.boxes().isEmpty()) << c.what;
        EXPECT_EQ(model.playList.count(), 4) << c.what;
    }

    model.playList = core::PlayList();
    pictures.broken.clear();
    makeList(2);
    start();
    // Looked at while the new run is still going: the note goes at the start, not at the end.
    EXPECT_EQ(main.note, QString()) << "a new run takes the note away";
    while (model.runState != 0)
        engine->moveNext();
    EXPECT_EQ(main.note, QString()) << "nothing dropped: no note";
}

TEST_F(EngineTest, StopWhileEventsRunEndsTheRetryLoop)
{
    makeList(5);
    pictures.broken.insert(file(2));
    pictures.broken.insert(file(3));
    start();
    // Set after the start, so it fires in the events that run between the drop of f2 and the try
    // of the next file.
    events.hook = [this] { engine->stopShow(); };
    engine->moveNext();
    EXPECT_EQ(model.runState, 0);
    EXPECT_FALSE(viewer.tick) << "a stopped run must not tick on";
    EXPECT_FALSE(viewer.visible);
    // The retry loop has to look at the run state again after the events. Going on regardless
    // would offer f3 and show a file in a stopped run.
    EXPECT_EQ(pictures.offered.count(file(3)), 0);
}

TEST_F(EngineTest, NonexistentPathsAndNonRegularFilesAreDropped)
{
    makeList(2);
    // The call above was needed for the files on disk; the list itself is built anew with two
    // entries that are no regular files in front.
    model.playList.clear();
    model.playList.add(QStringLiteral("http://example.invalid/a.jpg"));
    model.playList.add(dir.path()); // a folder
    model.playList.add(file(1));
    start();
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(model.playList.count(), 1);
    // The address and the folder were dropped without being offered to the picture route.
    EXPECT_EQ(pictures.offered, QStringList{file(1)});
}

TEST_F(EngineTest, PauseOfFiveSecondsIntoTenLeavesFiveSecondsOfDisplay)
{
    makeList(3);
    start();
    run(5);
    engine->pauseShow();
    EXPECT_TRUE(model.has(Paused));
    run(100);
    EXPECT_EQ(shown(), 1);
    engine->resumeShow();
    // 5 seconds before the pause and 4.9 after it make 9.9 of the 10; the further 0.2 passes the
    // deadline. The 100 seconds in between must not count.
    run(4.9f);
    EXPECT_EQ(shown(), 1);
    run(0.2f);
    EXPECT_EQ(shown(), 2);
}

TEST_F(EngineTest, PauseAcrossMidnightKeepsTheTimeSpent)
{
    makeList(3);
    // Ten seconds before midnight. The pause begins at 86395, and 100 seconds later the clock
    // reads 95, less than when the pause began.
    clock.set(86390);
    start();
    run(5);
    engine->pauseShow();
    run(100); // midnight passes while paused
    EXPECT_LT(clock.timeOfDay(), 100.0f);
    engine->resumeShow();
    run(4.9f);
    EXPECT_EQ(shown(), 1);
    run(0.2f);
    EXPECT_EQ(shown(), 2);
}

TEST_F(EngineTest, PauseAndResumeBothAfterMidnightKeepTheTimeSpent)
{
    makeList(3);
    clock.set(86398);
    start();
    // The clock is suspended (hiding) before a tick saw midnight.
    clock.set(3);
    // No tick has run since the start, so the time spent has to be worked out across the wrap at
    // this point: from 86398 to 86400 and on to 3 makes 5 seconds.
    engine->hideViewer(false);
    clock.set(50);
    engine->unhideViewer();
    run(4.9f);
    EXPECT_EQ(shown(), 1);
    run(0.2f);
    EXPECT_EQ(shown(), 2);
}

TEST_F(EngineTest, IntervalRunningThroughMidnight)
{
    makeList(3);
    clock.set(86395);
    start();
    // The clock reads about 4.9 at the end of this, far below the 86395 it started from; a plain
    // difference would be negative and the step would never come.
    run(9.9f);
    EXPECT_EQ(shown(), 1);
    run(0.2f);
    EXPECT_EQ(shown(), 2);
}

TEST_F(EngineTest, PauseAndHideGuards)
{
    makeList(3);
    engine->pauseShow();
    engine->hideViewer(false);
    engine->toggleNonestop();
    EXPECT_EQ(model.runState, 0) << "nothing acts while stopped";

    start();
    engine->hideViewer(true);
    EXPECT_TRUE(model.has(Hidden));
    EXPECT_FALSE(viewer.visible);
    // hideViewer(true) asks for the cursor to be watched; the later call with false hides the
    // viewer without it.
    EXPECT_TRUE(viewer.cursorWatch);
    EXPECT_FALSE(model.clockRunning);
    engine->pauseShow();
    EXPECT_FALSE(model.has(Paused)) << "refused while hidden";
    engine->moveNext();
    EXPECT_EQ(shown(), 1) << "moves are refused while hidden";
    engine->unhideViewer();
    EXPECT_TRUE(viewer.visible);
    EXPECT_FALSE(viewer.cursorWatch);
    EXPECT_TRUE(model.clockRunning);

    engine->pauseShow();
    // Hiding a paused run is allowed, while pausing a hidden one was refused above.
    engine->hideViewer(false);
    EXPECT_FALSE(viewer.cursorWatch);
    engine->unhideViewer();
    // The clock runs again only once neither Hidden nor Paused holds, so unhiding alone is not
    // enough here.
    EXPECT_FALSE(model.clockRunning) << "still paused";
    engine->resumeShow();
    EXPECT_TRUE(model.clockRunning);
}

TEST_F(EngineTest, AnIntervalThatIsNotANumberEndsTheRunWithTheErrorBox)
{
    makeList(3);
    start();
    // Changed after the start, because the tick reads the text anew; the single tick that follows
    // already meets the bad value.
    options.setText(opt::txtMinutes, QStringLiteral("abc"));
    run(0.05f);
    EXPECT_EQ(model.runState, 0);
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("Error13\n型が一致しません。"));
    EXPECT_EQ(prompt.boxes()[0].title, QStringLiteral("Error-ソラミネ"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Critical);
}

struct AspectCase {
    int width, height;
    const char *expectedText;
};

class AspectErrorTest : public EngineTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(AspectErrorTest, AZeroWidthEndsTheRunWithTheErrorBox)
{
    makeList(2);
    // The aspect is height over width. 10 over 0 is reported as a division by zero (11), 0 over 0
    // as an overflow (6), and either one ends the run at its first file.
    viewer.size = QSize(GetParam().width, GetParam().height);
    start();
    EXPECT_EQ(model.runState, 0);
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QString::fromUtf8(GetParam().expectedText));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AspectErrorTest,
                         ::testing::Values(AspectCase{0, 10, "Error11\n0 で除算しました。"},
                                           AspectCase{0, 0, "Error6\nオーバーフローしました。"}));

TEST_F(EngineTest, RemoveCurrentFileShowsTheFollowingOne)
{
    makeList(3);
    start();
    engine->moveNext();
    engine->removeCurrentFile();
    EXPECT_EQ(shown(), 3);
    // f3 has moved into the position f2 held, so the page number stays while the file changes.
    EXPECT_EQ(model.page, 2);
    EXPECT_EQ(model.playList.count(), 2);
    // Removing the last entry of the list leaves nothing after it: the run ends quietly.
    engine->removeCurrentFile();
    EXPECT_EQ(model.runState, 0);
    EXPECT_TRUE(prompt.boxes().isEmpty());
    engine->removeCurrentFile();
    EXPECT_EQ(model.playList.count(), 1) << "refused while stopped";
}

TEST_F(EngineTest, RemovingTheOnlyFileWarnsThatNothingIsLeft)
{
    makeList(1);
    start();
    engine->removeCurrentFile();
    EXPECT_EQ(model.runState, 0);
    // Removing the last entry of a longer list ends the run quietly; the warning comes when the
    // list itself is empty.
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("表示可能なファイルがありません。")});
}

TEST_F(EngineTest, StopShowRestoresTheMainWindowAndLeavesTheTray)
{
    makeList(3);
    start();
    engine->minimizeToTray();
    EXPECT_TRUE(model.inTray);
    // The picture follows the run: Pause while it runs, Play while it is paused, and Stop when
    // there is no run.
    EXPECT_EQ(model.trayPicture, TrayPicture::Pause);
    EXPECT_FALSE(main.visible);
    engine->pauseShow();
    EXPECT_EQ(model.trayPicture, TrayPicture::Play);
    engine->resumeShow();
    EXPECT_EQ(model.trayPicture, TrayPicture::Pause);
    engine->moveNext();
    EXPECT_EQ(model.trayTip, QStringLiteral("ソラミネ - f2.png"));

    // This is what makes stopShow() bring the window back and take the icon away. The next test
    // leaves it unset, and the icon stays.
    main.minimized = true;
    engine->stopShow();
    EXPECT_TRUE(main.visible);
    EXPECT_FALSE(model.inTray);
    EXPECT_EQ(main.jumpClosed, 1);
    EXPECT_FALSE(movies.barEnabled);
    EXPECT_TRUE(bgm.calls.contains(QStringLiteral("remember")));
}

TEST_F(EngineTest, TrayIconStaysWhenTheMainWindowWasNotMinimised)
{
    makeList(2);
    engine->minimizeToTray();
    EXPECT_EQ(model.trayPicture, TrayPicture::Stop);
    start();
    EXPECT_EQ(model.trayPicture, TrayPicture::Pause);
    engine->stopShow();
    EXPECT_TRUE(model.inTray);
    EXPECT_EQ(model.trayPicture, TrayPicture::Stop);
    EXPECT_EQ(model.trayTip, QStringLiteral("ソラミネ"));
}

TEST_F(EngineTest, NoTrayIconWithoutTheOptionOrATray)
{
    options.setChecked(opt::chkShowTaskTray, false);
    engine->minimizeToTray();
    EXPECT_FALSE(model.inTray);
    options.setChecked(opt::chkShowTaskTray, true);
    main.trayAvailable = false;
    engine->minimizeToTray();
    EXPECT_FALSE(model.inTray);
    EXPECT_TRUE(main.visible) << "without a tray the window must stay reachable";
}

// The tick sleeps until something is due: the steps come as they do with a
// tick every 50 ms (at their deadline, not up to a tick after it), with at
// most one wake-up a second between them, and none while the clock stands.
TEST_F(EngineTest, TheTickSleepsUntilTheNextStepIsDue)
{
    struct Case {
        const char *name;
        const char *interval;
        double startAt;
        std::function<void(Engine &)> after; // after the start
        double seconds;
        int shownAfter;
        // An upper bound, because the engine may wake less often. That it wakes often enough is
        // seen from shownAfter.
        int ticksAtMost;
    };
    const auto none = [](Engine &) {};
    // Two seconds a picture for 9.5 seconds gives steps at 2, 4, 6 and 8, so file 5. Non-stop
    // ticks every 50 ms, 20 times in a second, so file 21.
    const Case cases[] = {
        {"two seconds a picture", "2", 36000, none, 9.5, 5, 10},
        {"a step sooner than a second", "0.3", 36000, none, 1.0, 4, 3},
        {"a minute a picture", "60", 36000, none, 30, 1, 30},
        {"through midnight", "10", 86395, none, 9.9, 1, 10},
        {"past midnight", "10", 86395, none, 10.1, 2, 11},
        {"paused", "2", 36000, [](Engine &e) { e.pauseShow(); }, 60, 1, 0},
        {"hidden", "2", 36000, [](Engine &e) { e.hideViewer(true); }, 60, 1, 0},
        {"non-stop: a step on every tick", "2", 36000, [](Engine &e) { e.toggleNonestop(); }, 1.0, 21, 20},
    };
    for (const Case &c : cases) {
        // The case before may have left its run going, paused or hidden, so it is ended before the
        // list and the clock are replaced.
        engine->stopShow();
        model.playList = PlayList();
        makeList(100);
        options.setText(opt::txtMinutes, QString::fromLatin1(c.interval));
        clock.set(c.startAt);
        start();
        // Applied after the start, which would clear a pause or non-stop state set earlier.
        c.after(*engine);
        const int ticks = runAsleep(c.seconds);
        EXPECT_EQ(shown(), c.shownAfter) << c.name;
        EXPECT_LE(ticks, c.ticksAtMost) << c.name;
    }
}

TEST_F(EngineTest, WhatTheRunAsksForWakesTheSleepingTick)
{
    makeList(5);
    start();
    engine->pauseShow();
    EXPECT_EQ(engine->msUntilTickDue(), Engine::kNoTickDue);
    viewer.tickArms = 0;
    engine->deferMove(commands::CommandId::NextFile);
    EXPECT_EQ(viewer.tickArms, 1) << "the move asks for the tick";
    EXPECT_EQ(engine->msUntilTickDue(), Engine::kTickMs);
    // One tick carries out the deferred move. The run is still paused, so nothing is due after it
    // and the other seconds pass asleep.
    EXPECT_EQ(runAsleep(5), 1);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(engine->msUntilTickDue(), Engine::kNoTickDue) << "still paused";
    clock.advance(100);
    viewer.tickArms = 0;
    engine->resumeClock();
    EXPECT_GE(viewer.tickArms, 1) << "the clock going on asks for the tick";
    // The next step lies further off than the longest sleep allowed, so the wait is cut to that
    // limit.
    EXPECT_EQ(engine->msUntilTickDue(), Engine::kLongestTickMs);
    runAsleep(10.1);
    EXPECT_EQ(shown(), 3) << "the step came after the interval";
}

TEST_F(EngineTest, PendingMoveRunsOnTheNextTick)
{
    makeList(5);
    start();
    engine->deferMove(commands::CommandId::LastFile);
    run(0.05f);
    EXPECT_EQ(shown(), 5);
    EXPECT_FALSE(model.pendingMove.has_value());
    // Written to the model directly. A command that is no move is cleared by the tick without
    // being carried out, so it cannot stay and be met again on later ticks.
    model.pendingMove = commands::CommandId::Pause; // not a move
    run(0.05f);
    EXPECT_FALSE(model.pendingMove.has_value());
    EXPECT_EQ(shown(), 5);
}

// Movies: a route for them, and files named m1 … mn.
class EngineMovieTest : public EngineTest {
protected:
    // The list is f1, m1, f2 with two seconds each, so run(2.05f) after the start brings the movie
    // on display and the file after it is a picture.
    void makeMixed()
    {
        touch(file(1));
        touch(movie(1));
        touch(file(2));
        model.playList.add(file(1));
        model.playList.add(movie(1));
        model.playList.add(file(2));
        pictures.broken.insert(movie(1)); // the picture route declines the movie
        options.setText(opt::txtMinutes, QStringLiteral("2"));
    }
};

// A plug-in route: offered the file while the viewer still shows the last
// one, it lets that go only once it has the picture.
class DecodingRoute : public DisplayRoute {
public:
    explicit DecodingRoute(const fakes::FakeViewer &viewer) : m_viewer(viewer) {}
    // Declines, so a file can be shown by this route through acceptKeepingShown() alone.
    RouteResult accept(const QString &) override { return RouteResult::Declined; }
    RouteResult acceptKeepingShown(const QString &path, const std::function<void()> &resetViewer) override
    {
        // Copied before resetViewer() can add to the calls, so it holds just what the engine did
        // to the viewer ahead of the offer.
        viewerWhenOffered = m_viewer.calls;
        if (!takes.contains(path))
            return RouteResult::Declined;
        resetViewer();
        return RouteResult::Shown;
    }
    QSet<QString> takes;
    QStringList viewerWhenOffered; // what had been done to the viewer when the file was offered

private:
    // The test's viewer belongs to the fixture and outlives the route, which is local to the test.
    const fakes::FakeViewer &m_viewer;
};

// While a plug-in decodes the next file the picture on display stays, its
// scroll bars too; a movie goes (with its bars) before anything is offered,
// so it does not play on behind the wait. The picture goes once the next
// file is there, or before the next route is tried.
TEST_F(EngineMovieTest, APictureStaysWhileThePluginDecodesTheNextFileAMovieDoesNot)
{
    makeMixed();
    DecodingRoute plugin(viewer);
    plugin.takes.insert(file(2));
    routes.plugin = &plugin;
    engine->setRoutes(routes);
    options.setChecked(opt::chkUseSusiePlugin, true);
    start();
    ASSERT_EQ(shown(), 1);
    const QString movies = QStringLiteral("reset movies"), bars = QStringLiteral("hide bars"),
                  picture = QStringLiteral("reset picture");
    struct Step {
        const char *name;
        QStringList whenOffered, after;
        DisplayKind kind;
    };
    // Each list in whenOffered is the start of the one in after; what follows came later than the
    // offer. Coming from a picture, the bars and the picture go after the plug-in has declined;
    // coming from a movie, its bars and the movie go first.
    const Step steps[] = {
        {"from a picture to a movie the plug-in declines",
         {movies},
         {movies, bars, picture},
         DisplayKind::MediaPlayerMovie},
        {"from a movie to a picture the plug-in decodes",
         {bars, movies},
         {bars, movies, bars, picture},
         DisplayKind::Picture},
    };
    for (const Step &step : steps) {
        // Each step compares the whole list of calls, so those of the start and of the step before
        // have to go.
        viewer.calls.clear();
        engine->moveNext();
        EXPECT_EQ(plugin.viewerWhenOffered, step.whenOffered) << step.name;
        EXPECT_EQ(viewer.calls, step.after) << step.name;
        EXPECT_EQ(model.displayKind, step.kind) << step.name;
    }
    EXPECT_EQ(shown(), 2);
}

TEST_F(EngineMovieTest, PlayAllWaitsForTheEndOfTheMovie)
{
    makeMixed();
    start();
    run(2.05f);
    EXPECT_EQ(model.displayKind, DisplayKind::MediaPlayerMovie);
    EXPECT_TRUE(movies.barEnabled);
    EXPECT_TRUE(movies.calls.contains(QStringLiteral("play")));
    // Set once the movie is on display; the wait below needs a length and an end that has not come
    // yet.
    movies.state.movieLength = 10;
    // The two-second interval runs out here, but the step is held back and waitMovieEnd is set in
    // its place.
    run(2.05f);
    EXPECT_TRUE(model.waitMovieEnd);
    EXPECT_EQ(model.displayKind, DisplayKind::MediaPlayerMovie);
    // Pausing keeps the wait; after resuming, the end of the movie moves on.
    engine->pauseShow();
    EXPECT_TRUE(movies.calls.contains(QStringLiteral("pause")));
    run(1);
    engine->resumeShow();
    EXPECT_TRUE(model.waitMovieEnd);
    run(1);
    EXPECT_EQ(model.displayKind, DisplayKind::MediaPlayerMovie);
    movies.state.movieEnded = true;
    run(0.05f);
    EXPECT_EQ(model.displayKind, DisplayKind::Picture);
    EXPECT_FALSE(movies.barEnabled);
    EXPECT_FALSE(model.waitMovieEnd);
}

TEST_F(EngineMovieTest, NextImmediatelyWhenTheMovieEnds)
{
    makeMixed();
    options.setChecked(opt::chkMp_PlayAll, false);
    start();
    run(2.05f);
    ASSERT_EQ(model.displayKind, DisplayKind::MediaPlayerMovie);
    movies.state.movieEnded = true;
    // A single tick, far short of the interval: the end of the movie alone causes the step.
    run(0.05f);
    EXPECT_EQ(model.displayKind, DisplayKind::Picture);
}

TEST_F(EngineMovieTest, WithoutPlayAllTheIntervalEndsTheMovie)
{
    makeMixed();
    options.setChecked(opt::chkMp_PlayAll, false);
    start();
    run(2.05f);
    movies.state.movieLength = 100;
    // The interval passes long before the movie's 100 seconds do, and without play-all it wins.
    run(2.05f);
    EXPECT_EQ(model.displayKind, DisplayKind::Picture);
}

// A moving picture is shown for the interval; with "play to the end" it
// stays until its first pass is over (an endless one then steps on as a
// picture does), and fast mode changes it on the next tick all the same.
TEST_F(EngineTest, AMovingPictureStaysForItsFirstPassOnlyWithPlayAll)
{
    struct Case {
        const char *name;
        bool playAll, fast;
        int shownAfterInterval; // while its first pass goes on
    } cases[] = {
        {"play to the end", true, false, 1},
        {"the interval alone", false, false, 2},
        {"fast mode", true, true, 2},
    };
    for (const Case &c : cases) {
        makeList(3);
        options.setText(opt::txtMinutes, QStringLiteral("1"));
        options.setChecked(opt::chkMp_PlayAll, c.playAll);
        viewer.animationInFirstPass = true;
        start();
        // After the start, which clears the state. In fast mode a single tick is enough for the
        // change, even with play-all on and the first pass unfinished.
        if (c.fast)
            engine->toggleNonestop();
        run(c.fast ? 0.05f : 1.05f);
        EXPECT_EQ(shown(), c.shownAfterInterval) << c.name;
        viewer.animationInFirstPass = false; // the last frame's delay is over
        // With play-all the interval has already passed, so the first tick after the pass steps to
        // file 2. Fast mode has gone on to file 3 by then, which is why the check is for at least
        // 2.
        run(0.05f);
        EXPECT_GE(shown(), 2) << c.name;
        engine->stopShow();
        model.playList.clear();
    }
}

TEST_F(EngineMovieTest, SliderFollowsAMediaPlayerMovieWithAKnownLength)
{
    makeMixed();
    start();
    run(2.05f);
    movies.sliderUpdates = 0;
    movies.state.movieLength = 10;
    // Ten ticks of 50 ms, one slider update each. While the user drags the slider the same ten
    // ticks must not move it, so the count stays at 10.
    run(0.5f);
    EXPECT_EQ(movies.sliderUpdates, 10);
    movies.sliderDragged = true;
    run(0.5f);
    EXPECT_EQ(movies.sliderUpdates, 10);
}

// A movie on display keeps the tick at its pace only while something can
// move: the run's clock, or the movie itself when the user plays it while
// the run is paused. A paused or hidden movie lets the tick sleep.
TEST_F(EngineMovieTest, APausedMovieLetsTheTickSleep)
{
    makeMixed();
    start();
    run(2.05f);
    ASSERT_EQ(model.displayKind, DisplayKind::MediaPlayerMovie);
    movies.state.movieLength = 10;
    EXPECT_EQ(engine->msUntilTickDue(), Engine::kTickMs) << "playing";

    engine->pauseShow();
    EXPECT_FALSE(movies.playing);
    EXPECT_EQ(engine->msUntilTickDue(), Engine::kNoTickDue) << "paused";
    EXPECT_EQ(runAsleep(60), 0);

    // The movie bar's play button while the run stays paused.
    movies.playMovie();
    viewer.tickArms = 0;
    // The movie was started behind the engine's back, and a sleeping engine has no tick to notice
    // it. This call is what gets the tick armed again.
    engine->movieStateChanged();
    EXPECT_EQ(viewer.tickArms, 1) << "the movie playing asks for the tick";
    movies.sliderUpdates = 0;
    // The movie plays, so the tick keeps its 50 ms pace: 10 ticks in half a second, although the
    // run's clock still stands.
    EXPECT_EQ(runAsleep(0.5), 10);
    EXPECT_EQ(movies.sliderUpdates, 10) << "its slider follows it";
    movies.pauseMovie();
    engine->movieStateChanged();
    EXPECT_EQ(runAsleep(60), 0) << "paused again";
    EXPECT_EQ(model.displayKind, DisplayKind::MediaPlayerMovie) << "the paused run stayed on the movie";

    engine->resumeShow();
    EXPECT_TRUE(movies.playing);
    EXPECT_EQ(engine->msUntilTickDue(), Engine::kTickMs) << "resumed";
    // Hiding stops the run's clock and must let the tick sleep even with a movie on display.
    engine->hideViewer(true);
    EXPECT_EQ(engine->msUntilTickDue(), Engine::kNoTickDue) << "hidden";
}

} // namespace
