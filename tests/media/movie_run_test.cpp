// Runs of pictures and movies through the real engine, viewer, players and
// routes: when files change, which route shows a clip, pausing, the movie
// bar's states and the slider, and the music that goes with a run.
#include "clips.h"
#include "support/qt_application.h"

#include "core/engine.h"
#include "media/bgm_player.h"
#include "media/media_player.h"
#include "media/movie_playback.h"
#include "media/movie_routes.h"
#include "media/real_player.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "settings/settings_store.h"
#include "support/fake_ports.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/full_screen_mode.h"
#include "ui/viewer/viewer_content.h"
#include "ui/viewer/viewer_movies.h"
#include "ui/viewer/viewer_transform.h"
#include "ui/viewer/viewer_window.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

using namespace soramine;
using media::MediaPlayState;
using media::RealPlayState;
using soramine::testing::Clips;
using soramine::testing::ensureApp;
using soramine::testing::runEvents;
using soramine::testing::waitUntil;

namespace {

class FakeControls : public media::MovieControls {
public:
    void moviebarPlaying() override { state = QStringLiteral("playing"); }
    void moviebarPaused() override { state = QStringLiteral("paused"); }
    void moviebarStopped() override { state = QStringLiteral("stopped"); }
    void setSliderMaximum(int s) override { maximum = s; }
    void setSliderValue(int s) override
    {
        value = s;
        // Counts writes even when the value stays the same, so a test can tell "not written" from
        // "written with the same number".
        ++writes;
    }
    // The playback asks this before it moves the slider. The tests set the hold themselves, from
    // what sliderPressed() returns, as the real bar would.
    bool isSliderDragged() const override { return drag != media::SliderDrag::None; }
    void moviebarEnable(bool e) override
    {
        enabled = e;
        enables << e;
    }
    bool isMovieBarEnabled() const override { return enabled; }

    QString state;
    // -1 means that no call has come yet, which a real 0 could not show.
    int maximum = -1, value = -1, writes = 0;
    media::SliderDrag drag = media::SliderDrag::None; // the hold the bar keeps
    bool enabled = false;
    QList<bool> enables;
};

QString picture(const QString &name, QColor colour)
{
    const QString path = Clips::get().path(name);
    if (!QFile::exists(path)) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path);
    }
    return path;
}

class MovieRun : public ::testing::Test {
protected:
    MovieRun()
    {
        ensureApp();
        engine =
            std::make_unique<core::Engine>(model, core::EngineServices{&options, &prompt, &clock, &random, &events});
        viewer = std::make_unique<ui::ViewerWindow>(*engine, options);
        movies = std::make_unique<ui::ViewerMovies>(*viewer, options);
        playback = std::make_unique<media::MoviePlayback>(movie, model, options, *movies->mpView(), *movies->raView(),
                                                          wallClock, events);
        playback->setControls(&controls);
        playback->setWindows({viewer.get()});
        playback->setCaptionSink([this](const QString &c) { caption = c; });
        viewer->setMovies(playback.get());
        realRoute = std::make_unique<media::RealPlayerRoute>(options, *playback, wallClock, events);
        mediaRoute = std::make_unique<media::MediaPlayerRoute>(*playback);
        bgmPlayer = std::make_unique<media::MediaPlayer>();
        bgm = std::make_unique<media::BgmController>(*bgmPlayer, options);
        engine->setViewer(viewer.get());
        engine->setMainWindow(&mainWindow);
        engine->setMovies(playback.get());
        QObject::connect(playback.get(), &media::MoviePlayback::playingChanged, engine.get(),
                         [this] { engine->movieStateChanged(); });
        engine->setBgm(bgm.get());
        engine->setRoutes({nullptr, viewer->pictureRoute(), realRoute.get(), mediaRoute.get()});
        options.setText(opt::txtMinutes, QStringLiteral("1"));
        options.setChecked(opt::chkMp_PlayAll, false);
        options.setChecked(opt::chkMp_NextImmediately, false);
    }
    ~MovieRun() override
    {
        engine->stopShow();
        viewer->setMovies(nullptr);
        engine->setMovies(nullptr);
        playback.reset();
        movies.reset();
        engine->setBgm(nullptr);
        engine->setViewer(nullptr);
    }

    void start(const QStringList &paths)
    {
        for (const QString &p : paths)
            model.playList.add(p);
        model.nextPage = 1;
        engine->startShow();
    }
    // The display clock moves on and the tick looks at it.
    void passSeconds(float s)
    {
        clock.advance(s);
        engine->tick();
    }
    QString shown() const { return model.playList.path(model.page); }
    media::MediaPlayer &mp() { return *movies->mpView(); }
    media::RealPlayer &ra() { return *movies->raView(); }
    QString clip(const char *n) { return soramine::testing::clipPath(n); }

    platform::TestClock clock;
    platform::SystemClock wallClock;
    platform::SequenceRandom random;
    platform::QtEventPump events;
    platform::ScriptedPrompt prompt;
    core::RunModel model;
    core::MovieState movie;
    settings::OptionsModel options;
    fakes::FakeMainWindow mainWindow;
    FakeControls controls;
    QString caption;
    std::unique_ptr<core::Engine> engine;
    std::unique_ptr<ui::ViewerWindow> viewer;
    std::unique_ptr<ui::ViewerMovies> movies;
    std::unique_ptr<media::MoviePlayback> playback;
    std::unique_ptr<media::RealPlayerRoute> realRoute;
    std::unique_ptr<media::MediaPlayerRoute> mediaRoute;
    std::unique_ptr<media::MediaPlayer> bgmPlayer;
    std::unique_ptr<media::BgmController> bgm;
};

TEST_F(MovieRun, PictureClipPictureChangeAtTheInterval)
{
    const QString a = picture(QStringLiteral("a.png"), Qt::red), b = picture(QStringLiteral("b.png"), Qt::blue);
    start({a, clip("h264.mp4"), b});
    EXPECT_EQ(model.displayKind, core::DisplayKind::Picture);
    EXPECT_FALSE(controls.enabled);

    passSeconds(1.1f);
    ASSERT_EQ(shown(), clip("h264.mp4"));
    EXPECT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    EXPECT_TRUE(controls.enabled);
    EXPECT_EQ(mp().playState(), MediaPlayState::Playing);
    EXPECT_EQ(controls.state, QStringLiteral("playing"));
    EXPECT_TRUE(mp().isVisible() || !viewer->isVisible());
    EXPECT_EQ(viewer->contentSize(model.displayKind), QSize(160, 120));
    EXPECT_NEAR(movie.movieLength, 2.0, 0.15);
    EXPECT_EQ(controls.maximum, 2);

    passSeconds(1.1f); // the interval has passed during the clip
    EXPECT_EQ(shown(), b);
    EXPECT_EQ(model.displayKind, core::DisplayKind::Picture);
    EXPECT_FALSE(controls.enabled);
    EXPECT_TRUE(mp().fileName().isEmpty()); // the movie was closed
    EXPECT_EQ(mp().playState(), MediaPlayState::Stopped);
    EXPECT_EQ(model.playList.count(), 3);
}

// A movie plays in full screen too: sized by the rules with the screen as
// the window (a small clip at its size, in the middle of the screen), and
// zoomed like a picture.
TEST_F(MovieRun, AMoviePlaysInFullScreenAndZooms)
{
    start({clip("h264.mp4")});
    ASSERT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    viewer->fullScreen().setOn(true);
    const QRect screen = viewer->fullScreen().screenRect();
    ASSERT_TRUE(waitUntil([&] { return viewer->geometry() == screen; }));
    ui::ViewerContent &content = movies->mediaPlayerContent();
    ASSERT_TRUE(waitUntil([&] { return content.contentRect().size() == QSize(160, 120); }));
    EXPECT_EQ(content.contentRect().topLeft(), QPoint((screen.width() - 160) / 2, (screen.height() - 120) / 2));
    viewer->viewTransform().zoom(1);
    EXPECT_EQ(content.contentRect().size(), QSize(200, 150));
    EXPECT_EQ(content.contentRect().topLeft(), QPoint((screen.width() - 200) / 2, (screen.height() - 150) / 2));
    EXPECT_EQ(mp().playState(), MediaPlayState::Playing);
    viewer->fullScreen().setOn(false);
}

TEST_F(MovieRun, PlayAllWaitsForTheEndOfALongerClip)
{
    options.setChecked(opt::chkMp_PlayAll, true);
    const QString b = picture(QStringLiteral("b.png"), Qt::blue);
    start({clip("h264.mp4"), b});
    ASSERT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    passSeconds(1.1f);
    EXPECT_EQ(shown(), clip("h264.mp4")); // the interval passed, the clip plays on
    EXPECT_TRUE(model.waitMovieEnd);
    // The viewer's own tick moves on when the clip has ended.
    ASSERT_TRUE(waitUntil([&] { return shown() == b; }, 6000));
    EXPECT_EQ(model.displayKind, core::DisplayKind::Picture);
}

TEST_F(MovieRun, NextImmediatelyComesWhenTheClipEnds)
{
    options.setChecked(opt::chkMp_NextImmediately, true);
    options.setText(opt::txtMinutes, QStringLiteral("60"));
    const QString b = picture(QStringLiteral("b.png"), Qt::blue);
    start({clip("h264.mp4"), b});
    ASSERT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    ASSERT_TRUE(waitUntil([&] { return shown() == b; }, 6000)); // long before the 60 seconds
}

TEST_F(MovieRun, SoundOnlyAndCorruptFilesAreDropped)
{
    const QString a = picture(QStringLiteral("a.png"), Qt::red);
    start({clip("tone.wav"), clip("corrupt.mp4"), clip("text.txt"), a});
    EXPECT_EQ(shown(), a);
    EXPECT_EQ(model.playList.count(), 1);
    EXPECT_EQ(model.displayKind, core::DisplayKind::Picture);
    EXPECT_TRUE(mp().fileName().isEmpty());
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(MovieRun, RealMediaGoesThroughTheRealPlayerUnlessItIsSwitchedOff)
{
    const QString a = picture(QStringLiteral("a.png"), Qt::red);
    start({clip("real.rm"), a, clip("real.rm")});
    ASSERT_EQ(model.displayKind, core::DisplayKind::RealPlayerMovie);
    EXPECT_TRUE(movie.realOpened);
    EXPECT_EQ(viewer->contentSize(model.displayKind), QSize(176, 144));
    EXPECT_EQ(ra().size(), QSize(176, 144));
    EXPECT_TRUE(viewer->isEnabled()); // enabled again after the wait
    EXPECT_FALSE(ra().isOpening());
    EXPECT_NEAR(movie.movieLength, 2.0, 0.15);
    ASSERT_TRUE(waitUntil([&] { return ra().playState() == RealPlayState::Playing; }));

    passSeconds(1.1f); // to the picture: the clip is stopped first, its end not taken for the picture's
    EXPECT_EQ(model.displayKind, core::DisplayKind::Picture);
    EXPECT_EQ(ra().playState(), RealPlayState::Stopped);
    EXPECT_FALSE(movie.movieEnded);

    options.setChecked(opt::chkMp_PlayRealAudio, false);
    passSeconds(1.1f);
    EXPECT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    EXPECT_EQ(viewer->contentSize(model.displayKind), QSize(176, 144));
}

TEST_F(MovieRun, PausingTheRunPausesTheClipAndResumingPlaysOn)
{
    start({clip("h264.mp4")});
    ASSERT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    ASSERT_TRUE(waitUntil([&] { return mp().currentPosition() > 0.4; }));
    engine->pauseShow();
    EXPECT_EQ(mp().playState(), MediaPlayState::Paused);
    EXPECT_EQ(controls.state, QStringLiteral("paused"));
    runEvents(100);
    const double at = mp().currentPosition();
    runEvents(300);
    EXPECT_NEAR(mp().currentPosition(), at, 0.05);
    engine->resumeShow();
    EXPECT_EQ(mp().playState(), MediaPlayState::Playing);
    ASSERT_TRUE(waitUntil([&] { return mp().currentPosition() > at + 0.1; }));
    EXPECT_LT(mp().currentPosition(), at + 1.0); // on from the same place, not from the start
}

TEST_F(MovieRun, PausingAndResumingARealPlayerClip)
{
    start({clip("real.rm")});
    ASSERT_EQ(model.displayKind, core::DisplayKind::RealPlayerMovie);
    ASSERT_TRUE(waitUntil([&] { return ra().position() > 300; }));
    engine->pauseShow();
    EXPECT_EQ(ra().playState(), RealPlayState::Paused);
    const qint64 at = ra().position();
    engine->resumeShow();
    EXPECT_EQ(ra().playState(), RealPlayState::Playing);
    ASSERT_TRUE(waitUntil([&] { return ra().position() > at + 100; }));
    EXPECT_LT(ra().position(), at + 1000);

    // Stopping a paused clip resumes it first, then stops it.
    engine->pauseShow();
    playback->realPlayerStop();
    EXPECT_EQ(ra().playState(), RealPlayState::Stopped);
    EXPECT_FALSE(movie.movieEnded);
}

TEST_F(MovieRun, SliderFollowsThePositionAndDraggingPausesUntilRelease)
{
    start({clip("h264.mp4")});
    ASSERT_TRUE(waitUntil([&] { return mp().currentPosition() > 0.6; }));
    engine->tick();
    EXPECT_EQ(controls.value, 1); // 0.6 s and more rounds to 1

    controls.drag = playback->sliderPressed();
    EXPECT_EQ(controls.drag, media::SliderDrag::PausedPlaying);
    EXPECT_EQ(mp().playState(), MediaPlayState::Paused);
    const int writes = controls.writes;
    engine->tick();
    EXPECT_EQ(controls.writes, writes); // a drag is not overwritten
    playback->sliderValueChanged(0, 2);
    EXPECT_EQ(playback->currentSliderToolTip(), QStringLiteral("0/2秒"));
    ASSERT_TRUE(waitUntil([&] { return mp().currentPosition() < 0.3; }));
    playback->sliderReleased(std::exchange(controls.drag, media::SliderDrag::None));
    EXPECT_EQ(mp().playState(), MediaPlayState::Playing);

    // A drag over a paused movie leaves it paused.
    playback->pauseMovie();
    controls.drag = playback->sliderPressed();
    EXPECT_EQ(controls.drag, media::SliderDrag::Other);
    playback->sliderReleased(std::exchange(controls.drag, media::SliderDrag::None));
    EXPECT_EQ(mp().playState(), MediaPlayState::Paused);

    EXPECT_EQ(media::MoviePlayback::sliderToolTip(35, 120), QStringLiteral("35/120秒"));
}

TEST_F(MovieRun, MovieCommandsSetTheRateOnlyForTheMediaPlayer)
{
    start({clip("h264.mp4"), clip("real.rm")});
    options.setText(opt::txtMp_FastForward, QStringLiteral("2"));
    playback->movieFastForward();
    EXPECT_EQ(mp().rate(), 2.0);
    playback->movieFastReverse();
    // A rate of 0.5 is slower forward play, not play backwards. The play command then puts the
    // rate back to 1.0.
    EXPECT_EQ(mp().rate(), 0.5);
    playback->moviePlayCommand();
    EXPECT_EQ(mp().rate(), 1.0);

    passSeconds(1.1f);
    ASSERT_EQ(model.displayKind, core::DisplayKind::RealPlayerMovie);
    playback->movieFastForward();
    // The play command left the rate at 1.0, so a command that wrongly reached the media player
    // would show here as 2.0.
    EXPECT_EQ(mp().rate(), 1.0); // the RealPlayer clip ignores it
}

TEST_F(MovieRun, RealPlayerErrorIsShownAsTheCaption)
{
    const QString a = picture(QStringLiteral("a.png"), Qt::red);
    start({clip("corrupt.rm"), a});
    EXPECT_EQ(shown(), a); // neither route could show it
    EXPECT_EQ(model.playList.count(), 1);
    EXPECT_FALSE(caption.isEmpty());
}

TEST_F(MovieRun, MusicStartsAtItsEntryPausesWithTheRunAndIsRemembered)
{
    const QString a = picture(QStringLiteral("a.png"), Qt::red);
    options.setChecked(opt::chkBGM_Enable, true);
    options.setChecked(opt::chkBGM_AutoPause, true);
    options.setChecked(opt::chkBGM_RememberLastEntry, true);
    options.setText(opt::txtBGM, clip("list.m3u"));
    options.setText(opt::txtBGM_PlayCount, QStringLiteral("0"));
    options.setText(opt::txtBGM_StartingEntry, QStringLiteral("2"));
    start({a});
    EXPECT_EQ(bgmPlayer->playState(), MediaPlayState::Playing);
    ASSERT_TRUE(waitUntil([&] { return bgmPlayer->currentEntry() == 2; }));
    engine->rememberBgmEntry();
    EXPECT_EQ(options.text(opt::txtBGM_StartingEntry), QStringLiteral("2"));

    engine->pauseShow();
    EXPECT_EQ(bgmPlayer->playState(), MediaPlayState::Paused);
    engine->resumeShow();
    EXPECT_EQ(bgmPlayer->playState(), MediaPlayState::Playing);

    // Play count 0 loops: past the last entry the list starts again.
    ASSERT_TRUE(waitUntil([&] { return bgmPlayer->currentEntry() == 1; }, 4000));
    EXPECT_EQ(bgmPlayer->playState(), MediaPlayState::Playing);

    engine->stopShow();
    EXPECT_EQ(options.text(opt::txtBGM_StartingEntry), QStringLiteral("1"));
    EXPECT_TRUE(bgmPlayer->fileName().isEmpty());
    EXPECT_EQ(bgmPlayer->playState(), MediaPlayState::Stopped);
}

TEST_F(MovieRun, MusicKeepsPlayingWithoutAutoPauseAndIsOptional)
{
    const QString a = picture(QStringLiteral("a.png"), Qt::red);
    options.setChecked(opt::chkBGM_Enable, true);
    start({a});
    EXPECT_TRUE(bgmPlayer->fileName().isEmpty()); // no music named: nothing, and no message
    EXPECT_TRUE(prompt.boxes().isEmpty());
    engine->stopShow();

    options.setText(opt::txtBGM, clip("chapters.mka"));
    options.setText(opt::txtBGM_StartingEntry, QStringLiteral("3"));
    options.setChecked(opt::chkBGM_RememberLastEntry, true);
    model.playList.clear();
    start({a});
    ASSERT_TRUE(waitUntil([&] { return bgmPlayer->currentMarker() == 3; }));
    engine->pauseShow();
    EXPECT_EQ(bgmPlayer->playState(), MediaPlayState::Playing);
    engine->resumeShow();
    engine->stopShow();
    EXPECT_EQ(options.text(opt::txtBGM_StartingEntry), QStringLiteral("3"));
}

TEST(BgmCommands, MarkersWrapAround)
{
    ensureApp();
    settings::OptionsModel options;
    media::MediaPlayer player;
    media::BgmController bgm(player, options);
    options.setText(opt::txtBGM, Clips::get().path(QStringLiteral("chapters.mka")));
    bgm.testPlay();
    EXPECT_EQ(player.playState(), MediaPlayState::Playing);
    bgm.back(); // from marker 1 to the last
    ASSERT_TRUE(waitUntil([&] { return player.currentMarker() == 3; }));
    bgm.forward(); // from the last to marker 1
    ASSERT_TRUE(waitUntil([&] { return player.currentMarker() == 1; }));
    bgm.playOrPause();
    EXPECT_EQ(player.playState(), MediaPlayState::Paused);
    bgm.playOrPause();
    EXPECT_EQ(player.playState(), MediaPlayState::Playing);
    bgm.stop();
    EXPECT_EQ(player.playState(), MediaPlayState::Stopped);

    bgm.dropFiles({QString(), QStringLiteral("/music/a.ogg"), QStringLiteral("/music/b.ogg")});
    EXPECT_EQ(options.text(opt::txtBGM), QStringLiteral("/music/a.ogg"));
    bgm.dropFiles({});
    EXPECT_EQ(options.text(opt::txtBGM), QStringLiteral("/music/a.ogg"));
    bgm.playCd();
    EXPECT_EQ(options.text(opt::txtBGM), QStringLiteral("CDAUDIO:"));
}

TEST(BgmCommands, ChoosingTheFileKeepsItsFolder)
{
    settings::OptionsModel options;
    media::MediaPlayer player;
    media::BgmController bgm(player, options);
    settings::MemorySettingsStore store;
    store.setValue(QStringLiteral("InitDir"), QStringLiteral("BGM_Open"), QStringLiteral("/music/"));
    QString asked;
    // The file dialog is passed in as a function, so the test can record what it was asked for and
    // answer in its place.
    bgm.chooseFile(store, [&](const QString &title, const QString &folder, const QString &filter) {
        asked = title + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        return QStringLiteral("/music/new/song.ogg");
    });
    EXPECT_EQ(asked, QStringLiteral("音楽ファイルを開く|/music/|All Files(*.*)|*.*"));
    EXPECT_EQ(options.text(opt::txtBGM), QStringLiteral("/music/new/song.ogg"));
    // The folder of the chosen file is kept with its closing slash, ready to be the start folder
    // of the next dialog.
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("BGM_Open")), QStringLiteral("/music/new/"));

    // Cancel changes nothing.
    bgm.chooseFile(store, [](const QString &, const QString &, const QString &) { return QString(); });
    EXPECT_EQ(options.text(opt::txtBGM), QStringLiteral("/music/new/song.ogg"));
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("BGM_Open")), QStringLiteral("/music/new/"));
}

} // namespace

namespace {

// A clock that jumps at every reading: every wait times out at once.
class JumpingClock : public platform::Clock {
public:
    // Each reading is six seconds after the last: any wait is over at its
    // first check, before an event could end it.
    float timeOfDay() const override { return m_now += 6.0f; }

private:
    // Mutable because the reading function is const and still moves the time on. The first reading
    // gives 1006 and the second 1012, so a wait sees 6 seconds gone at its first look.
    mutable float m_now = 1000.0f;
};

// Lets the window events run and records whether the windows were enabled meanwhile.
class RecordingPump : public platform::EventPump {
public:
    void letPendingEventsRun() override
    {
        // The count proves that a wait took place. Without it, enabledDuring could be false just
        // because nobody looked.
        ++calls;
        // The windows are looked at before the events run, and one enabled window is enough to set
        // the flag, which then stays set.
        for (QWidget *w : windows)
            enabledDuring = enabledDuring || w->isEnabled();
        QCoreApplication::processEvents();
    }
    QList<QWidget *> windows;
    int calls = 0;
    bool enabledDuring = false;
};

TEST_F(MovieRun, TheRealPlayerWaitsDisableTheWindowsAndLetEventsRun)
{
    QWidget mainWindowStandIn;
    RecordingPump pump;
    pump.windows = {viewer.get(), &mainWindowStandIn};
    media::MoviePlayback waiting(movie, model, options, mp(), ra(), wallClock, pump);
    waiting.setWindows({viewer.get(), &mainWindowStandIn});
    media::RealPlayerRoute route(options, waiting, wallClock, pump);

    EXPECT_EQ(route.accept(clip("real.rm")), core::RouteResult::Shown);
    EXPECT_GT(pump.calls, 0);
    EXPECT_FALSE(pump.enabledDuring);
    EXPECT_TRUE(viewer->isEnabled());
    EXPECT_TRUE(mainWindowStandIn.isEnabled());
    // Keep aspect follows the options.
    EXPECT_TRUE(ra().keepAspectRatio());

    pump.calls = 0;
    waiting.movieShown();
    waiting.realPlayerStop();
    EXPECT_EQ(ra().playState(), RealPlayState::Stopped);
    EXPECT_GT(pump.calls, 0);
    EXPECT_FALSE(pump.enabledDuring);
    EXPECT_TRUE(viewer->isEnabled());
    EXPECT_FALSE(movie.ignoreMovieEnd); // restored
    EXPECT_FALSE(movie.movieEnded);     // the stop's end of clip was ignored

    // A sound-only clip opens but is not shown, and no other route gets it.
    EXPECT_EQ(route.accept(clip("tone.wav")), core::RouteResult::Refused);
    EXPECT_EQ(ra().playState(), RealPlayState::Stopped); // not left playing unseen

    options.setChecked(opt::chkStretchImage, true);
    ASSERT_EQ(route.accept(clip("real.rm")), core::RouteResult::Shown);
    EXPECT_FALSE(ra().keepAspectRatio()); // stretched without a fixed ratio
    waiting.realPlayerStop();
}

TEST_F(MovieRun, AClipThatDoesNotOpenInTimeGoesToTheMediaPlayer)
{
    JumpingClock jumping;
    media::MoviePlayback waiting(movie, model, options, mp(), ra(), jumping, events);
    media::RealPlayerRoute route(options, waiting, jumping, events);
    engine->setRoutes({nullptr, viewer->pictureRoute(), &route, mediaRoute.get()});
    start({clip("real.rm")});
    EXPECT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    EXPECT_EQ(viewer->contentSize(model.displayKind), QSize(176, 144));
    // The abandoned clip does not turn up later.
    runEvents(500);
    EXPECT_EQ(ra().playState(), RealPlayState::Stopped);
    EXPECT_FALSE(movie.realOpened);
    EXPECT_TRUE(viewer->isEnabled());
}

TEST_F(MovieRun, AClipThatWillNotStopIsGivenUp)
{
    ASSERT_EQ(realRoute->accept(clip("real.rm")), core::RouteResult::Shown);
    ASSERT_TRUE(waitUntil([&] { return ra().playState() == RealPlayState::Playing; }));
    // Every wait for the stop times out at once: six requests, then the run goes on.
    JumpingClock jumping;
    media::MoviePlayback stopping(movie, model, options, mp(), ra(), jumping, events);
    stopping.setWindows({viewer.get()});
    stopping.movieShown();
    stopping.realPlayerStop();
    EXPECT_TRUE(viewer->isEnabled());
    EXPECT_FALSE(movie.ignoreMovieEnd);
    // The requests were made: the clip stops once its events are handled.
    ASSERT_TRUE(waitUntil([&] { return ra().playState() == RealPlayState::Stopped; }));
}

} // namespace

namespace {

// Clips that stall on purpose, made with ffmpeg and then patched.
QString patched(const QString &name, const QString &from, const QList<std::pair<QByteArray, QByteArray>> &patches)
{
    const QString path = Clips::get().path(name);
    if (QFile::exists(path))
        return path;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return path;
    QByteArray bytes = in.readAll();
    for (const auto &[old, replacement] : patches) {
        EXPECT_TRUE(bytes.contains(old)) << name.toStdString();
        bytes.replace(old, replacement);
    }
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    return path;
}

struct StallCase {
    const char *what;
    std::function<QString()> make;
    bool dropped; // false: it plays to its end
};

// MJPEG frames whose headers claim 65000 x 65000: not one frame decodes.
QString noFrameClip()
{
    const QString plain =
        Clips::get().made(QStringLiteral("plain-mjpeg.mkv"),
                          {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=3", "-c:v", "mjpeg"});
    return patched(QStringLiteral("no-frame.mkv"), plain,
                   {{QByteArray("\xff\xc0\x00\x11\x08\x00\x78\x00\xa0", 9),
                     QByteArray("\xff\xc0\x00\x11\x08\xfd\xe8\xfd\xe8", 9)}});
}

// One frame every ten minutes: the first shows, then nothing moves. Named
// as RealMedia, the same clip goes to the RealPlayer (which plays whatever
// mpv reads).
QString gapClip(const char *name)
{
    const QString clip = Clips::get().made(
        QStringLiteral("gap.mkv"),
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=1:duration=3,setpts=PTS*600", "-c:v", "mjpeg"});
    const QString path = Clips::get().path(QString::fromLatin1(name));
    if (path != clip && !QFile::exists(path)) {
        EXPECT_TRUE(QFile::copy(clip, path));
    }
    return path;
}

// An MP4 whose track and sample entry claim 65535 x 65535 around an
// ordinary 160 x 120 stream.
QString hugeClaimClip()
{
    const QString plain = Clips::get().made(
        QStringLiteral("plain.mp4"),
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    return patched(
        QStringLiteral("huge-claim.mp4"), plain,
        {{QByteArray("\x00\xa0\x00\x00\x00\x78\x00\x00", 8), QByteArray("\xff\xff\x00\x00\xff\xff\x00\x00", 8)},
         {QByteArray("\x00\xa0\x00\x78\x00\x48\x00\x00", 8), QByteArray("\xff\xff\xff\xff\x00\x48\x00\x00", 8)}});
}

// A movie that neither shows a frame nor moves on is given up like a file
// that cannot be shown, and the run goes on even when it waits for the
// movie's end; one that plays is left alone.
TEST_F(MovieRun, AMovieThatStallsIsDroppedAndTheRunGoesOn)
{
    const StallCase cases[] = {
        {"MJPEG frames that never decode", noFrameClip, true},
        {"a frame every ten minutes (Media Player)", [] { return gapClip("gap.mkv"); }, true},
        {"a frame every ten minutes (RealPlayer)", [] { return gapClip("gap.rm"); }, true},
        {"a track that claims 65535 x 65535", hugeClaimClip, true},
    };
    options.setChecked(opt::chkMp_PlayAll, true);
    playback->setStallSeconds(2);
    const QString a = picture(QStringLiteral("a.png"), Qt::red), z = picture(QStringLiteral("z.png"), Qt::blue);
    for (const StallCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString movie = c.make();
        ASSERT_TRUE(QFile::exists(movie));
        engine->stopShow();
        model.playList = core::PlayList();
        start({a, movie, z});
        ASSERT_EQ(shown(), a);
        passSeconds(1.1f);
        if (shown() == movie) {
            EXPECT_TRUE(model.isMovieShown());
            const core::MovieState &state = this->movie;
            // A clip still opening has no length yet, and the run would not
            // wait for its end: the player says what it holds first.
            EXPECT_TRUE(
                waitUntil([&] { return state.movieLength > 0 || state.movieFailed || shown() != movie; }, 15000));
            passSeconds(1.1f); // the interval is over: the run waits for the movie's end
            EXPECT_TRUE(model.waitMovieEnd || shown() != movie);
        }
        // The viewer's own tick moves on.
        EXPECT_TRUE(waitUntil([&] { return shown() == z; }, 15000)) << shown().toStdString();
        EXPECT_EQ(model.playList.count(), c.dropped ? 2 : 3);
        EXPECT_EQ(model.displayKind, core::DisplayKind::Picture);
        EXPECT_TRUE(prompt.boxes().isEmpty());
    }
}

// A paused movie is no stall.
TEST_F(MovieRun, APausedMovieIsNoStall)
{
    playback->setStallSeconds(1);
    start({clip("h264.mp4")});
    ASSERT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    EXPECT_TRUE(waitUntil([&] { return playback->isWatchRunning(); })) << "playing, it is watched";
    engine->pauseShow();
    ASSERT_EQ(mp().playState(), MediaPlayState::Paused);
    runEvents(2500);
    // Nothing wakes the program for a paused movie: neither the watch nor the tick.
    EXPECT_FALSE(playback->isWatchRunning());
    EXPECT_EQ(viewer->armedTickMs(), -1);
    // Played from the movie bar while the run stays paused, its slider moves again.
    playback->moviePlayCommand();
    EXPECT_TRUE(waitUntil([&] { return viewer->armedTickMs() == core::Engine::kTickMs; }));
    EXPECT_TRUE(playback->isWatchRunning());
    playback->moviePauseCommand();
    EXPECT_TRUE(waitUntil([&] { return !playback->isWatchRunning() && viewer->armedTickMs() == -1; }));
    engine->resumeShow();
    engine->tick();
    EXPECT_EQ(shown(), clip("h264.mp4"));
    EXPECT_FALSE(movie.movieFailed);
    EXPECT_EQ(model.playList.count(), 1);
}

TEST_F(MovieRun, AClickOnTheMovieIsAClickOnTheViewer)
{
    start({clip("h264.mp4")});
    ASSERT_EQ(model.displayKind, core::DisplayKind::MediaPlayerMovie);
    ASSERT_TRUE(mp().isVisible());
    QTest::mouseClick(&mp(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // A plain click hides the viewer, once no double click follows it.
    EXPECT_TRUE(waitUntil([&] { return model.has(core::Hidden); }));
}

} // namespace
