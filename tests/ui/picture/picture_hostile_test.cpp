// Hostile pictures: tiny files whose header claims a huge picture are
// refused before their pixels are allocated, files cut short are refused in
// every format the route reads, and a run over them goes on with the good
// files. The decode ahead's estimate is checked against what a decode really
// allocates, for a table of formats and depths. Every file is made here.
#include "support/allocation_meter.h"
#include "support/engine_rig.h"
#include "support/qt_application.h"
#include "support/qt_printers.h"
#include "ui/picture/picture_decoder.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/picture_surface.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <atomic>
#include <functional>

using namespace soramine::ui;
using soramine::core::RouteResult;
using soramine::testing::peakAllocation;

namespace {

QImage gradient(int w, int h, bool alpha = false)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, alpha ? QColor(0, 0, 128, 90) : QColor(Qt::darkBlue));
    g.setColorAt(1, Qt::yellow);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::red);
    p.drawEllipse(image.rect().adjusted(w / 5, h / 5, -w / 5, -h / 5));
    p.end();
    return image;
}

QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(static_cast<quint16>(v), b.data());
    return b;
}
QByteArray le32(qint64 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(v), b.data());
    return b;
}
QByteArray be32(qint64 v)
{
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(v), b.data());
    return b;
}

// JPEGs from libjpeg-turbo: CMYK (from the picture's RGB), progressive or not.
QByteArray jpeg(const QImage &picture, bool cmyk, bool progressive, int subsampling = TJSAMP_420)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    QByteArray pixels;
    int format = TJPF_RGB;
    if (cmyk) {
        format = TJPF_CMYK;
        pixels.resize(qsizetype(w) * h * 4);
        auto *out = reinterpret_cast<uchar *>(pixels.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QColor c = rgb.pixelColor(x, y);
                // Inverted CMYK, as Adobe writes it and readers expect.
                const int k = std::max({c.red(), c.green(), c.blue()});
                *out++ = static_cast<uchar>(k ? c.red() * 255 / k : 0);
                *out++ = static_cast<uchar>(k ? c.green() * 255 / k : 0);
                *out++ = static_cast<uchar>(k ? c.blue() * 255 / k : 0);
                *out++ = static_cast<uchar>(k);
            }
    } else {
        for (int y = 0; y < h; ++y)
            pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(w) * 3);
    }
    tjhandle tj = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    const int flags = progressive ? TJFLAG_PROGRESSIVE : 0;
    const int rc = tjCompress2(tj, reinterpret_cast<const uchar *>(pixels.constData()), w, 0, h, format, &jpeg, &size,
                               cmyk ? TJSAMP_444 : subsampling, 90, flags);
    EXPECT_EQ(rc, 0) << tjGetErrorStr2(tj);
    QByteArray bytes(reinterpret_cast<const char *>(jpeg), static_cast<qsizetype>(size));
    tjFree(jpeg);
    tjDestroy(tj);
    return bytes;
}

// The same JPEG claiming another size in its frame header.
QByteArray withJpegSize(QByteArray jpeg, int w, int h)
{
    for (qsizetype i = 2; i + 9 < jpeg.size();) {
        const auto m = static_cast<uchar>(jpeg[i + 1]);
        const int length = (static_cast<uchar>(jpeg[i + 2]) << 8) | static_cast<uchar>(jpeg[i + 3]);
        if (m >= 0xC0 && m <= 0xC2) {
            qToBigEndian<quint16>(static_cast<quint16>(h), jpeg.data() + i + 5);
            qToBigEndian<quint16>(static_cast<quint16>(w), jpeg.data() + i + 7);
            break;
        }
        i += 2 + length;
    }
    return jpeg;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return be32(data.size()) + body
        + be32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), static_cast<uInt>(body.size())));
}

// A PNG that claims w x h pixels (8-bit RGBA) and holds a few bytes of them.
QByteArray hugePng(int w, int h)
{
    QByteArray ihdr = be32(w) + be32(h);
    ihdr += QByteArray("\x08\x06\x00\x00\x00", 5);
    QByteArray zeros(4096, '\0');
    uLongf size = compressBound(static_cast<uLong>(zeros.size()));
    QByteArray idat(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef *>(idat.data()), &size, reinterpret_cast<const Bytef *>(zeros.constData()),
             static_cast<uLong>(zeros.size()));
    idat.resize(static_cast<qsizetype>(size));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) + pngChunk("IEND", {});
}

// A flat-coloured 8-bit RGB PNG, deflated row by row.
QByteArray flatPng(int w, int h)
{
    QByteArray row(1 + qsizetype(w) * 3, '\0');
    for (int x = 0; x < w; ++x) {
        row[1 + 3 * x] = 40;
        row[2 + 3 * x] = 90;
        row[3 + 3 * x] = static_cast<char>(160);
    }
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray idat;
    QByteArray chunk(1 << 16, '\0');
    for (int y = 0; y < h; ++y) {
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = static_cast<uInt>(row.size());
        const int flush = y == h - 1 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef *>(chunk.data());
            z.avail_out = static_cast<uInt>(chunk.size());
            deflate(&z, flush);
            idat.append(chunk.constData(), chunk.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const QByteArray ihdr = be32(w) + be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) + pngChunk("IEND", {});
}

// A GIF of the picture in 256 grey levels. Its LZW codes stay 9 bits wide:
// the table is cleared before it grows.
QByteArray gif(const QImage &picture)
{
    const int w = picture.width(), h = picture.height();
    QByteArray out = "GIF89a" + le16(w) + le16(h) + QByteArray("\xF7\x00\x00", 3);
    for (int i = 0; i < 256; ++i)
        out += QByteArray(3, static_cast<char>(i));
    out += "\x2C" + le16(0) + le16(0) + le16(w) + le16(h) + QByteArray(1, '\0');
    out += '\x08';
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= static_cast<quint32>(code) << count;
        count += 9;
        while (count >= 8) {
            codes += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    int sinceClear = 0;
    put(256);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (++sinceClear == 200) {
                put(256);
                sinceClear = 1;
            }
            put(qGray(picture.pixel(x, y)));
        }
    put(257);
    if (count > 0)
        codes += static_cast<char>(bits & 0xFF);
    for (qsizetype i = 0; i < codes.size(); i += 255) {
        const QByteArray block = codes.mid(i, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    out += '\0';
    out += '\x3B';
    return out;
}

// A GIF of 26 bytes whose screen and image claim w x h pixels.
QByteArray tinyGif(int w, int h)
{
    return "GIF89a" + le16(w) + le16(h) + QByteArray(3, '\0') + "\x2C" + le16(0) + le16(0) + le16(w) + le16(h)
        + QByteArray("\x00\x02\x00\x3B", 4);
}

// An 8-bit BMP with a grey palette; run-length coded (runs of equal
// pixels, an end of line per row, an end of picture), or a header alone
// with no rows.
QByteArray bmp8(const QImage &picture, bool rle, int claimW = 0, int claimH = 0)
{
    const int w = claimW ? claimW : picture.width(), h = claimH ? claimH : picture.height();
    QByteArray rows;
    if (!claimW) {
        for (int y = h - 1; y >= 0; --y) {
            int x = 0;
            while (x < w) {
                const int grey = qGray(picture.pixel(x, y));
                int run = 1;
                while (x + run < w && run < 255 && qGray(picture.pixel(x + run, y)) == grey)
                    ++run;
                rows += static_cast<char>(run);
                rows += static_cast<char>(grey);
                x += run;
            }
            rows += QByteArray(2, '\0');
        }
    }
    if (rle)
        rows += QByteArray("\x00\x01", 2);
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette += QByteArray(3, static_cast<char>(i)) + QByteArray(1, '\0');
    const qint64 offset = 14 + 40 + palette.size();
    QByteArray info = le32(40) + le32(w) + le32(h) + le16(1) + le16(8) + le32(rle ? 1 : 0) + le32(rows.size())
        + le32(2835) + le32(2835) + le32(256) + le32(0);
    return "BM" + le32(offset + rows.size()) + le32(0) + le32(offset) + info + palette + rows;
}

// An uncompressed RGB TIFF with its directory before its one strip (Qt's
// writer puts the directory last, where a cut takes it away).
QByteArray tiffDirectoryFirst(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    const int entries = 9;
    const qint64 ifd = 8, bitsAt = ifd + 2 + 12 * entries + 4, stripAt = bitsAt + 6;
    const auto entry = [](int tag, int type, qint64 count, qint64 value) {
        QByteArray e = le16(tag) + le16(type) + le32(count);
        return e + (type == 3 && count == 1 ? le16(static_cast<int>(value)) + le16(0) : le32(value));
    };
    QByteArray out = "II" + le16(42) + le32(ifd) + le16(entries);
    out += entry(256, 4, 1, w) + entry(257, 4, 1, h) + entry(258, 3, 3, bitsAt) + entry(259, 3, 1, 1)
        + entry(262, 3, 1, 2) + entry(273, 4, 1, stripAt) + entry(277, 3, 1, 3) + entry(278, 4, 1, h)
        + entry(279, 4, 1, qint64(w) * h * 3);
    out += le32(0) + le16(8) + le16(8) + le16(8);
    for (int y = 0; y < h; ++y)
        out.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(w) * 3);
    return out;
}

class HostilePictures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// Headers that claim 100 megapixels (within the ceiling: only what the file
// can carry refuses them) or 262 (beyond it), in files of a few kilobytes
// at most. Nothing the size of the picture is allocated.
TEST_F(HostilePictures, TinyFilesClaimingHugePicturesAreRefusedBeforeAllocating)
{
    const QImage small = gradient(64, 64);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"tiny-gif.jpg", tinyGif(10000, 10000)},
        {"tiny-gif-max.gif", tinyGif(65535, 65535)},
        {"huge.png", hugePng(10000, 10000)},
        {"huge-beyond.png", hugePng(30000, 30000)},
        {"cmyk-huge.jpg", withJpegSize(jpeg(small, true, false), 16384, 16000)},
        {"cmyk-100mp.jpg", withJpegSize(jpeg(small, true, false), 10000, 10000)},
        {"cmyk-progressive.jpg", withJpegSize(jpeg(small, true, true), 10000, 10000)},
        {"ycc-100mp.jpg", withJpegSize(jpeg(small, false, false), 10000, 10000)},
        {"ycc-progressive.jpg", withJpegSize(jpeg(small, false, true), 10000, 10000)},
        {"rows-missing.bmp", bmp8(small, false, 10000, 10000)},
        {"rle-ends-at-once.bmp", bmp8(small, true, 10000, 10000)},
    };
    QWidget target;
    PictureSurface surface(&target);
    PictureRoute route(&surface);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.bytes.size(), 8000);
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        EXPECT_FALSE(readPictureHeader(path).ok);
        EXPECT_EQ(decodedBytes(readPictureHeader(path), QSize(800, 600)), 0) << "nothing to budget";
        DecodedPicture d;
        const qint64 peak = peakAllocation([&] { d = decodePicture(path, QSize(800, 600)); });
        EXPECT_FALSE(d.ok);
        if (peak >= 0) {
            EXPECT_LT(peak, 8 << 20) << "allocated for the claimed picture";
        }
        // A picture by its content: no movie route gets it.
        EXPECT_EQ(route.accept(path), RouteResult::Refused);
    }
}

// What makes a file a picture by its content: the signatures of the
// formats, never the heads of movie and sound files.
TEST(PictureSignature, PicturesButNoMoviesNorSounds)
{
    const struct {
        QByteArray head;
        bool picture;
    } cases[] = {
        {encoded(gradient(8, 8), "PNG"), true},
        {encoded(gradient(8, 8), "JPEG", 80), true},
        {encoded(gradient(8, 8), "BMP"), true},
        {encoded(gradient(8, 8), "TIFF"), true},
        {encoded(gradient(8, 8), "WEBP", 80), true},
        {encoded(gradient(8, 8), "PPM"), true},
        {QByteArray("GIF89a\x08\0\x08\0"), true},
        {QByteArray("\0\0\0\x18"
                    "ftypmp42\0\0\0\0mp42isom",
                    24),
         false},                                                                 // MP4
        {QByteArray("\x1A\x45\xDF\xA3\x01\0\0\0\0\0\0\x1F\x42\x86", 14), false}, // Matroska, WebM
        {QByteArray("RIFF\x24\0\0\0AVI LIST", 16), false},
        {QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), false},
        {QByteArray("OggS\0\x02\0\0\0\0", 10), false},
        {QByteArray("ID3\x04\0\0\0\0\0\0"), false},
        {QByteArray("\0\0\x01\xBA\x44\0\x04\0", 8), false}, // MPEG program stream
        {QByteArray("BM plain text that starts like a bitmap"), false},
        {QByteArray("P6x not a picture"), false},
        {QByteArray("\xFF\xD8"), false}, // too short to tell
        {QByteArray(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasPictureSignature(c.head), c.picture) << c.head.left(12).toHex().toStdString();
}

// Large pictures that are what they claim still show: a 24-megapixel
// photograph, and a flat 100-megapixel PNG (a few hundred kilobytes that
// inflate to 300 MB, within the deflate stream's largest ratio; its header
// is accepted, its decode is left out here for its 400 MB).
TEST_F(HostilePictures, LargeTruePicturesStillShow)
{
    const QString jpeg = write("photo.jpg", encoded(gradient(6000, 4000), "JPEG", 85));
    ASSERT_TRUE(readPictureHeader(jpeg).ok);
    const DecodedPicture drawn = decodePicture(jpeg, QSize(1500, 1000));
    ASSERT_TRUE(drawn.ok);
    EXPECT_EQ(drawn.natural, QSize(6000, 4000));
    EXPECT_EQ(decodePicture(jpeg).image.size(), QSize(6000, 4000));
    // Qt's readers are held to the largest image allowed, no more.
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    EXPECT_GE(limit, kMaxImageBytes);
    EXPECT_LT(limit, kMaxImageBytes + (1 << 20));

    const QByteArray bytes = flatPng(10000, 10000);
    const QString png = write("flat.png", bytes);
    EXPECT_LT(QFile(png).size(), 1 << 20);
    const PictureHeader header = readPictureHeader(png);
    ASSERT_TRUE(header.ok);
    EXPECT_EQ(header.natural, QSize(10000, 10000));
    EXPECT_GE(decodedBytes(header, QSize()), qint64(10000) * 10000 * 4);
    // The same picture claimed by a file a tenth of the size is not carried.
    EXPECT_FALSE(readPictureHeader(write("flat-cut.png", bytes.left(bytes.size() / 10) + pngChunk("IEND", {}))).ok);
}

// Every format the route reads: the whole file shows, a file cut short
// does not (where the cut falls inside the picture's data), however the
// format's reader would have shown it.
TEST_F(HostilePictures, FilesCutShortAreRefusedInEveryFormat)
{
    const QImage picture = gradient(240, 160);
    const QImage clear = gradient(240, 160, true);
    const struct {
        const char *name;
        QByteArray bytes;
        bool signature = true; // known by its first bytes
    } cases[] = {
        {"rgb.bmp", encoded(picture, "BMP")},
        {"rle.bmp", bmp8(picture, true)},
        {"grey.gif", gif(picture)},
        {"cmyk.jpg", jpeg(picture, true, false)},
        {"cmyk-progressive.jpg", jpeg(picture, true, true)},
        {"progressive.jpg", jpeg(picture, false, true)},
        {"baseline.jpg", jpeg(picture, false, false)},
        {"qt.tiff", encoded(picture, "TIFF")},
        {"directory-first.tiff", tiffDirectoryFirst(picture)},
        {"lossy.webp", encoded(picture, "WEBP", 80)},
        {"lossless.webp", encoded(clear, "WEBP", 100)},
        {"rgba.png", encoded(clear, "PNG")},
        {"bits.xbm", encoded(picture.convertToFormat(QImage::Format_Mono), "XBM"), false},
        {"grey.pgm", encoded(picture.convertToFormat(QImage::Format_Grayscale8), "PGM")},
        {"colour.ppm", encoded(picture, "PPM")},
        {"bits.wbmp", encoded(picture.convertToFormat(QImage::Format_Mono), "WBMP"), false},
        {"colours.xpm", encoded(picture.convertToFormat(QImage::Format_Indexed8), "XPM"), false},
        {"icon.ico", encoded(picture.scaled(64, 64), "ICO"), false},
    };
    QWidget target;
    PictureSurface surface(&target);
    PictureRoute route(&surface);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString whole = write(QString::fromLatin1(c.name), c.bytes);
        const DecodedPicture d = decodePicture(whole);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(route.accept(whole), RouteResult::Shown);
        for (const double kept : {0.5, 0.9}) {
            const QString cut = write(QStringLiteral("cut-%1-%2").arg(kept).arg(QString::fromLatin1(c.name)),
                                      c.bytes.left(static_cast<qsizetype>(c.bytes.size() * kept)));
            EXPECT_FALSE(decodePicture(cut).ok) << kept;
            EXPECT_FALSE(decodePicture(cut, QSize(60, 40)).ok) << kept;
            // Formats known by a signature are refused outright (no movie
            // route gets them); the others, which a movie route would not
            // read either, are only declined.
            EXPECT_EQ(route.accept(cut), c.signature ? RouteResult::Refused : RouteResult::Declined) << kept;
        }
    }
    EXPECT_EQ(surface.path(), dir.filePath("icon.ico"));
}

// A run over a folder of hostile files and good ones: the hostile ones are
// dropped at their turn and the good ones shown, and the run goes on.
TEST_F(HostilePictures, ARunOverHostileFilesShowsTheGoodOnesAndGoesOn)
{
    const QImage picture = gradient(120, 80);
    const QByteArray cmyk = jpeg(picture, true, false);
    const QByteArray bmp = encoded(picture, "BMP");
    const QStringList files = {
        write("1-tiny.jpg", tinyGif(10000, 10000)),
        write("2-good.png", encoded(picture, "PNG")),
        write("3-huge.jpg", withJpegSize(cmyk, 16384, 16000)),
        write("4-cut.jpg", cmyk.left(cmyk.size() / 2)),
        write("5-cut.bmp", bmp.left(bmp.size() / 2)),
        write("6-good16.png", encoded(picture.convertToFormat(QImage::Format_RGBA64), "PNG")),
        write("7-cut.gif.jpg", gif(picture).left(2000)),
        write("8-good.bmp", bmp),
    };
    soramine::fakes::EngineRig rig;
    QWidget target;
    PictureSurface surface(&target);
    PictureRoute route(&surface);
    rig.routes.picture = &route;
    rig.engine->setRoutes(rig.routes);
    for (const QString &f : files)
        rig.model.playList.add(f);
    rig.model.nextPage = 1;
    rig.engine->startShow();
    EXPECT_TRUE(rig.model.has(soramine::core::Running));
    EXPECT_EQ(surface.path(), files[1]);
    rig.engine->moveNext();
    EXPECT_TRUE(rig.model.has(soramine::core::Running));
    EXPECT_EQ(surface.path(), files[5]);
    EXPECT_EQ(surface.image().format(), QImage::Format_ARGB32_Premultiplied) << "4 bytes a pixel";
    rig.engine->moveNext();
    EXPECT_TRUE(rig.model.has(soramine::core::Running));
    EXPECT_EQ(surface.path(), files[7]);
    EXPECT_EQ(rig.model.playList.count(), 3) << "the hostile files are dropped";
}

// A photograph's worth of noise: a PNG of it is about as large as its
// pixels, so the file's bytes held beside the image would show.
QImage noise(int w, int h, bool alpha = false)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = random.generate() | (alpha ? 0x80000000u : 0xff000000u);
    }
    return image;
}

// A decode holds one picture-sized buffer at most: the image it returns.
// The file's bytes are let go before Qt's readers decode, a still WebP
// drawn smaller is decoded straight at the draw size (no full-size image),
// and what a decode drawn smaller keeps is the picture at the draw size
// alone, not the image it was scaled from.
TEST_F(HostilePictures, ADecodeHoldsNoFullSizeCopyBesideThePicture)
{
    const int w = 1600, h = 1200;
    const qint64 full = qint64(w) * h * 4;
    const QSize drawn(400, 300);
    const qint64 small = qint64(drawn.width()) * drawn.height() * 4;
    const struct {
        const char *name;
        QByteArray bytes;
        QSize drawSize;
        qint64 most; // besides the file's bytes when the decoder reads from memory
        bool fromMemory;
    } cases[] = {
        {"noise.png", encoded(noise(w, h), "PNG"), QSize(), full, false},
        {"noise-drawn-smaller.png", encoded(noise(w, h), "PNG"), drawn, full + small, false},
        {"noise.webp", encoded(noise(w, h), "WEBP", 80), drawn, small, true},
        // Its alpha plane is a lossless stream, decoded whole.
        {"noise-alpha.webp", encoded(noise(w, h, true), "WEBP", 80), drawn, full + small, true},
        // A lossless decoder keeps the whole picture's pixels of its own.
        {"noise-lossless.webp", encoded(noise(w, h, true), "WEBP", 100), drawn, full + small + full / 4, true},
        // Decoded at a half, then scaled to the draw size.
        {"noise-drawn-smaller.jpg", encoded(noise(w, h), "JPEG", 90), QSize(500, 350), full / 4 + small * 2, true},
    };
    bool metered = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        ASSERT_TRUE(decodePicture(path, c.drawSize).ok); // the readers are loaded
        DecodedPicture d;
        const qint64 peak = peakAllocation([&] { d = decodePicture(path, c.drawSize); });
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.natural, QSize(w, h));
        EXPECT_EQ(d.image.size(), c.drawSize.isValid() ? c.drawSize : QSize(w, h));
        EXPECT_TRUE(d.scaled.isNull()) << "the picture at the draw size alone";
        if (peak < 0) {
            metered = false;
            continue;
        }
        const qint64 allowed = c.most + (c.fromMemory ? c.bytes.size() : 0) + (1 << 20);
        EXPECT_LE(peak, allowed) << "file " << c.bytes.size() << " bytes";
    }
    if (!metered)
        GTEST_SKIP() << "allocations are watched in builds with AddressSanitizer only";
}

// What the decode ahead counts for a picture is at least what decoding it
// allocates at its busiest (the file's bytes, the reader's buffers, the
// image and its copies), and not far above it.
TEST_F(HostilePictures, TheDecodeEstimateBoundsWhatADecodeAllocates)
{
    const QImage picture = gradient(1200, 800);
    const QImage clear = gradient(1200, 800, true);
    const QString rotated = qEnvironmentVariable("SORAMINE_SOURCE_DIR") + QStringLiteral("/demo/05-exif-rotated.jpg");
    const struct {
        const char *name;
        QByteArray bytes;
        QSize drawSize;
    } cases[] = {
        {"baseline.jpg", jpeg(picture, false, false), QSize()},
        {"baseline-eighth.jpg", jpeg(picture, false, false), QSize(150, 100)},
        {"baseline-444-half.jpg", jpeg(picture, false, false, TJSAMP_444), QSize(600, 400)},
        {"progressive.jpg", jpeg(picture, false, true), QSize()},
        {"progressive-eighth.jpg", jpeg(picture, false, true), QSize(150, 100)},
        {"progressive-444-eighth.jpg", jpeg(picture, false, true, TJSAMP_444), QSize(150, 100)},
        {"grey-progressive.jpg", jpeg(picture, false, true, TJSAMP_GRAY), QSize(300, 200)},
        {"cmyk.jpg", jpeg(picture, true, false), QSize(150, 100)},
        {"cmyk-progressive.jpg", jpeg(picture, true, true), QSize(300, 200)},
        {"rgb.png", encoded(picture, "PNG"), QSize()},
        {"rgba.png", encoded(clear, "PNG"), QSize(300, 200)},
        {"palette.png", encoded(picture.convertToFormat(QImage::Format_Indexed8), "PNG"), QSize(300, 200)},
        {"grey.png", encoded(picture.convertToFormat(QImage::Format_Grayscale8), "PNG"), QSize()},
        {"grey16.png", encoded(picture.convertToFormat(QImage::Format_Grayscale16), "PNG"), QSize(300, 200)},
        {"rgba16.png", encoded(clear.convertToFormat(QImage::Format_RGBA64), "PNG"), QSize(300, 200)},
        {"rgb16.png", encoded(picture.convertToFormat(QImage::Format_RGBX64), "PNG"), QSize()},
        {"rgb.tiff", encoded(picture, "TIFF"), QSize(300, 200)},
        {"rgba16.tiff", encoded(clear.convertToFormat(QImage::Format_RGBA64), "TIFF"), QSize(300, 200)},
        {"directory-first.tiff", tiffDirectoryFirst(picture), QSize()},
        {"rgb.bmp", encoded(picture, "BMP"), QSize(300, 200)},
        {"rle.bmp", bmp8(picture, true), QSize()},
        {"grey.gif", gif(picture), QSize(300, 200)},
        {"lossy.webp", encoded(picture, "WEBP", 80), QSize(300, 200)},
        {"lossless.webp", encoded(clear, "WEBP", 100), QSize()},
    };
    std::vector<std::pair<QString, QSize>> files;
    for (const auto &c : cases)
        files.emplace_back(write(QString::fromLatin1(c.name), c.bytes), c.drawSize);
    files.emplace_back(rotated, QSize(240, 160));
    files.emplace_back(rotated, QSize());
    bool metered = true;
    for (const auto &[path, drawSize] : files) {
        SCOPED_TRACE(path.toStdString() + " drawn at " + std::to_string(drawSize.width()));
        const PictureHeader header = readPictureHeader(path);
        ASSERT_TRUE(header.ok);
        const qint64 estimate = decodedBytes(header, drawSize);
        ASSERT_TRUE(decodePicture(path, drawSize).ok); // the readers are loaded
        DecodedPicture d;
        const qint64 peak = peakAllocation([&] { d = decodePicture(path, drawSize); });
        ASSERT_TRUE(d.ok);
        const qint64 held = d.image.sizeInBytes() + d.scaled.sizeInBytes();
        EXPECT_GE(estimate, held);
        if (peak < 0) {
            metered = false;
            continue;
        }
        EXPECT_GE(estimate, peak);
        EXPECT_LE(estimate, 2 * peak + (2 << 20)) << "far above what the decode takes";
        std::printf("%-60s estimate %9lld peak %9lld held %9lld\n", qPrintable(path.section('/', -1)),
                    static_cast<long long>(estimate), static_cast<long long>(peak), static_cast<long long>(held));
    }
    if (!metered)
        GTEST_SKIP() << "allocations are watched in builds with AddressSanitizer only";
}

} // namespace
