/*
 * Stands in for the engine's viewer, main window, movie player, background music and display
 * routes without opening a window or playing anything. Commands from the engine leave a trace in
 * public fields: a word in a `calls` list, a counter, or the last value given. Queries are
 * answered from the same kind of fields, so a test sets them first, lets the engine run, then
 * reads the traces. The fakes share no state, so the order of calls is kept within one fake but
 * not between two.
 */
#pragma once
// Fakes of the ports the engine drives, recording what it asked for.
#include "core/display_dispatch.h"
#include "core/ports.h"

#include <QSet>
#include <QStringList>
#include <functional>

namespace soramine::fakes {

// Only the layout and reset calls go into `calls`. Placement, caption, status, visibility and the
// tick change other fields, so a comparison of the whole list does not notice them.
class FakeViewer : public core::ViewerPort {
public:
    void moveContentToOrigin() override { calls << QStringLiteral("origin"); }
    void applyViewerTopmost() override { calls << QStringLiteral("topmost"); }
    void measure() override { calls << QStringLiteral("measure"); }
    void hideScrollBars() override { calls << QStringLiteral("hide bars"); }
    void resetMovies() override
    {
        ++movieResets;
        calls << QStringLiteral("reset movies");
    }
    void resetPicture() override
    {
        ++resets;
        calls << QStringLiteral("reset picture");
    }
    QSize contentSize(core::DisplayKind) const override { return size; }
    void sizeAndPlace() override { ++placed; }
    void setCaption(const QString &c) override { caption = c; }
    void setStatus(const QString &p, const QString &f) override
    {
        page = p;
        fileName = f;
    }
    void showContent(core::DisplayKind) override {}
    void setViewerVisible(bool v) override { visible = v; }
    bool isViewerVisible() const override { return visible; }
    // `tickArms` counts each request to enable, even when the tick is already on: true, true,
    // false leaves `tickArms` at 2 and `tick` false.
    void setTickTimerEnabled(bool e) override
    {
        tick = e;
        tickArms += e ? 1 : 0;
    }
    bool isTickTimerEnabled() const override { return tick; }
    void setCursorWatchEnabled(bool e) override { cursorWatch = e; }
    bool isAnimationInFirstPass() const override { return animationInFirstPass; }

    QStringList calls;
    QSize size{640, 480};
    QString caption, page, fileName;
    bool visible = false, tick = false, cursorWatch = false;
    int tickArms = 0; // how often the tick was asked for
    bool animationInFirstPass = false;
    int resets = 0, movieResets = 0, placed = 0;
};

class FakeMainWindow : public core::MainWindowPort {
public:
    bool showAndRestore() override
    {
        visible = true;
        // Read before the flag is cleared, since the result tells whether the window was minimized
        // until now: after `minimize()` the first call returns true and a second one false.
        const bool was = minimized;
        minimized = false;
        return was;
    }
    bool isTrayAvailable() const override { return trayAvailable; }
    void hideToTray() override { visible = false; }
    void setCaption(const QString &c) override { caption = c; }
    void minimize() override { minimized = true; }
    void closeJumpDialog() override { ++jumpClosed; }
    bool checkOptionsBeforeRun() override
    {
        ++optionChecks;
        return optionsValid;
    }
    void showRunNote(const QString &n) override { note = n; }

    bool visible = true, minimized = false, trayAvailable = true;
    bool optionsValid = true;
    QString caption;
    QString note; // the run note on show
    int jumpClosed = 0, optionChecks = 0;
};

class FakeMovies : public core::MoviePort {
public:
    const core::MovieState &movieState() const override { return state; }
    // Movie ends are marked as ignored from here until `movieShown()`; the other fields of `state`
    // stay as the test set them.
    void stepStarting() override
    {
        state.movieEnded = false;
        state.ignoreMovieEnd = true;
    }
    void movieShown() override { state.ignoreMovieEnd = false; }
    bool isSliderDragged() const override { return sliderDragged; }
    void setRate(double r) override { rate = r; }
    void playMovie() override
    {
        calls << QStringLiteral("play");
        playing = true;
    }
    void pauseMovie() override
    {
        calls << QStringLiteral("pause");
        playing = false;
    }
    void closeMovies() override
    {
        calls << QStringLiteral("close");
        playing = false;
    }
    bool isMoviePlaying() const override { return playing; }
    bool isMovieBarEnabled() const override { return barEnabled; }
    void setMovieBarEnabled(bool e) override { barEnabled = e; }
    void updateSlider() override { ++sliderUpdates; }
    core::MovieState state; // what the players would have reported
    bool sliderDragged = false;
    QStringList calls;
    double rate = 0;
    bool barEnabled = false;
    int sliderUpdates = 0;
    bool playing = false; // played and not paused or closed since
};

// Keeps no playing state, so a `resume` with no `start` before it is recorded like any other call.
class FakeBgm : public core::BgmPort {
public:
    void start() override { calls << QStringLiteral("start"); }
    void pause() override { calls << QStringLiteral("pause"); }
    void resume() override { calls << QStringLiteral("resume"); }
    void close() override { calls << QStringLiteral("close"); }
    void rememberEntry() override { calls << QStringLiteral("remember"); }
    QStringList calls;
};

// A route that shows every path except those in `broken`; records what it was offered.
class FakeRoute : public core::DisplayRoute {
public:
    core::RouteResult accept(const QString &path) override
    {
        // Recorded before the verdict, so declined paths are listed too: with "a.png" in `broken`,
        // offering "a.png" and "b.png" gives Declined, Shown, and both in `offered`.
        offered << path;
        // Runs before the checks below, so a hook that changes `broken` or `shows` affects this
        // very call.
        if (onAccept)
            onAccept(path);
        // `broken` wins over `shows`. An unset `shows` must be tested first, because calling an
        // empty std::function throws.
        if (broken.contains(path) || (shows && !shows(path)))
            return core::RouteResult::Declined;
        return core::RouteResult::Shown;
    }
    // Independent of `accept()`: it looks only in `would`, which starts empty, and adds nothing to
    // `offered`.
    bool wouldAccept(const QString &path) override { return would.contains(path); }
    QSet<QString> broken;
    QSet<QString> would;                        // what it would take while switched off
    std::function<bool(const QString &)> shows; // when set, only these paths are shown
    QStringList offered;
    std::function<void(const QString &)> onAccept;
};

} // namespace soramine::fakes
