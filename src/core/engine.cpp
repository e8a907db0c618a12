#include "engine.h"

#include "call_hold.h"
#include "platform/fs/path_functions.h"
#include "platform/fs/native_name.h"
#include "platform/errors.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "platform/units.h"
#include "settings/option_values.h"
#include "settings/options_model.h"

#include <cmath>

namespace soramine::core {

namespace {

// Stand-ins for ports that are not connected: they do nothing.
class NullViewer : public ViewerPort {
public:
    void moveContentToOrigin() override {}
    void applyViewerTopmost() override {}
    void measure() override {}
    void hideScrollBars() override {}
    void resetMovies() override {}
    void resetPicture() override {}
    // Must not be zero wide: presentFile() divides the height by the width and throws on 0. With 1
    // by 1 the aspect comes out as 1.
    QSize contentSize(DisplayKind) const override { return QSize(1, 1); }
    void sizeAndPlace() override {}
    void setCaption(const QString &) override {}
    void setStatus(const QString &, const QString &) override {}
    void showContent(DisplayKind) override {}
    void setViewerVisible(bool v) override { m_visible = v; }
    bool isViewerVisible() const override { return m_visible; }
    void setTickTimerEnabled(bool e) override { m_tick = e; }
    // The flag is remembered because retick() asks for it before it enables the timer again.
    bool isTickTimerEnabled() const override { return m_tick; }
    void setCursorWatchEnabled(bool) override {}

private:
    bool m_visible = false;
    bool m_tick = false;
};

class NullMainWindow : public MainWindowPort {
public:
    // False makes stopShow() keep the tray state as it is, since there is no window to bring back.
    bool showAndRestore() override { return false; }
    bool isTrayAvailable() const override { return false; }
    void hideToTray() override {}
    void setCaption(const QString &) override {}
    void minimize() override {}
    void closeJumpDialog() override {}
};

class NullMovies : public MoviePort {
public:
    const MovieState &movieState() const override { return m_state; }
    // Clears what the last movie left behind and ignores end reports until movieShown(), so that
    // closing the old movie is not taken for the end of the new one.
    void stepStarting() override
    {
        m_state.movieEnded = false;
        m_state.movieFailed = false;
        m_state.ignoreMovieEnd = true;
    }
    void movieShown() override { m_state.ignoreMovieEnd = false; }
    bool isSliderDragged() const override { return false; }
    void setRate(double) override {}
    void playMovie() override {}
    void pauseMovie() override {}
    void closeMovies() override {}
    bool isMovieBarEnabled() const override { return m_enabled; }
    void setMovieBarEnabled(bool e) override { m_enabled = e; }
    void updateSlider() override {}

private:
    MovieState m_state;
    bool m_enabled = false;
};

class NullBgm : public BgmPort {
public:
    void start() override {}
    void pause() override {}
    void resume() override {}
    void close() override {}
    void rememberEntry() override {}
};

NullViewer g_nullViewer;
NullMainWindow g_nullMain;
NullMovies g_nullMovies;
NullBgm g_nullBgm;

const QString kTitle = QStringLiteral("ソラミネ");

} // namespace

// The port pointers are never null, so no call through them needs a test. Of the services only the
// hold may be missing at any time; the clock, the events and the prompt are used without a check.
Engine::Engine(RunModel &model, EngineServices services, QObject *parent)
    : QObject(parent), m_model(model), m_services(services), m_viewer(&g_nullViewer), m_main(&g_nullMain),
      m_movies(&g_nullMovies), m_bgm(&g_nullBgm)
{}

Engine::~Engine() = default;

void Engine::setViewer(ViewerPort *viewer) { m_viewer = viewer ? viewer : &g_nullViewer; }
void Engine::setMainWindow(MainWindowPort *mainWindow) { m_main = mainWindow ? mainWindow : &g_nullMain; }
void Engine::setMovies(MoviePort *movies) { m_movies = movies ? movies : &g_nullMovies; }
void Engine::setBgm(BgmPort *bgm) { m_bgm = bgm ? bgm : &g_nullBgm; }

// Returns true when the operation was handed to the hold, and the caller must then return at once
// without touching the model. The deferred operation calls the same public method again, so its
// conditions are tested when it runs, not when it was asked for.
template <typename Operation>
bool Engine::heldBack(Operation operation)
{
    if (!m_services.hold || !m_services.hold->isHeld())
        return false;
    m_services.hold->runOrDefer(std::move(operation));
    return true;
}

// Starts at the model's nextPage, which has to be set beforehand. Returns without any change when
// the main window rejects the options.
void Engine::startShow()
{
    if (heldBack([this] { startShow(); }))
        return;
    // The run reads the numeric options at every step: it starts only from
    // valid ones.
    if (!m_main->checkOptionsBeforeRun())
        return;
    m_viewer->moveContentToOrigin();
    m_model.droppedFiles = 0;
    m_model.droppedForPlugins = 0;
    m_model.droppedPluginKinds.clear();
    m_main->showRunNote(QString());
    // An assignment, not an added flag: Paused, Hidden, Reverse and Nonestop left from before are
    // all cleared.
    m_model.runState = Running;
    if (m_model.inTray)
        m_model.trayPicture = TrayPicture::Pause;
    m_viewer->applyViewerTopmost();
    m_viewer->measure();
    m_viewer->setTickTimerEnabled(true);
    m_model.clockRunning = true;
    m_movies->setRate(1.0);
    notify();

    showNextFile();

    // showNextFile() may already have ended the run, by an error or because no file could be
    // shown. The viewer and the music then stay off.
    if (m_model.playList.count() > 0 && m_model.runState != 0) {
        m_viewer->setViewerVisible(true);
        if (options().checkState(opt::chkBGM_Enable) == 1 && !options().text(opt::txtBGM).isEmpty())
            m_bgm->start();
    }
    notify();
}

// May be called with no run under way; the parts are then closed again without harm to the model,
// and no note about dropped files appears.
void Engine::stopShow()
{
    if (heldBack([this] { stopShow(); }))
        return;
    // Read before the state is cleared, as it decides below whether a run really ended here.
    const bool ended = m_model.runState != 0;
    m_model.runState = 0;
    // Has to come before close(), while the music still has its current entry.
    rememberBgmEntry();
    m_bgm->close();
    m_movies->closeMovies();
    m_movies->setMovieBarEnabled(false);
    m_model.displayKind = DisplayKind::Nothing;
    m_viewer->setTickTimerEnabled(false);
    m_viewer->setCursorWatchEnabled(false);
    m_main->closeJumpDialog();
    m_viewer->setViewerVisible(false);
    // When the window came back, removeTrayIcon() clears inTray, so the block below runs only if
    // the program stays in the tray.
    if (m_main->showAndRestore() && m_model.inTray)
        removeTrayIcon();
    if (m_model.inTray) {
        m_model.trayTip = kTitle;
        m_model.trayPicture = TrayPicture::Stop;
    }
    if (ended && m_model.droppedFiles > 0)
        m_main->showRunNote(
            droppedFilesNote(m_model.droppedFiles, m_model.droppedForPlugins, m_model.droppedPluginKinds));
    notify();
}

void Engine::showNextFile()
{
    if (heldBack([this] { showNextFile(); }))
        return;
    // presentFile() throws for content without a width. The error is reported and the run stopped,
    // so callers such as the move commands need no handler of their own.
    try {
        showNextFileSteps();
    } catch (const platform::RuntimeError &error) {
        platform::reportRuntimeError(*m_services.prompt, error);
        stopShow();
    }
    notify();
}

// True when each position is drawn at random. With chkSortRandom on, the list is walked in
// sequence even though the random order is chosen.
bool Engine::randomPick() const
{
    return settings::showOrderOf(options()) == settings::ShowOrder::Random
        && options().checkState(opt::chkSortRandom) == 0;
}

namespace {

// The position a random number in [0, 1) picks from `count` files.
int randomPosition(double r, int count)
{
    const int position = static_cast<int>(std::floor(r * count)) + 1;
    return position > count ? count : position;
}

} // namespace

// Expects nextPage to lie within the list when the order is not random. It moves nextPage on at
// once, before the file is known to be showable; attemptNextFile() sets it back if the file is
// dropped.
int Engine::pickPosition(int count)
{
    if (randomPick())
        return randomPosition(m_services.random->next(), count);
    const int position = m_model.nextPage;
    m_model.nextPage += m_model.has(Reverse) ? -1 : 1;
    return position;
}

// Foretells positions without changing the run: random numbers are peeked at, not consumed. With 5
// files, nextPage 4 and looping, three pages are 4, 5, 1; without looping only 4, 5. Files are not
// tried, so one that gets dropped later shifts the real sequence. Any change to the stepping in
// attemptNextFile() or pickPosition() has to be made here too.
std::vector<int> Engine::upcomingPages(int count) const
{
    // The same steps as showNextFileSteps, on copies.
    std::vector<int> pages;
    const int files = m_model.playList.count();
    if (files == 0 || count <= 0)
        return pages;
    const bool loop = options().isChecked(opt::chkLoop);
    const bool random = randomPick();
    if (random && !m_services.random)
        return pages;
    const int step = m_model.has(Reverse) ? -1 : 1;
    int next = m_model.nextPage;
    while (static_cast<int>(pages.size()) < count) {
        if (next < 1 || next > files) {
            if (!loop)
                break;
            next = next >= 1 ? 1 : files;
        }
        if (random) {
            // The number of pages found so far is also the index of the draw: the first page peeks
            // at 0, the second at 1.
            pages.push_back(randomPosition(m_services.random->peek(static_cast<int>(pages.size())), files));
        } else {
            pages.push_back(next);
            next += step;
        }
    }
    return pages;
}

// The run is stopped first, so nothing goes on showing files while the message is open.
void Engine::noShowableFileLeft()
{
    stopShow();
    m_services.prompt->message(kNoShowableFile, platform::PromptIcon::Exclamation);
}

void Engine::showNextFileSteps()
{
    // Each attempt is one pass; a failed file or a wrap-around starts the
    // next pass instead of a nested call.
    while (attemptNextFile() == Attempt::Again) {
    }
}

// Lets the user stop the run during a long row of files that cannot be shown. The events may
// change the model, so the next pass reads the list and nextPage afresh.
Engine::Attempt Engine::afterPendingEvents()
{
    m_services.events->letPendingEventsRun();
    return m_model.isStopped() ? Attempt::Done : Attempt::Again; // stopped while events ran: the step ends
}

// Makes one pass and returns Again after a wrap-around or a dropped file. Each dropped file leaves
// the list, so the passes come to an end even when nothing can be shown: the list runs empty.
Engine::Attempt Engine::attemptNextFile()
{
    RunModel &m = m_model;
    // Has to be read before displayKind is cleared below.
    const bool movieOnDisplay = m.isMovieShown();
    m_movies->stepStarting();
    m.waitMovieEnd = false;
    m.displayKind = DisplayKind::Nothing;
    // No tick may come in while a file loads and events run; presentFile() starts the timer again.
    m_viewer->setTickTimerEnabled(false);

    const int count = m.playList.count();
    if (m.nextPage < 1 || m.nextPage > count) {
        m_viewer->hideScrollBars();
        if (count > 0 && options().isChecked(opt::chkLoop)) {
            // Past the end goes to the first file, before the start to the last: with 8 files, 9
            // becomes 1, and 0 or -1 becomes 8. An empty list never gets here and ends the run.
            m.nextPage = m.nextPage >= 1 ? 1 : count;
            return afterPendingEvents();
        }
        stopShow();
        return Attempt::Done;
    }

    // A movie goes at once, with its scroll bars (its sound would go on
    // while the next file loads). A picture stays as it is, scroll bars and
    // all, until a route has this file to show: a plug-in may take long to
    // decode it, and the windows are drawn meanwhile.
    if (movieOnDisplay)
        m_viewer->hideScrollBars();
    m_viewer->resetMovies();
    m.page = pickPosition(count);
    const QString path = m.playList.path(m.page);

    const DisplayKind kind = showFile(path, m_routes, options(), [this] {
        m_viewer->hideScrollBars();
        m_viewer->resetPicture();
    });
    if (kind == DisplayKind::Nothing) {
        noteDropped(path);
        m.playList.removeAt(m.page);
        // The file after the removed one has moved into its place: when file 3 of 5 goes, the old
        // file 4 is now 3. nextPage, already 4, would skip it.
        m.nextPage = m.page;
        if (m.playList.count() > 0)
            return afterPendingEvents();
        noShowableFileLeft();
        return Attempt::Done;
    }
    presentFile(path, kind, count);
    return Attempt::Done;
}

// Every dropped file is counted; the plug-in figures grow only while plug-ins are switched off and
// the route says it would take the file. A.PIC and b.pic count as two files but one kind.
void Engine::noteDropped(const QString &path)
{
    RunModel &m = m_model;
    ++m.droppedFiles;
    if (options().isChecked(opt::chkUseSusiePlugin) || !m_routes.plugin || !m_routes.plugin->wouldAccept(path))
        return;
    ++m.droppedForPlugins;
    const QString kind = platform::getExtension(path).toLower();
    if (!kind.isEmpty() && !m.droppedPluginKinds.contains(kind))
        m.droppedPluginKinds.append(kind);
}

// Builds the note shown after a run, or an empty string when nothing was dropped. The sentence
// about plug-ins is added only if forPlugins is above 0, and the kinds "pi" and "mag" appear in it
// as （pi、mag）.
QString droppedFilesNote(int dropped, int forPlugins, const QStringList &kinds)
{
    if (dropped <= 0)
        return QString();
    QString note = QStringLiteral("表示できないファイルを %1 個飛ばしました。").arg(dropped);
    if (forPlugins > 0) {
        QString which;
        if (!kinds.isEmpty())
            which = QStringLiteral("（") + kinds.join(QStringLiteral("、")) + QStringLiteral("）");
        // The kinds come from file names, so they are filled in last: a "%1" inside them is then
        // not taken for a placeholder.
        note += QStringLiteral("そのうち %1 個%2は、「Susie」ページの「Susie Plug-inを使って画像を表示する」を"
                               "オンにすると表示できます。")
                    .arg(forPlugins)
                    .arg(which);
    }
    return note;
}

// Takes count from before the pass, for the "3/10" status. The file has already been loaded by its
// route; here the window is fitted to it and its time starts.
void Engine::presentFile(const QString &path, DisplayKind kind, int count)
{
    RunModel &m = m_model;
    m.displayKind = kind;

    const QSize size = m_viewer->contentSize(kind);
    // Guards the division below. 0 by 0 is reported as an overflow, any other height over 0 as a
    // division by zero; showNextFile() catches both.
    if (size.width() == 0)
        throw platform::RuntimeError::fromNumber(size.height() == 0 ? platform::ErrOverflow
                                                                    : platform::ErrDivisionByZero);
    m.aspect = static_cast<float>(size.height()) / static_cast<float>(size.width());

    m_viewer->sizeAndPlace();

    if (options().isChecked(opt::chkShowTitlebar))
        m_viewer->setCaption(platform::displayName(platform::getFileName(path)));
    m_viewer->setStatus(QString::number(m.page) + QLatin1Char('/') + QString::number(count),
                        platform::displayName(path));

    if (kind == DisplayKind::Picture) {
        m_viewer->showContent(kind);
        if (m_movies->isMovieBarEnabled())
            m_movies->setMovieBarEnabled(false);
    } else {
        m_movies->movieShown();
        m_viewer->showContent(kind);
        if (!m_movies->isMovieBarEnabled())
            m_movies->setMovieBarEnabled(true);
        // A move while paused shows the new movie but leaves it standing; resumeShow() plays it.
        if (!m.has(Paused) && !m.has(Hidden))
            m_movies->playMovie();
    }
    // Taken after loading, so a slow file still gets its full time, and before the timer is
    // enabled, since msUntilTickDue() counts from it.
    m.showStart = m_services.clock->timeOfDay();
    m_viewer->setTickTimerEnabled(true);
    if (m.inTray)
        m.trayTip = kTitle + QStringLiteral(" - ") + platform::displayName(platform::getFileName(path));
}

// The order of the tests matters: a deferred move goes first and works even with the clock
// standing, a failed movie goes before any waiting, and the interval is looked at last. At most
// one of them changes the file in a tick.
void Engine::tick()
{
    if (m_services.hold && m_services.hold->isHeld())
        return;
    RunModel &m = m_model;
    try {
        const MovieState &movie = m_movies->movieState();
        // Stands before the clock test because a movie can play while the run is paused. A slider
        // the user is dragging is left alone.
        if (movie.movieLength > 0 && m.displayKind == DisplayKind::MediaPlayerMovie && !m_movies->isSliderDragged())
            m_movies->updateSlider();

        if (m.pendingMove) {
            using commands::CommandId;
            switch (*m.pendingMove) {
            case CommandId::FirstFile: moveFirst(); break;
            case CommandId::LastFile: moveLast(); break;
            case CommandId::PreviousFile: movePrevious(); break;
            case CommandId::NextFile: moveNext(); break;
            default: break;
            }
            m.pendingMove.reset();
            return;
        }

        if (!m.clockRunning)
            return;

        // A movie that cannot be played goes like a file no route shows.
        if (m.isMovieShown() && movie.movieFailed) {
            dropCurrentFile();
            return;
        }

        if (m.waitMovieEnd) {
            // A movie without a known length counts as ended, otherwise the run could wait on it
            // forever.
            if (movie.movieLength == 0 || movie.movieEnded)
                showNextFile();
            return;
        }

        const float now = m_services.clock->timeOfDay();
        // The time of day falls back to 0 at midnight. A file shown at 86390 and looked at when
        // now is 5 gets the start -10, which makes 15 seconds spent.
        if (now < m.showStart)
            m.showStart -= 86400.0f; // midnight has passed

        if (m.has(Nonestop) || (options().checkState(opt::chkMp_NextImmediately) == 1 && movie.movieEnded)) {
            showNextFile();
            return;
        }

        const float interval = settings::showSeconds(options());
        if (m.showStart + interval > now)
            return;

        if (m.isMovieShown() && options().checkState(opt::chkMp_PlayAll) == 1) {
            // The time is up but the movie still plays: from the next tick on, the branch above
            // waits for its end. attemptNextFile() clears the flag.
            m.waitMovieEnd = true;
            return;
        }
        // A moving picture, like a movie, plays to the end of its first pass.
        if (m.displayKind == DisplayKind::Picture && options().checkState(opt::chkMp_PlayAll) == 1
            && m_viewer->isAnimationInFirstPass())
            return;
        showNextFile();
    } catch (const platform::RuntimeError &error) {
        platform::reportRuntimeError(*m_services.prompt, error);
        stopShow();
    }
}

// Tells how long the timer may sleep without missing anything tick() does, so a new condition
// there needs its counterpart here. States that have to be polled, such as a movie on display, get
// the short kTickMs.
int Engine::msUntilTickDue() const
{
    const RunModel &m = m_model;
    if (m.pendingMove || (m_services.hold && m_services.hold->isHeld()))
        return kTickMs;
    // With the clock standing a tick only moves the slider of a movie that
    // plays (the user can play it while the run is paused).
    if (!m.clockRunning)
        return m.isMovieShown() && m_movies->isMoviePlaying() ? kTickMs : kNoTickDue;
    if (m.isMovieShown() || m.waitMovieEnd || m.has(Nonestop))
        return kTickMs;
    const float now = m_services.clock->timeOfDay();
    const float start = now < m.showStart ? m.showStart - 86400.0f : m.showStart;
    const float left = start + settings::showSeconds(options()) - now;
    // One step of the clock's precision more (the time of day is read at
    // single precision: 4 to 8 ms), so that the clock has passed the
    // deadline when the tick comes; never sooner than a tick.
    const float grain = std::nextafter(now, 2.0f * 86400.0f) - now;
    // With the start at 1000, 5 seconds to show and now at 1002, 3 seconds are left; the grain
    // there is about 0.00006, so 3000.06 rounds up to 3001 ms, before the limits below.
    const float ms = left > 0.0f ? std::ceil((left + grain) * 1000.0f) : 0.0f;
    // Compared as a float first, so a very long interval never reaches the conversion to int.
    return ms >= float(kLongestTickMs) ? kLongestTickMs : std::max(kTickMs, int(ms));
}

// Needed after a change that brings the next due tick forward or sets one where none was due. A
// timer that is off stays off, so no tick starts outside a run.
void Engine::retick()
{
    if (m_viewer->isTickTimerEnabled())
        m_viewer->setTickTimerEnabled(true);
}

// A second call does nothing, which keeps the pauseStart of the first.
void Engine::suspendClock()
{
    if (!m_model.clockRunning)
        return;
    m_model.clockRunning = false;
    m_model.pauseStart = m_services.clock->timeOfDay();
}

void Engine::resumeClock()
{
    RunModel &m = m_model;
    if (m.clockRunning)
        return;
    const float now = m_services.clock->timeOfDay();
    // Shown at 100, paused at 103, resumed at 200: the start becomes 197, so 3 seconds stay spent.
    // The second case is a pause begun after midnight: 86390, 5 and 20 give 86405, which tick()
    // turns into 5, leaving 15 seconds spent. If a move during the pause showed a new file,
    // showStart is later than pauseStart and the file gets its full time from now.
    if (m.pauseStart > m.showStart || (m.pauseStart < m.showStart && now < m.showStart))
        m.showStart = now - (m.pauseStart - m.showStart); // keeps the time already spent
    else
        m.showStart = now;
    m.clockRunning = true;
    retick();
}

// Refused while hidden, as resumeShow() is too. The two states therefore nest: a paused run can be
// hidden, but a hidden one cannot be paused or resumed until it is back.
void Engine::pauseShow()
{
    if (heldBack([this] { pauseShow(); }))
        return;
    RunModel &m = m_model;
    if (!m.has(Running) || m.has(Paused) || m.has(Hidden))
        return;
    suspendClock();
    m.runState |= Paused;
    if (m.inTray)
        m.trayPicture = TrayPicture::Play;
    if (options().checkState(opt::chkBGM_AutoPause) == 1)
        pauseBgm();
    if (m.isMovieShown())
        m_movies->pauseMovie();
    notify();
}

void Engine::resumeShow()
{
    if (heldBack([this] { resumeShow(); }))
        return;
    RunModel &m = m_model;
    if (!m.has(Paused) || m.has(Hidden))
        return;
    resumeClock();
    m.runState &= static_cast<quint16>(~Paused);
    if (m.inTray)
        m.trayPicture = TrayPicture::Pause;
    if (options().checkState(opt::chkBGM_AutoPause) == 1)
        resumeBgm();
    if (m.isMovieShown())
        m_movies->playMovie();
    notify();
}

// hiddenByMouse turns on the cursor watch as well, which unhideViewer() turns off in either case.
void Engine::hideViewer(bool hiddenByMouse)
{
    if (heldBack([this, hiddenByMouse] { hideViewer(hiddenByMouse); }))
        return;
    RunModel &m = m_model;
    if (!m.has(Running) || m.has(Hidden))
        return;
    m.runState |= Hidden;
    m_viewer->setViewerVisible(false);
    // When paused, the clock already stands and pauseStart belongs to the pause.
    if (!m.has(Paused))
        suspendClock();
    if (hiddenByMouse)
        m_viewer->setCursorWatchEnabled(true);
    if (m.isMovieShown())
        m_movies->pauseMovie();
    notify();
}

void Engine::unhideViewer()
{
    if (heldBack([this] { unhideViewer(); }))
        return;
    RunModel &m = m_model;
    if (!m.has(Hidden))
        return;
    m.runState &= static_cast<quint16>(~Hidden);
    m_viewer->setCursorWatchEnabled(false);
    m_viewer->setViewerVisible(true);
    // A run that was paused before it was hidden comes back paused, with its clock still standing.
    if (!m.has(Paused))
        resumeClock();
    if (m.isMovieShown())
        m_movies->playMovie();
    notify();
}

void Engine::toggleNonestop()
{
    if (heldBack([this] { toggleNonestop(); }))
        return;
    if (!m_model.has(Running))
        return;
    m_model.runState ^= Nonestop;
    notify();
}

// nextPage is already one step beyond the file on display, so turning round takes two: on page 5
// it is 6 and becomes 4, and turning back makes it 6 again.
void Engine::toggleReverse()
{
    if (heldBack([this] { toggleReverse(); }))
        return;
    RunModel &m = m_model;
    if (m.has(Reverse)) {
        m.runState &= static_cast<quint16>(~Reverse);
        m.nextPage += 2;
    } else {
        m.runState |= Reverse;
        m.nextPage -= 2;
    }
    notify();
}

void Engine::moveFirst()
{
    if (heldBack([this] { moveFirst(); }))
        return;
    if (!m_model.has(Running) || m_model.has(Hidden))
        return;
    m_model.nextPage = 1;
    showNextFile();
}

void Engine::moveLast()
{
    if (heldBack([this] { moveLast(); }))
        return;
    if (!m_model.has(Running) || m_model.has(Hidden))
        return;
    m_model.nextPage = m_model.playList.count();
    showNextFile();
}

void Engine::moveNext()
{
    if (heldBack([this] { moveNext(); }))
        return;
    if (!m_model.has(Running) || m_model.has(Hidden))
        return;
    showNextFile();
}

void Engine::movePrevious()
{
    if (heldBack([this] { movePrevious(); }))
        return;
    if (!m_model.has(Running) || m_model.has(Hidden))
        return;
    // On page 5 nextPage is 6, and two back gives 4; in reverse it is 4, and two on gives 6. On
    // page 1 it becomes 0, which attemptNextFile() wraps to the last file or takes as the end of
    // the run.
    m_model.nextPage += m_model.has(Reverse) ? 2 : -2;
    showNextFile();
}

void Engine::removeCurrentFile()
{
    if (heldBack([this] { removeCurrentFile(); }))
        return;
    RunModel &m = m_model;
    if (m.runState == 0)
        return;
    // page may lie outside the list, for instance after the list was replaced; nothing is removed
    // then.
    if (m.page >= 1 && m.page <= m.playList.count())
        m.playList.removeAt(m.page);
    m.nextPage = m.page;
    if (m.playList.count() > 0) {
        m_services.events->letPendingEventsRun();
        // The run may have been stopped while the events ran, and showing a file would bring it
        // back to life.
        if (!m.isStopped())
            showNextFile();
    } else {
        noShowableFileLeft();
    }
    notify();
}

// Counts before removing: if this was the last file, the removal stops the run, and stopShow()
// already reads the count for its note.
void Engine::dropCurrentFile()
{
    if (m_model.runState != 0)
        ++m_model.droppedFiles;
    removeCurrentFile();
}

// Keeps one move only, so a later one replaces an earlier one still waiting. tick() carries out
// the four moves to a file; any other command is discarded there.
void Engine::deferMove(commands::CommandId move)
{
    m_model.pendingMove = move;
    retick();
}

// Leaves page and nextPage as they are, so the caller sets the position for the new list with
// setNextPage().
void Engine::replacePlayList(PlayList list) { m_model.playList = std::move(list); }
void Engine::setNextPage(qint32 page) { m_model.nextPage = page; }
void Engine::setBookmarkFile(const QString &file) { m_model.bookmarkFile = file; }
void Engine::setBookmarkPage(qint32 page) { m_model.bookmarkPage = page; }
void Engine::setExiting() { m_model.exiting = true; }

void Engine::minimizeToTray()
{
    if (heldBack([this] { minimizeToTray(); }))
        return;
    RunModel &m = m_model;
    if (!options().isChecked(opt::chkShowTaskTray) || !m_main->isTrayAvailable())
        return;
    // Worked out afresh, since the other methods keep the tray picture up to date only while
    // inTray is set. The picture shows what a click would do: Play when paused, Pause when
    // running.
    if (m.has(Running))
        m.trayPicture = m.has(Paused) ? TrayPicture::Play : TrayPicture::Pause;
    else
        m.trayPicture = TrayPicture::Stop;
    m.trayTip = kTitle;
    m.inTray = true;
    m_main->hideToTray();
    notify();
}

void Engine::removeTrayIcon()
{
    m_model.inTray = false;
    notify();
}

void Engine::pauseBgm() { m_bgm->pause(); }
void Engine::resumeBgm() { m_bgm->resume(); }
void Engine::rememberBgmEntry() { m_bgm->rememberEntry(); }

} // namespace soramine::core
