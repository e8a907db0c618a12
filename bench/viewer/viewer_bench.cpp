// How fast the viewer shows pictures: a 24-megapixel JPEG in a 1280 x 1024
// window, from ShowNextFile to the picture drawn, next to libjpeg-turbo's own
// djpeg (full and 1/4-scaled decode of the same file); and fast mode over 100
// such pictures against the tick bound of 20 files a second.
//
//   bench_viewer [runs]       (offscreen platform unless QT_QPA_PLATFORM is set)
#include "viewer_rig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace soramine;

namespace {

// A photo-like 6000 x 4000 picture: gradients, shapes and grain.
QImage makePhoto()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 4000);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(0.6, QColor(250, 180, 90));
    sky.setColorAt(1, QColor(30, 60, 20));
    p.fillRect(image.rect(), sky);
    QRandomGenerator rng(7);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromRgb(rng.generate() | 0xff000000));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(rng.bounded(6000), rng.bounded(4000)), rng.bounded(20, 300), rng.bounded(20, 300));
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

double runMs(const QString &program, const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    if (!makePhoto().save(photo, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write the test picture\n");
        return 1;
    }
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));

    // The window keeps a 1280 x 1024 client area; the picture is fitted into it.
    bench::ViewerRig rig(bench::ViewerRig::Routes::Picture);
    core::RunModel &model = rig.model;
    core::Engine &engine = rig.engine;
    ui::ViewerWindow &viewer = rig.viewer;
    const int &painted = rig.painted;
    const auto waitDrawn = [&](int was) { rig.waitDrawn(was); };

    // One picture, no decode ahead (the list has nothing after it).
    model.playList.add(photo);
    model.nextPage = 1;
    engine.startShow();
    waitDrawn(0);
    std::vector<double> ours;
    for (int i = 0; i < runs; ++i) {
        const int before = painted;
        QElapsedTimer t;
        t.start();
        model.nextPage = 1;
        engine.showNextFile();
        waitDrawn(before);
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    engine.stopShow();
    const QSize decoded = viewer.surface()->image().size();

    std::vector<double> full, quarter;
    if (!djpeg.isEmpty()) {
        for (int i = 0; i < runs; ++i) {
            full.push_back(runMs(djpeg, {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), photo}));
            quarter.push_back(runMs(djpeg,
                                    {QStringLiteral("-scale"), QStringLiteral("1/4"), QStringLiteral("-outfile"),
                                     QStringLiteral("/dev/null"), photo}));
        }
    }

    const double o = bench::median(ours), f = bench::median(full), q = bench::median(quarter);
    std::printf("24-megapixel JPEG (6000x4000, %lld bytes) in a 1280x1024 window, median of %d runs\n",
                static_cast<long long>(QFile(photo).size()), runs);
    std::printf("  ours, ShowNextFile to drawn : %8.1f ms (decoded at %dx%d)\n", o, decoded.width(), decoded.height());
    if (djpeg.isEmpty()) {
        std::printf("  djpeg not found (Debian package libjpeg-turbo-progs): no ratios\n");
    } else {
        std::printf("  djpeg full decode           : %8.1f ms   ours / full    = %.2f\n", f, o / f);
        std::printf("  djpeg -scale 1/4 decode     : %8.1f ms   ours / quarter = %.2f (goal 1.30 or less)\n", q, o / q);
    }

    // Fast mode over 100 pictures (hard links to the one file, so every entry
    // is a file of its own for the play list and the decode ahead).
    model.playList.clear();
    for (int i = 0; i < 100; ++i) {
        const QString link = dir.filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(photo).constData(), QFile::encodeName(link).constData()) != 0)
            QFile::copy(photo, link);
        model.playList.add(link);
    }
    int shown = 0;
    qint64 mostAhead = 0;
    QObject::connect(&engine, &core::Engine::stateChanged, [&] {
        mostAhead = std::max(mostAhead, viewer.pictureRoute()->aheadBytes());
        static int lastPage = -1;
        if (model.displayKind == core::DisplayKind::Picture && model.page != lastPage) {
            lastPage = model.page;
            ++shown;
        }
    });
    const int hitsBefore = viewer.pictureRoute()->prefetchHits();
    model.nextPage = 1;
    QElapsedTimer fast;
    fast.start();
    engine.startShow();
    engine.toggleNonestop();
    // The event loop sleeps between events, as the program's own does: a
    // loop polling for events would keep the user-interface thread busy and
    // make its timer late on a loaded machine.
    QEventLoop loop;
    QObject::connect(&engine, &core::Engine::stateChanged, &loop, [&] {
        if (model.isStopped())
            loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    if (!model.isStopped())
        loop.exec();
    const double seconds = double(fast.nsecsElapsed()) / 1e9;
    const double rate = shown / seconds;
    std::printf("fast mode: %d pictures in %.2f s = %.1f files/s; tick bound 20/s: %.0f %% (goal 90 %%); %d taken "
                "from the decode ahead\n",
                shown, seconds, rate, rate / 20.0 * 100.0, viewer.pictureRoute()->prefetchHits() - hitsBefore);
    std::printf("  decode ahead: %d at once, at most %lld MiB held (bound %lld MiB)\n",
                viewer.pictureRoute()->aheadParallel(), static_cast<long long>(mostAhead >> 20),
                static_cast<long long>(viewer.pictureRoute()->aheadBudget() >> 20));
    return 0;
}
