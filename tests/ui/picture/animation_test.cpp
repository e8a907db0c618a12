// Moving pictures: the structure of GIF and WebP files is read without
// decoding (frames, delays, loops, files cut short, canvases a file cannot
// carry), the route shows, leaves or refuses each kind of file, and the
// surface plays the frames in turn, stands still while frozen, stops after
// the passes the file asks for and holds a few frames of a long animation,
// never all of them. GIFs are written here with giflib, WebPs with
// ImageMagick.
#include "support/allocation_meter.h"
#include "support/engine_rig.h"
#include "support/event_waits.h"
#include "support/qt_application.h"
#include "support/qt_printers.h"
#include "ui/picture/animation_frames.h"
#include "ui/picture/animation_route.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/picture_surface.h"
#include "ui/viewer/viewer_window.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace soramine::ui;
using soramine::core::RouteResult;
using soramine::testing::Metered;
using soramine::testing::peakAllocation;
using soramine::testing::waitUntil;

namespace {

const QRgb kColours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

struct GifShape {
    QSize canvas{64, 48};
    int frames = 3;
    int delayCs = 2;   // each frame's delay, hundredths of a second
    int loops = 0;     // NETSCAPE2.0 repeats (0: without end); -1: no such extension
    QSize frameSize{}; // invalid: the canvas
};

// A GIF whose frame i is a flat colour kColours[i % 4].
QByteArray makeGif(const QString &path, const GifShape &shape)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &error);
    EXPECT_NE(gif, nullptr);
    if (!gif)
        return {};
    EGifSetGifVersion(gif, true);
    GifColorType colours[4];
    for (int i = 0; i < 4; ++i)
        colours[i] = {GifByteType(qRed(kColours[i])), GifByteType(qGreen(kColours[i])),
                      GifByteType(qBlue(kColours[i]))};
    ColorMapObject *map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, shape.canvas.width(), shape.canvas.height(), 8, 0, map);
    if (shape.loops >= 0) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        const unsigned char loop[3] = {1, static_cast<unsigned char>(shape.loops & 0xFF),
                                       static_cast<unsigned char>(shape.loops >> 8)};
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    const QSize frame = shape.frameSize.isValid() ? shape.frameSize : shape.canvas;
    std::vector<GifPixelType> row(static_cast<size_t>(frame.width()));
    for (int f = 0; f < shape.frames; ++f) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, shape.delayCs, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc(gif, 0, 0, frame.width(), frame.height(), false, nullptr);
        std::fill(row.begin(), row.end(), GifPixelType(f % 4));
        for (int y = 0; y < frame.height(); ++y)
            EGifPutLine(gif, row.data(), frame.width());
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An animated WebP of flat frames, made by ImageMagick.
bool makeWebP(const QString &path, int frames, int delayCs = 2)
{
    QStringList args{QStringLiteral("-delay"), QString::number(delayCs), QStringLiteral("-size"),
                     QStringLiteral("64x48")};
    for (int f = 0; f < frames; ++f)
        args << QStringLiteral("xc:#%1").arg(kColours[f % 4] & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    args << QStringLiteral("-loop") << QStringLiteral("0") << QStringLiteral("-define")
         << QStringLiteral("webp:lossless=true") << path;
    return QProcess::execute(QStringLiteral("convert"), args) == 0 && QFile::exists(path);
}

QRgb centre(const QImage &image) { return image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000; }

class FakeSink : public AnimationSink {
public:
    bool loadPic(DecodedPicture picture) override
    {
        first = picture.image;
        return picture.ok;
    }
    void playAnimation(std::unique_ptr<FrameStream> frames) override { stream = std::move(frames); }
    QImage first;
    std::unique_ptr<FrameStream> stream;
};

class AnimationTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(AnimationTest, TheStructureIsReadWithoutDecoding)
{
    const QString endless = path("endless.gif"), counted = path("counted.gif"), once = path("once.gif"),
                  still = path("still.gif"), cut = path("cut.gif"), canvas = path("canvas.gif"),
                  claim = path("claim.gif"), webp = path("moving.webp"), png = path("still.png");
    makeGif(endless, {.delayCs = 3});
    makeGif(counted, {.frames = 2, .delayCs = 0, .loops = 2});
    makeGif(once, {.frames = 2, .delayCs = 1, .loops = -1});
    makeGif(still, {.frames = 1});
    const QByteArray whole = makeGif(cut, {.canvas = QSize(200, 200), .frames = 3});
    write(cut, whole.left(whole.size() * 3 / 4)); // inside the third frame
    // Tiny frames on a canvas of 60000 x 60000, and a frame that claims far
    // more than its data holds.
    makeGif(canvas, {.canvas = QSize(60000, 60000), .frames = 2, .frameSize = QSize(4, 4)});
    QByteArray big = makeGif(claim, {.canvas = QSize(4, 4), .frames = 2, .frameSize = QSize(4, 4)});
    const qsizetype descriptor = big.lastIndexOf(QByteArray("\x2C\0\0\0\0", 5));
    ASSERT_GT(descriptor, 0);
    big[descriptor + 5] = '\xFF';
    big[descriptor + 6] = '\xFF';
    big[descriptor + 7] = '\xFF';
    big[descriptor + 8] = '\xFF';
    write(claim, big);
    ASSERT_TRUE(makeWebP(webp, 3, 5));
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(png));

    using K = AnimationInfo::Kind;
    struct Case {
        QString file;
        K kind;
        std::vector<int> delays;
        int passes;
        bool truncated, carried;
    } cases[] = {
        {endless, K::Gif, {30, 30, 30}, 0, false, true},
        {counted, K::Gif, {100, 100}, 3, false, true}, // no delay: 100 ms; two repeats: three passes
        {once, K::Gif, {100, 100}, 1, false, true},    // 10 ms is shown for 100 ms
        {still, K::Gif, {20}, 0, false, true},
        {cut, K::Gif, {20, 20}, 0, true, true},
        {canvas, K::Gif, {20, 20}, 0, false, false},
        {claim, K::Gif, {20, 20}, 0, false, false},
        {webp, K::WebP, {50, 50, 50}, 0, false, true},
        {png, K::None, {}, 1, false, true},
    };
    for (const Case &c : cases) {
        const AnimationInfo info = inspectAnimation(c.file);
        const QString name = c.file.section(QLatin1Char('/'), -1);
        EXPECT_EQ(info.kind, c.kind) << qPrintable(name);
        EXPECT_EQ(info.delaysMs, c.delays) << qPrintable(name);
        EXPECT_EQ(info.passes, c.passes) << qPrintable(name);
        EXPECT_EQ(info.truncated, c.truncated) << qPrintable(name);
        EXPECT_EQ(info.carried, c.carried) << qPrintable(name);
    }
    // A still WebP is no animation; neither are a FIFO nor a missing file.
    const QString stillWebP = path("still.webp");
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(stillWebP));
    EXPECT_EQ(inspectAnimation(stillWebP).kind, K::None);
    EXPECT_EQ(inspectAnimation(path("none.gif")).kind, K::None);
}

// What the route does with each kind of file, and that the hostile ones are
// turned away before anything like their canvas is allocated.
TEST_F(AnimationTest, TheRouteShowsLeavesOrRefusesEachFile)
{
    const QString moving = path("moving.gif"), webp = path("moving.webp"), still = path("still.gif"),
                  cutLate = path("cut-late.gif"), cutFirst = path("cut-first.gif"), canvas = path("canvas.gif"),
                  large = path("large.gif");
    makeGif(moving, {});
    ASSERT_TRUE(makeWebP(webp, 3));
    makeGif(still, {.frames = 1});
    QByteArray bytes = makeGif(cutLate, {.canvas = QSize(200, 200), .frames = 3});
    write(cutLate, bytes.left(bytes.size() * 3 / 4));
    bytes = makeGif(cutFirst, {.canvas = QSize(200, 200), .frames = 3});
    write(cutFirst, bytes.left(bytes.size() / 5));
    makeGif(canvas, {.canvas = QSize(60000, 60000), .frames = 2, .frameSize = QSize(4, 4)});
    // Carried by its file, but too large to play within the cap.
    makeGif(large, {.canvas = QSize(8000, 8000), .frames = 2});

    struct Case {
        QString file;
        RouteResult result;
        bool plays;
        QRgb first;
    } cases[] = {
        {moving, RouteResult::Shown, true, kColours[0]},
        {webp, RouteResult::Shown, true, kColours[0]},
        {still, RouteResult::Declined, false, 0},
        {cutLate, RouteResult::Shown, false, kColours[0]}, // its first frame, standing still
        {cutFirst, RouteResult::Declined, false, 0},       // nothing says it moves: the routes as ever
        {canvas, RouteResult::Refused, false, 0},
        {large, RouteResult::Declined, false, 0},
    };
    for (const Case &c : cases) {
        const QString name = c.file.section(QLatin1Char('/'), -1);
        FakeSink sink;
        AnimationRoute route(&sink, nullptr);
        RouteResult result = RouteResult::Declined;
        const qint64 peak = peakAllocation([&] { result = route.accept(c.file); });
        EXPECT_EQ(result, c.result) << qPrintable(name);
        EXPECT_EQ(sink.stream != nullptr, c.plays) << qPrintable(name);
        if (c.first) {
            EXPECT_EQ(centre(sink.first), c.first) << qPrintable(name);
        }
        if (c.result != RouteResult::Shown && peak >= 0) {
            EXPECT_LT(peak, 8 << 20) << qPrintable(name) << ": allocated for the canvas";
        }
    }
}

// The frames come in turn with their delays, stand still while frozen (no
// timer runs), and stop after the last pass with the last frame on display.
TEST_F(AnimationTest, TheSurfacePlaysTheFramesInTurnAndStandsStillWhenFrozen)
{
    const QString endless = path("endless.gif"), once = path("once.gif");
    makeGif(endless, {.delayCs = 2});
    makeGif(once, {.frames = 3, .delayCs = 2, .loops = -1});
    QWidget target;
    PictureSurface surface(&target);
    surface.setVisible(true);
    PictureRoute pictures(&surface);
    AnimationRoute route(&surface, &pictures);

    ASSERT_EQ(route.accept(endless), RouteResult::Shown);
    EXPECT_EQ(surface.naturalSize(), QSize(64, 48));
    std::vector<QRgb> seen{centre(surface.image())};
    ASSERT_TRUE(waitUntil([&] {
        const QRgb now = centre(surface.image());
        if (now != seen.back())
            seen.push_back(now);
        return seen.size() >= 5;
    }));
    EXPECT_EQ(seen, (std::vector<QRgb>{kColours[0], kColours[1], kColours[2], kColours[0], kColours[1]}));
    EXPECT_FALSE(surface.animation().isInFirstPass());

    surface.animation().setFrozen(true);
    EXPECT_FALSE(surface.animation().isTimerActive());
    const int frozenAt = surface.animation().framesShown();
    const QRgb frozenColour = centre(surface.image());
    QCoreApplication::processEvents();
    EXPECT_EQ(surface.animation().framesShown(), frozenAt);
    EXPECT_EQ(centre(surface.image()), frozenColour);
    surface.animation().setFrozen(false);
    EXPECT_TRUE(waitUntil([&] { return surface.animation().framesShown() > frozenAt; }));

    // Played once: the first pass ends with the last frame's delay, which stays.
    ASSERT_EQ(route.accept(once), RouteResult::Shown);
    EXPECT_TRUE(surface.animation().isInFirstPass());
    EXPECT_TRUE(waitUntil([&] { return !surface.animation().isPlaying(); }));
    EXPECT_FALSE(surface.animation().isInFirstPass());
    EXPECT_EQ(surface.animation().framesShown(), 3);
    EXPECT_EQ(centre(surface.image()), kColours[2]);
    EXPECT_FALSE(surface.animation().isTimerActive());

    // Cleared: nothing plays on.
    ASSERT_EQ(route.accept(endless), RouteResult::Shown);
    surface.cls();
    EXPECT_FALSE(surface.animation().isPlaying());
    EXPECT_FALSE(surface.animation().isTimerActive());
}

// A show of a still picture and then a moving GIF, with the picture and
// animation routes on one surface, for the decode-ahead cases.
struct AheadShow {
    AheadShow(const QString &still, const QString &moving)
    {
        rig.model.playList.add(still);
        rig.model.playList.add(moving);
        rig.options.setText(soramine::opt::txtMinutes, QStringLiteral("10"));
        rig.model.nextPage = 1;
        rig.engine->startShow();
        surface.setVisible(true);
    }
    ~AheadShow() { rig.engine->stopShow(); }
    // The route takes the GIF from the decode ahead: its first frame on
    // display, and the frames go on with the second.
    void expectFramesFromTheFirst(const QString &moving)
    {
        ASSERT_EQ(route.accept(moving), RouteResult::Shown);
        EXPECT_EQ(pictures.prefetchHits(), 1);
        EXPECT_EQ(centre(surface.image()), kColours[0]);
        surface.animation().setFrozen(true);
        ASSERT_TRUE(surface.animation().stepNow());
        EXPECT_EQ(centre(surface.image()), kColours[1]) << "the frame on display came again";
    }
    struct Parts {
        soramine::fakes::EngineRig &rig;
        PictureSurface &surface;
        PictureRoute &pictures;
        AnimationRoute &route;
    };
    Parts parts() { return {rig, surface, pictures, route}; }

    soramine::fakes::EngineRig rig;
    QWidget target;
    PictureSurface surface{&target};
    PictureRoute pictures{&surface};
    AnimationRoute route{&surface, &pictures};
};

// While moving pictures play, the decode ahead prepares a GIF's first frame
// like any picture's (and leaves GIFs alone otherwise); the route takes it
// from there, and the frames go on with the second one.
TEST_F(AnimationTest, TheDecodeAheadPreparesTheFirstFrame)
{
    const QString still = path("a.png"), moving = path("b.gif");
    ASSERT_TRUE(QImage(32, 32, QImage::Format_RGB32).save(still));
    makeGif(moving, {});
    AheadShow show(still, moving);
    auto [rig, surface, pictures, route] = show.parts();
    for (const bool on : {false, true}) {
        rig.options.setChecked(soramine::opt::chkPlayAnimation, on);
        pictures.prefetchNext(*rig.engine);
        EXPECT_EQ(pictures.aheadPaths().contains(moving), on) << (on ? "playing" : "not playing");
    }
    pictures.waitForPrefetch();
    show.expectFramesFromTheFirst(moving);
}

// With the plug-ins on, a moving GIF's first frame is decoded ahead as its
// frames are (the plug-in is not asked, and the frames go on from it); with
// moving pictures not played the plug-in decodes the file ahead as ever.
TEST_F(AnimationTest, TheDecodeAheadLeavesAMovingGifToItsFramesWithPluginsOn)
{
    const QString still = path("a.png"), moving = path("b.gif");
    ASSERT_TRUE(QImage(32, 32, QImage::Format_RGB32).save(still));
    makeGif(moving, {});
    AheadShow show(still, moving);
    auto [rig, surface, pictures, route] = show.parts();
    std::atomic<int> asked{0};
    PluginStage stage;
    stage.enabled = [] { return true; };
    stage.list = [] { return QStringList{QStringLiteral("fake.spi")}; };
    stage.decode = [&asked](const QStringList &, const QString &, int) {
        ++asked;
        QImage grey(64, 48, QImage::Format_RGB32);
        grey.fill(qRgb(128, 128, 128));
        return grey;
    };
    pictures.setPluginStage(stage);
    for (const bool playing : {false, true}) {
        asked = 0;
        rig.options.setChecked(soramine::opt::chkPlayAnimation, playing);
        pictures.prefetchNext(*rig.engine);
        pictures.waitForPrefetch();
        ASSERT_TRUE(pictures.aheadPaths().contains(moving)) << (playing ? "playing" : "not playing");
        EXPECT_EQ(asked.load(), playing ? 0 : 1) << (playing ? "playing" : "not playing");
        if (!playing)
            pictures.decodeAhead({});
    }
    show.expectFramesFromTheFirst(moving);
}

// In the viewer a moving picture runs its frame timer only while the run
// plays: paused, hidden or stopped it keeps its frame with no timer running.
TEST_F(AnimationTest, TheViewerFreezesTheFramesWhileTheRunDoesNotPlay)
{
    const QString moving = path("moving.gif");
    makeGif(moving, {});
    soramine::fakes::EngineRig rig;
    soramine::ui::ViewerWindow viewer(*rig.engine, rig.options);
    rig.routes.animation = viewer.animationRoute();
    rig.routes.picture = viewer.pictureRoute();
    rig.engine->setRoutes(rig.routes);
    rig.engine->setViewer(&viewer);
    rig.options.setText(soramine::opt::txtMinutes, QStringLiteral("60"));
    rig.model.playList.add(moving);
    rig.model.nextPage = 1;
    rig.engine->startShow();
    const AnimationPlayer &player = viewer.surface()->animation();
    ASSERT_TRUE(player.isPlaying());
    struct Step {
        const char *name;
        std::function<void()> act;
        bool ticking;
    } steps[] = {
        {"started", [] {}, true},
        {"paused", [&] { rig.engine->pauseShow(); }, false},
        {"resumed", [&] { rig.engine->resumeShow(); }, true},
        {"hidden", [&] { rig.engine->hideViewer(false); }, false},
        {"shown again", [&] { rig.engine->unhideViewer(); }, true},
        {"stopped", [&] { rig.engine->stopShow(); }, false},
    };
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(player.isTimerActive(), step.ticking) << step.name;
        EXPECT_EQ(player.isFrozen(), !step.ticking) << step.name;
    }
    rig.engine->setViewer(nullptr);
}

// A 500-frame 1920 x 1080 GIF plays through every frame holding a few of
// them, within what the route allows it, never the 4 GB all would take.
TEST_F(AnimationTest, ALongAnimationHoldsAFewFramesNotAll)
{
    const QString long500 = path("long.gif");
    const QByteArray file = makeGif(long500, {.canvas = QSize(1920, 1080), .frames = 500});
    QWidget target;
    PictureSurface surface(&target);
    surface.setVisible(true);
    AnimationRoute route(&surface, nullptr);
    surface.animation().setFrozen(true); // stepped here, not by the clock
    int frames = 0;
    std::vector<QRgb> firstColours;
    const qint64 peak = peakAllocation(
        [&] {
            ASSERT_EQ(route.accept(long500), RouteResult::Shown);
            while (frames < 500 && surface.animation().stepNow()) {
                ++frames;
                if (firstColours.size() < 5)
                    firstColours.push_back(centre(surface.image()));
            }
            surface.cls();
        },
        Metered::AllThreads);
    EXPECT_EQ(frames, 500);
    EXPECT_EQ(firstColours, (std::vector<QRgb>{kColours[1], kColours[2], kColours[3], kColours[0], kColours[1]}));
    const qint64 frame = 1920 * 1080 * 4;
    EXPECT_LE(animationBytes(QSize(1920, 1080)), AnimationRoute::budget());
    if (peak >= 0) {
        EXPECT_LE(peak, animationBytes(QSize(1920, 1080)) + file.size()) << "frames held: " << peak / frame;
        std::printf("500 frames of 1920 x 1080: at most %lld bytes held at once (%.1f frames)\n",
                    static_cast<long long>(peak), double(peak) / double(frame));
    }
}
