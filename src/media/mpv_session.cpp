#include "mpv_session.h"

#include "gl_frame_target.h"
#include "platform/fs/native_name.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <clocale>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace soramine::media {

namespace {

// Properties whose changes the components follow.
const char *const kObserved[] = {"pause", "time-pos", "idle-active", "playlist-pos", "chapter", "duration"};

} // namespace

MpvSession::MpvSession(VideoRenderer renderer, QObject *parent) : QObject(parent)
{
    // mpv refuses to start under a locale whose decimal separator is not ".".
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv)
        return;
    const std::pair<const char *, const char *> options[] = {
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
        // What one file may cost: the demuxer's packet queue (150 MiB ahead
        // and 50 MiB behind by default) and the frame a decoder allocates
        // (8K video fits; a picture claiming a billion pixels does not).
        {"cache", "no"},
        {"demuxer-max-bytes", "48MiB"},
        {"demuxer-max-back-bytes", "8MiB"},
        {"vd-lavc-o", "max_pixels=40000000"},
    };
    for (const auto &[name, value] : options)
        mpv_set_option_string(m_mpv, name, value);
    if (mpv_initialize(m_mpv) < 0) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    for (const char *name : kObserved)
        mpv_observe_property(m_mpv, 0, name, MPV_FORMAT_NONE);
    mpv_set_wakeup_callback(m_mpv, &MpvSession::wakeup, this);

    createRenderer(renderer);
}

void MpvSession::createRenderer(VideoRenderer renderer)
{
    if (renderer == VideoRenderer::OpenGl && !createOpenGlRenderer())
        qWarning("OpenGL video rendering is not available here; using the software renderer");
    if (!m_render)
        createSoftwareRenderer();
    if (m_render)
        mpv_render_context_set_update_callback(m_render, &MpvSession::renderUpdate, this);
}

void MpvSession::freeRenderer()
{
    if (!m_render)
        return;
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    // The OpenGL renderer frees its objects in its own context.
    if (m_gl)
        m_gl->makeCurrent();
    mpv_render_context_free(m_render);
    m_render = nullptr;
    if (m_gl)
        m_gl->doneCurrent();
    m_gl.reset();
    m_frameDirty = false;
}

bool MpvSession::setRenderer(VideoRenderer renderer)
{
    if (!m_mpv || renderer == this->renderer())
        return m_mpv != nullptr;
    freeRenderer();
    createRenderer(renderer);
    return this->renderer() == renderer;
}

bool MpvSession::createSoftwareRenderer()
{
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&m_render, m_mpv, params) < 0)
        m_render = nullptr;
    return m_render != nullptr;
}

bool MpvSession::createOpenGlRenderer()
{
    std::unique_ptr<GlFrameTarget> target = GlFrameTarget::create();
    if (!target || !target->makeCurrent())
        return false;
    mpv_opengl_init_params init{&GlFrameTarget::procAddress, target.get()};
    // Advanced control stays off: with it, mpv waits on the render thread
    // while a synchronous property read waits on mpv.
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int result = mpv_render_context_create(&m_render, m_mpv, params);
    target->doneCurrent();
    if (result < 0) {
        m_render = nullptr;
        return false;
    }
    m_gl = std::move(target);
    return true;
}

QString MpvSession::rendererDescription() const
{
    if (m_gl)
        return QStringLiteral("OpenGL (%1)").arg(m_gl->rendererName());
    return QStringLiteral("ソフトウェア");
}

MpvSession::~MpvSession()
{
    if (!m_mpv)
        return;
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    freeRenderer();
    mpv_terminate_destroy(m_mpv);
}

void MpvSession::wakeup(void *self)
{
    // Called on one of mpv's threads: only queue the work for our thread.
    auto *s = static_cast<MpvSession *>(self);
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
                s->m_frameQueued = false;
                if (s->m_render && (mpv_render_context_update(s->m_render) & MPV_RENDER_UPDATE_FRAME)) {
                    s->m_frameDirty = true;
                    Q_EMIT s->frameReady();
                }
            },
            Qt::QueuedConnection);
}

bool MpvSession::takeFrameUpdate() { return m_frameDirty.exchange(false); }

int MpvSession::command(const QStringList &args)
{
    if (!m_mpv)
        return MPV_ERROR_UNINITIALIZED;
    // Paths among the arguments go as the file system's bytes.
    std::vector<QByteArray> utf8;
    utf8.reserve(args.size());
    for (const QString &a : args)
        utf8.push_back(lists::EncodeName(a));
    std::vector<const char *> argv;
    for (const QByteArray &a : utf8)
        argv.push_back(a.constData());
    argv.push_back(nullptr);
    return mpv_command(m_mpv, argv.data());
}

int MpvSession::setProperty(const char *name, const QString &value)
{
    if (!m_mpv)
        return MPV_ERROR_UNINITIALIZED;
    return mpv_set_property_string(m_mpv, name, value.toUtf8().constData());
}

int MpvSession::setFlag(const char *name, bool value)
{
    if (!m_mpv)
        return MPV_ERROR_UNINITIALIZED;
    int flag = value ? 1 : 0;
    return mpv_set_property(m_mpv, name, MPV_FORMAT_FLAG, &flag);
}

int MpvSession::setDouble(const char *name, double value)
{
    if (!m_mpv)
        return MPV_ERROR_UNINITIALIZED;
    return mpv_set_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value);
}

QString MpvSession::stringProperty(const char *name) const
{
    if (!m_mpv)
        return QString();
    char *text = mpv_get_property_string(m_mpv, name);
    if (!text)
        return QString();
    QString result = QString::fromUtf8(text);
    mpv_free(text);
    return result;
}

double MpvSession::doubleProperty(const char *name, double fallback) const
{
    double value = 0;
    if (!m_mpv || mpv_get_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return fallback;
    return value;
}

qint64 MpvSession::intProperty(const char *name, qint64 fallback) const
{
    int64_t value = 0;
    if (!m_mpv || mpv_get_property(m_mpv, name, MPV_FORMAT_INT64, &value) < 0)
        return fallback;
    return value;
}

bool MpvSession::flagProperty(const char *name, bool fallback) const
{
    int value = 0;
    if (!m_mpv || mpv_get_property(m_mpv, name, MPV_FORMAT_FLAG, &value) < 0)
        return fallback;
    return value != 0;
}

void MpvSession::drainEvents()
{
    m_eventsQueued = false;
    if (!m_mpv)
        return;
    for (;;) {
        mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        dispatch(*event);
    }
}

bool MpvSession::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    if (!m_mpv)
        return false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return done();
        mpv_event *event = mpv_wait_event(m_mpv, static_cast<double>(left) / 1000.0);
        if (event->event_id != MPV_EVENT_NONE)
            dispatch(*event);
        if (done())
            return true;
    }
}

void MpvSession::dispatch(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        const auto *start = static_cast<const mpv_event_start_file *>(event.data);
        Q_EMIT startFile(start ? start->playlist_entry_id : 0);
        break;
    }
    case MPV_EVENT_FILE_LOADED: Q_EMIT fileLoaded(); break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        Q_EMIT endFile(end->playlist_entry_id, static_cast<int>(end->reason), end->error);
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *change = static_cast<const mpv_event_property *>(event.data);
        Q_EMIT propertyChanged(QString::fromUtf8(change->name));
        break;
    }
    default: break;
    }
}

QImage MpvSession::render(const QSize &size)
{
    if (!m_render || size.isEmpty())
        return QImage();
    return m_gl ? renderOpenGl(size) : renderSoftware(size);
}

QImage MpvSession::renderOpenGl(const QSize &size)
{
    const unsigned fbo = m_gl->bindFramebuffer(size);
    if (!fbo) {
        m_gl->doneCurrent();
        return QImage();
    }
    mpv_opengl_fbo target{static_cast<int>(fbo), size.width(), size.height(), 0};
    int flip = 0; // our framebuffer is read back top row first
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    QImage image;
    if (mpv_render_context_render(m_render, params) >= 0)
        image = m_gl->readBack();
    m_gl->doneCurrent();
    return image;
}

QImage MpvSession::renderSoftware(const QSize &size)
{
    // A stride of a multiple of 64 bytes lets mpv take its fast path.
    const int paddedWidth = (size.width() + 15) / 16 * 16;
    QImage image(paddedWidth, size.height(), QImage::Format_RGBX8888);
    if (image.isNull())
        return QImage();
    int sw[2] = {size.width(), size.height()};
    size_t stride = static_cast<size_t>(image.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, sw},        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("rgb0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(m_render, params) < 0)
        return QImage();
    return image;
}

QString MpvSession::errorString(int error) { return QString::fromUtf8(mpv_error_string(error)); }

QString MpvSession::mpvVersion() const
{
    const unsigned long api = mpv_client_api_version();
    QString text = QStringLiteral("libmpv %1.%2").arg(api >> 16).arg(api & 0xffff);
    const QString core = stringProperty("mpv-version");
    if (!core.isEmpty())
        text += QStringLiteral(" (%1)").arg(core);
    return text;
}

QString MpvSession::ffmpegVersion() const
{
    const QString version = stringProperty("ffmpeg-version");
    return QStringLiteral("FFmpeg ") + (version.isEmpty() ? QStringLiteral("?") : version);
}

} // namespace soramine::media
