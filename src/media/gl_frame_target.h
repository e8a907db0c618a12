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
    // Deletes the framebuffer and its texture; the context is current.
    void releaseFramebuffer();

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    // The framebuffer and the texture it draws into, made with the context's
    // own functions (QtGui), so the program needs no Qt OpenGL library.
    unsigned m_fbo = 0;
    unsigned m_texture = 0;
    QSize m_fboSize;
    QString m_renderer;
};

} // namespace soramine::media
