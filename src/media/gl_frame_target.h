#pragma once
// An OpenGL context of the player's own on an offscreen surface, with a
// framebuffer that mpv's OpenGL renderer draws each frame into; the frame is
// then read back into an image, so it is shown like a software-rendered one
// whether or not the player's window is on screen. Used on the
// user-interface thread only.
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QOpenGLContext;
class QOffscreenSurface;
class QOpenGLFramebufferObject;

namespace soramine::media {

class GlFrameTarget {
public:
    // A current-able context, or null where the platform has no OpenGL.
    static std::unique_ptr<GlFrameTarget> create();
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget &) = delete;
    GlFrameTarget &operator=(const GlFrameTarget &) = delete;

    bool makeCurrent();
    void doneCurrent();
    // For mpv's renderer: looks up a GL function of this context.
    static void *procAddress(void *target, const char *name);
    QString rendererName() const { return m_renderer; }

    // Makes the context current with a framebuffer of this size bound;
    // returns its object name, or 0 on failure.
    unsigned bindFramebuffer(const QSize &size);
    // Reads the bound framebuffer back (top row first) after a render.
    QImage readBack();

private:
    GlFrameTarget() = default;

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    QString m_renderer;
};

} // namespace soramine::media
