// The players' renderers: the choice kept in the settings file, telling a GPU
// from a software rasteriser, and mpv's OpenGL renderer on a real X server
// (Mesa's llvmpipe under Xvfb) drawing the same frames as the software one.
#include "clips.h"
#include "support/qt_application.h"

#include "media/media_player.h"
#include "media/player_dialogs.h"
#include "media/video_renderer.h"
#include "settings/settings_store.h"

#include <QFile>
#include <QGuiApplication>
#include <QRadioButton>
#include <QTimer>

#include <dlfcn.h>

namespace {

// Mesa unloads its OpenGL driver when the program ends, before the sanitizer
// build's leak check, which then cannot name the module of what the driver
// keeps for the life of the process. Keeping the driver mapped lets the check
// find those blocks still referenced.
const bool g_mesaKeptLoaded = [] {
    void *glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    Dl_info info{};
    void *symbol = glx ? dlsym(glx, "__glx_Main") : nullptr;
    if (!symbol || !dladdr(symbol, &info) || !info.dli_fname)
        return false;
    // The drivers live in "dri" beside the library.
    QString driver = QString::fromLocal8Bit(info.dli_fname);
    driver = driver.left(driver.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/dri/swrast_dri.so");
    return dlopen(QFile::encodeName(driver).constData(), RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL) != nullptr;
}();

using namespace soramine::media;
using soramine::settings::MemorySettingsStore;
using soramine::testing::Clips;
using soramine::testing::waitUntil;

TEST(VideoRendererChoice, ReadFromTheSettingsFile)
{
    const struct {
        const char *text;
        VideoRenderer expected;
    } cases[] = {
        {"OpenGL", VideoRenderer::OpenGl},     {"opengl", VideoRenderer::OpenGl}, {" OpenGL ", VideoRenderer::OpenGl},
        {"Software", VideoRenderer::Software}, {"", VideoRenderer::Software},     {"Vulkan", VideoRenderer::Software},
    };
    for (const auto &c : cases) {
        MemorySettingsStore store;
        store.setValue(QStringLiteral("Player"), QStringLiteral("VideoRenderer"), QString::fromUtf8(c.text));
        EXPECT_EQ(loadVideoRenderer(store), c.expected) << c.text;
    }
    MemorySettingsStore empty;
    EXPECT_EQ(loadVideoRenderer(empty), VideoRenderer::Software);
    for (VideoRenderer r : {VideoRenderer::OpenGl, VideoRenderer::Software}) {
        MemorySettingsStore store;
        storeVideoRenderer(store, r);
        EXPECT_EQ(loadVideoRenderer(store), r);
    }
}

TEST(VideoRendererChoice, SoftwareRasterisersAreNoGpu)
{
    const struct {
        const char *renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isSoftwareRasterizer(QString::fromUtf8(c.renderer)), c.software) << c.renderer;
}

// The share of pixels in a row band whose colour is near `colour`.
double shareNear(const QImage &frame, int y0, int y1, QRgb colour)
{
    int near = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < frame.width(); ++x, ++all) {
            const QRgb p = frame.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40
                && std::abs(qBlue(p) - qBlue(colour)) < 40)
                ++near;
        }
    return all ? double(near) / all : 0;
}

class OpenGlRendering : public ::testing::Test {
protected:
    void SetUp() override
    {
        soramine::testing::ensureApp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under x11_run.sh)";
        ASSERT_TRUE(probeOpenGl().available) << "no OpenGL on the X server (Mesa's libgl1-mesa-dri missing?)";
    }
    static QString clip(const char *name) { return soramine::testing::clipPath(name); }

    // Plays halves.mp4 and returns a frame from its middle.
    static QImage playHalves(MediaPlayer &player)
    {
        player.setFileName(clip("halves.mp4"));
        player.play();
        EXPECT_TRUE(waitUntil([&] { return player.framesRendered() > 3 && player.currentPosition() > 0.3; }));
        return player.currentFrame();
    }
};

TEST_F(OpenGlRendering, TheProbeTellsTheRasteriserUnderXvfb)
{
    const OpenGlProbe &probe = probeOpenGl();
    EXPECT_FALSE(probe.renderer.isEmpty());
    // Xvfb has no GPU: Mesa renders in software.
    EXPECT_FALSE(probe.hardware) << probe.renderer.toStdString();
}

TEST_F(OpenGlRendering, FramesComeUprightAndMatchTheSoftwareRenderer)
{
    MediaPlayer gl(nullptr, VideoRenderer::OpenGl);
    ASSERT_EQ(gl.renderer(), VideoRenderer::OpenGl);
    EXPECT_TRUE(gl.rendererDescription().startsWith(QLatin1String("OpenGL (")))
        << gl.rendererDescription().toStdString();
    EXPECT_TRUE(gl.aboutText().contains(gl.rendererDescription()));
    // Never shown: the frames are rendered all the same.
    const QImage glFrame = playHalves(gl);
    ASSERT_EQ(glFrame.size(), QSize(160, 120));
    EXPECT_GT(shareNear(glFrame, 5, 55, qRgb(255, 0, 0)), 0.95);
    EXPECT_GT(shareNear(glFrame, 65, 115, qRgb(0, 0, 255)), 0.95);

    MediaPlayer sw(nullptr, VideoRenderer::Software);
    ASSERT_EQ(sw.renderer(), VideoRenderer::Software);
    const QImage swFrame = playHalves(sw);
    ASSERT_EQ(swFrame.size(), glFrame.size());
    EXPECT_GT(shareNear(swFrame, 5, 55, qRgb(255, 0, 0)), 0.95);
    EXPECT_GT(shareNear(swFrame, 65, 115, qRgb(0, 0, 255)), 0.95);
}

TEST_F(OpenGlRendering, StretchedFramesFollowTheComponentSize)
{
    MediaPlayer player(nullptr, VideoRenderer::OpenGl);
    player.show();
    playHalves(player);
    player.setAutoSize(false);
    player.setDisplaySize(MediaDisplaySize::FitToSize);
    player.resize(320, 200);
    ASSERT_TRUE(waitUntil([&] { return player.currentFrame().size() == QSize(320, 200); }));
    const QImage frame = player.currentFrame();
    EXPECT_GT(shareNear(frame, 10, 90, qRgb(255, 0, 0)), 0.95);
    EXPECT_GT(shareNear(frame, 110, 190, qRgb(0, 0, 255)), 0.95);
}

TEST_F(OpenGlRendering, AnIdlePlayerChangesItsRenderer)
{
    MediaPlayer player(nullptr, VideoRenderer::Software);
    EXPECT_TRUE(player.setRenderer(VideoRenderer::OpenGl));
    EXPECT_EQ(player.renderer(), VideoRenderer::OpenGl);
    EXPECT_TRUE(player.setRenderer(VideoRenderer::Software));
    EXPECT_TRUE(player.setRenderer(VideoRenderer::OpenGl));
    const QImage frame = playHalves(player);
    EXPECT_GT(shareNear(frame, 5, 55, qRgb(255, 0, 0)), 0.95);
    // Closing and opening again after a change of renderer still draws.
    player.setFileName(QString());
    EXPECT_TRUE(player.setRenderer(VideoRenderer::Software));
    const qint64 before = player.framesRendered();
    playHalves(player);
    EXPECT_GT(player.framesRendered(), before);
}

} // namespace
