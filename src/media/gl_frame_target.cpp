/*
 * Gives mpv's renderer an offscreen OpenGL context and a texture-backed framebuffer, then copies
 * each drawn frame into a QImage. create() builds the context and its surface and leaves the
 * context not current. bindFramebuffer() makes it current and returns a framebuffer of the
 * requested size, and readBack() takes the pixels after the render. The GL objects belong to this
 * context, so it must be current whenever they are made or deleted.
 */
#include "gl_frame_target.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace soramine::media {

namespace {
// Desktop OpenGL's sized format; OpenGL ES 2 takes the unsized GL_RGBA.
constexpr GLint kRgba8 = 0x8058;
} // namespace

std::unique_ptr<GlFrameTarget> GlFrameTarget::create()
{
    if (!qGuiApp)
        return nullptr;
    std::unique_ptr<GlFrameTarget> target(new GlFrameTarget);
    target->m_context = std::make_unique<QOpenGLContext>();
    if (!target->m_context->create())
        return nullptr;
    target->m_surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, because makeCurrent() needs the two to
    // be compatible.
    target->m_surface->setFormat(target->m_context->format());
    target->m_surface->create();
    if (!target->m_surface->isValid() || !target->makeCurrent())
        return nullptr;
    // glGetString needs a current context and can return null, which becomes an empty name.
    const auto *name = reinterpret_cast<const char *>(target->m_context->functions()->glGetString(GL_RENDERER));
    target->m_renderer = name ? QString::fromUtf8(name) : QString();
    target->doneCurrent();
    return target;
}

GlFrameTarget::~GlFrameTarget()
{
    // The context and surface members still exist while this body runs, so the GL objects can be
    // deleted first.
    if (m_fbo && makeCurrent()) {
        releaseFramebuffer();
        doneCurrent();
    }
}

void GlFrameTarget::releaseFramebuffer()
{
    QOpenGLFunctions *gl = m_context->functions();
    if (m_fbo)
        gl->glDeleteFramebuffers(1, &m_fbo);
    if (m_texture)
        gl->glDeleteTextures(1, &m_texture);
    // Zeroed names and an empty size make the next bindFramebuffer() build anew and a second
    // release do nothing.
    m_fbo = 0;
    m_texture = 0;
    m_fboSize = QSize();
}

bool GlFrameTarget::makeCurrent() { return m_context && m_context->makeCurrent(m_surface.get()); }

void GlFrameTarget::doneCurrent()
{
    if (m_context)
        m_context->doneCurrent();
}

void *GlFrameTarget::procAddress(void *target, const char *name)
{
    auto *t = static_cast<GlFrameTarget *>(target);
    return reinterpret_cast<void *>(t->m_context->getProcAddress(name));
}

unsigned GlFrameTarget::bindFramebuffer(const QSize &size)
{
    if (size.isEmpty() || !makeCurrent())
        return 0;
    QOpenGLFunctions *gl = m_context->functions();
    // A repeated size reuses the framebuffer; going from 640x360 to 1280x720 replaces both
    // objects.
    if (!m_fbo || m_fboSize != size) {
        releaseFramebuffer();
        gl->glGenTextures(1, &m_texture);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const GLint internal = m_context->isOpenGLES() ? GL_RGBA : kRgba8;
        gl->glTexImage2D(GL_TEXTURE_2D, 0, internal, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glGenFramebuffers(1, &m_fbo);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        if (gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE
            || gl->glGetError() != GL_NO_ERROR) {
            // m_fboSize is set only on success, so after a failure the next call tries again from
            // nothing.
            gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
            releaseFramebuffer();
            return 0;
        }
        m_fboSize = size;
    }
    // Needed on the reuse path, where another framebuffer may be bound.
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    return m_fbo;
}

QImage GlFrameTarget::readBack()
{
    if (!m_fbo)
        return QImage();
    const QSize size = m_fboSize;
    QImage image(size, QImage::Format_RGBX8888);
    if (image.isNull())
        return QImage();
    // mpv may leave a framebuffer of its own bound.
    QOpenGLFunctions *gl = m_context->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    // Pixels take four bytes, so a row of width 3 is 12 bytes and matches QImage's 32-bit aligned
    // lines without padding.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    if (gl->glGetError() != GL_NO_ERROR)
        return QImage();
    return image;
}

} // namespace soramine::media
