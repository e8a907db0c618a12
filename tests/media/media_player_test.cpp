/*
 * Drives MediaPlayer through its public calls and signals, mostly with short clips that ffmpeg
 * makes at test time. The shared fixture turns auto-start off, so a movie plays when a test calls
 * play() or open(), or turns auto-start on again. Opening finishes inside setFileName and can be
 * checked at once, while positions, frames, entry changes and the end of a stream arrive through
 * the event loop and are waited for. Tests of the options dialog queue a zero timer before the
 * blocking call and work on the dialog from inside it. The preferred renderer is shared by the
 * whole process, so the test that changes it also sets it back.
 */
#include "clips.h"
#include "support/qt_application.h"

#include "media/media_player.h"
#include "media/player_dialogs.h"
#include "media/video_renderer.h"
#include "settings/settings_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace soramine::media;
using soramine::testing::ensureApp;
using soramine::testing::runEvents;
using soramine::testing::StoppedPlayerTest;
using soramine::testing::waitUntil;

namespace {

using MediaPlayerTest = StoppedPlayerTest<MediaPlayer>;

TEST_F(MediaPlayerTest, SettingTheFileNameOpensTheMovieBeforeReturning)
{
    // The signals come during setFileName, so the spies have to be connected before it.
    QSignalSpy opens(player.get(), &MediaPlayer::openStateChanged);
    QSignalSpy errors(player.get(), &MediaPlayer::error);
    player->setFileName(clip("h264.mp4"));

    EXPECT_EQ(player->openState(), MediaOpenState::Open);
    EXPECT_EQ(player->imageSourceWidth(), 160);
    EXPECT_EQ(player->imageSourceHeight(), 120);
    // The clip is made 2 s long, but its sound and picture need not end at exactly 2.0, hence the
    // tolerance.
    EXPECT_NEAR(player->duration(), 2.0, 0.15);
    EXPECT_TRUE(player->isSeekable());
    EXPECT_EQ(player->playState(), MediaPlayState::Stopped); // not started on its own
    EXPECT_EQ(errors.count(), 0);
    // Two changes in this order, the new state being each signal's second argument. ASSERT on the
    // count keeps at(1) from reading past the end of the list.
    ASSERT_EQ(opens.count(), 2);
    EXPECT_EQ(opens.at(0).at(1).toInt(), 5);
    EXPECT_EQ(opens.at(1).at(1).toInt(), 6);
    // Auto-size gives the component the picture's size.
    EXPECT_EQ(player->size(), QSize(160, 120));
}

TEST_F(MediaPlayerTest, ClosingForgetsTheMovie)
{
    player->setFileName(clip("h264.mp4"));
    player->play();
    // An empty name closes the movie. It is set while the movie plays, so closing also has to stop
    // it and clear the sizes, the length and the entries.
    player->setFileName(QString());
    EXPECT_EQ(player->openState(), MediaOpenState::Closed);
    EXPECT_EQ(player->playState(), MediaPlayState::Stopped);
    EXPECT_EQ(player->imageSourceWidth(), 0);
    EXPECT_EQ(player->duration(), 0);
    EXPECT_EQ(player->currentPosition(), 0);
    EXPECT_EQ(player->entryCount(), 0);
    // A closed player does not come back to life on play.
    player->play();
    EXPECT_EQ(player->playState(), MediaPlayState::Stopped);
}

// One row of the table below; the name is looked up in the clips' folder. In the rows used, a
// source either opens without an error or raises one and stays closed.
struct BadSource {
    const char *name;
    bool error; // an error is raised during the open
    bool opens; // the source opens (without a picture)
};

// MediaPlayerTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class MediaPlayerSources : public MediaPlayerTest, public ::testing::WithParamInterface<BadSource> {};

TEST_P(MediaPlayerSources, SourcesWithoutPictureOrUnreadable)
{
    const BadSource &c = GetParam();
    QSignalSpy errors(player.get(), &MediaPlayer::error);
    QElapsedTimer timer;
    timer.start();
    player->setFileName(clip(c.name));
    // The error is raised inside setFileName, so the count is read without running the event loop.
    // Sound and a still picture count as opened, but with a picture size of 0 x 0.
    EXPECT_EQ(errors.count(), c.error ? 1 : 0) << c.name;
    EXPECT_EQ(player->openState(), c.opens ? MediaOpenState::Open : MediaOpenState::Closed);
    EXPECT_EQ(player->imageSourceWidth(), 0);
    EXPECT_EQ(player->imageSourceHeight(), 0);
    if (c.error) {
        EXPECT_FALSE(errors.at(0).at(1).toString().isEmpty());
        EXPECT_LT(timer.elapsed(), 3000); // it fails quickly, not at the time-out
    }
}

// Clips makes no missing.mp4, so that row names a file that does not exist.
INSTANTIATE_TEST_SUITE_P(, MediaPlayerSources,
                         ::testing::Values(BadSource{"tone.wav", false, true}, BadSource{"still.png", false, true},
                                           BadSource{"corrupt.mp4", true, false}, BadSource{"text.txt", true, false},
                                           BadSource{"missing.mp4", true, false},
                                           // A frame too large to decode: refused, not decoded into memory.
                                           BadSource{"giant.mkv", true, false}),
                         [](const auto &info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "tone.wav" becomes "tone_wav".
                             QString n = QString::fromLatin1(info.param.name);
                             n.replace(QLatin1Char('.'), QLatin1Char('_'));
                             return n.toStdString();
                         });

TEST_F(MediaPlayerTest, PlayPauseStopStatesAndPosition)
{
    QSignalSpy states(player.get(), &MediaPlayer::playStateChanged);
    player->setFileName(clip("h264.mp4"));
    player->play();
    EXPECT_EQ(player->playState(), MediaPlayState::Playing);
    // The position moves on as events are handled, so the test waits for it instead of reading it
    // right after play().
    ASSERT_TRUE(waitUntil([&] { return player->currentPosition() > 0.3; }));

    player->pause();
    EXPECT_EQ(player->playState(), MediaPlayState::Paused);
    // The first 100 ms let a last position update arrive. Over the next 400 ms a movie still
    // running at normal speed would move by about 0.4 s, far more than the 0.05 allowed.
    runEvents(100);
    const double paused = player->currentPosition();
    runEvents(400);
    EXPECT_NEAR(player->currentPosition(), paused, 0.05); // a paused movie stays where it is

    player->play();
    EXPECT_EQ(player->playState(), MediaPlayState::Playing);
    ASSERT_TRUE(waitUntil([&] { return player->currentPosition() > paused + 0.2; }));

    player->stop();
    EXPECT_EQ(player->playState(), MediaPlayState::Stopped);
    // The state changes at once, but the return to the beginning is given 200 ms before the
    // position is read.
    runEvents(200);
    EXPECT_LT(player->currentPosition(), 0.1);

    // Each signal carries the old and the new state. play() gives 0 to 2, pause() 2 to 1, the
    // second play() 1 to 2 and stop() 2 to 0. Comparing the whole list also catches a repeated
    // signal or a state passed through on the way.
    QList<std::pair<int, int>> seen;
    for (const auto &s : states)
        seen.append({s.at(0).toInt(), s.at(1).toInt()});
    const QList<std::pair<int, int>> expected{{0, 2}, {2, 1}, {1, 2}, {2, 0}};
    EXPECT_EQ(seen, expected);

    // Pause does nothing to a stopped movie.
    player->pause();
    EXPECT_EQ(player->playState(), MediaPlayState::Stopped);
}

TEST_F(MediaPlayerTest, PositionCanBeSetAndRateChanged)
{
    player->setFileName(clip("h264.mp4"));
    // The movie is stopped here, so the new position comes from the seek and not from playing. The
    // bound of 1.3 leaves room for a seek that lands a little before 1.5.
    player->setCurrentPosition(1.5);
    ASSERT_TRUE(waitUntil([&] { return player->currentPosition() > 1.3; }));
    player->setRate(2.0);
    EXPECT_EQ(player->rate(), 2.0);
    player->setRate(-1);
    EXPECT_GT(player->rate(), 0); // mpv cannot play backwards: the smallest rate is used
}

TEST_F(MediaPlayerTest, EndOfStreamStopsThePlayerAndPlayStartsAgain)
{
    QSignalSpy ends(player.get(), &MediaPlayer::endOfStream);
    QSignalSpy errors(player.get(), &MediaPlayer::error);
    player->setFileName(clip("h264.mp4"));
    // Starting at 1.4 leaves about 0.6 s to play. The same number is the dividing line at the end
    // of the test: a position below it after the second play() shows a start from the beginning,
    // not from the place set here.
    player->setCurrentPosition(1.4);
    player->play();
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }));
    EXPECT_EQ(player->playState(), MediaPlayState::Stopped);
    EXPECT_EQ(errors.count(), 0);
    // The sizes stay readable after the end.
    EXPECT_EQ(player->imageSourceWidth(), 160);

    player->play();
    EXPECT_EQ(player->playState(), MediaPlayState::Playing);
    ASSERT_TRUE(waitUntil([&] { return player->currentPosition() > 0.1; }));
    EXPECT_LT(player->currentPosition(), 1.4); // from the beginning
}

TEST_F(MediaPlayerTest, TheVideoIsDrawnInTheComponent)
{
    player->setFileName(clip("h264.mp4"));
    player->show();
    player->play();
    // Both conditions are needed: a frame may be there before playing has moved on, and the
    // position alone says nothing about drawing.
    ASSERT_TRUE(waitUntil([&] { return !player->currentFrame().isNull() && player->currentPosition() > 0.2; }));
    const QImage frame = player->currentFrame();
    EXPECT_EQ(frame.size(), QSize(160, 120));
    // The test picture has coloured bars: the frame is not one flat colour.
    QSet<QRgb> colours;
    // Takes every eighth pixel of the row at a quarter of the height: 20 samples from row 30 of a
    // 160 x 120 frame. The mask drops alpha and the low four bits of each channel, so 0xff12a7c3
    // counts as 0x10a0c0 and small compression differences do not pass for new colours.
    for (int x = 0; x < frame.width(); x += 8)
        colours.insert(frame.pixel(x, frame.height() / 4) & 0xf0f0f0);
    EXPECT_GT(colours.size(), 3);

    // Stretched to fit, the frames follow the component's size.
    player->setAutoSize(false);
    // Auto-size would give the component the picture's size, so it is turned off before the
    // resize. The new size has another shape than the 160 x 120 picture (8:5 against 4:3), and the
    // frame still has to be as large as the component.
    player->setDisplaySize(MediaDisplaySize::FitToSize);
    player->resize(320, 200);
    ASSERT_TRUE(waitUntil([&] { return player->currentFrame().size() == QSize(320, 200); }));
}

TEST_F(MediaPlayerTest, PlayCountRepeatsAndZeroLoops)
{
    QSignalSpy ends(player.get(), &MediaPlayer::endOfStream);
    player->setPlayCount(3);
    player->setFileName(clip("short.wav")); // 0.5 s
    QElapsedTimer timer;
    timer.start();
    player->play();
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }));
    // Three passes last 1500 ms and the bound leaves 200 ms of slack; two passes, 1000 ms, would
    // fail.
    EXPECT_GE(timer.elapsed(), 1300); // three times 0.5 s
    EXPECT_EQ(player->playState(), MediaPlayState::Stopped);

    // The spy still holds the end of the first part, which would spoil the count of 0 below.
    ends.clear();
    player->setPlayCount(0);
    player->setFileName(clip("short.wav"));
    player->play();
    // 1800 ms is longer than three passes of the clip, so a count of 0 that meant one pass, or the
    // earlier three, would have raised the signal by now.
    runEvents(1800);
    EXPECT_EQ(ends.count(), 0);
    EXPECT_EQ(player->playState(), MediaPlayState::Playing);
}

TEST_F(MediaPlayerTest, PlaylistEntries)
{
    QSignalSpy ends(player.get(), &MediaPlayer::endOfStream);
    QSignalSpy errors(player.get(), &MediaPlayer::error);
    // The fixture turned auto-start off; here the list has to play as soon as it is opened.
    // Entries are numbered from 1.
    player->setAutoStart(true);
    player->setFileName(clip("list.m3u"));
    EXPECT_EQ(player->openState(), MediaOpenState::Open);
    EXPECT_EQ(player->playState(), MediaPlayState::Playing);
    EXPECT_TRUE(player->hasMultipleEntries());
    EXPECT_EQ(player->entryCount(), 2);
    EXPECT_EQ(player->currentEntry(), 1);

    player->nextEntry();
    ASSERT_TRUE(waitUntil([&] { return player->currentEntry() == 2; }));
    player->previousEntry();
    ASSERT_TRUE(waitUntil([&] { return player->currentEntry() == 1; }));
    player->selectEntry(2);
    ASSERT_TRUE(waitUntil([&] { return player->currentEntry() == 2; }));
    // The list has two entries, so 3 is out of range. The current entry is read at once, as there
    // is no change to wait for.
    player->selectEntry(3); // beyond the list: ignored
    EXPECT_EQ(player->currentEntry(), 2);

    // The end of stream comes once, after the last entry.
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(player->playState(), MediaPlayState::Stopped);
}

TEST_F(MediaPlayerTest, PlaylistPlayCountPlaysEveryEntryEachPass)
{
    QSignalSpy ends(player.get(), &MediaPlayer::endOfStream);
    player->setAutoStart(true);
    player->setPlayCount(2);
    QElapsedTimer timer;
    // With auto-start the list plays during the open, so the clock starts before setFileName.
    timer.start();
    player->setFileName(clip("list.m3u"));
    EXPECT_TRUE(player->hasMultipleEntries());
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }, 10000));
    // Two passes of two entries last about 4000 ms; playing the list once would take 2000 ms and
    // playing just one entry twice would not reach the bound either.
    EXPECT_GE(timer.elapsed(), 3600); // two passes of two 1-second entries
}

TEST_F(MediaPlayerTest, ChaptersAreMarkers)
{
    player->setFileName(clip("chapters.mka"));
    EXPECT_FALSE(player->hasMultipleEntries());
    EXPECT_EQ(player->entryCount(), 1);
    EXPECT_TRUE(player->canSeekToMarkers());
    EXPECT_EQ(player->markerCount(), 3);
    // Markers are numbered from 1, and 0 stands for none, as the file without chapters shows at
    // the end.
    EXPECT_EQ(player->currentMarker(), 1);
    player->setCurrentMarker(3);
    // The third chapter starts at 2 s. The position is waited for along with the marker number, so
    // the jump itself is tested; 1.9 allows for landing slightly early.
    ASSERT_TRUE(waitUntil([&] { return player->currentMarker() == 3 && player->currentPosition() >= 1.9; }));
    player->setCurrentMarker(4); // no such marker
    EXPECT_EQ(player->currentMarker(), 3);

    // A file without chapters has no markers.
    player->setFileName(clip("tone.wav"));
    EXPECT_FALSE(player->canSeekToMarkers());
    EXPECT_EQ(player->currentMarker(), 0);
}

TEST_F(MediaPlayerTest, HardwareDecodingFallsBackAndStillDraws)
{
    player->setHardwareDecoding(true);
    // This reports the setting, which is on before a file is open, not whether a hardware decoder
    // is in use. The frame count below therefore holds on machines without one.
    EXPECT_TRUE(player->hardwareDecoding());
    player->setFileName(clip("h264.mp4"));
    player->show();
    player->play();
    ASSERT_TRUE(waitUntil([&] { return player->framesRendered() > 5; }));
    player->setHardwareDecoding(false);
    EXPECT_FALSE(player->hardwareDecoding());
}

TEST_F(MediaPlayerTest, OpenPlaysAtOnce)
{
    // The fixture has auto-start off, so the playing comes from open() itself, unlike
    // setFileName().
    player->open(clip("tone.wav"));
    EXPECT_EQ(player->playState(), MediaPlayState::Playing);
    EXPECT_FALSE(player->autoStart()); // the setting itself is unchanged
}

TEST(MediaSource, CdAudioAndUrls)
{
    EXPECT_EQ(mediaSourceUrl(QStringLiteral("/x/a.mp4")), QStringLiteral("/x/a.mp4"));
    EXPECT_EQ(mediaSourceUrl(QStringLiteral("file:///x/a%20b.mp4")), QStringLiteral("/x/a b.mp4"));
    const bool drive = QFile::exists(QStringLiteral("/dev/cdrom")) || QFile::exists(QStringLiteral("/dev/sr0"));
    EXPECT_EQ(mediaSourceUrl(QStringLiteral("cdaudio:")), drive ? QStringLiteral("cdda://") : QString());
}

TEST_F(MediaPlayerTest, CdWithoutDriveIsAnError)
{
    // With a drive the result would depend on the disc in it.
    if (QFile::exists(QStringLiteral("/dev/cdrom")) || QFile::exists(QStringLiteral("/dev/sr0")))
        GTEST_SKIP() << "this machine has a CD drive";
    QSignalSpy errors(player.get(), &MediaPlayer::error);
    player->setFileName(QStringLiteral("CDAUDIO:"));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(player->openState(), MediaOpenState::Closed);
}

TEST_F(MediaPlayerTest, OptionsDialogChangesTheSettingsAndAboutNamesTheLibraries)
{
    player->setVolume(40);
    // showOptionsDialog() blocks until the dialog closes, so the closure is queued first and runs
    // inside the dialog's event loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<PlayerOptionsDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Starting from the dialog's present values leaves the fields not named here as they are.
        // The 40 shows that the dialog opens with the player's own volume.
        PlayerSettings v = dialog->values();
        EXPECT_EQ(v.volume, 40);
        v.volume = 70;
        v.muted = true;
        dialog->setValues(v);
        dialog->accept();
    });
    player->showOptionsDialog(2);
    EXPECT_EQ(player->volume(), 70);
    EXPECT_TRUE(player->isMuted());

    // Cancel changes nothing.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<PlayerOptionsDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The 10 reaches the dialog but not the player: after reject() the volume is still the 70
        // accepted before.
        dialog->setValues({10, false, false});
        dialog->reject();
    });
    player->showOptionsDialog(2);
    EXPECT_EQ(player->volume(), 70);

    const QString about = player->aboutText();
    // The versions depend on the installed libraries, so only their shape is checked. The FFmpeg
    // pattern takes "7.0" as well as a name with a prefix such as "n7.0".
    EXPECT_TRUE(about.contains(QRegularExpression(QStringLiteral("libmpv \\d+\\.\\d+")))) << about.toStdString();
    EXPECT_TRUE(about.contains(QRegularExpression(QStringLiteral("FFmpeg \\S*\\d")))) << about.toStdString();
}

TEST_F(MediaPlayerTest, OpenGlAskedForWithoutOpenGlFallsBackToSoftware)
{
    // The offscreen platform has no OpenGL here; where it has, OpenGL is used.
    MediaPlayer gl(nullptr, VideoRenderer::OpenGl);
    const VideoRenderer expected = probeOpenGl().available ? VideoRenderer::OpenGl : VideoRenderer::Software;
    EXPECT_EQ(gl.renderer(), expected);
    // setRenderer() tells whether the renderer asked for is the one in use, so it returns false
    // after falling back to software.
    EXPECT_EQ(gl.setRenderer(VideoRenderer::OpenGl), expected == VideoRenderer::OpenGl);
    gl.setFileName(clip("h264.mp4"));
    gl.play();
    // This player is not shown, yet frames are rendered and can be read.
    ASSERT_TRUE(waitUntil([&] { return gl.framesRendered() > 3; }));
    EXPECT_FALSE(gl.currentFrame().isNull());
}

TEST_F(MediaPlayerTest, TheDialogsSettingsAreKeptInTheSettingsFile)
{
    soramine::settings::MemorySettingsStore store;
    player->setSettingsStore(&store);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<PlayerOptionsDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        PlayerSettings v = dialog->values();
        v.volume = 30;
        v.muted = true;
        dialog->setValues(v);
        dialog->accept();
    });
    player->showOptionsDialog();
    const QString section = QStringLiteral("Player");
    // Numbers are stored as decimal text and Booleans as "True" or "False". Accepting writes the
    // hardware decoding setting too, although the dialog's closure did not touch it.
    EXPECT_EQ(store.getValue(section, QStringLiteral("MediaPlayerVolume")), QStringLiteral("30"));
    EXPECT_EQ(store.getValue(section, QStringLiteral("MediaPlayerMute")), QStringLiteral("True"));
    EXPECT_EQ(store.getValue(section, QStringLiteral("MediaPlayerHardwareDecoding")), QStringLiteral("False"));

    // The next start's player takes them.
    MediaPlayer next;
    // The store has to be set before loadSettings(), which reads from it.
    next.setSettingsStore(&store);
    next.loadSettings();
    EXPECT_EQ(next.volume(), 30);
    EXPECT_TRUE(next.isMuted());
    EXPECT_FALSE(next.hardwareDecoding());

    // Values that are no number or Boolean leave the player as it is.
    store.setValue(section, QStringLiteral("MediaPlayerVolume"), QStringLiteral("laut"));
    store.setValue(section, QStringLiteral("MediaPlayerMute"), QStringLiteral("vielleicht"));
    MediaPlayer odd;
    odd.setSettingsStore(&store);
    odd.loadSettings();
    // These are a fresh player's values: neither the unreadable text nor the 30 and the mute
    // stored earlier has any effect.
    EXPECT_EQ(odd.volume(), 100);
    EXPECT_FALSE(odd.isMuted());
}

TEST_F(MediaPlayerTest, TheRendererChosenInTheOptionsDialogIsKeptForTheNextStart)
{
    soramine::settings::MemorySettingsStore store;
    player->setSettingsStore(&store);
    // The preference is shared by the process, so the test begins from a known value, the one the
    // dialog should show as checked.
    setPreferredVideoRenderer(VideoRenderer::Software);
    // The probe tells hardware apart from available: a machine with OpenGL but no GPU leaves the
    // OpenGL button disabled.
    const bool gpu = probeOpenGl().hardware;
    QTimer::singleShot(0, [gpu] {
        auto *dialog = qobject_cast<PlayerOptionsDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *openGl = dialog->findChild<QRadioButton *>(QStringLiteral("openGlRenderer"));
        auto *software = dialog->findChild<QRadioButton *>(QStringLiteral("softwareRenderer"));
        ASSERT_TRUE(openGl && software);
        EXPECT_TRUE(software->isChecked());
        // Only a real GPU makes OpenGL worth choosing.
        EXPECT_EQ(openGl->isEnabled(), gpu);
        EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("rendererNote"))->text().isEmpty());
        const QString out = qEnvironmentVariable("SORAMINE_ARTIFACTS");
        if (!out.isEmpty() && QDir().mkpath(out))
            dialog->grab().save(out + QStringLiteral("/player-options.png"));
        // The renderer is chosen through setValues() because the button may be disabled on this
        // machine. Setting OpenGL both checks and enables it.
        PlayerSettings v = dialog->values();
        v.renderer = VideoRenderer::OpenGl;
        dialog->setValues(v);
        EXPECT_TRUE(openGl->isChecked());
        EXPECT_TRUE(openGl->isEnabled()); // the choice made can be taken back
        dialog->accept();
    });
    player->showOptionsDialog();
    // Accepting changes the stored value and the process's preference together, but not the
    // renderer of a player that already exists.
    EXPECT_EQ(loadVideoRenderer(store), VideoRenderer::OpenGl);
    EXPECT_EQ(preferredVideoRenderer(), VideoRenderer::OpenGl);
    // The player on display keeps drawing as it did.
    EXPECT_EQ(player->renderer(), VideoRenderer::Software);

    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<PlayerOptionsDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The player still draws in software here, so the OpenGl shown by the dialog is the
        // preference and not the player's own renderer.
        EXPECT_EQ(dialog->values().renderer, VideoRenderer::OpenGl);
        PlayerSettings v = dialog->values();
        v.renderer = VideoRenderer::Software;
        dialog->setValues(v);
        dialog->accept();
    });
    player->showOptionsDialog();
    EXPECT_EQ(loadVideoRenderer(store), VideoRenderer::Software);
    EXPECT_EQ(preferredVideoRenderer(), VideoRenderer::Software);
}

} // namespace

namespace {

// A host that records the mouse presses that reach it.
class Host : public QWidget {
public:
    // Positions are in the host's own coordinates, so they show whether an event passed on by a
    // child was translated.
    QList<QPoint> presses;
    QList<QPoint> releases;

protected:
    void mousePressEvent(QMouseEvent *e) override { presses << e->position().toPoint(); }
    void mouseReleaseEvent(QMouseEvent *e) override { releases << e->position().toPoint(); }
};

TEST(VideoMouse, ReportedAndPassedOnToTheHost)
{
    ensureApp();
    Host host;
    host.resize(300, 200);
    // The host is the parent and deletes the player, so no smart pointer holds it.
    auto *player = new MediaPlayer(&host);
    player->setGeometry(50, 40, 160, 120);
    host.show();
    QSignalSpy downs(player, &MediaPlayer::mouseDown);
    QSignalSpy ups(player, &MediaPlayer::mouseUp);
    // The point is given in the player's coordinates. The signal reports it unchanged as 10, 20;
    // the host, where the player sits at 50, 40, sees 50 + 10 and 40 + 20.
    QTest::mousePress(player, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 20));
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0).at(0).toInt(), 2); // right button
    EXPECT_EQ(downs.at(0).at(1).toInt(), 1); // Shift
    EXPECT_EQ(downs.at(0).at(2).toInt(), 10);
    EXPECT_EQ(downs.at(0).at(3).toInt(), 20);
    // The host's own handling sees the press at its place in the host.
    ASSERT_EQ(host.presses.size(), 1);
    EXPECT_EQ(host.presses.at(0), QPoint(60, 60));

    // The codes add up like flags: the right button alone is 2 and left with middle 5; Shift alone
    // is 1 and Control with Alt 6.
    EXPECT_EQ(mouseButtonCode(Qt::LeftButton | Qt::MiddleButton), 5);
    EXPECT_EQ(shiftCode(Qt::ControlModifier | Qt::AltModifier), 6);
}

} // namespace
