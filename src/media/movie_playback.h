#pragma once
// Movie playback in the viewer: starting, pausing and stopping the movie on
// display, the two players' event handlers that keep the movie state (its
// one writer), the movie bar's states and slider, and the movie commands.
#include "core/ports.h"
#include "core/run_state.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace soramine {
namespace platform {
class Clock;
class EventPump;
} // namespace platform
namespace settings {
class OptionsModel;
}
} // namespace soramine

namespace soramine::media {

class MediaPlayer;
class RealPlayer;

// A hold of the movie slider: none, one that paused a playing movie, any other.
enum class SliderDrag { None, PausedPlaying, Other };

// The main window's movie controls: the movie menu, the movie bar's buttons
// and its position slider (whole seconds).
class MovieControls {
public:
    virtual ~MovieControls() = default;
    virtual void moviebarPlaying() = 0; // pause item enabled; "play" pressed, "pause" released
    virtual void moviebarPaused() = 0;  // pause item disabled; "play" released, "pause" pressed
    virtual void moviebarStopped() = 0; // play and pause items disabled; both buttons released
    virtual void setSliderMaximum(int seconds) = 0;
    // A write by the program, not a seek.
    virtual void setSliderValue(int seconds) = 0;
    // The user holds the slider.
    virtual bool isSliderDragged() const = 0;
    // The buttons, the menus and (with a known length) the slider; the exit
    // items the other way round.
    virtual void moviebarEnable(bool enable) = 0;
    virtual bool isMovieBarEnabled() const = 0;
};

class MoviePlayback : public QObject, public core::MoviePort {
    Q_OBJECT
public:
    // The movie state is written here alone; the run model is read.
    MoviePlayback(core::MovieState &movie, const core::RunModel &model, settings::OptionsModel &options,
                  MediaPlayer &mpView, RealPlayer &raView, const platform::Clock &clock, platform::EventPump &events,
                  QObject *parent = nullptr);
    ~MoviePlayback() override;

    void setControls(MovieControls *controls) { m_controls = controls; }
    MovieControls *controls() const { return m_controls; }
    // The windows disabled while the program waits for the RealPlayer.
    void setWindows(const QList<QWidget *> &windows);
    void setWindowsEnabled(bool enabled);
    // How long a playing movie may go without a new frame or a later time
    // before it is taken for one that cannot be played (at normal speed; a
    // slower rate allows longer).
    static constexpr int kStallSeconds = 5;
    void setStallSeconds(double seconds) { m_stallSeconds = seconds; }
    // The watch looks at the movie now and then (it plays, or an error came).
    bool isWatchRunning() const { return m_watch.isActive(); }
    // Where a RealPlayer error's message goes (the viewer's caption).
    void setCaptionSink(std::function<void(const QString &)> sink) { m_caption = std::move(sink); }

    MediaPlayer &mediaPlayer() const { return m_mp; }
    RealPlayer &realPlayer() const { return m_ra; }

    void playMovie() override;
    void pauseMovie() override;
    // Stops the RealPlayer clip and waits until it has stopped (up to six
    // requests of about two seconds each).
    void realPlayerStop();
    void setMovieSlider(int seconds);

    // The routes' opens: the RealPlayer's begins (no error, not opened yet),
    // the Media Player's begins (no error), a failed open has been dealt with.
    void realOpenStarting();
    void mediaOpenStarting();
    void openErrorHandled();

    // Movie commands.
    void moviePlayCommand();
    void moviePauseCommand() { pauseMovie(); }
    void movieFastForward();
    void movieFastReverse();
    void showMovieMenu();
    // The slider: its value changed (a value the program set is no seek); a
    // button went down on it (pauses a playing movie; says which hold it is);
    // the button of that hold came up.
    void sliderValueChanged(int value, int maximum, bool setByProgram = false);
    SliderDrag sliderPressed();
    void sliderReleased(SliderDrag drag);
    // "35/120秒".
    static QString sliderToolTip(int value, int maximum);
    QString currentSliderToolTip() const { return m_sliderTip; }

    // MoviePort
    const core::MovieState &movieState() const override { return m_movie; }
    void stepStarting() override;
    void movieShown() override;
    bool isSliderDragged() const override;
    void setRate(double rate) override;
    void closeMovies() override;
    bool isMovieBarEnabled() const override;
    void setMovieBarEnabled(bool enabled) override;
    void updateSlider() override;
    bool isMoviePlaying() const override;

Q_SIGNALS:
    void sliderToolTipChanged(const QString &tip);
    // The movie on display started or stopped playing.
    void playingChanged();

private:
    void mediaOpenStateChanged();
    void mediaPlayStateChanged(int newState);
    void realClipOpened();
    void realPositionChanged(qint64 positionMs);
    void realError(const QString &message);
    void realPlayStateChanged(int newState);
    bool wholeSecondsSinceExceed(float start, int seconds) const;
    // The watch over the movie on display (from movieShown to the next
    // step). Its timer runs only while the movie is meant to move on (it
    // plays, or a player error came): a paused movie is never judged.
    void startWatch();
    void stopWatch();
    void followPlayState();
    bool progressExpected() const;
    void watchTick();
    void movieFailed();

    core::MovieState &m_movie;
    const core::RunModel &m_model;
    settings::OptionsModel &m_options;
    MediaPlayer &m_mp;
    RealPlayer &m_ra;
    const platform::Clock &m_clock;
    platform::EventPump &m_events;
    MovieControls *m_controls = nullptr;
    QList<QPointer<QWidget>> m_windows;
    std::function<void(const QString &)> m_caption;
    QString m_sliderTip;

    QTimer m_watch;
    bool m_watching = false;   // between movieShown and the next step
    bool m_wasPlaying = false; // what playingChanged last said
    double m_stallSeconds = kStallSeconds;
    float m_lastLook = 0;           // when the watch last looked
    float m_lastProgress = 0;       // when it last saw the movie move on, or began to expect it
    qint64 m_lastFrames = -1;       // frames rendered then
    double m_lastPosition = -1;     // the movie's time then (seconds)
    bool m_errorWhileShown = false; // a player error came after the movie was shown
};

// Whole seconds from a to b on the time-of-day clock, across midnight.
float elapsedSeconds(float from, float to);

} // namespace soramine::media
