// How fast a moving picture's first frame appears: a 1920 x 1080 GIF of 60
// frames, from ShowNextFile to the frame drawn, next to the same first frame
// as a still picture (a one-frame GIF, decoded by the picture loader) and
// as a PNG, each shown on the spot and taken from the decode ahead; then
// what playing all its frames holds at most against one frame's bytes.
//
//   bench_animation [runs]       (offscreen platform unless QT_QPA_PLATFORM is set)
#include "viewer_rig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <gif_lib.h>
#include <vector>

using namespace soramine;

namespace {

// Frame `n` of a scene: a gradient and shapes that move, in 256 colours.
QImage scene(int n)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 1080);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(250, 180, 90));
    p.fillRect(image.rect(), sky);
    QRandomGenerator rng(7);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 120; ++i) {
        p.setBrush(QColor::fromRgb(rng.generate() | 0xff000000));
        p.drawEllipse(QPoint((rng.bounded(1920) + n * 12) % 1920, rng.bounded(1080)), rng.bounded(20, 160),
                      rng.bounded(20, 160));
    }
    p.end();
    return image;
}

bool writeGif(const QString &path, int frames)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        return false;
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 1920, 1080, 8, 0, nullptr);
    if (frames > 1) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        const unsigned char loop[3] = {1, 0, 0};
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    bool ok = true;
    for (int f = 0; f < frames && ok; ++f) {
        const QImage indexed = scene(f).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        const QList<QRgb> table = indexed.colorTable();
        std::vector<GifColorType> colours(256);
        for (int i = 0; i < table.size() && i < 256; ++i)
            colours[size_t(i)] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                  GifByteType(qBlue(table[i]))};
        ColorMapObject *map = GifMakeMapObject(256, colours.data());
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 4, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        ok = EGifPutImageDesc(gif, 0, 0, 1920, 1080, false, map) == GIF_OK;
        for (int y = 0; y < 1080 && ok; ++y)
            ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), 1920) == GIF_OK;
        GifFreeMapObject(map);
    }
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    QTemporaryDir dir;
    const QString moving = dir.filePath(QStringLiteral("moving.gif"));
    // The picture loader takes a GIF by its content, under another name.
    const QString still = dir.filePath(QStringLiteral("still.picture"));
    const QString png = dir.filePath(QStringLiteral("still.png"));
    const QString before = dir.filePath(QStringLiteral("before.png"));
    if (!writeGif(moving, 60) || !writeGif(still, 1) || !scene(0).save(png)
        || !QImage(64, 64, QImage::Format_RGB32).save(before)) {
        std::fprintf(stderr, "cannot write the test pictures\n");
        return 1;
    }

    bench::ViewerRig rig(bench::ViewerRig::Routes::PictureAndAnimation);
    core::RunModel &model = rig.model;
    core::Engine &engine = rig.engine;
    ui::ViewerWindow &viewer = rig.viewer;
    const int &painted = rig.painted;
    const auto waitDrawn = [&](int was) { rig.waitDrawn(was); };
    // Shows `path` (after another file, when `ahead`, so its decode ahead
    // has had the time it needs) and measures ShowNextFile until it is drawn.
    const auto once = [&](const QString &path, bool ahead) {
        model.playList.clear();
        if (ahead)
            model.playList.add(before);
        model.playList.add(path);
        model.nextPage = 1;
        engine.startShow();
        waitDrawn(painted);
        if (ahead)
            viewer.pictureRoute()->waitForPrefetch();
        else
            model.nextPage = 1; // the same file again, decoded afresh
        // A file stays a while before the next comes (the frames decoded
        // meanwhile are the last file's work, not the next one's).
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const int was = painted;
        QElapsedTimer t;
        t.start();
        engine.showNextFile();
        waitDrawn(was);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        engine.stopShow();
        return ms;
    };

    std::printf("1920x1080 first frame in a 1280x1024 window, ShowNextFile to drawn, median of %d runs\n", runs);
    std::printf("  (GIF of 60 frames %lld bytes; one-frame GIF %lld bytes; PNG %lld bytes)\n",
                static_cast<long long>(QFile(moving).size()), static_cast<long long>(QFile(still).size()),
                static_cast<long long>(QFile(png).size()));
    for (const bool ahead : {false, true}) {
        // Taken in turn, so a busy moment of the machine falls on all three.
        std::vector<double> tm, ts, tp;
        for (int i = 0; i < runs; ++i) {
            tm.push_back(once(moving, ahead));
            ts.push_back(once(still, ahead));
            tp.push_back(once(png, ahead));
        }
        const double m = bench::median(tm), s = bench::median(ts), p = bench::median(tp);
        std::printf("  %s\n", ahead ? "from the decode ahead:" : "decoded on the spot:");
        std::printf("    moving GIF, first frame : %8.2f ms\n", m);
        // On the spot the same frame takes the same time; from the decode
        // ahead both are a small part of the 50 ms tick that shows them.
        std::printf("    the same, one-frame GIF : %8.2f ms   moving / still = %.2f, %+.2f ms (goal %s)\n", s, m / s,
                    m - s, ahead ? "under a tenth of the tick" : "1.10 or less");
        std::printf("    the same as a PNG       : %8.2f ms   moving / PNG   = %.2f\n", p, m / p);
    }

    // Every frame once, as fast as they decode: what it holds at most.
    model.playList.clear();
    model.playList.add(moving);
    model.nextPage = 1;
    engine.startShow();
    waitDrawn(painted);
    ui::AnimationPlayer &player = viewer.surface()->animation();
    player.setFrozen(true);
    QElapsedTimer all;
    all.start();
    int frames = 1;
    while (frames < 60 && player.stepNow())
        ++frames;
    const double ms = double(all.nsecsElapsed()) / 1e6;
    std::printf("all %d frames decoded in turn: %.1f ms a frame (the file asks for 40 ms)\n", frames,
                ms / (frames - 1));
    std::printf("  held while playing: at most %lld MiB (animationBytes), one frame %lld MiB, cap %lld MiB\n",
                static_cast<long long>(ui::animationBytes(QSize(1920, 1080)) >> 20),
                static_cast<long long>((qint64(1920) * 1080 * 4) >> 20),
                static_cast<long long>(ui::AnimationRoute::budget() >> 20));
    engine.stopShow();
    return 0;
}
