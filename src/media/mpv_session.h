#pragma once
// One libmpv player: the handle with its options, rendering of the video into
// an image (by mpv's software renderer, or by its OpenGL renderer and read
// back), and mpv's events turned into Qt signals on the user-interface thread.
// Both player components are built on it.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

#include "video_renderer.h"

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

namespace soramine::media {

class GlFrameTarget;

// Why a file ended (mpv's end-file reasons).
enum class EndReason { Eof = 0, Stop = 2, Quit = 3, Error = 4, Redirect = 5 };

class MpvSession : public QObject {
    Q_OBJECT
public:
    // OpenGL falls back to software where no context can be made.
    MpvSession(VideoRenderer renderer, QObject *parent);
    ~MpvSession() override;
    MpvSession(const MpvSession &) = delete;
    MpvSession &operator=(const MpvSession &) = delete;

    bool isValid() const { return m_mpv != nullptr; }
    // The renderer in use, and for OpenGL the GL_RENDERER it runs on.
    VideoRenderer renderer() const { return m_gl ? VideoRenderer::OpenGl : VideoRenderer::Software; }
    QString rendererDescription() const;
    // Changes the renderer; only while no file is loaded (mpv drops the video
    // of a file that plays when its renderer goes). Returns whether the
    // renderer asked for is the one in use now.
    bool setRenderer(VideoRenderer renderer);

    // Commands and properties. The command runs synchronously and returns
    // mpv's error code (0 on success).
    int command(const QStringList &args);
    int setProperty(const char *name, const QString &value);
    int setFlag(const char *name, bool value);
    int setDouble(const char *name, double value);
    QString stringProperty(const char *name) const;
    double doubleProperty(const char *name, double fallback = 0) const;
    qint64 intProperty(const char *name, qint64 fallback = 0) const;
    bool flagProperty(const char *name, bool fallback = false) const;

    // Handles mpv's pending events (without waiting).
    void drainEvents();
    // Handles mpv's events, waiting for them, until `done` holds or the time
    // is up. Returns whether `done` held. The window's event loop does not run.
    bool waitFor(const std::function<bool()> &done, int timeoutMs);

    // Renders the current video frame at this size (rgb0) into the left part
    // of the image, which may be a little wider; a null image on failure.
    // Needs no window on screen with either renderer.
    QImage render(const QSize &size);
    // Whether mpv has a new frame since the last render.
    bool takeFrameUpdate();

    static QString errorString(int error);
    // "libmpv 2.0 (mpv 0.35.1), FFmpeg 5.1.x"-style version texts.
    QString mpvVersion() const;
    QString ffmpegVersion() const;

Q_SIGNALS:
    void startFile(qint64 entryId);
    void fileLoaded();
    void endFile(qint64 entryId, int reason, int error);
    void propertyChanged(const QString &name);
    void frameReady();

private:
    void dispatch(const mpv_event &event);
    static void wakeup(void *self);
    static void renderUpdate(void *self);
    void createRenderer(VideoRenderer renderer);
    void freeRenderer();
    bool createSoftwareRenderer();
    bool createOpenGlRenderer();
    QImage renderSoftware(const QSize &size);
    QImage renderOpenGl(const QSize &size);

    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_render = nullptr;
    std::unique_ptr<GlFrameTarget> m_gl; // the OpenGL renderer's context
    std::atomic<bool> m_eventsQueued{false};
    std::atomic<bool> m_frameQueued{false};
    std::atomic<bool> m_frameDirty{false};
};

} // namespace soramine::media
