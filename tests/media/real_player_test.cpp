/*
 * Plays short clips through a RealPlayer and checks its state, its measurements and the signals it
 * sends. A playback test sets a source, calls play and then waits in the event loop, since the
 * clip opens after the call has returned. Size and length are read once clipOpened has arrived.
 * The signal spies are made before the source is set, so a report sent early is counted too.
 */
#include "clips.h"

#include "media/real_player.h"

#include <QSignalSpy>
#include <QUrl>

using namespace soramine::media;
using soramine::testing::PlayerTest;
using soramine::testing::runEvents;
using soramine::testing::waitUntil;

namespace {

class RealPlayerTest : public PlayerTest<RealPlayer> {
protected:
    static QString url(const char *name) { return QStringLiteral("file://") + clip(name); }
};

TEST_F(RealPlayerTest, OpensAsynchronouslyAndPlays)
{
    QSignalSpy opened(player.get(), &RealPlayer::clipOpened);
    QSignalSpy states(player.get(), &RealPlayer::playStateChanged);
    QSignalSpy positions(player.get(), &RealPlayer::positionChanged);
    player->setSource(url("real.rm"));
    player->play();
    EXPECT_EQ(opened.count(), 0); // the open is reported later, from the event loop
    EXPECT_NE(player->playState(), RealPlayState::Playing);
    ASSERT_TRUE(waitUntil([&] { return opened.count() == 1; }, 5000));
    EXPECT_EQ(player->clipWidth(), 176);
    EXPECT_EQ(player->clipHeight(), 144);
    // The length need not be exact: 1850 to 2150 passes.
    EXPECT_NEAR(player->length(), 2000, 150);
    EXPECT_EQ(player->playState(), RealPlayState::Playing);
    // The signal carries the state as a plain number, 3 for Playing and 4 for Paused, so these
    // values are checked apart from the enum.
    EXPECT_EQ(states.last().at(0).toInt(), 3);
    ASSERT_TRUE(waitUntil([&] { return positions.count() > 2 && player->position() > 200; }));
    // The second argument of positionChanged is the clip's whole length, sent along with each
    // position checked here.
    EXPECT_EQ(positions.last().at(1).toLongLong(), player->length());

    player->pause();
    EXPECT_EQ(player->playState(), RealPlayState::Paused);
    EXPECT_EQ(states.last().at(0).toInt(), 4);
    player->play();
    EXPECT_EQ(player->playState(), RealPlayState::Playing);
}

TEST_F(RealPlayerTest, StopIsReportedAsEndOfClipAndStateZero)
{
    QSignalSpy opened(player.get(), &RealPlayer::clipOpened);
    QSignalSpy ends(player.get(), &RealPlayer::endOfClip);
    player->setSource(url("real.rm"));
    player->play();
    ASSERT_TRUE(waitUntil([&] { return opened.count() == 1; }, 5000));
    player->stop();
    // The stopped state may come after stop() has returned, hence the wait. The end is then
    // counted without a further wait, so it must have been reported by the time the state is seen.
    ASSERT_TRUE(waitUntil([&] { return player->playState() == RealPlayState::Stopped; }, 3000));
    EXPECT_EQ(ends.count(), 1);
    // Play starts the clip again.
    player->play();
    // The spy has counted since the first play, so 2 means that the clip was opened afresh and not
    // merely resumed.
    ASSERT_TRUE(waitUntil([&] { return opened.count() == 2; }, 5000));
    EXPECT_EQ(player->playState(), RealPlayState::Playing);
}

TEST_F(RealPlayerTest, PlaysToTheEndOfTheClip)
{
    QSignalSpy ends(player.get(), &RealPlayer::endOfClip);
    QSignalSpy opened(player.get(), &RealPlayer::clipOpened);
    player->setSource(url("real.rm"));
    player->play();
    ASSERT_TRUE(waitUntil([&] { return opened.count() == 1; }, 5000));
    // Seeking to 1500 leaves about 500 of a clip near 2000 long, so the end is reached by playing
    // and not by a call to stop.
    player->setPosition(1500);
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }, 5000));
    EXPECT_EQ(player->playState(), RealPlayState::Stopped);
}

TEST_F(RealPlayerTest, UnreadableClipRaisesAnError)
{
    QSignalSpy opened(player.get(), &RealPlayer::clipOpened);
    QSignalSpy errors(player.get(), &RealPlayer::error);
    QSignalSpy ends(player.get(), &RealPlayer::endOfClip);
    player->setSource(url("corrupt.rm"));
    player->play();
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }, 5000));
    EXPECT_FALSE(errors.at(0).at(1).toString().isEmpty()); // the message is the last argument
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(ends.count(), 0);
    EXPECT_EQ(player->playState(), RealPlayState::Stopped);
    EXPECT_EQ(player->clipWidth(), 0);
}

TEST_F(RealPlayerTest, ANewSourceStopsTheOldClipWithoutLateReports)
{
    QSignalSpy opened(player.get(), &RealPlayer::clipOpened);
    QSignalSpy ends(player.get(), &RealPlayer::endOfClip);
    player->setSource(url("real.rm"));
    player->play();
    ASSERT_TRUE(waitUntil([&] { return opened.count() == 1; }, 5000));
    player->setSource(url("h264.mp4"));
    // No events run between setSource and this line: the old clip must count as stopped as soon as
    // the call returns, unlike after stop().
    EXPECT_EQ(player->playState(), RealPlayState::Stopped);
    player->play();
    ASSERT_TRUE(waitUntil([&] { return opened.count() == 2; }, 5000));
    // The first clip is 176 wide, so 160 shows that the size was taken from the second one.
    EXPECT_EQ(player->clipWidth(), 160);
    // A late report would arrive through the event loop. Without this time for it to come in, a
    // count of 0 would prove little.
    runEvents(200);
    EXPECT_EQ(ends.count(), 0); // the first clip's stop is not reported for the second
    EXPECT_EQ(player->playState(), RealPlayState::Playing);
}

TEST_F(RealPlayerTest, SoundOnlyClipHasNoPicture)
{
    QSignalSpy opened(player.get(), &RealPlayer::clipOpened);
    player->setSource(url("tone.wav"));
    player->play();
    ASSERT_TRUE(waitUntil([&] { return opened.count() == 1; }, 5000));
    EXPECT_EQ(player->clipWidth(), 0);
    EXPECT_EQ(player->clipHeight(), 0);
}

TEST_F(RealPlayerTest, KeepAspectRatioAndOpeningSwitch)
{
    // No source is set in this test, so the switches must keep their values without a clip.
    player->setKeepAspectRatio(false);
    EXPECT_FALSE(player->keepAspectRatio());
    player->setOpening(true);
    EXPECT_TRUE(player->isOpening());
    EXPECT_TRUE(player->aboutText().contains(QStringLiteral("libmpv")));
}

} // namespace
