#pragma once
// The shared model of one slideshow run: the play list, the two positions,
// the run-state flags, the display clock, the tray and bookmark state; and
// what the movie on display has reported. Each has one owner that writes it:
// the engine holds the run model, the movie playback the movie state; every
// other part gets them read-only and asks their owner to change them.
#include "core/commands/command_table.h"
#include "play_list.h"

#include <QString>
#include <QStringList>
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

    // The interval ran out while a movie plays to its end: the tick waits for the end.
    bool waitMovieEnd = false;

    float aspect = 0; // height ÷ width of what is shown

    // The files this run dropped because no route took them; of those, the
    // ones a listed plug-in would show were plug-ins switched on, and their
    // extensions (lower case, each once).
    qint32 droppedFiles = 0;
    qint32 droppedForPlugins = 0;
    QStringList droppedPluginKinds;

    // Tray icon: whether it exists, and the picture and tip it was last given.
    bool inTray = false;
    TrayPicture trayPicture = TrayPicture::Stop;
    QString trayTip;

    bool exiting = false;

    // Bookmark state.
    QString bookmarkFile;
    qint32 bookmarkPage = 0;
};

// What the players have reported about the movie on display.
struct MovieState {
    bool movieEnded = false;     // the movie on display reached its end
    bool ignoreMovieEnd = false; // a RealPlayer end of clip is not taken as the movie's end
    bool movieError = false;     // a player reported an error while a movie was being opened
    bool realOpened = false;     // the RealPlayer reported the clip open
    // The movie on display cannot be played: it failed while playing, or it
    // neither showed a frame nor moved on for a while (MoviePlayback's watch).
    bool movieFailed = false;
    double movieLength = 0; // seconds; 0 when unknown
};

} // namespace soramine::core
