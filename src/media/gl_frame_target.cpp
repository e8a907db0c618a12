#include "gl_frame_target.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

namespace soramine::media {

std::unique_ptr<GlFrameTarget> GlFrameTarget::create()
{
    if (!qGuiApp)
        return nullptr;
    std::unique_ptr<GlFrameTarget> target(new GlFrameTarget);
    target->m_context = std::make_unique<QOpenGLContext>();
    if (!target->m_context->create())
        return nullptr;
    target->m_surface = std::make_unique<QOffscreenSurface>();
    target->m_surface->setFormat(target->m_context->format());
    target->m_surface->create();
    if (!target->m_surface->isValid() || !target->makeCurrent())
        return nullptr;
    const auto *name = reinterpret_cast<const char *>(target->m_context->functions()->glGetString(GL_RENDERER));
    target->m_renderer = name ? QString::fromUtf8(name) : QString();
    target->doneCurrent();
    return target;
}

GlFrameTarget::~GlFrameTarget()
{
    if (m_fbo && makeCurrent()) {
        m_fbo.reset();
        doneCurrent();
    }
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
    if (!m_fbo || m_fbo->size() != size) {
        m_fbo.reset();
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(size);
        if (!m_fbo->isValid()) {
            m_fbo.reset();
            return 0;
        }
    }
    if (!m_fbo->bind())
        return 0;
    return m_fbo->handle();
}

QImage GlFrameTarget::readBack()
{
    if (!m_fbo)
        return QImage();
    const QSize size = m_fbo->size();
    QImage image(size, QImage::Format_RGBX8888);
    if (image.isNull())
        return QImage();
    // mpv may leave a framebuffer of its own bound.
    if (!m_fbo->bind())
        return QImage();
    QOpenGLFunctions *gl = m_context->functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    if (gl->glGetError() != GL_NO_ERROR)
        return QImage();
    return image;
}

} // namespace soramine::media
