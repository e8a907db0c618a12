#pragma once
// The narrow interfaces through which the engine reaches the viewer window,
// the main window and the media players. The windows implement them; tests
// put fakes in their place. A port that is not there does nothing.
#include "run_state.h"

#include <QSize>
#include <QString>

namespace soramine::core {

class ViewerPort {
public:
    virtual ~ViewerPort() = default;
    // Moves the content area and the players to the viewer's top-left corner.
    virtual void moveContentToOrigin() = 0;
    // Applies the always-on-top option to the viewer.
    virtual void applyViewerTopmost() = 0;
    // Records the window metrics the sizing rules use.
    virtual void measure() = 0;
    virtual void hideScrollBars() = 0;
    // The movie players closed or stopped and out of sight (a step to another
    // file begins: a movie does not play on while the next file loads).
    virtual void resetMovies() = 0;
    // The picture surface cleared and out of sight (the next file is about
    // to be put into the viewer).
    virtual void resetPicture() = 0;
    // Width and height of what is shown (picture, movie source image or clip).
    virtual QSize contentSize(DisplayKind kind) const = 0;
    // Zoom, size limits, window size, stretching, fixed place, scroll bars and
    // alignment of the content, in that order.
    virtual void sizeAndPlace() = 0;
    virtual void setCaption(const QString &caption) = 0;
    // The status bar: the "Page" panel and the "FileName" panel (text and tip).
    virtual void setStatus(const QString &page, const QString &fileName) = 0;
    // Makes the surface or the player of this kind visible.
    virtual void showContent(DisplayKind kind) = 0;
    virtual void setViewerVisible(bool visible) = 0;
    virtual bool isViewerVisible() const = 0;
    // The slideshow tick (armed while enabled, see Engine::msUntilTickDue)
    // and the cursor watch.
    virtual void setTickTimerEnabled(bool enabled) = 0;
    virtual bool isTickTimerEnabled() const = 0;
    virtual void setCursorWatchEnabled(bool enabled) = 0;
    // A moving picture on display has not played its frames through once.
    virtual bool isAnimationInFirstPass() const { return false; }
};

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    // Shows the main window if hidden; returns true when it was minimised or
    // maximised and has been restored to its normal state.
    virtual bool showAndRestore() = 0;
    // Whether the desktop has a tray to put the icon in.
    virtual bool isTrayAvailable() const = 0;
    // Makes the main window invisible (it went to the tray).
    virtual void hideToTray() = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void minimize() = 0;
    virtual void closeJumpDialog() = 0;
    // Asked before a run starts: false when an option the run reads is not
    // valid (the window has said which, and the run does not start).
    virtual bool checkOptionsBeforeRun() { return true; }
    // A note about the run that has ended, shown without interrupting the
    // user until the next run starts; an empty text takes it away.
    virtual void showRunNote(const QString & /*note*/) {}
};

class MoviePort {
public:
    virtual ~MoviePort() = default;
    // What the players have reported about the movie on display.
    virtual const MovieState &movieState() const = 0;
    // A step to another file begins: the last movie's end and failure are
    // forgotten, and a RealPlayer end of clip is ignored until a movie is shown.
    virtual void stepStarting() = 0;
    // A movie is on display.
    virtual void movieShown() = 0;
    // The user holds the movie slider.
    virtual bool isSliderDragged() const = 0;
    virtual void setRate(double rate) = 0;
    virtual void playMovie() = 0;
    virtual void pauseMovie() = 0;
    // Closes the viewer's players: the Media Player's file name emptied, the
    // RealPlayer clip stopped.
    virtual void closeMovies() = 0;
    virtual bool isMovieBarEnabled() const = 0;
    virtual void setMovieBarEnabled(bool enabled) = 0;
    // Puts the player's position (whole seconds) on the movie slider.
    virtual void updateSlider() = 0;
    // The movie on display plays (its time moves on, its slider with it).
    virtual bool isMoviePlaying() const { return false; }
};

class BgmPort {
public:
    virtual ~BgmPort() = default;
    // Starts the music of txtBGM with its play count and starting entry.
    virtual void start() = 0;
    virtual void pause() = 0;  // when playing
    virtual void resume() = 0; // when stopped or paused
    virtual void close() = 0;  // file name emptied
    // With chkBGM_RememberLastEntry, writes the current entry into txtBGM_StartingEntry.
    virtual void rememberEntry() = 0;
};

} // namespace soramine::core
