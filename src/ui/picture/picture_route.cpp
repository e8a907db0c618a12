#include "ui/picture/picture_route.h"

#include "core/call_hold.h"
#include "core/engine.h"
#include "plugins/kit/spi_kit.h"
#include "core/run_state.h"
#include "platform/fs/path_functions.h"
#include "platform/errors.h"
#include "settings/option_values.h"
#include "settings/options_model.h"
#include "ui/picture/ahead_plan.h"
#include "ui/picture/animation_route.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>

// Qt's thread pool and its queued calls hand work between threads under
// locks of their own, which ThreadSanitizer cannot see in a Qt that is not
// built with it: the hand-overs are told to it here (nothing in other builds).
#if defined(__SANITIZE_THREAD__)
#define SORAMINE_TELL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SORAMINE_TELL_TSAN 1
#endif
#endif
#ifdef SORAMINE_TELL_TSAN
extern "C" void __tsan_release(void *address);
extern "C" void __tsan_acquire(void *address);
#endif

namespace soramine::ui {

namespace {

#ifdef SORAMINE_TELL_TSAN
char g_handOver;
void handingOver() { __tsan_release(&g_handOver); }
void handedOver() { __tsan_acquire(&g_handOver); }
#else
void handingOver() {}
void handedOver() {}
#endif

// Starts a task on the pool once the task is whole: the race checker is
// told of the hand-over after the task's captures are written, not before.
template <typename Task>
void startHandedOver(QThreadPool &pool, Task &&task, int priority)
{
    std::function<void()> job(std::forward<Task>(task));
    handingOver();
    pool.start(std::move(job), priority);
}

// Whether a picture decoded for one draw size serves another.
bool serves(const DecodedPicture &d, QSize drawSize)
{
    if (d.image.size() == d.natural)
        return true;
    return drawSize.isValid() && d.image.width() >= drawSize.width() && d.image.height() >= drawSize.height();
}

template <typename T>
bool ready(const std::shared_future<T> &f)
{
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

qint64 bytesOf(const DecodedPicture &d) { return d.image.sizeInBytes() + d.scaled.sizeInBytes(); }

// The plug-in host of this worker thread: each worker has one of its own
// (the pool's threads stay for the route's life), the user-interface thread
// keeps slot 0.
int workerSlot()
{
    static std::atomic<int> next{0};
    thread_local const int slot = 1 + next++ % (SPI_HOST_SLOTS - 1);
    return slot;
}

// One decode ahead: a moving picture's first frame as the animation route
// decodes it when `moving` (a plug-in would decode the same frame slower,
// and the picture loader would read the whole file); then with the
// plug-ins first when `list` is given (a GIF file goes to no other
// decoder), else the picture loader.
DecodedPicture decodeFileAhead(const QString &path, QSize drawSize, const PluginStage *plugins, const QStringList &list,
                               const std::atomic<bool> *waitedFor, bool moving)
{
    if (moving) {
        DecodedPicture first = AnimationRoute::decodeFirstFrame(path, drawSize);
        if (first.ok)
            return first;
    }
    if (plugins) {
        DecodedPicture d;
        d.path = path;
        d.stamp = stampOf(path);
        d.image = plugins->decode(list, path, workerSlot());
        if (!d.image.isNull()) {
            d.ok = true;
            d.natural = d.image.size();
            d.plugin = true;
            return d;
        }
        if (core::displayExtension(path) == QLatin1String("gif"))
            return DecodedPicture();
    }
    return decodePicture(path, drawSize, ScaleThreads::OneThread, waitedFor);
}

} // namespace

// The plug-ins' display route, a face of the picture route.
class PictureRoute::PluginPart : public core::DisplayRoute {
public:
    explicit PluginPart(PictureRoute &route) : m_route(route) {}
    core::RouteResult accept(const QString &path) override { return m_route.showFromPlugin(path, {}); }
    core::RouteResult acceptKeepingShown(const QString &path, const std::function<void()> &resetViewer) override
    {
        return m_route.showFromPlugin(path, resetViewer);
    }
    bool wouldAccept(const QString &path) override { return m_route.askWouldTake(path); }

private:
    PictureRoute &m_route;
};

PictureRoute::PictureRoute(PictureSink *surface)
    : m_surface(surface), m_parallel(std::clamp(QThread::idealThreadCount() - 1, 1, kMaxParallel)),
      m_context(new QObject)
{
    m_pool.setMaxThreadCount(m_parallel);
    // A plug-in host ends with the thread that started it: the threads stay.
    m_pool.setExpiryTimeout(-1);
}

void PictureRoute::setPluginStage(PluginStage stage)
{
    decodeAhead({}); // what was decoded ahead was decoded with the last stage
    waitForPrefetch();
    m_plugins = std::move(stage);
}

core::DisplayRoute *PictureRoute::pluginRoute()
{
    if (!m_pluginPart)
        m_pluginPart = std::make_unique<PluginPart>(*this);
    return m_pluginPart.get();
}

PictureRoute::~PictureRoute()
{
    m_pool.waitForDone();
    m_context.reset(); // and with it any word from a finished decode
}

void PictureRoute::setAheadLimits(int parallel, qint64 budget)
{
    m_parallel = std::max(1, parallel);
    m_budget = std::max<qint64>(0, budget);
    m_pool.setMaxThreadCount(m_parallel);
}

void PictureRoute::waitForPrefetch()
{
    for (const std::vector<Ahead> *list : {&m_ahead, &m_dropped})
        for (const Ahead &a : *list)
            if (a.result.valid())
                a.result.wait();
    m_dropped.clear();
}

QStringList PictureRoute::aheadPaths() const
{
    QStringList paths;
    for (const Ahead &a : m_ahead)
        if (a.result.valid())
            paths << a.path;
    return paths;
}

qint64 PictureRoute::aheadBytes() const
{
    qint64 sum = 0;
    for (const std::vector<Ahead> *list : {&m_ahead, &m_dropped})
        for (const Ahead &a : *list)
            sum += a.bytes;
    return sum;
}

int PictureRoute::running() const
{
    int n = 0;
    for (const std::vector<Ahead> *list : {&m_ahead, &m_dropped})
        for (const Ahead &a : *list)
            n += a.result.valid() && !a.measured;
    return n;
}

std::optional<DecodedPicture> PictureRoute::takeDecodedAhead(const QString &path)
{
    const auto ahead = std::find_if(m_ahead.begin(), m_ahead.end(), [&](const Ahead &a) { return a.path == path; });
    if (ahead == m_ahead.end())
        return std::nullopt;
    std::shared_future<DecodedPicture> result = std::move(ahead->result);
    ahead->waitedFor->store(true);
    m_ahead.erase(ahead);
    if (!result.valid())
        return std::nullopt;
    DecodedPicture d = result.get(); // shares the pixels; the decode's own copy goes with `result`
    result = {};
    // The same, unchanged file: its natural size is known already. A
    // plug-in's picture is not the loader's (the plug-ins are off now).
    if (!d.ok || d.stamp != stampOf(path) || (d.plugin && !usesPlugins()))
        return std::nullopt;
    const QSize drawSize = plan(d.natural);
    if (!serves(d, drawSize))
        return std::nullopt;
    if (!d.scaled.isNull() && d.scaled.size() != drawSize)
        d.scaled = QImage(); // planned for another size: the surface scales again
    ++m_hits;
    return d;
}

core::RouteResult PictureRoute::accept(const QString &path)
{
    if (!platform::isRegularFile(path))
        return core::RouteResult::Declined;

    std::optional<DecodedPicture> decoded = takeDecodedAhead(path);
    // A file that is a picture by its content but does not decode (cut
    // short, a bomb, too large) is refused: the movie routes would spend
    // hundreds of megabytes on it, or show half a picture as a movie.
    const auto notShown = [&] {
        return isPictureContent(path) ? core::RouteResult::Refused : core::RouteResult::Declined;
    };
    if (!decoded) {
        const PictureHeader header = readPictureHeader(path);
        if (!header.ok)
            return notShown();
        decoded = decodePicture(path, plan(header.natural));
    }
    if (!decoded->ok)
        return notShown();
    if (!m_surface->loadPic(std::move(*decoded)))
        return core::RouteResult::Declined;
    return core::RouteResult::Shown;
}

void PictureRoute::decodeAhead(const QStringList &upcoming)
{
    m_wanted = upcoming;
    // Work for files no longer wanted goes: pictures at once, running
    // decodes once they finish. The rest keeps the run's order. What was
    // decoded with the plug-ins on is not wanted with them off, and the
    // other way round.
    const bool plugins = usesPlugins();
    std::vector<Ahead> kept;
    kept.reserve(m_ahead.size());
    for (const QString &path : m_wanted) {
        const auto it = std::find_if(m_ahead.begin(), m_ahead.end(),
                                     [&](const Ahead &a) { return a.path == path && a.plugins == plugins; });
        if (it != m_ahead.end()) {
            kept.push_back(std::move(*it));
            m_ahead.erase(it);
        }
    }
    for (Ahead &a : m_ahead)
        if (a.result.valid() && !ready(a.result))
            m_dropped.push_back(std::move(a));
    m_ahead = std::move(kept);
    topUp();
}

void PictureRoute::topUp()
{
    m_dropped.erase(std::remove_if(m_dropped.begin(), m_dropped.end(), [](const Ahead &a) { return ready(a.result); }),
                    m_dropped.end());
    for (Ahead &a : m_ahead) {
        if (a.result.valid() && !a.measured && ready(a.result)) {
            a.bytes = bytesOf(a.result.get());
            a.measured = true;
        }
    }
    int busy = running();
    const bool plugins = usesPlugins();
    for (int i = 0; i < m_wanted.size() && busy < m_parallel; ++i) {
        const QString &path = m_wanted.at(i);
        const auto it = std::find_if(m_ahead.begin(), m_ahead.end(), [&](const Ahead &a) { return a.path == path; });
        if (it != m_ahead.end())
            continue;
        // Kept in the run's order: the entry goes where the wanted files before it are.
        auto at = m_ahead.begin();
        for (int j = 0; j < i; ++j)
            if (at != m_ahead.end() && at->path == m_wanted.at(j))
                ++at;
        const std::size_t index = std::size_t(at - m_ahead.begin());
        // Nearest first: a later, smaller picture does not jump the queue.
        if (!startDecode(path, plugins, false, index))
            break;
        busy += m_ahead.at(index).result.valid();
    }
}

bool PictureRoute::startDecode(const QString &path, bool plugins, bool now, std::size_t at)
{
    Ahead entry;
    entry.path = path;
    entry.plugins = plugins;
    const bool file = platform::isRegularFile(path);
    const PictureHeader header = file ? readPictureHeader(path) : PictureHeader();
    // A file the picture loader cannot read may still be a plug-in's.
    if (!header.ok && !(plugins && file)) {
        m_ahead.insert(m_ahead.begin() + std::ptrdiff_t(at), std::move(entry)); // shown (or dropped) on the spot
        return true;
    }
    const QSize drawSize = header.ok ? plan(header.natural) : QSize();
    entry.bytes = header.ok ? decodedBytes(header, drawSize) : m_pictureBytes;
    if (!now && aheadBytes() + entry.bytes > m_budget && aheadBytes() > 0)
        return false;
    auto promise = std::make_shared<std::promise<DecodedPicture>>();
    entry.result = promise->get_future().share();
    entry.waitedFor->store(now); // a decode for now is waited for from the start
    QObject *context = m_context.get();
    const PluginStage *stage = plugins ? &m_plugins : nullptr;
    const QStringList list = plugins && m_plugins.list ? m_plugins.list() : QStringList();
    // A decode for now is the plug-ins' route's: the animation route has declined the file.
    const bool moving = m_animationsPlay && !now;
    startHandedOver(
        m_pool,
        [promise, path, drawSize, context, stage, list, waitedFor = entry.waitedFor, moving, this]() mutable {
            handedOver();
            QElapsedTimer clock;
            clock.start();
            DecodedPicture picture = decodeFileAhead(path, drawSize, stage, list, waitedFor.get(), moving);
            const qint64 ms = clock.elapsed();
            const qint64 bytes = picture.ok ? bytesOf(picture) : 0;
            promise->set_value(std::move(picture));
            promise.reset();
            // Room for the next one; the route is still there while the pool is.
            handingOver();
            QMetaObject::invokeMethod(
                context,
                [this, ms, bytes] {
                    handedOver();
                    if (m_waitLoop)
                        m_waitLoop->quit(); // a step waiting for a plug-in looks again
                    noteDecode(ms, bytes);
                    topUp();
                },
                Qt::QueuedConnection);
        },
        now ? 1 : 0);
    m_ahead.insert(m_ahead.begin() + std::ptrdiff_t(at), std::move(entry));
    return true;
}

core::RouteResult PictureRoute::showFromPlugin(const QString &path, const std::function<void()> &resetViewer)
{
    if (!m_plugins.decode || !platform::isRegularFile(path))
        return core::RouteResult::Declined;
    const auto find = [&] {
        return std::find_if(m_ahead.begin(), m_ahead.end(), [&](const Ahead &a) { return a.path == path; });
    };
    auto it = find();
    if (it == m_ahead.end() || !it->result.valid() || !it->plugins) {
        // Not decoded ahead (the run jumped, or the plug-ins were off): now,
        // on a worker, before anything else waiting there.
        if (it != m_ahead.end()) {
            if (it->result.valid() && !ready(it->result))
                m_dropped.push_back(std::move(*it));
            m_ahead.erase(it);
        }
        startDecode(path, true, true, 0);
        it = find();
    }
    const std::shared_future<DecodedPicture> result = it->result;
    if (!result.valid())
        return core::RouteResult::Declined;
    if (!ready(result)) {
        it->waitedFor->store(true);
        ++m_pluginWaits;
        // A quick decode (a file the plug-ins pass on to the loader, a small
        // picture) is awaited as the loader's own decode is, without running
        // events inside the step; a longer one in the event loop.
        if (result.wait_for(std::chrono::milliseconds(kPluginBlockMs)) != std::future_status::ready)
            waitForPlugin([&result] { return ready(result); });
    }
    DecodedPicture d = result.get();
    if (!d.ok || !d.plugin)
        return core::RouteResult::Declined; // the loader's picture, if any, stays for the loader route
    // The files ahead may have changed while it waited.
    it = find();
    if (it != m_ahead.end() && it->result.valid() && ready(it->result) && it->result.get().plugin)
        m_ahead.erase(it);
    if (d.stamp != stampOf(path))
        return core::RouteResult::Declined; // changed since: the picture loader's turn
    ++m_hits;
    if (resetViewer)
        resetViewer();
    return m_surface->loadPic(std::move(d)) ? core::RouteResult::Shown : core::RouteResult::Declined;
}

bool PictureRoute::askWouldTake(const QString &path)
{
    if (!m_plugins.wouldTake)
        return false;
    // Asked on a worker with a host of its own and awaited as a plug-in's
    // picture is: a plug-in that hangs in IsSupported never holds input.
    auto promise = std::make_shared<std::promise<bool>>();
    const std::shared_future<bool> answer = promise->get_future().share();
    QObject *context = m_context.get();
    const auto wouldTake = m_plugins.wouldTake;
    const QStringList list = m_plugins.list ? m_plugins.list() : QStringList();
    startHandedOver(
        m_pool,
        [promise, path, context, wouldTake, list, this] {
            handedOver();
            promise->set_value(wouldTake(list, path, workerSlot()));
            handingOver();
            QMetaObject::invokeMethod(
                context,
                [this] {
                    handedOver();
                    if (m_waitLoop)
                        m_waitLoop->quit();
                },
                Qt::QueuedConnection);
        },
        1);
    if (answer.wait_for(std::chrono::milliseconds(kPluginBlockMs)) != std::future_status::ready)
        waitForPlugin([&answer] { return ready(answer); });
    return answer.get();
}

void PictureRoute::waitForPlugin(const std::function<bool()> &ready)
{
    // The program goes on: windows are drawn, menus open, keys and clicks
    // are taken; what would start another step of the run waits in the hold
    // until this one has its picture.
    if (m_plugins.hold)
        m_plugins.hold->begin();
    bool shown = false;
    QTimer slow;
    slow.setSingleShot(true);
    QObject::connect(&slow, &QTimer::timeout, [&] {
        shown = true;
        if (m_plugins.waitBegins)
            m_plugins.waitBegins();
    });
    slow.start(kPluginWaitDelayMs);
    QEventLoop loop;
    QEventLoop *outer = m_waitLoop;
    m_waitLoop = &loop;
    while (!ready())
        loop.exec();
    m_waitLoop = outer;
    if (shown && m_plugins.waitEnds)
        m_plugins.waitEnds();
    if (m_plugins.hold)
        m_plugins.hold->end();
}

void PictureRoute::noteDecode(qint64 ms, qint64 bytes)
{
    if (bytes <= 0)
        return; // a failed decode says nothing about the next ones
    m_decodeMs = m_decodeMs == 0 ? ms : (m_decodeMs + ms + 1) / 2;
    m_pictureBytes = bytes;
}

void PictureRoute::prefetchNext(const core::Engine &engine)
{
    const core::RunModel &m = engine.model();
    if (!m.has(core::Running)) {
        decodeAhead({});
        return;
    }
    if (m.has(core::Hidden))
        return;
    AheadNeeds needs;
    bool ok = true;
    double seconds = 0;
    try {
        seconds = settings::showSeconds(engine.options());
    } catch (const platform::RuntimeError &) {
        ok = false; // the run stops at its next step
    }
    // No step comes sooner than the tick that takes it.
    needs.tickMs = core::Engine::kTickMs;
    needs.stepMs = ok && seconds > 0 ? std::max(needs.tickMs, qint64(std::min(seconds, 1e9) * 1000)) : 0;
    needs.fast = m.has(core::Nonestop);
    needs.decodeMs = m_decodeMs;
    needs.parallel = m_parallel;
    needs.pictureBytes = m_pictureBytes;
    needs.capBytes = m_budget;
    m_filesAhead = filesAheadFor(needs);
    // A GIF's first frame is shown like a picture when it moves.
    const bool gifs = engine.options().checkState(opt::chkPlayAnimation) == 1;
    m_animationsPlay = gifs;
    QStringList upcoming;
    for (const int page : engine.upcomingPages(m_filesAhead)) {
        const QString path = m.playList.path(page);
        // GIF files are shown through a plug-in, or as moving pictures.
        const bool gif = core::displayExtension(path) == QLatin1String("gif");
        if ((!gif || gifs || usesPlugins()) && !upcoming.contains(path))
            upcoming << path;
    }
    decodeAhead(upcoming);
}

} // namespace soramine::ui
