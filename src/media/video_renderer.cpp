/*
 * Keeps the program-wide choice of renderer, turns it into settings text and back, and finds out
 * what OpenGL offers on this machine. The preference, the stored text and the probe are
 * independent: loading does not set the preference, and setting it stores nothing, so callers do
 * both.
 */
#include "video_renderer.h"

#include "gl_frame_target.h"
#include "settings/settings_store.h"

#include <atomic>

namespace soramine::media {

namespace {
std::atomic<VideoRenderer> g_preferred{VideoRenderer::Software};
} // namespace

bool isSoftwareRasterizer(const QString &renderer)
{
    static const char *const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"};
    // The names in the list must be lower case, as they are sought inside the lowered text.
    const QString r = renderer.toLower();
    for (const char *name : kSoftware)
        if (r.contains(QLatin1String(name)))
            return true;
    return false;
}

const OpenGlProbe &probeOpenGl()
{
    // Made on the first call and kept for the run, so a context is created for probing only once.
    static const OpenGlProbe probe = [] {
        OpenGlProbe p;
        const std::unique_ptr<GlFrameTarget> target = GlFrameTarget::create();
        if (target) {
            p.available = true;
            p.renderer = target->rendererName();
            p.hardware = !isSoftwareRasterizer(p.renderer);
        }
        return p;
    }();
    return probe;
}

VideoRenderer preferredVideoRenderer() { return g_preferred.load(); }
void setPreferredVideoRenderer(VideoRenderer renderer) { g_preferred = renderer; }

QString videoRendererText(VideoRenderer renderer)
{
    return renderer == VideoRenderer::OpenGl ? QStringLiteral("OpenGL") : QStringLiteral("Software");
}

VideoRenderer loadVideoRenderer(const settings::SettingsStore &store)
{
    // Case and outer blanks are ignored, so " opengl " is OpenGL; other text, or none, means
    // software.
    const QString text = store.read(settings::key::PlayerVideoRenderer).trimmed();
    return text.compare(QLatin1String("OpenGL"), Qt::CaseInsensitive) == 0 ? VideoRenderer::OpenGl
                                                                           : VideoRenderer::Software;
}

void storeVideoRenderer(settings::SettingsStore &store, VideoRenderer renderer)
{
    store.write(settings::key::PlayerVideoRenderer, videoRendererText(renderer));
}

} // namespace soramine::media
