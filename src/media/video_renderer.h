#pragma once
// How the players draw their video: mpv's software renderer (the default; it
// works on every platform plugin and costs least without a GPU) or mpv's
// OpenGL renderer on a context of our own, for machines with a real GPU. The
// choice is kept in the settings file and takes effect for players made after
// it is set, so the program reads it once at start.
#include <QString>

namespace soramine::settings {
class SettingsStore;
}

namespace soramine::media {

enum class VideoRenderer { Software, OpenGl };

// What the machine's OpenGL offers, found out once per process.
struct OpenGlProbe {
    bool available = false; // a context could be made current
    bool hardware = false;  // and it is not a software rasteriser
    QString renderer;       // GL_RENDERER, empty without OpenGL
};
const OpenGlProbe &probeOpenGl();
// Whether a GL_RENDERER string names a software rasteriser (llvmpipe, softpipe, swrast …).
bool isSoftwareRasterizer(const QString &renderer);

// The renderer players made from now on use.
VideoRenderer preferredVideoRenderer();
void setPreferredVideoRenderer(VideoRenderer renderer);

// The choice in the settings file: section "Player", key "VideoRenderer",
// "Software" or "OpenGL" (anything else reads as the software renderer).
VideoRenderer loadVideoRenderer(const settings::SettingsStore &store);
void storeVideoRenderer(settings::SettingsStore &store, VideoRenderer renderer);
QString videoRendererText(VideoRenderer renderer);

} // namespace soramine::media
