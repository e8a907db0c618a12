// The picture loader: good pictures decode (smaller when drawn smaller, EXIF
// orientation applied), broken files fail without crashing or hanging, and
// a picture decoded ahead is taken only while the file is unchanged; the
// decode ahead follows the files wanted next within its bounds.
#include "support/qt_application.h"
#include "support/hostile_files.h"
#include "support/qt_printers.h"
#include "ui/picture/picture_decoder.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/picture_surface.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>
#include <atomic>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

using namespace soramine::ui;
using soramine::core::RouteResult;

namespace {

QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, Qt::darkBlue);
    g.setColorAt(1, Qt::yellow);
    p.fillRect(image.rect(), g);
    p.end();
    return image;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
    QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef *>(body.constData()),
                                                     static_cast<uInt>(body.size()))),
                          crc.data());
    return out + crc;
}

// A PNG that claims 30000 x 30000 pixels and holds no picture data.
QByteArray hugePngHeader()
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(30000, ihdr.data());
    qToBigEndian<quint32>(30000, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", {});
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QByteArray jpeg = encoded(gradient(1600, 1200), "JPEG", 90);
        const QByteArray png = encoded(gradient(400, 300), "PNG");
        write(path("good.jpg"), jpeg);
        write(path("good.png"), png);
        write(path("truncated.jpg"), jpeg.left(jpeg.size() / 2));
        write(path("truncated.png"), png.left(png.size() / 2));
        write(path("empty.jpg"), {});
        write(path("text.jpg"), "this is not a picture\r\n");
        write(path("huge.png"), hugePngHeader());
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(PictureFiles, GoodPicturesDecodeAtTheirNaturalSize)
{
    for (const char *name : {"good.jpg", "good.png"}) {
        const DecodedPicture d = decodePicture(path(name));
        ASSERT_TRUE(d.ok) << name;
        EXPECT_EQ(d.image.size(), d.natural) << name;
        EXPECT_EQ(readPictureHeader(path(name)).natural, d.natural) << name;
    }
    EXPECT_EQ(decodePicture(path("good.jpg")).natural, QSize(1600, 1200));
}

TEST_F(PictureFiles, NamesThatAreNotUtf8DecodeAndAFifoNeverBlocks)
{
    QFile good(path("good.png"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray png = good.readAll();
    const QString folder = dir.path() + QLatin1Char('/');
    for (const QByteArray &name : {soramine::testing::kLatin1Name, soramine::testing::kShiftJisName}) {
        const QString raw = soramine::testing::rawNamedFile(folder, name, png);
        EXPECT_TRUE(readPictureHeader(raw).ok) << name.toStdString();
        const DecodedPicture d = decodePicture(raw);
        EXPECT_TRUE(d.ok) << name.toStdString();
        EXPECT_EQ(d.natural, QSize(400, 300));
        ::unlink(soramine::platform::encodeName(raw).constData());
    }
    const QString fifo = soramine::testing::makeFifo(path("fifo.png"));
    EXPECT_FALSE(soramine::testing::returnsPromptly("ReadPictureHeader", [&] { return readPictureHeader(fifo).ok; }));
    EXPECT_FALSE(soramine::testing::returnsPromptly("DecodePicture", [&] { return decodePicture(fifo).ok; }));
}

TEST_F(PictureFiles, ADrawnSmallerJpegIsDecodedSmallerButKeepsItsNaturalSize)
{
    const DecodedPicture quarter = decodePicture(path("good.jpg"), QSize(400, 300));
    ASSERT_TRUE(quarter.ok);
    EXPECT_EQ(quarter.natural, QSize(1600, 1200));
    EXPECT_EQ(quarter.image.size(), QSize(400, 300)); // 1/4 covers it exactly
    const DecodedPicture between = decodePicture(path("good.jpg"), QSize(500, 300));
    ASSERT_TRUE(between.ok);
    EXPECT_GE(between.image.width(), 500); // never below the drawn size
    EXPECT_LT(between.image.width(), 1600);
    // Drawn larger than natural: the whole picture.
    EXPECT_EQ(decodePicture(path("good.jpg"), QSize(3200, 2400)).image.size(), QSize(1600, 1200));
}

// How often each thread of this process has gone to sleep so far.
// The sleeps of each thread of Qt's global pool, the threads a scale may
// spread over. Only those: a sanitizer's own background thread wakes on a
// timer of its own and would be counted as woken by the scale.
std::map<QString, long> sleepsByThread()
{
    std::map<QString, long> out;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "Thread (pooled)")
            continue;
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                out[task] = line.mid(24).trimmed().toLong();
    }
    return out;
}

// A decode nobody waits for scales on one thread: Qt would spread a large
// picture's scaling over every thread of its global pool and wake them all
// for each picture of a show. Once a step waits for a picture larger than
// a 4K screen, it spreads again. Counted by the threads that woke during the
// decode, apart from the one that asked for it.
TEST_F(PictureFiles, ADecodeAheadScalesOnOneThread)
{
    write(path("large.png"), encoded(gradient(3600, 2400), "PNG")); // larger than a 4K screen
    const auto wokenDuring = [&](ScaleThreads threads, const std::atomic<bool> *waitedFor = nullptr) {
        const std::map<QString, long> before = sleepsByThread();
        std::map<QString, long> after;
        bool ok = false;
        pid_t workerId = 0;
        std::thread worker([&] {
            workerId = gettid();
            const DecodedPicture d = decodePicture(path("large.png"), QSize(360, 240), threads, waitedFor);
            ok = d.ok && d.image.size() == QSize(360, 240);
            after = sleepsByThread(); // before this thread ends
        });
        worker.join();
        EXPECT_TRUE(ok);
        // Neither the worker nor this thread, which waits for it.
        after.erase(QString::number(workerId));
        after.erase(QString::number(getpid()));
        int woken = 0;
        for (const auto &[task, sleeps] : after) {
            const auto was = before.find(task);
            if (was == before.end() || was->second != sleeps)
                ++woken;
        }
        return woken;
    };
    EXPECT_LE(wokenDuring(ScaleThreads::OneThread), 1);
    const std::atomic<bool> notWaitedFor{false}, waitedFor{true};
    EXPECT_LE(wokenDuring(ScaleThreads::OneThread, &notWaitedFor), 1);
    if (QThread::idealThreadCount() >= 4) {
        EXPECT_GE(wokenDuring(ScaleThreads::Spread), 2) << "what the count tells apart";
        EXPECT_GE(wokenDuring(ScaleThreads::OneThread, &waitedFor), 2) << "a step waits for it: as fast as it can";
    }
}

// A still WebP is decoded by libwebp: the same pixels as Qt's reader gives
// (channel order, alpha premultiplied), at full size or, drawn smaller,
// scaled while decoding to the draw size itself; a WebP cut short fails.
TEST_F(PictureFiles, AStillWebpDecodesItsOwnColoursAtTheDrawSize)
{
    QImage clear(320, 240, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    {
        QPainter p(&clear);
        p.fillRect(0, 0, 160, 240, QColor(220, 40, 10));        // red, opaque
        p.fillRect(160, 0, 160, 120, QColor(10, 40, 220, 128)); // blue, half clear
    }
    const struct {
        const char *name;
        QImage image;
        int quality;
        int tolerance; // per channel, against Qt's reader
    } cases[] = {
        {"lossless-alpha.webp", clear, 100, 1}, // premultiplied with other rounding
        {"lossless.webp", gradient(320, 240), 100, 0},
        {"lossy.webp", gradient(320, 240), 90, 0}, // the same decoder behind both
    };
    const auto near = [](QRgb a, QRgb b, int tolerance) {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
            && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = encoded(c.image, "WEBP", c.quality);
        write(path(c.name), bytes);
        QImage reference = QImageReader(path(c.name)).read();
        ASSERT_FALSE(reference.isNull());
        reference.convertTo(reference.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        const DecodedPicture whole = decodePicture(path(c.name));
        ASSERT_TRUE(whole.ok);
        ASSERT_EQ(whole.image.size(), QSize(320, 240));
        EXPECT_EQ(whole.image.format(), reference.format());
        for (const QPoint at : {QPoint(10, 10), QPoint(200, 60), QPoint(300, 200)})
            EXPECT_TRUE(near(whole.image.pixel(at), reference.pixel(at), c.tolerance))
                << at.x() << "," << at.y() << " " << std::hex << whole.image.pixel(at) << " " << reference.pixel(at);
        const DecodedPicture drawn = decodePicture(path(c.name), QSize(80, 60));
        ASSERT_TRUE(drawn.ok);
        EXPECT_EQ(drawn.natural, QSize(320, 240));
        EXPECT_EQ(drawn.image.size(), QSize(80, 60));
        EXPECT_TRUE(drawn.scaled.isNull());
        // Away from the edges the area average is the flat colour.
        EXPECT_TRUE(near(drawn.image.pixel(10, 30), reference.pixel(40, 120), 12));
        EXPECT_TRUE(decodePicture(path(c.name), QSize(640, 480)).image.size() == QSize(320, 240)) << "never larger";
        write(path("cut.webp"), bytes.left(bytes.size() * 2 / 3));
        EXPECT_FALSE(decodePicture(path("cut.webp"), QSize(80, 60)).ok);
        EXPECT_FALSE(decodePicture(path("cut.webp")).ok);
    }
}

TEST_F(PictureFiles, BrokenFilesFailQuickly)
{
    QElapsedTimer timer;
    timer.start();
    for (const char *name : {"truncated.jpg", "truncated.png", "empty.jpg", "text.jpg", "huge.png"}) {
        EXPECT_FALSE(decodePicture(path(name)).ok) << name;
        EXPECT_FALSE(decodePicture(path(name), QSize(100, 100)).ok) << name; // scaled decode too
    }
    EXPECT_FALSE(decodePicture(path("missing.jpg")).ok);
    EXPECT_FALSE(decodePicture(dir.path()).ok); // a folder
    EXPECT_LT(timer.elapsed(), 20000);          // a generous bound: hanging is the fault looked for
}

TEST_F(PictureFiles, TheRouteDeclinesOrRefusesWhatItCannotShowAndLeavesTheSurface)
{
    QWidget target;
    PictureSurface surface(&target);
    PictureRoute route(&surface);
    ASSERT_EQ(route.accept(path("good.png")), RouteResult::Shown);
    EXPECT_EQ(QSize(surface.width(), surface.height()), QSize(400, 300));
    const QString fifo = path("pipe.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Files that are no pictures go on to the other routes; pictures that do
    // not decode are refused, so that no movie route gets them.
    for (const char *name : {"empty.jpg", "text.jpg", "pipe.jpg"})
        EXPECT_EQ(route.accept(path(name)), RouteResult::Declined) << name;
    for (const char *name : {"truncated.jpg", "truncated.png", "huge.png"})
        EXPECT_EQ(route.accept(path(name)), RouteResult::Refused) << name;
    // A failed load leaves the stored size as it was.
    EXPECT_EQ(QSize(surface.width(), surface.height()), QSize(400, 300));
    EXPECT_EQ(surface.path(), path("good.png"));
}

TEST(PictureOrientation, ExifOrientationIsApplied)
{
    const QString demo = qEnvironmentVariable("SORAMINE_SOURCE_DIR") + QStringLiteral("/demo/05-exif-rotated.jpg");
    ASSERT_TRUE(QFile::exists(demo));
    // Stored 320 x 480 with orientation 6: upright it is 480 x 320.
    EXPECT_EQ(readPictureHeader(demo).natural, QSize(480, 320));
    const DecodedPicture full = decodePicture(demo);
    ASSERT_TRUE(full.ok);
    EXPECT_EQ(full.image.size(), QSize(480, 320));
    const DecodedPicture half = decodePicture(demo, QSize(240, 160));
    ASSERT_TRUE(half.ok);
    EXPECT_EQ(half.natural, QSize(480, 320));
    EXPECT_EQ(half.image.size(), QSize(240, 160));
    // The upright picture matches what Qt's own reader makes of it.
    QImageReader reader(demo);
    reader.setAutoTransform(true);
    const QImage qt = reader.read().convertToFormat(QImage::Format_RGB32);
    const QImage ours = full.image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(qt.size(), ours.size());
    int far = 0;
    for (int y = 0; y < qt.height(); y += 7)
        for (int x = 0; x < qt.width(); x += 7)
            far += std::abs(qGray(qt.pixel(x, y)) - qGray(ours.pixel(x, y))) > 24;
    EXPECT_LT(far, 20);
}

TEST_F(PictureFiles, ADecodeAheadIsTakenOnlyForTheUnchangedFile)
{
    QWidget target;
    PictureSurface surface(&target);
    PictureRoute route(&surface);
    route.decodeAhead({path("good.jpg")});
    ASSERT_EQ(route.accept(path("good.jpg")), RouteResult::Shown);
    EXPECT_EQ(route.prefetchHits(), 1);

    // Changed after the decode ahead: decoded again.
    route.decodeAhead({path("good.png")});
    EXPECT_EQ(route.prefetchPath(), path("good.png"));
    route.waitForPrefetch();
    write(path("good.png"), encoded(gradient(200, 100), "PNG"));
    ASSERT_EQ(route.accept(path("good.png")), RouteResult::Shown);
    EXPECT_EQ(route.prefetchHits(), 1);
    EXPECT_EQ(QSize(surface.width(), surface.height()), QSize(200, 100));

    // Ahead for one file, another shown: that one is decoded on the spot.
    route.decodeAhead({path("good.jpg")});
    ASSERT_EQ(route.accept(path("good.png")), RouteResult::Shown);
    EXPECT_EQ(route.prefetchHits(), 1);
}

TEST_F(PictureFiles, TheEstimatedSizeOfADecodeCoversWhatItHolds)
{
    const QString rotated = qEnvironmentVariable("SORAMINE_SOURCE_DIR") + QStringLiteral("/demo/05-exif-rotated.jpg");
    const struct {
        QString file;
        QSize drawSize;
    } cases[] = {
        {path("good.jpg"), QSize()},           // full size
        {path("good.jpg"), QSize(400, 300)},   // exactly a quarter
        {path("good.jpg"), QSize(500, 350)},   // a half, and the copy scaled to the draw size
        {path("good.jpg"), QSize(3200, 2400)}, // larger than natural: the whole picture alone
        {path("good.png"), QSize(200, 150)},   // other formats decode whole
        {rotated, QSize(240, 160)},            // upright 480 x 320, stored 320 x 480
        {rotated, QSize(200, 100)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + std::to_string(c.drawSize.width()));
        const DecodedPicture d = decodePicture(c.file, c.drawSize);
        ASSERT_TRUE(d.ok);
        EXPECT_GE(decodedBytes(readPictureHeader(c.file), c.drawSize), d.image.sizeInBytes() + d.scaled.sizeInBytes());
    }
    // Smaller when drawn smaller (a JPEG decodes at a fraction).
    EXPECT_LT(decodedBytes(readPictureHeader(path("good.jpg")), QSize(200, 150)),
              decodedBytes(readPictureHeader(path("good.jpg")), QSize()) / 4);
    EXPECT_EQ(decodedBytes(readPictureHeader(path("text.jpg")), QSize(100, 100)), 0);
}

// Pictures for the decode ahead: copies of good.jpg named a.jpg, b.jpg, ...
class DecodeAhead : public PictureFiles {
protected:
    void SetUp() override
    {
        PictureFiles::SetUp();
        QFile good(path("good.jpg"));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        const QByteArray bytes = good.readAll();
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            write(path(name), bytes);
    }
    QStringList paths(std::initializer_list<const char *> names) const
    {
        QStringList list;
        for (const char *name : names)
            list << path(name);
        return list;
    }
    QWidget target;
    PictureSurface surface{&target};
};

TEST_F(DecodeAhead, FollowsTheRunsOrderAndDropsWhatIsNoLongerWanted)
{
    PictureRoute route(&surface);
    route.setAheadLimits(8, PictureRoute::kAheadBudget);
    route.decodeAhead(paths({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(route.aheadPaths(), paths({"a.jpg", "b.jpg", "c.jpg"}));
    // The run changed its course: b goes, d and a broken file join (the
    // broken one is not decoded ahead), the new order holds.
    route.decodeAhead(paths({"c.jpg", "text.jpg", "d.jpg", "truncated.jpg", "a.jpg"}));
    EXPECT_EQ(route.aheadPaths(), paths({"c.jpg", "d.jpg", "truncated.jpg", "a.jpg"}));
    route.waitForPrefetch();
    EXPECT_GT(route.aheadBytes(), 0);

    ASSERT_EQ(route.accept(path("d.jpg")), RouteResult::Shown);
    EXPECT_EQ(route.prefetchHits(), 1);
    EXPECT_EQ(surface.path(), path("d.jpg"));
    EXPECT_EQ(route.aheadPaths(), paths({"c.jpg", "truncated.jpg", "a.jpg"}));
    // Broken files are still refused when their decode ahead was tried.
    EXPECT_EQ(route.accept(path("text.jpg")), RouteResult::Declined);
    EXPECT_EQ(route.accept(path("truncated.jpg")), RouteResult::Refused);
    EXPECT_EQ(route.prefetchHits(), 1);
    EXPECT_EQ(surface.path(), path("d.jpg"));

    // Replaced by another file after its decode ahead: decoded again.
    write(path("c.jpg"), encoded(gradient(320, 200), "JPEG"));
    ASSERT_EQ(route.accept(path("c.jpg")), RouteResult::Shown);
    EXPECT_EQ(route.prefetchHits(), 1);
    EXPECT_EQ(QSize(surface.width(), surface.height()), QSize(320, 200));

    // The run is over: nothing is kept.
    route.decodeAhead({});
    EXPECT_TRUE(route.aheadPaths().isEmpty());
    EXPECT_EQ(route.aheadBytes(), 0);
}

TEST_F(DecodeAhead, StaysWithinItsMemoryAndThreadBounds)
{
    // Drawn at 400 x 300: each decode ahead holds a quarter-size picture,
    // counted at what its decode takes at most.
    const auto quarter = [](QSize) { return QSize(400, 300); };
    const qint64 one = decodedBytes(readPictureHeader(path("a.jpg")), QSize(400, 300));
    PictureRoute route(&surface);
    route.setDrawSizePlanner(quarter);
    route.setAheadLimits(8, 2 * one + one / 2);
    route.decodeAhead(paths({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(route.aheadPaths(), paths({"a.jpg", "b.jpg"}));
    EXPECT_EQ(route.aheadBytes(), 2 * one);
    route.waitForPrefetch();
    ASSERT_EQ(route.accept(path("a.jpg")), RouteResult::Shown);
    EXPECT_EQ(route.prefetchHits(), 1);
    route.decodeAhead(paths({"b.jpg", "c.jpg", "d.jpg"}));
    // The shown picture made room, and b, decoded, counts at what it holds
    // (less than its decode took): c and d fit.
    EXPECT_EQ(route.aheadPaths(), paths({"b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_LE(route.aheadBytes(), route.aheadBudget());

    // Whatever the bound, the nearest file is decoded ahead.
    PictureRoute tight(&surface);
    tight.setDrawSizePlanner(quarter);
    tight.setAheadLimits(8, 0);
    tight.decodeAhead(paths({"a.jpg", "b.jpg"}));
    EXPECT_EQ(tight.aheadPaths(), paths({"a.jpg"}));

    // One worker: the next decode starts when the one before has finished.
    PictureRoute single(&surface);
    single.setDrawSizePlanner(quarter);
    single.setAheadLimits(1, PictureRoute::kAheadBudget);
    single.decodeAhead(paths({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(single.aheadPaths(), paths({"a.jpg"}));
    single.waitForPrefetch();
    single.decodeAhead(paths({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(single.aheadPaths(), paths({"a.jpg", "b.jpg"}));
}

TEST_F(PictureFiles, DrawingAReducedPictureLargerDecodesAgainOrFails)
{
    QWidget target;
    PictureSurface surface(&target);
    int failures = 0;
    surface.setFailureHandler([&] { ++failures; });
    ASSERT_TRUE(surface.loadPic(decodePicture(path("good.jpg"), QSize(400, 300))));
    EXPECT_EQ(surface.image().size(), QSize(400, 300));
    surface.setStretched(true);
    surface.move(0, 0, 400, 300);
    surface.setVisible(true);
    EXPECT_EQ(failures, 0);
    // Unscaled drawing needs every pixel: decoded again at full size.
    surface.setStretched(false);
    EXPECT_EQ(surface.image().size(), QSize(1600, 1200));
    EXPECT_EQ(failures, 0);

    // The file is gone by the time the picture has to be drawn larger: a failure.
    surface.setVisible(false);
    ASSERT_TRUE(surface.loadPic(decodePicture(path("good.jpg"), QSize(400, 300))));
    surface.setStretched(true);
    surface.move(0, 0, 400, 300);
    surface.setVisible(true);
    EXPECT_EQ(surface.image().size(), QSize(400, 300));
    ASSERT_TRUE(QFile::remove(path("good.jpg")));
    surface.move(0, 0, 800, 600);
    EXPECT_EQ(failures, 1);
}

} // namespace
