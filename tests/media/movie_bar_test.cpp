// The movie bar and the BGM band on the real main window.
#include "core/commands/command_bus.h"
#include "clips.h"

#include "core/engine.h"
#include "media/bgm_player.h"
#include "media/media_player.h"
#include "media/movie_playback.h"
#include "media/real_player.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "support/fake_ports.h"
#include "ui/mainwindow/bgm_band.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/movie_bar.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

using namespace soramine;
using soramine::testing::Clips;
using soramine::testing::ensureApp;
using soramine::testing::waitUntil;

namespace {

// Puts a real engine, main window, playback and movie bar together over a test clock, random
// source, event pump, prompt and viewer. Members are destroyed in reverse order, so playback,
// window and engine go before the players, the models and the fakes they were given.
class MovieBarTest : public ::testing::Test {
protected:
    // The order follows what the objects need: the window takes the engine, the engine is then
    // told of the window, and the bar comes last because it takes both window and playback. Making
    // the bar is enough to connect it: playback then moves its slider without a further call.
    MovieBarTest()
    {
        ensureApp();
        engine =
            std::make_unique<core::Engine>(model, core::EngineServices{&options, &prompt, &clock, &random, &events});
        engine->setViewer(&viewer);
        window = std::make_unique<ui::MainWindow>(*engine, prompt, bus);
        engine->setMainWindow(window.get());
        playback = std::make_unique<media::MoviePlayback>(movie, model, options, mp, ra, clock, events);
        bar = new ui::MovieBar(*window, *playback);
    }
    ~MovieBarTest() override
    {
        // The playback and the engine outlive window.reset(), as members are destroyed after this
        // body. Both let go of their pointers first, so neither is left pointing at the bar or at
        // a deleted window.
        playback->setControls(nullptr);
        engine->setMainWindow(nullptr);
        window.reset();
    }
    bool enabled(const char *name) const { return window->action(QString::fromLatin1(name))->isEnabled(); }

    // Members are initialised in the order of declaration and before the constructor's body, so
    // the call there would come too late for mp and ra: a QWidget needs the QApplication to exist.
    // Moving this line below the players breaks the fixture.
    bool appReady = (ensureApp(), true); // before the widgets below
    platform::TestClock clock;
    platform::SequenceRandom random;
    platform::TestEventPump events;
    platform::ScriptedPrompt prompt;
    core::RunModel model;
    core::commands::CommandBus bus;
    core::MovieState movie;
    settings::OptionsModel options;
    fakes::FakeViewer viewer;
    media::MediaPlayer mp;
    media::RealPlayer ra;
    std::unique_ptr<core::Engine> engine;
    std::unique_ptr<ui::MainWindow> window;
    std::unique_ptr<media::MoviePlayback> playback;
    ui::MovieBar *bar = nullptr;
};

TEST_F(MovieBarTest, ButtonsInOrderWithTheirTips)
{
    QStringList tips;
    // Separators become "|" in the list, so one comparison checks the order of the buttons and the
    // places of the gaps.
    for (QAction *a : window->movieBar()->actions())
        tips << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
    // The slider is the last item and fills the end of the bar.
    ASSERT_FALSE(tips.isEmpty());
    // removeLast() must not be called on an empty list, hence the ASSERT before it.
    tips.removeLast();
    EXPECT_EQ(tips,
              (QStringList{QStringLiteral("動画を再生"), QStringLiteral("動画を一時停止"),
                           QStringLiteral("動画を巻き戻し"), QStringLiteral("動画を早送り"), QStringLiteral("|"),
                           QStringLiteral("動画のメニュー表示"), QStringLiteral("|")}));
    // Play can stay pressed to show a state, while reverse is a plain push button.
    EXPECT_TRUE(bar->button(QStringLiteral("play"))->isCheckable());
    EXPECT_FALSE(bar->button(QStringLiteral("reverse"))->isCheckable());
    EXPECT_EQ(bar->slider()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

// Before any movie the bar, its slider and the movie menus are off and the
// exit items on; the first movie then enables them (the engine enables the
// bar only when it finds it disabled).
TEST_F(MovieBarTest, StartsDisabledSoTheFirstMovieEnablesIt)
{
    window->load();
    EXPECT_FALSE(bar->isMovieBarEnabled());
    for (const char *key : {"play", "pause", "reverse", "forward", "menu"})
        EXPECT_FALSE(bar->button(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_FALSE(bar->slider()->isEnabled());
    for (const char *n : {"mnuMovie_Play", "mnuMovie_Pause", "mnuMovie_FastForward", "mnuMovie_FastReverse"})
        EXPECT_FALSE(enabled(n)) << n;
    for (const char *n : {"mnuFile_Exit", "mnuPopup_Quit", "mnuTasktray_Quit"})
        EXPECT_TRUE(enabled(n)) << n;

    // The first movie of a run, through the engine.
    engine->setMovies(playback.get());
    // The length is set by hand to the clip's 2 s; a length of 0 would leave the slider off.
    movie.movieLength = 2;
    model.playList.add(Clips::get().path(QStringLiteral("h264.mp4")));
    fakes::FakeRoute route;
    // Only the fourth route is given, and the movie is shown with the other three null.
    engine->setRoutes(core::DisplayRoutes{nullptr, nullptr, nullptr, &route});
    options.setChecked(opt::chkMp_PlayMovie, true);
    model.nextPage = 1;
    engine->startShow();
    // The checks below mean something only if the page is shown as a media player movie, so the
    // test stops here otherwise.
    ASSERT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    EXPECT_TRUE(bar->isMovieBarEnabled());
    EXPECT_TRUE(window->movieBar()->isEnabled());
    EXPECT_TRUE(bar->button(QStringLiteral("forward"))->isEnabled());
    EXPECT_TRUE(enabled("mnuMovie_FastForward"));
    EXPECT_FALSE(enabled("mnuFile_Exit"));
    engine->stopShow();
    EXPECT_FALSE(bar->isMovieBarEnabled());
    EXPECT_TRUE(enabled("mnuFile_Exit"));
    // In the teardown the playback is destroyed before the engine, so the engine's pointer to it
    // is taken back here.
    engine->setMovies(nullptr);
}

// Hiding the movie band during a movie and showing it again gives back a
// working bar whose slider fills the end of the bar.
TEST_F(MovieBarTest, HidingAndShowingTheBandKeepsItWorking)
{
    window->load();
    window->resize(640, 400);
    window->show();
    // The bar gets its real width once the window is on screen; the widths compared below would
    // mean nothing before.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The length has to be set before moviebarEnable(), which turns the slider on only for a movie
    // of known length.
    movie.movieLength = 120;
    bar->moviebarEnable(true);
    bar->setSliderMaximum(120);
    soramine::testing::runEvents(50);
    const int width = bar->slider()->width();
    // A slider that fills the bar takes more than half the window, so over 320 pixels when the
    // window is 640 wide. This width is the measure for both rounds.
    ASSERT_GT(width, window->width() / 2);
    QAction *moviebar = window->action(QStringLiteral("mnuView_Moviebar"));
    // The same menu item hides and shows the band, and the layout level goes from 2 to 1 and back.
    // The second round shows that nothing is lost by repeating it.
    for (int round = 0; round < 2; ++round) {
        moviebar->trigger();
        ASSERT_EQ(window->layoutLevel(), 1);
        soramine::testing::runEvents(50);
        moviebar->trigger();
        ASSERT_EQ(window->layoutLevel(), 2);
        soramine::testing::runEvents(50);
        EXPECT_TRUE(window->movieBar()->isEnabled()) << round;
        EXPECT_TRUE(bar->slider()->isEnabled()) << round;
        EXPECT_TRUE(bar->button(QStringLiteral("play"))->isEnabled()) << round;
        EXPECT_EQ(bar->slider()->width(), width) << round;
    }
    // Shown while no movie is on display: on, but its controls stay off.
    bar->moviebarEnable(false);
    // Two triggers, hide and show, leave the band visible again; showing it must not turn the
    // controls on.
    moviebar->trigger();
    moviebar->trigger();
    EXPECT_FALSE(bar->isMovieBarEnabled());
    EXPECT_FALSE(bar->button(QStringLiteral("play"))->isEnabled());
    EXPECT_FALSE(bar->slider()->isEnabled());
}

TEST_F(MovieBarTest, EnablingTurnsTheExitItemsTheOtherWay)
{
    // Without a length the buttons work, but the slider has no range to offer and stays off.
    movie.movieLength = 0;
    bar->moviebarEnable(true);
    EXPECT_TRUE(bar->isMovieBarEnabled());
    EXPECT_TRUE(bar->button(QStringLiteral("forward"))->isEnabled());
    EXPECT_FALSE(bar->slider()->isEnabled()); // no known length
    for (const char *n : {"mnuFile_Exit", "mnuPopup_Quit", "mnuTasktray_Quit"})
        EXPECT_FALSE(enabled(n)) << n;
    EXPECT_TRUE(window->findChild<QMenu *>(QStringLiteral("mnuMovie"))->menuAction()->isEnabled());

    movie.movieLength = 120;
    // Enabling a bar that is already enabled looks at the length again: with 120 in place of 0 the
    // slider comes on.
    bar->moviebarEnable(true);
    EXPECT_TRUE(bar->slider()->isEnabled());

    bar->moviebarEnable(false);
    EXPECT_FALSE(bar->isMovieBarEnabled());
    EXPECT_FALSE(bar->slider()->isEnabled());
    for (const char *n : {"mnuFile_Exit", "mnuPopup_Quit", "mnuTasktray_Quit"})
        EXPECT_TRUE(enabled(n)) << n;
    EXPECT_FALSE(window->findChild<QMenu *>(QStringLiteral("mnuMovie"))->menuAction()->isEnabled());
}

TEST_F(MovieBarTest, StatesOfTheMenuAndButtons)
{
    bar->moviebarEnable(true);
    struct Row {
        void (ui::MovieBar::*op)();
        bool playItem, pauseItem, playPressed, pausePressed;
    };
    // The play item stays as it was in the playing and paused states.
    const Row rows[] = {
        {&ui::MovieBar::moviebarPlaying, true, true, true, false},
        {&ui::MovieBar::moviebarPaused, true, false, false, true},
        {&ui::MovieBar::moviebarStopped, false, false, false, false},
        {&ui::MovieBar::moviebarPlaying, false, true, true, false},
    };
    for (const Row &r : rows) {
        (bar->*r.op)();
        EXPECT_EQ(enabled("mnuMovie_Play"), r.playItem);
        EXPECT_EQ(enabled("mnuMovie_Pause"), r.pauseItem);
        EXPECT_EQ(bar->button(QStringLiteral("play"))->isChecked(), r.playPressed);
        EXPECT_EQ(bar->button(QStringLiteral("pause"))->isChecked(), r.pausePressed);
    }
}

TEST_F(MovieBarTest, PressingPlayDoesNotToggleTheButtonItself)
{
    bar->moviebarEnable(true);
    bar->moviebarPaused();
    // Triggering a checkable action flips its checked state, so the bar has to put it back. The
    // paused state is set first to show that both buttons return to what the movie does.
    bar->button(QStringLiteral("play"))->trigger(); // no movie on display: nothing plays
    EXPECT_FALSE(bar->button(QStringLiteral("play"))->isChecked());
    EXPECT_TRUE(bar->button(QStringLiteral("pause"))->isChecked());
}

TEST_F(MovieBarTest, SliderToolTipAndProgramWritesDoNotSeek)
{
    bar->setSliderMaximum(120);
    bool markedWhileWritten = false;
    const QMetaObject::Connection watch =
        QObject::connect(bar->slider(), &QSlider::valueChanged, [&] { markedWhileWritten = bar->isSettingSlider(); });
    playback->setMovieSlider(35);
    // The closure refers to a local variable, so it is disconnected before that variable goes out
    // of scope; the bar lives longer.
    QObject::disconnect(watch);
    EXPECT_EQ(bar->slider()->value(), 35);
    EXPECT_EQ(bar->slider()->toolTip(), QStringLiteral("35/120秒"));
    EXPECT_TRUE(markedWhileWritten); // the slider's writes are marked as the program's own
    EXPECT_FALSE(bar->isSettingSlider());
}

// The bar keeps the hold of its slider; the playback and the engine ask it.
TEST_F(MovieBarTest, TheBarKeepsTheHoldOfItsSlider)
{
    EXPECT_FALSE(playback->isSliderDragged());
    // The signals are emitted directly, without a mouse. The hold is noted as Other, as there is
    // no playing movie to pause, and the playback reports the bar's hold as its own answer.
    Q_EMIT bar->slider()->sliderPressed(); // nothing plays: a hold that pauses nothing
    EXPECT_EQ(bar->sliderDrag(), media::SliderDrag::Other);
    EXPECT_TRUE(playback->isSliderDragged());
    Q_EMIT bar->slider()->sliderReleased();
    EXPECT_EQ(bar->sliderDrag(), media::SliderDrag::None);
    EXPECT_FALSE(playback->isSliderDragged());
}

TEST_F(MovieBarTest, MovieStateFollowsThePlayer)
{
    mp.setAutoStart(false);
    mp.setFileName(Clips::get().path(QStringLiteral("h264.mp4")));
    // The display kind tells the playback which player is on display; the commands below act on mp
    // because of it.
    model.displayKind = core::DisplayKind::MediaPlayerMovie;
    bar->moviebarEnable(true);
    // The command goes through the window's commands and not through the button, so the pressed
    // button shows that the bar follows the player's state.
    window->commands().run(core::commands::CommandId::MoviePlay);
    EXPECT_TRUE(bar->button(QStringLiteral("play"))->isChecked());
    window->commands().run(core::commands::CommandId::MoviePause);
    EXPECT_TRUE(bar->button(QStringLiteral("pause"))->isChecked());
    EXPECT_FALSE(enabled("mnuMovie_Pause"));
    window->commands().run(core::commands::CommandId::MovieFastForward);
    EXPECT_EQ(mp.rate(), 2.0);
}

TEST_F(MovieBarTest, ANewShorterLengthDoesNotMoveTheMovie)
{
    bar->setSliderMaximum(120);
    // Leaves the slider at 35 of 120, so that the range of the next movie is too short for its
    // value.
    playback->setMovieSlider(35);
    // Set before the open, so that the open's events already belong to the movie on display.
    model.displayKind = core::DisplayKind::MediaPlayerMovie;
    mp.setAutoStart(false);
    // The open sets the range to 2 seconds (pulling the value down) and then
    // the value to 0; neither is a seek.
    mp.setFileName(Clips::get().path(QStringLiteral("h264.mp4")));
    EXPECT_EQ(bar->slider()->maximum(), 2);
    EXPECT_EQ(bar->slider()->value(), 0);
    EXPECT_EQ(bar->slider()->toolTip(), QStringLiteral("0/2秒"));
    // If the value pulled from 35 to 2 were taken for a seek, the movie would go to its end.
    // Running events gives such a seek time to show before the position is read.
    soramine::testing::runEvents(300);
    EXPECT_LT(mp.currentPosition(), 0.5);

    // A value the user sets does move it.
    bar->slider()->setValue(1);
    ASSERT_TRUE(waitUntil([&] { return mp.currentPosition() > 0.9; }));
}

// Writes a picture of the main window with the movie bar and the BGM band
// into the build tree for review.
TEST_F(MovieBarTest, ScreenshotOfTheBands)
{
    // The picture is written only when the variable names a folder; otherwise the test is skipped
    // and not failed.
    const QString out = qEnvironmentVariable("SORAMINE_ARTIFACTS");
    if (out.isEmpty())
        GTEST_SKIP() << "SORAMINE_ARTIFACTS is not set";
    ASSERT_TRUE(QDir().mkpath(out));
    auto *layout = new QHBoxLayout(window->playerBand());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *band = new ui::BgmBand(options, window->playerBand());
    layout->addWidget(band);
    options.setText(opt::txtBGM, Clips::get().path(QStringLiteral("chapters.mka")));
    // Real music is started so that the band is drawn in its playing state, while the movie bar is
    // given its state and position by hand.
    band->controller().testPlay();
    movie.movieLength = 120;
    bar->moviebarEnable(true);
    bar->setSliderMaximum(120);
    playback->setMovieSlider(35);
    bar->moviebarPlaying();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Gives the bands time to lay themselves out and be painted before the window is grabbed.
    soramine::testing::runEvents(400);
    const QString file = out + QStringLiteral("/main-window-media-bands.png");
    EXPECT_TRUE(window->grab().save(file)) << qPrintable(file);
}

TEST(BgmBand, ControlsFollowThePlayer)
{
    ensureApp();
    // Declared before the band, which is given the options, so that they are destroyed after it.
    settings::OptionsModel options;
    ui::BgmBand band(options);
    EXPECT_FALSE(band.button(QStringLiteral("stop"))->isEnabled());
    EXPECT_FALSE(band.watchesPosition()) << "no refresh while nothing plays";
    // The play button shows "pause" while the music plays; the refresh, four
    // times a second, keeps the icon it has while the state stays.
    const auto iconKey = [&] { return band.button(QStringLiteral("play"))->icon().cacheKey(); };
    const qint64 playIcon = iconKey();
    band.refresh();
    EXPECT_EQ(iconKey(), playIcon);
    options.setText(opt::txtBGM, Clips::get().path(QStringLiteral("chapters.mka")));
    band.controller().testPlay();
    // refresh() is called directly, so the test does not wait for the band's own timer.
    band.refresh();
    const qint64 pauseIcon = iconKey();
    EXPECT_NE(pauseIcon, playIcon);
    band.refresh();
    EXPECT_EQ(iconKey(), pauseIcon);
    EXPECT_TRUE(band.button(QStringLiteral("stop"))->isEnabled());
    // The slider counts whole seconds, and the clip has 3 s of sound.
    EXPECT_EQ(band.positionSlider()->maximum(), 3);
    EXPECT_TRUE(band.watchesPosition()) << "playing music moves the slider";
    // One button does both: it pauses while music plays. The play icon that returns is the very
    // one from the start, as its key shows.
    band.button(QStringLiteral("play"))->click();
    EXPECT_EQ(band.player().playState(), media::MediaPlayState::Paused);
    EXPECT_EQ(iconKey(), playIcon);
    EXPECT_FALSE(band.watchesPosition()) << "paused music does not move";
    // Forward goes to the next chapter, from the first to the second, even while paused. The
    // marker changes through events, so it is waited for.
    band.button(QStringLiteral("forward"))->click();
    ASSERT_TRUE(waitUntil([&] { return band.player().currentMarker() == 2; }));
    band.volumeSlider()->setValue(30);
    EXPECT_EQ(band.player().volume(), 30);
    band.button(QStringLiteral("stop"))->click();
    EXPECT_EQ(band.player().playState(), media::MediaPlayState::Stopped);

    // 65 s is 1:05 and 200 s is 3:20. From an hour on the hours are added and the minutes padded:
    // 3725 is 3600 + 2 * 60 + 5, so 1:02:05, and 4000 is 3600 + 6 * 60 + 40, so 1:06:40.
    EXPECT_EQ(ui::bgmTimeText(65, 200), QStringLiteral("1:05 / 3:20"));
    EXPECT_EQ(ui::bgmTimeText(3725, 4000), QStringLiteral("1:02:05 / 1:06:40"));
}

} // namespace
