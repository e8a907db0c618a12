#pragma once
// One libmpv player: the core with its options, rendering of the video into
// an image (by mpv's software renderer, or by its OpenGL renderer and read
// back), and mpv's events turned into Qt signals on the user-interface thread.
// Both player components are built on it.
//
// The core is made on first use, not with the session: the first command
// (a file to open), a question only the core can answer (the renderer in
// use, the versions) or the options dialog makes it, loading the movie
// module first (see mpv_module.h). Until then properties that are set are
// kept and read back, and given to the core when it is made. Where the
// module or the core cannot be had, commands fail with kMpvUnavailable.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "video_renderer.h"

namespace soramine::media {

class GlFrameTarget;
class MpvCore;
struct MpvCoreEvent;

// The error of every command of a session without a core (the movie module
// or libmpv could not be loaded, or mpv could not start).
inline constexpr int kMpvUnavailable = -1000;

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

    // Makes the core now, if it is not there; whether it is there.
    bool ensureCore();
    // The cores alive in the program, for tests.
    static int liveCores();
    // Told once per run, from the event loop, when the first core cannot be
    // made: the text says why movies and music cannot play.
    static void setUnavailableHandler(std::function<void(const QString &text)> handler);
    // The renderer in use (the core is made), and for OpenGL the GL_RENDERER
    // it runs on.
    VideoRenderer renderer() const;
    QString rendererDescription() const;
    // Changes the renderer; only while no file is loaded (mpv drops the video
    // of a file that plays when its renderer goes). Returns whether the
    // renderer asked for is the one in use now; before the core is made the
    // choice is kept for it (and falls back to software then, as above).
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

    // mpv's text of an error, or why there is no core.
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
    void dispatch(const MpvCoreEvent &event);
    // A property set before the core was made; empty when none was.
    QString pending(const char *name) const;
    MpvSession &self() const { return const_cast<MpvSession &>(*this); }
    static void wakeup(void *self);
    static void renderUpdate(void *self);
    void createRenderer(VideoRenderer renderer);
    void freeRenderer();
    bool createSoftwareRenderer();
    bool createOpenGlRenderer();
    QImage renderSoftware(const QSize &size);
    QImage renderOpenGl(const QSize &size);

    std::unique_ptr<MpvCore> m_core;
    bool m_coreFailed = false;
    VideoRenderer m_wanted;
    std::vector<std::pair<QByteArray, QString>> m_pending; // in the order they were set
    std::unique_ptr<GlFrameTarget> m_gl;                   // the OpenGL renderer's context
    std::atomic<bool> m_eventsQueued{false};
    std::atomic<bool> m_frameQueued{false};
    std::atomic<bool> m_frameDirty{false};
};

} // namespace soramine::media
