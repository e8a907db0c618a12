/*
 * Steers the movie on screen, sending each command to the player that the model's display kind
 * names, and turns both players' signals into flags in the shared MovieState and updates of the
 * movie bar. A step calls stepStarting() before its movie is opened and movieShown() once it is on
 * screen; between the two the watch is off and RealPlayer's end signals are ignored. While the
 * shown movie should be moving, a timer compares frames and position with the last look and sets
 * movieFailed when both stand still too long.
 */
#include "movie_playback.h"

#include "media_player.h"
#include "platform/services.h"
#include "real_player.h"
#include "settings/option_values.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>

namespace soramine::media {

using core::DisplayKind;

// Works on seconds of the day, so a negative difference means midnight has passed: from 86399 to 1
// gives -86398 + 86400 = 2. Spans of a day or more cannot be told apart from shorter ones.
float elapsedSeconds(float from, float to)
{
    float d = to - from;
    if (d < 0)
        d += 86400.0f;
    return d;
}

MoviePlayback::MoviePlayback(core::MovieState &movie, const core::RunModel &model, settings::OptionsModel &options,
                             MediaPlayer &mpView, RealPlayer &raView, const platform::Clock &clock,
                             platform::EventPump &events, QObject *parent)
    : QObject(parent), m_movie(movie), m_model(model), m_options(options), m_mp(mpView), m_ra(raView), m_clock(clock),
      m_events(events)
{
    connect(&m_mp, &MediaPlayer::endOfStream, this, [this] { m_movie.movieEnded = true; });
    connect(&m_mp, &MediaPlayer::error, this, [this] {
        m_movie.movieError = true;
        // The flag is set before followPlayState(), which reads it through progressExpected() to
        // decide whether the watch goes on.
        if (m_watching && m_model.displayKind == DisplayKind::MediaPlayerMovie)
            m_errorWhileShown = true;
        followPlayState();
    });
    connect(&m_mp, &MediaPlayer::openStateChanged, this, &MoviePlayback::mediaOpenStateChanged);
    connect(&m_mp, &MediaPlayer::playStateChanged, this,
            [this](int, int newState) { mediaPlayStateChanged(newState); });

    connect(&m_ra, &RealPlayer::clipOpened, this, &MoviePlayback::realClipOpened);
    // The flag is on during realPlayerStop() and while a step is being prepared, so an end
    // signalled then is not taken for the movie's own end.
    connect(&m_ra, &RealPlayer::endOfClip, this, [this] {
        if (!m_movie.ignoreMovieEnd)
            m_movie.movieEnded = true;
    });
    connect(&m_ra, &RealPlayer::positionChanged, this,
            [this](qint64 position, qint64) { realPositionChanged(position); });
    connect(&m_ra, &RealPlayer::error, this, [this](int, const QString &message) { realError(message); });
    connect(&m_ra, &RealPlayer::playStateChanged, this, &MoviePlayback::realPlayStateChanged);

    m_watch.setInterval(250);
    connect(&m_watch, &QTimer::timeout, this, &MoviePlayback::watchTick);
}

MoviePlayback::~MoviePlayback() = default;

void MoviePlayback::setWindows(const QList<QWidget *> &windows)
{
    // The windows are held by QPointer; one that is deleted later turns null and
    // setWindowsEnabled() passes over it.
    m_windows.clear();
    for (QWidget *w : windows)
        m_windows.append(w);
}

void MoviePlayback::setWindowsEnabled(bool enabled)
{
    for (const QPointer<QWidget> &w : m_windows)
        if (w)
            w->setEnabled(enabled);
}

bool MoviePlayback::wholeSecondsSinceExceed(float start, int seconds) const
{
    // The fraction is cut off before comparing: with seconds = 1, 1.9 s gives 1 and is not over,
    // so the answer turns true at 2.0 s.
    return static_cast<int>(elapsedSeconds(start, m_clock.timeOfDay())) > seconds;
}

// Acts only on a stopped or paused player, so a RealPlayer clip that is still contacting or
// buffering is left to go on.
void MoviePlayback::playMovie()
{
    if (m_model.displayKind == DisplayKind::MediaPlayerMovie) {
        const MediaPlayState s = m_mp.playState();
        if (s == MediaPlayState::Stopped || s == MediaPlayState::Paused)
            m_mp.play();
    } else if (m_model.displayKind == DisplayKind::RealPlayerMovie) {
        const RealPlayState s = m_ra.playState();
        if (s == RealPlayState::Stopped || s == RealPlayState::Paused)
            m_ra.play();
    }
}

void MoviePlayback::pauseMovie()
{
    if (m_model.displayKind == DisplayKind::MediaPlayerMovie) {
        if (m_mp.playState() == MediaPlayState::Playing)
            m_mp.pause();
    } else if (m_model.displayKind == DisplayKind::RealPlayerMovie) {
        if (m_ra.playState() == RealPlayState::Playing)
            m_ra.pause();
    }
}

// Blocks until RealPlayer reports Stopped, while events keep running. The windows are disabled
// meanwhile so that user input handled in those events does not reach them.
void MoviePlayback::realPlayerStop()
{
    setWindowsEnabled(false);
    // Saved and put back rather than cleared, because a step being prepared may already have the
    // flag on.
    const bool ignore = m_movie.ignoreMovieEnd;
    m_movie.ignoreMovieEnd = true;
    // An error left from before would end the wait below at once.
    m_movie.movieError = false;
    if (m_ra.playState() == RealPlayState::Paused) {
        // A paused clip is resumed before it is stopped.
        m_ra.play();
        m_events.letPendingEventsRun();
    }
    // Asks again after each wait of about two seconds, six times at most, so the call can take
    // some twelve seconds. An error ends it early. After the last attempt it returns even if the
    // clip has not stopped.
    for (int attempt = 1;; ++attempt) {
        m_ra.stop();
        const float start = m_clock.timeOfDay();
        while (m_ra.playState() != RealPlayState::Stopped && !m_movie.movieError
               && !wholeSecondsSinceExceed(start, 1)) {
            m_events.letPendingEventsRun();
            QThread::msleep(1);
        }
        if (m_ra.playState() == RealPlayState::Stopped || m_movie.movieError || attempt >= 6)
            break;
    }
    m_movie.ignoreMovieEnd = ignore;
    setWindowsEnabled(true);
}

void MoviePlayback::setMovieSlider(int seconds)
{
    if (m_controls)
        m_controls->setSliderValue(seconds);
}

void MoviePlayback::realOpenStarting()
{
    // Both flags are cleared before the open so that whatever they show afterwards comes from this
    // clip.
    m_movie.movieError = false;
    m_movie.realOpened = false;
}

void MoviePlayback::mediaOpenStarting() { m_movie.movieError = false; }
void MoviePlayback::openErrorHandled() { m_movie.movieError = false; }

// The watch goes off first, so closing the old movie and opening the next cannot count as a movie
// standing still. The ends are ignored until movieShown().
void MoviePlayback::stepStarting()
{
    stopWatch();
    m_movie.movieEnded = false;
    m_movie.movieFailed = false;
    m_movie.ignoreMovieEnd = true;
}

void MoviePlayback::movieShown()
{
    m_movie.ignoreMovieEnd = false;
    startWatch();
}

void MoviePlayback::startWatch()
{
    m_watching = true;
    m_errorWhileShown = false;
    // followPlayState() takes new starting values only when the timer is not running, so it is
    // stopped here to give the new movie its full wait.
    m_watch.stop();
    followPlayState();
}

void MoviePlayback::stopWatch()
{
    m_watching = false;
    m_watch.stop();
    // With m_watching off this leaves the timer stopped, but still reports a change between
    // playing and not playing.
    followPlayState();
}

// An error seen while the movie is shown keeps the answer true until the next startWatch(), even
// if the player has stopped. The watch can then fail the movie if nothing follows. Contacting and
// buffering count as well, so a stream that never gets going is also caught.
bool MoviePlayback::progressExpected() const
{
    // The player is meant to be moving on: it plays, or it stopped on an
    // error (a list may go on with its next entry; an idle player will not).
    if (m_errorWhileShown)
        return true;
    if (m_model.displayKind == DisplayKind::MediaPlayerMovie)
        return m_mp.playState() == MediaPlayState::Playing;
    if (m_model.displayKind == DisplayKind::RealPlayerMovie) {
        const RealPlayState s = m_ra.playState();
        return s == RealPlayState::Playing || s == RealPlayState::Contacting || s == RealPlayState::Buffering;
    }
    return false;
}

bool MoviePlayback::isMoviePlaying() const
{
    return (m_model.displayKind == DisplayKind::MediaPlayerMovie && m_mp.playState() == MediaPlayState::Playing)
        || (m_model.displayKind == DisplayKind::RealPlayerMovie && m_ra.playState() == RealPlayState::Playing);
}

// The watch's timer runs while the movie is meant to move on; the wait
// starts afresh each time it is, as when the movie was shown.
void MoviePlayback::followPlayState()
{
    const bool run = m_watching && progressExpected();
    if (run && !m_watch.isActive()) {
        // The value -1 matches no real frame count, so the first tick always counts as progress
        // and stores the true readings.
        m_lastLook = m_lastProgress = m_clock.timeOfDay();
        m_lastFrames = -1;
        m_lastPosition = -1;
        m_watch.start();
    } else if (!run) {
        m_watch.stop();
    }
    const bool playing = isMoviePlaying();
    // Called from many places, so the signal is raised only when the answer differs from the last
    // one.
    if (playing != m_wasPlaying) {
        m_wasPlaying = playing;
        Q_EMIT playingChanged();
    }
}

void MoviePlayback::movieFailed()
{
    // Stopping the watch first keeps the failure from being set again by later ticks for the same
    // showing.
    stopWatch();
    m_movie.movieFailed = true;
}

void MoviePlayback::watchTick()
{
    const float now = m_clock.timeOfDay();
    // A look that comes late (the program was busy and drew no frames
    // meanwhile) says nothing about the movie: the wait starts again.
    const bool late = elapsedSeconds(m_lastLook, now) > 1.0f;
    m_lastLook = now;
    const bool expected = progressExpected();
    qint64 frames = 0;
    double position = 0;
    double rate = 1.0;
    if (m_model.displayKind == DisplayKind::MediaPlayerMovie) {
        frames = m_mp.framesRendered();
        position = m_mp.currentPosition();
        rate = m_mp.rate();
    } else if (m_model.displayKind == DisplayKind::RealPlayerMovie) {
        frames = m_ra.framesRendered();
        // RealPlayer gives milliseconds; both players are compared in seconds. Its rate stays at
        // the 1.0 set above.
        position = static_cast<double>(m_ra.position()) / 1000.0;
    } else {
        stopWatch();
        return;
    }
    // Either reading is enough: a movie whose position moves without new frames, or the reverse,
    // is still alive.
    if (!expected || late || frames != m_lastFrames || position != m_lastPosition) {
        m_lastFrames = frames;
        m_lastPosition = position;
        m_lastProgress = now;
        return;
    }
    // Slow play changes the readings less often, so the wait grows with it: at rate 0.5 it is
    // twice m_stallSeconds. Above normal speed it is not shortened. MediaPlayer keeps its rate at
    // 0.01 or more, so the division holds.
    if (elapsedSeconds(m_lastProgress, now) > m_stallSeconds / std::min(rate, 1.0))
        movieFailed();
}

bool MoviePlayback::isSliderDragged() const { return m_controls && m_controls->isSliderDragged(); }

// Runs for each change of the open state, not just for Open. MediaPlayer clears its duration
// before it signals Closed or Opening for a new source and reads it before Open, so the length is
// 0 until the file is ready. The slider's maximum is rounded, 90.6 s to 91, and stays as it was
// when the length is unknown.
void MoviePlayback::mediaOpenStateChanged()
{
    if (m_mp.duration() > 0 && m_mp.isSeekable()) {
        m_movie.movieLength = m_mp.duration();
        if (m_controls)
            m_controls->setSliderMaximum(static_cast<int>(std::lrint(m_mp.duration())));
    } else {
        m_movie.movieLength = 0;
    }
    setMovieSlider(0);
}

void MoviePlayback::mediaPlayStateChanged(int newState)
{
    followPlayState();
    if (!m_controls)
        return;
    if (newState == static_cast<int>(MediaPlayState::Playing))
        m_controls->moviebarPlaying();
    else if (newState == static_cast<int>(MediaPlayState::Paused))
        m_controls->moviebarPaused();
    else
        m_controls->moviebarStopped();
}

void MoviePlayback::realClipOpened()
{
    m_movie.realOpened = true;
    m_movie.movieLength = static_cast<double>(m_ra.length()) / 1000.0;
    if (m_controls)
        m_controls->setSliderMaximum(static_cast<int>(std::lrint(m_movie.movieLength)));
    setMovieSlider(0);
}

void MoviePlayback::realPositionChanged(qint64 positionMs)
{
    // The slider is left alone while the user drags it, and for clips of unknown length.
    // Milliseconds are cut to whole seconds: 5999 gives 5.
    if (m_movie.movieLength > 0 && !isSliderDragged())
        setMovieSlider(static_cast<int>(positionMs / 1000));
}

void MoviePlayback::realError(const QString &message)
{
    m_movie.movieError = true;
    if (m_watching && m_model.displayKind == DisplayKind::RealPlayerMovie)
        m_errorWhileShown = true;
    followPlayState();
    if (m_caption)
        m_caption(message);
}

void MoviePlayback::realPlayStateChanged(int newState)
{
    followPlayState();
    if (!m_controls)
        return;
    // Contacting and buffering fall into the last branch, so the bar shows them as stopped.
    if (newState == static_cast<int>(RealPlayState::Playing))
        m_controls->moviebarPlaying();
    else if (newState == static_cast<int>(RealPlayState::Paused))
        m_controls->moviebarPaused();
    else
        m_controls->moviebarStopped();
}

void MoviePlayback::setRate(double rate) { m_mp.setRate(rate); }

void MoviePlayback::closeMovies()
{
    // Done first, so that the closing below is not watched. realPlayerStop() runs only if the clip
    // is not stopped already, since it may wait and runs events.
    stopWatch();
    m_mp.setFileName(QString());
    if (m_ra.playState() != RealPlayState::Stopped)
        realPlayerStop();
}

bool MoviePlayback::isMovieBarEnabled() const { return m_controls && m_controls->isMovieBarEnabled(); }

void MoviePlayback::setMovieBarEnabled(bool enabled)
{
    if (m_controls)
        m_controls->moviebarEnable(enabled);
}

// Reads MediaPlayer's position only; a RealPlayer clip moves the slider through
// realPositionChanged().
void MoviePlayback::updateSlider() { setMovieSlider(static_cast<int>(std::lrint(m_mp.currentPosition()))); }

void MoviePlayback::moviePlayCommand()
{
    playMovie();
    // Play also ends fast play, by bringing the speed back to normal.
    if (m_model.displayKind == DisplayKind::MediaPlayerMovie && m_mp.rate() != 1.0)
        m_mp.setRate(1.0);
}

void MoviePlayback::movieFastForward()
{
    if (m_model.displayKind != DisplayKind::MediaPlayerMovie)
        return;
    // Without a rate from the options the speed stays as it is.
    if (const std::optional<double> rate = settings::fastForwardRate(m_options))
        m_mp.setRate(*rate);
}

void MoviePlayback::movieFastReverse()
{
    if (m_model.displayKind != DisplayKind::MediaPlayerMovie)
        return;
    if (const std::optional<double> rate = settings::fastReverseRate(m_options))
        m_mp.setRate(*rate);
}

void MoviePlayback::showMovieMenu()
{
    if (m_model.displayKind == DisplayKind::MediaPlayerMovie)
        m_mp.showOptionsDialog(2);
    else
        m_ra.showPreferences();
}

QString MoviePlayback::sliderToolTip(int value, int maximum)
{
    return QString::number(value) + QLatin1Char('/') + QString::number(maximum) + QStringLiteral("秒");
}

void MoviePlayback::sliderValueChanged(int value, int maximum, bool setByProgram)
{
    // The program's own slider updates must not seek, or each position report would send the
    // player back to a whole second. A value the user sets is in seconds; RealPlayer takes
    // milliseconds, so 12 becomes 12000, widened first so that large values do not overflow an
    // int.
    if (!setByProgram) {
        if (m_model.displayKind == DisplayKind::MediaPlayerMovie)
            m_mp.setCurrentPosition(value);
        else if (m_model.displayKind == DisplayKind::RealPlayerMovie)
            m_ra.setPosition(static_cast<qint64>(value) * 1000);
    }
    m_sliderTip = sliderToolTip(value, maximum);
    Q_EMIT sliderToolTipChanged(m_sliderTip);
}

// The result must be handed to sliderReleased(), which resumes the movie only if it was paused
// here. A movie the user had paused before the drag therefore stays paused.
SliderDrag MoviePlayback::sliderPressed()
{
    if (m_mp.playState() == MediaPlayState::Playing) {
        pauseMovie();
        return SliderDrag::PausedPlaying;
    }
    return SliderDrag::Other;
}

void MoviePlayback::sliderReleased(SliderDrag drag)
{
    if (drag == SliderDrag::PausedPlaying)
        playMovie();
}

} // namespace soramine::media
