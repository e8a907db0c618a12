#pragma once
// The slideshow engine: steps through the play list, shows each file through
// the display routes, changes file when the interval has passed, and carries
// out the run commands. It changes the run state and announces every change
// through stateChanged(); menus, toolbar and tray follow that one signal.
#include "display_dispatch.h"
#include "ports.h"
#include "run_state.h"

#include <QObject>

#include <vector>

namespace soramine {
namespace platform {
class Prompt;
class Clock;
class Random;
class EventPump;
} // namespace platform
namespace settings {
class OptionsModel;
}
} // namespace soramine

namespace soramine::core {

class CallHold;

struct EngineServices {
    settings::OptionsModel *options = nullptr;
    platform::Prompt *prompt = nullptr;
    platform::Clock *clock = nullptr;
    platform::Random *random = nullptr;
    platform::EventPump *events = nullptr;
    // Held while the program waits for a plug-in (optional): the run does
    // not move meanwhile (see Engine::tick and the run operations).
    CallHold *hold = nullptr;
};

inline const QString kNoShowableFile = QStringLiteral("表示可能なファイルがありません。");
// The note at a run's end about the files it dropped: how many, and how
// many of them (of which kinds) the plug-ins would show were they on. Empty
// when none was dropped.
QString droppedFilesNote(int dropped, int forPlugins, const QStringList &kinds);

class Engine : public QObject {
    Q_OBJECT
public:
    Engine(RunModel &model, EngineServices services, QObject *parent = nullptr);
    ~Engine() override;

    void setViewer(ViewerPort *viewer);
    void setMainWindow(MainWindowPort *mainWindow);
    void setMovies(MoviePort *movies);
    void setBgm(BgmPort *bgm);
    void setRoutes(const DisplayRoutes &routes) { m_routes = routes; }

    // The run model, read-only: the engine is the one part that changes it.
    const RunModel &model() const { return m_model; }
    settings::OptionsModel &options() const { return *m_services.options; }

    void startShow();
    void stopShow();
    void showNextFile();
    void pauseShow();
    void resumeShow();
    void hideViewer(bool hiddenByMouse);
    void unhideViewer();
    void toggleNonestop();
    void toggleReverse();
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void removeCurrentFile();
    // The same for a file on show that turned out not to be showable (a
    // movie that fails, a picture whose decode fails late): it counts for
    // the note at the run's end.
    void dropCurrentFile();
    // A new play list (built from the sources, read from a bookmark or a folder).
    void replacePlayList(PlayList list);
    // The position the next step shows (start, bookmark, jump).
    void setNextPage(qint32 page);
    // The open bookmark file (empty: none) and the position it was saved at.
    void setBookmarkFile(const QString &file);
    void setBookmarkPage(qint32 page);
    // The exit procedure has begun.
    void setExiting();
    // Lets the next tick carry out the move (first, last, next or previous file).
    void deferMove(commands::CommandId move);
    void suspendClock();
    void resumeClock();
    void minimizeToTray();
    void removeTrayIcon();
    void pauseBgm();
    void resumeBgm();
    void rememberBgmEntry();

    // The slideshow tick, every kTickMs while the tick timer is enabled. It
    // does nothing while the hold is held; the run operations above (start,
    // stop, show next, pause, resume, hide, unhide, the toggles, the moves,
    // remove, to the tray) asked for then are carried out once the call that
    // waits has returned.
    void tick();
    static constexpr int kTickMs = 50;
    // How long the tick may sleep before it has something to do, so that
    // nothing wakes the program while nothing can change: kTickMs for a
    // move asked for, while a movie is on display (its slider and its end),
    // in a non-stop run or while the hold is held; until the step's
    // deadline with a picture on display, but at most kLongestTickMs (the
    // time of day can be set, the interval changed); kNoTickDue while the
    // display clock stands (paused, hidden, in the tray) and no movie
    // plays, when only an operation of the run can make a tick do
    // something, and that operation asks for the tick again
    // (ViewerPort::setTickTimerEnabled), or movieStateChanged does.
    int msUntilTickDue() const;
    // The movie on display started or stopped playing: the tick is armed
    // again for what that asks of it.
    void movieStateChanged() { retick(); }
    static constexpr int kLongestTickMs = 1000;
    static constexpr int kNoTickDue = -1;

    // The list positions the next `count` steps will show, in order, when
    // every one of them can be shown: forward or in reverse, round again
    // when looping, or the random picks still to be drawn.
    std::vector<int> upcomingPages(int count) const;

Q_SIGNALS:
    // The run state, positions, display kind or tray state changed.
    void stateChanged();

private:
    void showNextFileSteps();
    enum class Attempt { Done, Again };
    Attempt attemptNextFile();
    Attempt afterPendingEvents();
    // Counts a file no route took for the note at the run's end.
    void noteDropped(const QString &path);
    void presentFile(const QString &path, DisplayKind kind, int count);
    int pickPosition(int count);
    void notify()
    {
        retick();
        Q_EMIT stateChanged();
    }
    // Asks the running tick to measure again when it is next due.
    void retick();
    // True when the hold is held: the operation is kept for later.
    template <typename Operation>
    bool heldBack(Operation operation);
    void noShowableFileLeft();
    bool randomPick() const;

    RunModel &m_model;
    EngineServices m_services;
    DisplayRoutes m_routes;
    ViewerPort *m_viewer;
    MainWindowPort *m_main;
    MoviePort *m_movies;
    BgmPort *m_bgm;
};

} // namespace soramine::core
