/*
 * Runs one mpv core on behalf of a QObject and turns its events into Qt signals. The core is made
 * late, by the first command or by a question about the renderer or versions; property writes
 * before that wait in m_pending and reads are answered from there. Callbacks from mpv's threads
 * only set an atomic flag and queue a call, and the object's own thread then drains events or
 * checks for a new frame. Pictures are pulled with render(), through OpenGL when that could be set
 * up and otherwise in software.
 */
#include "mpv_session.h"

#include "gl_frame_target.h"
#include "mpv_module.h"
#include "media/mpv_module/mpv_core.h"
#include "platform/fs/native_name.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <clocale>

namespace soramine::media {

namespace {

// Properties whose changes the components follow.
const char *const kObserved[] = {"pause", "time-pos", "idle-active", "playlist-pos", "chapter", "duration"};

// The options every core starts with.
const std::pair<const char *, const char *> kOptions[] = {
    {"config", "no"},
    {"vo", "libmpv"},
    {"idle", "yes"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"osd-level", "0"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"audio-display", "no"},           // cover pictures of music are not video
    {"audio-fallback-to-null", "yes"}, // without a sound device files still play
    {"gpu-hwdec-interop", "no"},
    {"hwdec", "no"},
    {"keep-open", "no"},
    // What one file may cost: the demuxer's packet queue (150 MiB ahead and
    // 50 MiB behind by default) and the frame a decoder allocates (8K video
    // fits; a picture claiming a billion pixels does not).
    {"cache", "no"},
    {"demuxer-max-bytes", "48MiB"},
    {"demuxer-max-back-bytes", "8MiB"},
    {"vd-lavc-o", "max_pixels=40000000"},
};

// Raised when ensureCore() succeeds and lowered in the destructor, so sessions that never made a
// core do not count.
int g_liveCores = 0;
QString g_coreError; // why the last core could not be made
std::function<void(const QString &)> g_unavailable;
bool g_unavailableTold = false;

// Reports at most once per process, however many sessions fail. Without a handler or an
// application object the flag stays unset, so a later failure can still be reported.
void tellUnavailable()
{
    if (g_unavailableTold || !g_unavailable || !QCoreApplication::instance())
        return;
    g_unavailableTold = true;
    const QString text = QStringLiteral("動画と音楽を再生できません。\n") + MpvSession::errorString(kMpvUnavailable);
    // Queued, so the handler runs from the event loop and not in the middle of ensureCore(). It is
    // looked up again on delivery because it may have been replaced or cleared by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text] {
            if (g_unavailable)
                g_unavailable(text);
        },
        Qt::QueuedConnection);
}

} // namespace

MpvSession::MpvSession(VideoRenderer renderer, QObject *parent) : QObject(parent), m_wanted(renderer) {}

int MpvSession::liveCores() { return g_liveCores; }

void MpvSession::setUnavailableHandler(std::function<void(const QString &)> handler)
{
    g_unavailable = std::move(handler);
}

// Makes the core on first need. A failure is final for this session: m_coreFailed makes later
// calls return false without another attempt or another warning.
bool MpvSession::ensureCore()
{
    if (m_core)
        return true;
    if (m_coreFailed)
        return false;
    const MpvModuleApi *api = loadMpvModule();
    if (!api) {
        m_coreFailed = true;
        // An empty g_coreError makes errorString() use the module's own reason, which is the right
        // one here.
        g_coreError.clear();
        qWarning("Movies and music cannot be played: %s", qPrintable(mpvModuleError()));
        tellUnavailable();
        return false;
    }
    // mpv refuses to start under a locale whose decimal separator is not ".".
    std::setlocale(LC_NUMERIC, "C");
    std::vector<const char *> options;
    for (const auto &[name, value] : kOptions) {
        options.push_back(name);
        options.push_back(value);
    }
    // createCore() stops at a null name. The second null completes the pair, so the list keeps an
    // even length.
    options.push_back(nullptr);
    options.push_back(nullptr);
    m_core.reset(api->createCore(options.data()));
    if (!m_core) {
        m_coreFailed = true;
        g_coreError = QStringLiteral("mpv を初期化できません。");
        qWarning("Movies and music cannot be played: mpv does not start");
        tellUnavailable();
        return false;
    }
    ++g_liveCores;
    // The stored writes come after kOptions and so override them. They are applied before anything
    // is observed and before the first command reaches the core.
    for (const auto &[name, value] : m_pending)
        m_core->setString(name.constData(), value.toUtf8().constData());
    m_pending.clear();
    for (const char *name : kObserved)
        m_core->observe(name);
    m_core->setWakeup(&MpvSession::wakeup, this);
    createRenderer(m_wanted);
    return true;
}

void MpvSession::createRenderer(VideoRenderer renderer)
{
    if (renderer == VideoRenderer::OpenGl && !createOpenGlRenderer())
        qWarning("OpenGL video rendering is not available here; using the software renderer");
    // Covers both cases: software was wanted, or OpenGL was wanted and could not be had.
    if (!m_core->hasRenderer())
        m_core->createSoftwareRenderer();
    m_core->setRenderUpdate(&MpvSession::renderUpdate, this);
}

void MpvSession::freeRenderer()
{
    // Also returns when no renderer could be made, so the OpenGL context is made current only when
    // there is something to free in it.
    if (!m_core || !m_core->hasRenderer())
        return;
    // The OpenGL renderer frees its objects in its own context.
    if (m_gl)
        m_gl->makeCurrent();
    m_core->freeRenderer();
    if (m_gl)
        m_gl->doneCurrent();
    // The target goes only after mpv's renderer, which was given its address for function lookups.
    // A frame announced by the old renderer no longer counts.
    m_gl.reset();
    m_frameDirty = false;
}

// Tells which renderer is in use, not which was asked for. That is known only once the core
// exists, so asking starts it; without a core the answer is Software.
VideoRenderer MpvSession::renderer() const
{
    if (!self().ensureCore())
        return VideoRenderer::Software;
    return m_gl ? VideoRenderer::OpenGl : VideoRenderer::Software;
}

bool MpvSession::setRenderer(VideoRenderer renderer)
{
    // Before the core exists the wish is only noted, and true means no more than that it can still
    // be tried.
    if (!m_core) {
        m_wanted = renderer;
        return !m_coreFailed;
    }
    m_wanted = renderer;
    // Compares with the renderer in use. After a fallback to software, asking for OpenGL again
    // therefore makes a new attempt, and the last line reports whether it worked.
    if (renderer == this->renderer())
        return true;
    freeRenderer();
    createRenderer(renderer);
    return this->renderer() == renderer;
}

bool MpvSession::createOpenGlRenderer()
{
    std::unique_ptr<GlFrameTarget> target = GlFrameTarget::create();
    if (!target || !target->makeCurrent())
        return false;
    const bool made = m_core->createOpenGlRenderer(&GlFrameTarget::procAddress, target.get());
    target->doneCurrent();
    if (!made)
        return false;
    // mpv keeps the raw target pointer passed above. Moving the unique_ptr leaves the object at
    // the same address, so that pointer stays valid.
    m_gl = std::move(target);
    return true;
}

QString MpvSession::rendererDescription() const
{
    if (!self().ensureCore())
        return QStringLiteral("なし");
    if (m_gl)
        return QStringLiteral("OpenGL (%1)").arg(m_gl->rendererName());
    return QStringLiteral("ソフトウェア");
}

MpvSession::~MpvSession()
{
    if (!m_core)
        return;
    // Wakeups carry this object's pointer, so they stop first. The renderer is freed here and not
    // left to the core's destructor, because only the session can make its OpenGL context current.
    m_core->setWakeup(nullptr, nullptr);
    freeRenderer();
    m_core.reset();
    --g_liveCores;
}

void MpvSession::wakeup(void *self)
{
    // Called on one of mpv's threads: only queue the work for our thread.
    auto *s = static_cast<MpvSession *>(self);
    // A burst of wakeups queues a single drain: only the call that turns the flag from false to
    // true posts one.
    if (!s->m_eventsQueued.exchange(true))
        QMetaObject::invokeMethod(s, &MpvSession::drainEvents, Qt::QueuedConnection);
}

void MpvSession::renderUpdate(void *self)
{
    auto *s = static_cast<MpvSession *>(self);
    if (!s->m_frameQueued.exchange(true))
        QMetaObject::invokeMethod(
            s,
            [s] {
                // Cleared before mpv is asked, so an update that arrives meanwhile queues another
                // check and is not lost. The asking happens here because render API calls do not
                // belong inside mpv's update callback.
                s->m_frameQueued = false;
                if (s->m_core && s->m_core->takeNewFrame()) {
                    s->m_frameDirty = true;
                    Q_EMIT s->frameReady();
                }
            },
            Qt::QueuedConnection);
}

// Reads and clears in one step, so each announced frame is reported to one caller only.
bool MpvSession::takeFrameUpdate() { return m_frameDirty.exchange(false); }

int MpvSession::command(const QStringList &args)
{
    // Unlike property writes, a command cannot wait and so starts the core.
    if (!ensureCore())
        return kMpvUnavailable;
    // Paths among the arguments go as the file system's bytes.
    std::vector<QByteArray> utf8;
    // These byte arrays own the text that argv points to, so they are all filled first and live
    // until the command returns.
    utf8.reserve(args.size());
    for (const QString &a : args)
        utf8.push_back(platform::encodeName(a));
    std::vector<const char *> argv;
    argv.reserve(utf8.size() + 1);
    for (const QByteArray &a : utf8)
        argv.push_back(a.constData());
    argv.push_back(nullptr);
    return m_core->command(argv.data());
}

QString MpvSession::pending(const char *name) const
{
    // What was written before the start wins over the start options. A name found in neither gives
    // a null string, which the typed readers turn into their fallback: "osd-level" reads as 0,
    // "duration" as the fallback.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
        if (it->first == name)
            return it->second;
    for (const auto &[option, value] : kOptions)
        if (qstrcmp(option, name) == 0)
            return QString::fromLatin1(value);
    return QString();
}

int MpvSession::setProperty(const char *name, const QString &value)
{
    if (m_core)
        return m_core->setString(name, value.toUtf8().constData());
    if (m_coreFailed)
        return kMpvUnavailable;
    // Overwriting keeps one entry per name, at the place of its first write, so only the last
    // value reaches the core.
    for (auto &[n, v] : m_pending)
        if (n == name) {
            v = value;
            return 0;
        }
    m_pending.emplace_back(QByteArray(name), value);
    return 0;
}

int MpvSession::setFlag(const char *name, bool value)
{
    if (m_core)
        return m_core->setFlag(name, value);
    // Uses mpv's own words for flags, which flagProperty() also expects when it reads a stored
    // value back.
    return setProperty(name, value ? QStringLiteral("yes") : QStringLiteral("no"));
}

int MpvSession::setDouble(const char *name, double value)
{
    if (m_core)
        return m_core->setDouble(name, value);
    // Seventeen significant digits bring a double back unchanged from its text form.
    return setProperty(name, QString::number(value, 'g', 17));
}

QString MpvSession::stringProperty(const char *name) const
{
    if (!m_core)
        return pending(name);
    std::string text;
    if (!m_core->getString(name, text))
        return QString();
    return QString::fromStdString(text);
}

double MpvSession::doubleProperty(const char *name, double fallback) const
{
    if (!m_core) {
        bool ok = false;
        const double value = pending(name).toDouble(&ok);
        return ok ? value : fallback;
    }
    double value = 0;
    return m_core->getDouble(name, value) ? value : fallback;
}

qint64 MpvSession::intProperty(const char *name, qint64 fallback) const
{
    if (!m_core) {
        bool ok = false;
        const qint64 value = pending(name).toLongLong(&ok);
        return ok ? value : fallback;
    }
    int64_t value = 0;
    return m_core->getInt(name, value) ? value : fallback;
}

bool MpvSession::flagProperty(const char *name, bool fallback) const
{
    if (!m_core) {
        const QString value = pending(name);
        // Only the exact words count; a name never set gives the fallback.
        return value == QLatin1String("yes") ? true : value == QLatin1String("no") ? false : fallback;
    }
    bool value = false;
    return m_core->getFlag(name, value) ? value : fallback;
}

void MpvSession::drainEvents()
{
    // Cleared before the queue is read: a wakeup during the loop then queues another drain, which
    // at worst finds nothing. Clearing it afterwards could leave an event waiting with no call on
    // its way.
    m_eventsQueued = false;
    if (!m_core)
        return;
    for (;;) {
        const MpvCoreEvent event = m_core->waitEvent(0);
        if (event.kind == MpvCoreEvent::Kind::None)
            return;
        dispatch(event);
    }
}

// Blocks the calling thread but handles mpv's events itself, so signals are emitted from inside
// this call and their slots can make done() true. Qt's event loop does not run meanwhile.
bool MpvSession::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    if (!m_core)
        return false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Worked out anew each round, so a stream of unrelated events cannot stretch the limit.
        // With 2000 ms allowed and 1500 gone, the next wait lasts at most 0.5 seconds.
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return done();
        const MpvCoreEvent event = m_core->waitEvent(static_cast<double>(left) / 1000.0);
        if (event.kind != MpvCoreEvent::Kind::None)
            dispatch(event);
        if (done())
            return true;
    }
}

void MpvSession::dispatch(const MpvCoreEvent &event)
{
    switch (event.kind) {
    case MpvCoreEvent::Kind::StartFile: Q_EMIT startFile(event.entryId); break;
    case MpvCoreEvent::Kind::FileLoaded: Q_EMIT fileLoaded(); break;
    case MpvCoreEvent::Kind::EndFile: Q_EMIT endFile(event.entryId, event.reason, event.error); break;
    case MpvCoreEvent::Kind::PropertyChange: Q_EMIT propertyChanged(QString::fromStdString(event.property)); break;
    default: break;
    }
}

QImage MpvSession::render(const QSize &size)
{
    // A null image means there is nothing to draw with or no area to draw.
    if (!m_core || !m_core->hasRenderer() || size.isEmpty())
        return QImage();
    return m_gl ? renderOpenGl(size) : renderSoftware(size);
}

QImage MpvSession::renderOpenGl(const QSize &size)
{
    const unsigned fbo = m_gl->bindFramebuffer(size);
    // Each way out of this function gives the context up again, the failed bind included.
    if (!fbo) {
        m_gl->doneCurrent();
        return QImage();
    }
    QImage image;
    if (m_core->renderOpenGl(static_cast<int>(fbo), size.width(), size.height()) >= 0)
        image = m_gl->readBack();
    m_gl->doneCurrent();
    return image;
}

QImage MpvSession::renderSoftware(const QSize &size)
{
    // A stride of a multiple of 64 bytes lets mpv take its fast path.
    const int paddedWidth = (size.width() + 15) / 16 * 16;
    // For a width of 100 this makes 112 pixels, or 448 bytes a line, which is 7 * 64. mpv draws
    // only the first 100 columns, so the returned image can be up to 15 columns wider than asked,
    // with the rest left unset.
    QImage image(paddedWidth, size.height(), QImage::Format_RGBX8888);
    if (image.isNull())
        return QImage();
    if (m_core->renderSoftware(size.width(), size.height(), static_cast<std::size_t>(image.bytesPerLine()),
                               image.bits())
        < 0)
        return QImage();
    return image;
}

QString MpvSession::errorString(int error)
{
    if (error == kMpvUnavailable) {
        // This text is set only when the module loaded but mpv did not start; otherwise the
        // module's loading error explains the failure.
        if (!g_coreError.isEmpty())
            return g_coreError;
        return QStringLiteral("動画と音楽を再生する部品 (libmpv) を読み込めません: ") + mpvModuleError();
    }
    // Asks first whether the module is loaded, so that wording an error never loads it.
    if (const MpvModuleApi *api = mpvModuleLoaded() ? loadMpvModule() : nullptr)
        return QString::fromUtf8(api->errorString(error));
    return QStringLiteral("error %1").arg(error);
}

QString MpvSession::mpvVersion() const
{
    const MpvModuleApi *api = self().ensureCore() ? loadMpvModule() : nullptr;
    if (!api)
        return QStringLiteral("libmpv なし");
    // mpv packs the major number above the low 16 bits: 0x20001 gives "2.1".
    const unsigned long version = api->clientApiVersion();
    QString text = QStringLiteral("libmpv %1.%2").arg(version >> 16).arg(version & 0xffff);
    const QString core = stringProperty("mpv-version");
    if (!core.isEmpty())
        text += QStringLiteral(" (%1)").arg(core);
    return text;
}

QString MpvSession::ffmpegVersion() const
{
    // Starts the core if need be, since the version is read as a property of a running one. A
    // question mark stands in when it cannot be had.
    const QString version = self().ensureCore() ? stringProperty("ffmpeg-version") : QString();
    return QStringLiteral("FFmpeg ") + (version.isEmpty() ? QStringLiteral("?") : version);
}

} // namespace soramine::media
