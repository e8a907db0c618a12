#pragma once
// The shared model of one slideshow run: the play list, the two positions,
// the run-state flags, the display clock and the flags through which the
// viewer, the movie components, the menus and the tick talk to each other.
#include "core/commands/command_table.h"
#include "play_list.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace soramine::core {

enum RunFlag : quint16 {
    Running = 1,
    Paused = 2,
    Hidden = 4,
    Nonestop = 8,
    Reverse = 16,
};

enum class DisplayKind : qint32 {
    Nothing = 0,
    Picture = 1,
    MediaPlayerMovie = 2,
    RealPlayerMovie = 3,
};


// The picture the tray icon shows.
enum class TrayPicture { Play, Pause, Stop };

struct RunModel {
    PlayList playList;

    qint32 page = 0;     // position of the file on display (1-based; 0 before the first pick)
    qint32 nextPage = 0; // position the next step shows; may lie outside 1 … count

    quint16 runState = 0; // RunFlag bits; 0 means stopped
    bool has(RunFlag f) const { return (runState & f) != 0; }
    bool isStopped() const { return runState == 0; }

    DisplayKind displayKind = DisplayKind::Nothing;
    bool isMovieShown() const
    {
        return displayKind == DisplayKind::MediaPlayerMovie || displayKind == DisplayKind::RealPlayerMovie;
    }

    // Display clock (seconds since midnight).
    float showStart = 0;
    float pauseStart = 0;
    bool clockRunning = false;

    // A pop-up move over a RealPlayer clip, carried out on the next tick.
    std::optional<commands::CommandId> pendingMove;

    // Movie flags.
    bool movieEnded = false;
    bool waitMovieEnd = false;
    bool ignoreMovieEnd = false;
    bool movieError = false;
    bool realOpened = false;
    double movieLength = 0;
    bool settingSlider = false;
    int sliderDrag = 0;

    float aspect = 0;     // height ÷ width of what is shown
    bool resized = false; // the viewer's resize handling ran since the file was shown

    // Tray icon: whether it exists, and the picture and tip it was last given.
    bool inTray = false;
    TrayPicture trayPicture = TrayPicture::Stop;
    QString trayTip;

    bool exiting = false;

    // Bookmark state.
    QString shioriFile;
    qint32 shioriPage = 0;
};

} // namespace soramine::core
