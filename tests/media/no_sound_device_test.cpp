// Without a sound device (ctest runs this program with every sound server
// and ALSA made unreachable), sound still plays: mpv falls back to its null
// output, so music and movies run at their own pace to their end, silently,
// and no error reaches the user.
#include "clips.h"
#include "support/qt_application.h"

#include "media/media_player.h"
#include "media/mpv_session.h"
#include "media/video_renderer.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace soramine::media;
using soramine::testing::ensureApp;
using soramine::testing::StoppedPlayerTest;
using soramine::testing::waitUntil;

namespace {

using NoSoundDevice = StoppedPlayerTest<MediaPlayer>;

TEST_F(NoSoundDevice, MpvPlaysIntoItsNullOutput)
{
    MpvSession session(VideoRenderer::Software, nullptr);
    ASSERT_TRUE(session.ensureCore());
    ASSERT_EQ(session.command({QStringLiteral("loadfile"), clip("tone.wav")}), 0);
    ASSERT_TRUE(waitUntil([&] { return session.doubleProperty("time-pos") > 0.2; }));
    const QString output = session.stringProperty("current-ao");
    if (output != QLatin1String("null"))
        GTEST_SKIP() << "this machine's sound device is still reachable (" << output.toStdString() << ")";
}

// What the user meets: the music and a movie with sound play to their end in
// their own time, as they would with sound, and report no error.
TEST_F(NoSoundDevice, MusicAndMoviesPlayToTheirEndSilentlyWithoutAnError)
{
    const struct {
        const char *clip;
        int lengthMs;
    } cases[] = {{"tone.wav", 1000}, {"h264.mp4", 2000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clip);
        QSignalSpy ends(player.get(), &MediaPlayer::endOfStream);
        QSignalSpy errors(player.get(), &MediaPlayer::error);
        player->setFileName(clip(c.clip));
        ASSERT_EQ(player->openState(), MediaOpenState::Open);
        QElapsedTimer timer;
        timer.start();
        player->play();
        EXPECT_EQ(player->playState(), MediaPlayState::Playing);
        ASSERT_TRUE(waitUntil([&] { return player->currentPosition() > 0.3; }));
        ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }, c.lengthMs + 8000));
        // Not rushed through: the position moved with the clock.
        EXPECT_GE(timer.elapsed(), c.lengthMs * 8 / 10);
        EXPECT_EQ(player->playState(), MediaPlayState::Stopped);
        EXPECT_EQ(errors.count(), 0);
    }
}

} // namespace
