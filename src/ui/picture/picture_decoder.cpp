#include "ui/picture/picture_decoder.h"

#include "platform/fs/native_name.h"

#include <QBuffer>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <webp/decode.h>
#include <webp/demux.h>

namespace soramine::ui {

namespace {

// The allocation limit of Qt's readers (one for the whole program), in
// megabytes: the largest image allowed, so a reader refuses what the
// checks here would let through.
constexpr int kReaderLimitMb = static_cast<int>((kMaxImageBytes + (1 << 20) - 1) >> 20);
// Larger files are not read into memory at all.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// How much of a file the header is read from: enough for a JPEG's
// segments before its first scan, with its EXIF data and colour profile.
constexpr qint64 kHeadBytes = qint64(128) * 1024;
// What a reader allocates besides its image and the buffers counted below
// (its tables, a row or two, the reader objects).
constexpr qint64 kReaderOverhead = qint64(1) << 20;

void applyTransformation(QImage &image, QImageIOHandler::Transformations t)
{
    if (t == QImageIOHandler::TransformationNone)
        return;
    if (t == QImageIOHandler::TransformationRotate270) {
        image = image.transformed(QTransform().rotate(270));
        return;
    }
    if (t & (QImageIOHandler::TransformationMirror | QImageIOHandler::TransformationFlip))
        image = std::move(image).mirrored(t & QImageIOHandler::TransformationMirror,
                                          t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
}

bool rotates(QImageIOHandler::Transformations t) { return t & QImageIOHandler::TransformationRotate90; }

struct TjHandle {
    tjhandle h = tjInitDecompress();
    ~TjHandle()
    {
        if (h)
            tjDestroy(h);
    }
};

// Reads numbers out of a file's bytes; what lies beyond them reads as 0
// (callers check with has() where it matters).
class Bytes {
public:
    explicit Bytes(const QByteArray &data) : m_p(reinterpret_cast<const uchar *>(data.constData())), m_n(data.size()) {}
    qint64 size() const { return m_n; }
    bool has(qint64 at, qint64 len) const { return at >= 0 && len >= 0 && at <= m_n && len <= m_n - at; }
    quint32 u8(qint64 at) const { return has(at, 1) ? m_p[at] : 0; }
    quint32 le16(qint64 at) const { return u8(at) | u8(at + 1) << 8; }
    quint32 le32(qint64 at) const { return le16(at) | le16(at + 2) << 16; }
    quint32 be16(qint64 at) const { return u8(at) << 8 | u8(at + 1); }
    quint32 be32(qint64 at) const { return be16(at) << 16 | be16(at + 2); }
    // The next 0xFF byte from `at`, or size().
    qint64 nextFf(qint64 at) const
    {
        if (at >= m_n)
            return m_n;
        const void *hit = std::memchr(m_p + at, 0xFF, static_cast<size_t>(m_n - at));
        return hit ? static_cast<const uchar *>(hit) - m_p : m_n;
    }

private:
    const uchar *m_p;
    qint64 m_n;
};

// What a file's own structure says about its picture.
struct Layout {
    // The claimed size is within what a file of this size can carry in its
    // format (at the format's largest compression ratio).
    bool carried = true;
    // Every byte the structure asks for is there; judged only when the
    // whole file is given.
    bool complete = true;
    // What the reader holds besides the image while it decodes.
    qint64 workBytes = 0;
    // A JPEG that libjpeg-turbo decodes (not CMYK).
    bool turboJpeg = false;
};

qint64 ceilDiv(qint64 a, qint64 b) { return (a + b - 1) / b; }

// PNG and MNG: chunks to the end chunk, each whole. PNG's deflate stream
// inflates at most 1032 times its size.
Layout inspectPngChunks(const Bytes &b, qint64 fileSize, QSize stored, quint32 endChunk, bool png)
{
    Layout l;
    if (png && b.be32(12) == 0x49484452) { // IHDR
        const qint64 w = stored.width(), h = stored.height();
        const int depth = static_cast<int>(b.u8(24));
        const int colour = static_cast<int>(b.u8(25));
        const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
        const qint64 rowBytes = ceilDiv(w * depth * channels, 8);
        l.carried = h * rowBytes <= fileSize * 1032;
    }
    qint64 pos = 8;
    for (;;) {
        if (!b.has(pos, 8)) {
            l.complete = false;
            break;
        }
        const qint64 length = b.be32(pos);
        if (b.be32(pos + 4) == endChunk)
            break;
        if (length > 0x7fffffff || !b.has(pos, 12 + length)) {
            l.complete = false;
            break;
        }
        pos += 12 + length;
    }
    return l;
}

// GIF: the blocks up to the end of the first image's data (the one shown).
// LZW codes are at least 12 bits long once they stand for up to 4096
// pixels, so a byte carries at most 2731 pixels.
Layout inspectGif(const Bytes &b, qint64 fileSize, QSize stored)
{
    Layout l;
    l.carried = qint64(stored.width()) * stored.height() <= fileSize * 2731;
    const auto skipSubBlocks = [&b](qint64 &pos) {
        for (;;) {
            if (!b.has(pos, 1))
                return false;
            const quint32 n = b.u8(pos++);
            if (n == 0)
                return true;
            pos += n;
        }
    };
    qint64 pos = 13;
    if (b.u8(10) & 0x80)
        pos += 3 << ((b.u8(10) & 7) + 1);
    l.complete = false;
    while (b.has(pos, 1)) {
        const quint32 kind = b.u8(pos);
        if (kind == 0x21) { // extension: label, then its data
            pos += 2;
            if (!skipSubBlocks(pos))
                break;
        } else if (kind == 0x2C) { // image: descriptor, colour table, LZW size, data
            const quint32 flags = b.u8(pos + 9);
            pos += 10;
            if (flags & 0x80)
                pos += 3 << ((flags & 7) + 1);
            pos += 1;
            l.complete = b.has(pos, 1) && skipSubBlocks(pos);
            break;
        } else {
            break; // the trailer before any image, or not a block
        }
    }
    return l;
}

bool isSof(quint32 m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// A JPEG's frame header: its kind and its components' sampling factors.
struct JpegFrame {
    quint32 marker = 0; // 0: not read
    int components = 0;
    int hs[4] = {}, vs[4] = {};
    int hMax = 1, vMax = 1;
};

JpegFrame readJpegFrame(const Bytes &b, qint64 pos, quint32 marker)
{
    JpegFrame f;
    f.marker = marker;
    f.components = std::min<int>(static_cast<int>(b.u8(pos + 9)), 4);
    for (int i = 0; i < f.components; ++i) {
        const quint32 hv = b.u8(pos + 11 + 3 * i);
        f.hs[i] = std::clamp<int>(static_cast<int>(hv >> 4), 1, 4);
        f.vs[i] = std::clamp<int>(static_cast<int>(hv & 15), 1, 4);
        f.hMax = std::max(f.hMax, f.hs[i]);
        f.vMax = std::max(f.vMax, f.vs[i]);
    }
    return f;
}

// The end of entropy-coded data from `pos`: the next marker that is not a
// stuffed zero or a restart, or the end of the bytes.
qint64 skipEntropyData(const Bytes &b, qint64 pos)
{
    for (;;) {
        pos = b.nextFf(pos);
        if (!b.has(pos, 2))
            return b.size();
        const quint32 next = b.u8(pos + 1);
        if (next != 0 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF)
            return pos;
        pos += next == 0xFF ? 1 : 2;
    }
}

// What a JPEG's frame says of the file and of its decode. A Huffman-coded
// scan spends at least a bit on every block of its component, and a block
// covers at most 64 pixels times the component's subsampling; arithmetic
// coding has no such floor. A progressive file, or one whose first scan
// leaves out a component, is decoded through a buffer of every block's
// coefficients (128 bytes a block), at full size whatever the output.
void judgeJpegFrame(const JpegFrame &f, int firstScanComponents, qint64 fileSize, QSize stored, Layout &l)
{
    const qint64 width = stored.width(), height = stored.height();
    if (!f.marker || f.components <= 0) {
        l.workBytes = width * height * 8; // not known yet: the most four components take
        return;
    }
    if (f.marker < 0xC9) { // Huffman coding
        qint64 coverage = 0;
        for (int i = 0; i < f.components; ++i)
            coverage = std::max(coverage, 64 * ceilDiv(f.hMax, f.hs[i]) * ceilDiv(f.vMax, f.vs[i]));
        l.carried = width * height <= fileSize * 8 * coverage;
    }
    const bool progressive = f.marker == 0xC2 || f.marker == 0xC6 || f.marker == 0xCA || f.marker == 0xCE;
    if (progressive || firstScanComponents < f.components) {
        for (int i = 0; i < f.components; ++i) {
            const qint64 blocksWide = ceilDiv(ceilDiv(width * f.hs[i], f.hMax), 8);
            const qint64 blocksHigh = ceilDiv(ceilDiv(height * f.vs[i], f.vMax), 8);
            l.workBytes += ceilDiv(blocksWide, f.hs[i]) * f.hs[i] * ceilDiv(blocksHigh, f.vs[i]) * f.vs[i] * 128;
        }
    }
    l.turboJpeg = f.components != 4; // CMYK and YCCK go to Qt's reader, at full size
}

// JPEG: segments and scans up to the end marker (or, for the header, up to
// the first scan).
Layout inspectJpeg(const Bytes &b, qint64 fileSize, QSize stored, bool whole)
{
    Layout l;
    l.complete = false;
    JpegFrame frame;
    int firstScanComponents = -1;
    qint64 pos = 2;
    while (b.has(pos, 2)) {
        const quint32 m = b.u8(pos + 1);
        if (b.u8(pos) != 0xFF) {
            pos = b.nextFf(pos); // stray bytes (the decoder warns of them)
        } else if (m == 0xFF) {
            ++pos; // fill
        } else if (m == 0xD9) {
            l.complete = true;
            break;
        } else if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            pos += 2;
        } else {
            const qint64 length = b.be16(pos + 2);
            if (length < 2)
                break;
            if (isSof(m) && !frame.marker)
                frame = readJpegFrame(b, pos, m);
            if (m == 0xDA && firstScanComponents < 0)
                firstScanComponents = static_cast<int>(b.u8(pos + 4));
            pos += 2 + length;
            if (m == 0xDA && !whole)
                break; // the header is all that is asked for
            if (m == 0xDA)
                pos = skipEntropyData(b, pos);
        }
    }
    judgeJpegFrame(frame, firstScanComponents, fileSize, stored, l);
    return l;
}

// BMP: uncompressed rows take what the header says; run-length data runs
// to its end-of-picture code or its last row (a two-byte run stands for up
// to 255 pixels, a four-byte move for up to 255 x 255).
Layout inspectBmp(const Bytes &b, qint64 fileSize, QSize stored)
{
    Layout l;
    const qint64 headerSize = b.le32(14);
    const qint64 width = stored.width(), height = stored.height();
    quint32 bits = 0, compression = 0;
    if (headerSize == 12) {
        bits = b.le16(24);
    } else if (headerSize >= 40) {
        bits = b.le16(28);
        compression = b.le32(30);
    } else {
        return l; // the reader refuses it
    }
    const qint64 start = std::max<qint64>(b.le32(10), 14 + headerSize);
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 needed = start + ceilDiv(width * bits, 32) * 4 * height;
        l.carried = needed <= fileSize;
        l.complete = needed <= b.size();
        return l;
    }
    if (compression != 1 && compression != 2)
        return l;
    l.carried = width * height <= (fileSize - start) * 16256;
    const bool four = compression == 2;
    qint64 pos = start, x = 0, y = 0;
    for (;;) {
        if (!b.has(pos, 2)) {
            l.complete = y >= height || (y == height - 1 && x >= width);
            break;
        }
        const quint32 count = b.u8(pos), code = b.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            x += count;
        } else if (code == 0) { // end of line
            x = 0;
            if (++y >= height)
                break;
        } else if (code == 1) { // end of picture
            break;
        } else if (code == 2) { // move
            if (!b.has(pos, 2)) {
                l.complete = false;
                break;
            }
            x += b.u8(pos);
            y += b.u8(pos + 1);
            pos += 2;
        } else { // literal pixels, padded to a whole word
            qint64 bytes = four ? (code + 1) / 2 : code;
            bytes += bytes & 1;
            if (!b.has(pos, bytes)) {
                l.complete = false;
                break;
            }
            pos += bytes;
            x += code;
        }
    }
    return l;
}

// TIFF: every strip or tile of the first picture lies inside the file;
// the reader holds up to the whole picture's raw samples in its buffers.
// The compressions with a known largest ratio bound what the file carries.
Layout inspectTiff(const Bytes &b, qint64 fileSize, QSize stored, bool whole)
{
    Layout l;
    const bool little = b.u8(0) == 'I';
    const auto u16 = [&](qint64 at) { return little ? b.le16(at) : b.be16(at); };
    const auto u32 = [&](qint64 at) { return little ? b.le32(at) : b.be32(at); };
    const qint64 pixels = qint64(stored.width()) * stored.height();
    l.workBytes = -1; // until the directory is read: as large as the reader's image
    if (u16(2) != 42)
        return l; // BigTIFF: left to the reader
    const qint64 ifd = u32(4);
    const qint64 entries = u16(ifd);
    if (!b.has(ifd, 2 + 12 * entries)) {
        l.complete = !whole;
        return l;
    }
    // One entry's values: inline when they fit in four bytes.
    struct Values {
        qint64 at = 0, count = 0;
        quint32 type = 0;
    };
    Values offsets, counts;
    quint32 compression = 1, bitsPerSample = 1, samples = 1;
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 e = ifd + 2 + 12 * i;
        const quint32 tag = u16(e), type = u16(e + 2);
        const qint64 count = u32(e + 4);
        const qint64 size = type == 3 ? 2 : 4;
        Values v{count * size <= 4 ? e + 8 : qint64(u32(e + 8)), count, type};
        const quint32 first = type == 3 ? u16(v.at) : u32(v.at);
        if (tag == 259)
            compression = first;
        else if (tag == 258)
            bitsPerSample = first;
        else if (tag == 277)
            samples = first;
        else if (tag == 273 || tag == 324)
            offsets = v;
        else if (tag == 279 || tag == 325)
            counts = v;
    }
    const qint64 sampleBits = qint64(std::min<quint32>(bitsPerSample, 64)) * std::min<quint32>(samples, 16);
    const qint64 raw = ceilDiv(stored.width() * sampleBits, 8) * stored.height();
    l.workBytes = raw;
    switch (compression) {
    case 1: l.carried = raw <= fileSize; break;
    case 5: l.carried = raw <= fileSize * 3641; break; // LZW: 9-bit codes or longer, 4096 bytes at most
    case 8:
    case 32946: l.carried = raw <= fileSize * 1032; break;    // deflate
    case 32773: l.carried = raw <= fileSize * 64; break;      // PackBits: 128 bytes in two
    case 7: l.carried = pixels <= fileSize * 8 * 1024; break; // JPEG
    default: break;
    }
    if (!whole)
        return l;
    const auto valueSize = [](const Values &v) { return qint64(v.type == 3 ? 2 : 4); };
    if (offsets.count <= 0 || offsets.count != counts.count || !b.has(offsets.at, offsets.count * valueSize(offsets))
        || !b.has(counts.at, counts.count * valueSize(counts))) {
        l.complete = false;
        return l;
    }
    for (qint64 i = 0; i < offsets.count; ++i) {
        const qint64 at = offsets.type == 3 ? u16(offsets.at + 2 * i) : u32(offsets.at + 4 * i);
        const qint64 length = counts.type == 3 ? u16(counts.at + 2 * i) : u32(counts.at + 4 * i);
        if (!b.has(at, length)) {
            l.complete = false;
            break;
        }
    }
    return l;
}

// What the structure of a picture in `format` says, from `bytes`: the first
// bytes of the file, or all of them (`whole`). Formats not named here are
// left to their readers (which refuse short files themselves: PNM, XPM,
// WBMP, ICNS) and to the pixel ceiling.
Layout inspect(const QByteArray &format, const QByteArray &bytes, qint64 fileSize, QSize stored, bool whole)
{
    const Bytes b(bytes);
    const qint64 pixels = qint64(stored.width()) * stored.height();
    Layout l;
    if (pixels > kMaxPicturePixels) {
        l.carried = false; // beyond the ceiling whatever the file holds
        return l;
    }
    if (format == "png") {
        l = inspectPngChunks(b, fileSize, stored, 0x49454E44, true); // IEND
    } else if (format == "mng") {
        l = inspectPngChunks(b, fileSize, stored, 0x4D454E44, false); // MEND
    } else if (format == "gif") {
        l = inspectGif(b, fileSize, stored);
    } else if (format == "jpeg") {
        l = inspectJpeg(b, fileSize, stored, whole);
    } else if (format == "bmp") {
        l = inspectBmp(b, fileSize, stored);
    } else if (format == "tiff") {
        l = inspectTiff(b, fileSize, stored, whole);
    } else if (format == "webp") {
        // Lossless WebP can spend next to nothing on a flat picture: no
        // ratio. Its decoder holds the whole picture's pixels (and an alpha
        // plane) of its own; a lossy one decodes row by row.
        l.complete = b.has(0, 12) && 8 + qint64(b.le32(4)) <= b.size();
        if (b.be32(12) != 0x56503820) // "VP8 "
            l.workBytes = pixels * 5;
    } else if (format == "ico" || format == "cur") {
        const qint64 count = b.le16(4);
        for (qint64 i = 0; i < count && l.complete; ++i)
            l.complete = b.has(6 + 16 * i, 16) && b.has(b.le32(6 + 16 * i + 12), b.le32(6 + 16 * i + 8));
    } else if (format == "tga") {
        const quint32 kind = b.u8(2);
        if (kind >= 1 && kind <= 3) { // uncompressed
            const qint64 needed =
                18 + b.u8(0) + ceilDiv(qint64(b.le16(5)) * b.u8(7), 8) + ceilDiv(pixels * b.u8(16), 8);
            l.carried = needed <= fileSize;
            l.complete = needed <= b.size();
        }
    } else if (format == "xbm") {
        l.carried = pixels <= fileSize * 3; // "0x" and a digit for eight pixels
        const qsizetype open = bytes.indexOf('{');
        l.complete = open >= 0 && bytes.indexOf('}', open) > open;
    } else if (format == "xpm" || format == "pbm" || format == "pgm" || format == "ppm") {
        l.carried = pixels <= fileSize * (bytes.startsWith("P4") ? 8 : 1); // a character a pixel, or a bit
    } else if (format == "wbmp") {
        l.carried = pixels <= fileSize * 8;
    }
    if (!whole)
        l.complete = true;
    return l;
}

// Bytes a pixel of the image a reader makes (whole bytes; 4 when the
// reader does not tell).
int readerBytesPerPixel(QImage::Format format)
{
    if (format == QImage::Format_Invalid)
        return 4;
    return std::max(1, static_cast<int>((QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8));
}

// Whether the reader's image is made over into 4 bytes a pixel beside it.
bool converts(QImage::Format format)
{
    return format != QImage::Format_Invalid && format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied;
}

// Whether a picture of this size may be decoded at all.
bool allowed(QSize stored, int bytesPerPixel, const Layout &layout)
{
    const qint64 pixels = qint64(stored.width()) * stored.height();
    return layout.carried && pixels <= kMaxPicturePixels && pixels * bytesPerPixel <= kMaxImageBytes;
}

enum class JpegResult { Decoded, Failed, NotHandled };

// The smallest M/8 scale of a `stored` JPEG that still covers `target`.
QSize jpegScaledSize(QSize stored, QSize target)
{
    int w = stored.width(), h = stored.height();
    if (!target.isValid() || target.width() <= 0 || target.height() <= 0)
        return stored;
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom)
            continue;
        const int sw = TJSCALED(stored.width(), f), sh = TJSCALED(stored.height(), f);
        if (sw >= target.width() && sh >= target.height() && qint64(sw) * sh < qint64(w) * h) {
            w = sw;
            h = sh;
        }
    }
    return QSize(w, h);
}

// The draw size in the orientation the picture is stored in.
QSize storedTarget(QSize drawSize, bool rotates)
{
    return drawSize.isValid() ? (rotates ? drawSize.transposed() : drawSize) : QSize();
}

// Decodes a JPEG with libjpeg-turbo at the smallest M/8 scale that still
// covers `target` (stored orientation). A warning (such as a file that ends
// early) fails: the picture would be incomplete.
JpegResult decodeJpeg(const QByteArray &data, QSize target, QImage *out)
{
    TjHandle tj;
    if (!tj.h)
        return JpegResult::NotHandled;
    const auto *buf = reinterpret_cast<const unsigned char *>(data.constData());
    const auto size = static_cast<unsigned long>(data.size());
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.h, buf, size, &width, &height, &subsamp, &colorspace) != 0)
        return JpegResult::Failed;
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK)
        return JpegResult::NotHandled; // Qt's reader converts these
    if (width <= 0 || height <= 0)
        return JpegResult::Failed;

    const QSize scaled = jpegScaledSize(QSize(width, height), target);
    const int w = scaled.width(), h = scaled.height();

    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return JpegResult::Failed;
    const int pixelFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
    if (tjDecompress2(tj.h, buf, size, image.bits(), w, static_cast<int>(image.bytesPerLine()), h, pixelFormat, 0) != 0)
        return JpegResult::Failed; // an error, or a warning about damaged or missing data
    *out = std::move(image);
    return JpegResult::Decoded;
}

// A WebP file's container, read as Qt's reader reads it: a file its
// demuxer refuses is not shown by either.
class WebpContainer {
public:
    explicit WebpContainer(const QByteArray &data)
    {
        const WebPData bytes{reinterpret_cast<const uint8_t *>(data.constData()), static_cast<size_t>(data.size())};
        m_demux = WebPDemux(&bytes);
        if (m_demux && WebPDemuxGetI(m_demux, WEBP_FF_FRAME_COUNT) == 1
            && !(WebPDemuxGetI(m_demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG))
            m_still = WebPDemuxGetFrame(m_demux, 1, &m_frame) != 0;
    }
    ~WebpContainer()
    {
        if (m_still)
            WebPDemuxReleaseIterator(&m_frame);
        WebPDemuxDelete(m_demux);
    }
    WebpContainer(const WebpContainer &) = delete;
    WebpContainer &operator=(const WebpContainer &) = delete;
    // One frame, not animated: decoded here. Anything else goes to Qt's reader.
    bool still() const { return m_still; }
    const WebPData &frame() const { return m_frame.fragment; }

private:
    WebPDemuxer *m_demux = nullptr;
    WebPIterator m_frame{};
    bool m_still = false;
};

// Whether libwebp decodes this WebP here: a still picture (an animated one
// goes to Qt's reader, which composes its frames).
bool stillWebp(const QByteArray &data) { return WebpContainer(data).still(); }

// The same from a file's first bytes (the demuxer wants the whole file).
bool stillWebpHead(const QByteArray &head)
{
    WebPBitstreamFeatures features;
    return WebPGetFeatures(reinterpret_cast<const uint8_t *>(head.constData()), static_cast<size_t>(head.size()),
                           &features)
        == VP8_STATUS_OK
        && !features.has_animation;
}

// The size a still WebP is decoded at: the draw size (stored orientation)
// when that is smaller both ways, else the stored size.
QSize webpDecodedSize(QSize stored, QSize target)
{
    if (target.isValid() && !target.isEmpty() && target.width() <= stored.width() && target.height() <= stored.height())
        return target;
    return stored;
}

// Decodes a still WebP with libwebp straight into the image that is shown,
// scaled to `target` while decoding (area averaging) when that is smaller:
// no full-size image, no copy.
bool decodeWebp(const QByteArray &data, QSize stored, QSize target, QImage *out)
{
    const WebpContainer container(data);
    WebPDecoderConfig config;
    if (!container.still() || !WebPInitDecoderConfig(&config))
        return false;
    const uint8_t *buf = container.frame().bytes;
    const size_t size = container.frame().size;
    if (WebPGetFeatures(buf, size, &config.input) != VP8_STATUS_OK || config.input.has_animation
        || QSize(config.input.width, config.input.height) != stored)
        return false;
    const QSize decoded = webpDecodedSize(stored, target);
    if (decoded != stored) {
        config.options.use_scaling = 1;
        config.options.scaled_width = decoded.width();
        config.options.scaled_height = decoded.height();
    }
    const bool alpha = config.input.has_alpha;
    QImage image(decoded, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return false;
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    // 0xAARRGGBB in native order; without alpha the A byte is written 0xFF.
    config.output.colorspace = little ? (alpha ? MODE_bgrA : MODE_BGRA) : (alpha ? MODE_Argb : MODE_ARGB);
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = static_cast<int>(image.bytesPerLine());
    config.output.u.RGBA.size = static_cast<size_t>(image.sizeInBytes());
    const VP8StatusCode status = WebPDecode(buf, size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return false; // damaged, or the file ends early
    *out = std::move(image);
    return true;
}

} // namespace

FileStamp stampOf(const QString &path)
{
    FileStamp s;
    struct stat st {};
    const QByteArray native = platform::encodeName(path);
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return s;
    s.size = st.st_size;
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

bool hasPictureSignature(QByteArrayView head)
{
    const auto le32 = [&](qsizetype at) {
        return quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8 | quint32(quint8(head[at + 2])) << 16
            | quint32(quint8(head[at + 3])) << 24;
    };
    if (head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1A\n") || head.startsWith("GIF87a")
        || head.startsWith("GIF89a") || head.startsWith("II*\0") || head.startsWith("MM\0*"))
        return true;
    // Netpbm: "P1" to "P7" and a blank.
    if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7'
        && (head[2] == ' ' || head[2] == '\n' || head[2] == '\r' || head[2] == '\t'))
        return true;
    if (head.size() >= 12 && head.startsWith("RIFF") && head.sliced(8, 4) == QByteArrayView("WEBP"))
        return true;
    // "BM" alone is too short a signature: the size of a known header follows.
    if (head.size() >= 18 && head.startsWith("BM")) {
        const quint32 info = le32(14);
        return info == 12 || info == 40 || info == 52 || info == 56 || info == 64 || info == 108 || info == 124;
    }
    return false;
}

bool isPictureContent(const QString &path)
{
    QFile file;
    if (!platform::openRegularFile(path, file))
        return false;
    return hasPictureSignature(file.read(32));
}

PictureHeader readPictureHeader(const QString &path)
{
    PictureHeader header;
    const FileStamp stamp = stampOf(path);
    if (stamp.size <= 0 || stamp.size > kMaxFileBytes)
        return header;
    QFile file;
    if (!platform::openRegularFile(path, file))
        return header;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const QSize stored = reader.size();
    if (format.isEmpty() || !stored.isValid() || stored.isEmpty())
        return header;
    header.bytesPerPixel = readerBytesPerPixel(reader.imageFormat());
    header.converts = converts(reader.imageFormat());
    header.rotates = rotates(reader.transformation());
    if (!file.seek(0))
        return header;
    const QByteArray head = file.read(kHeadBytes);
    const Layout layout = inspect(format, head, stamp.size, stored, false);
    if (!allowed(stored, header.bytesPerPixel, layout))
        return header;
    header.ok = true;
    header.natural = header.rotates ? stored.transposed() : stored;
    header.stored = stored;
    header.turboJpeg = format == "jpeg" && layout.turboJpeg;
    header.stillWebp = format == "webp" && stillWebpHead(head);
    header.fileBytes = stamp.size;
    header.workBytes =
        layout.workBytes >= 0 ? layout.workBytes : qint64(stored.width()) * stored.height() * header.bytesPerPixel;
    // Qt's readers of these formats read the file as they go; others may
    // read it whole into buffers of their own.
    const bool streams = format == "png" || format == "tiff" || format == "bmp" || format == "gif" || format == "jpeg";
    if (!header.turboJpeg && !header.stillWebp && !streams)
        header.workBytes += stamp.size;
    return header;
}

qint64 decodedBytes(const PictureHeader &header, QSize drawSize)
{
    if (!header.ok)
        return 0;
    const QSize target = storedTarget(drawSize, header.rotates);
    const QSize decoded = header.turboJpeg ? jpegScaledSize(header.stored, target)
        : header.stillWebp                 ? webpDecodedSize(header.stored, target)
                                           : header.stored;
    const qint64 pixels = qint64(decoded.width()) * decoded.height();
    const qint64 image = pixels * 4;
    // While the reader decodes: its buffers and its image, beside the
    // file's bytes for the decoders that read from memory (Qt's readers
    // read the file, after its bytes have been judged and let go); then
    // that image and its copy in 4 bytes a pixel.
    qint64 most = 0;
    if (header.turboJpeg || header.stillWebp) {
        most = header.fileBytes + header.workBytes + image;
    } else {
        const qint64 native = pixels * header.bytesPerPixel;
        most = std::max(header.fileBytes, header.workBytes + native);
        if (header.converts)
            most = std::max(most, native + image);
    }
    if (header.rotates)
        most = std::max(most, 2 * image); // the upright copy beside it
    const QSize upright = header.rotates ? decoded.transposed() : decoded;
    if (drawSize.isValid() && !drawSize.isEmpty() && drawSize != upright && drawSize.width() <= upright.width()
        && drawSize.height() <= upright.height())
        most = std::max(most, image + qint64(drawSize.width()) * drawSize.height() * 4);
    return most + kReaderOverhead;
}

namespace {

// Qt's smooth scaling splits a picture of more than 64 K pixels over its
// global thread pool unless it is called on one of that pool's threads: run
// there, the whole scale is done by one thread.
// A picture larger than a 4K screen.
constexpr qint64 kSpreadPixels = 8 * 1024 * 1024;

QImage scaledSmoothly(const QImage &image, QSize size, ScaleThreads threads)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (threads == ScaleThreads::Spread || pool->contains(QThread::currentThread()))
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A mutex and a condition, not a QSemaphore: the hand-over of the picture
    // is then seen by the race checker, which cannot look inside Qt.
    QImage scaled;
    std::mutex lock;
    std::condition_variable doneChanged;
    bool done = false;
    pool->start([&] {
        QImage result = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const std::lock_guard<std::mutex> hold(lock);
        scaled = std::move(result);
        done = true;
        doneChanged.notify_one();
    });
    std::unique_lock<std::mutex> hold(lock);
    doneChanged.wait(hold, [&] { return done; });
    return scaled;
}

} // namespace

DecodedPicture decodePicture(const QString &path, QSize drawSize, ScaleThreads threads,
                             const std::atomic<bool> *waitedFor)
{
    DecodedPicture out;
    out.path = path;
    out.request = drawSize;
    out.stamp = stampOf(path);
    if (out.stamp.size <= 0 || out.stamp.size > kMaxFileBytes)
        return out; // not a regular file, empty, or beyond reason

    QImage image;
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
    {
        QFile file;
        if (!platform::openRegularFile(path, file))
            return out;
        QByteArray data = file.readAll();
        if (data.size() != out.stamp.size)
            return out; // changed while being read

        // Qt's limit is one for the whole program: set once.
        static const bool limited = (QImageReader::setAllocationLimit(kReaderLimitMb), true);
        Q_UNUSED(limited);
        QByteArray format;
        QSize stored;
        {
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setDecideFormatFromContent(true);
            format = reader.format();
            stored = reader.size();
            if (format.isEmpty() || !stored.isValid() || stored.isEmpty())
                return out;
            // Refused before anything is allocated for the pixels: a claimed
            // size the file cannot carry or beyond the ceiling, and a file
            // shorter than its structure says (a reader would show what it
            // has and leave the rest blank).
            const Layout layout = inspect(format, data, data.size(), stored, true);
            if (!allowed(stored, readerBytesPerPixel(reader.imageFormat()), layout) || !layout.complete)
                return out;
            transformation = reader.transformation();
        }
        out.natural = rotates(transformation) ? stored.transposed() : stored;
        const QSize target = storedTarget(drawSize, rotates(transformation));

        JpegResult jpeg = JpegResult::NotHandled;
        if (format == "jpeg") {
            jpeg = decodeJpeg(data, target, &image);
            if (jpeg == JpegResult::Failed)
                return out;
        } else if (format == "webp" && stillWebp(data)) {
            if (!decodeWebp(data, stored, target, &image))
                return out;
            jpeg = JpegResult::Decoded;
        }
        if (jpeg == JpegResult::NotHandled) {
            // Qt's readers read the file itself: its bytes (as many as the
            // picture's, for a PNG of a photograph) are not held beside the
            // image while it decodes.
            data = QByteArray();
            if (!file.seek(0))
                return out;
            QImageReader full(&file, format);
            if (!full.read(&image) || image.isNull() || image.size() != stored)
                return out;
            if (stampOf(path) != out.stamp)
                return out; // changed while being decoded: what was judged is not what was read
        }
    } // the file's bytes go before the copies below are made
    // One pixel format for every picture, 4 bytes a pixel (16-bit channels
    // become 8-bit ones in place).
    const QImage::Format uniform = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != uniform)
        image.convertTo(uniform);
    applyTransformation(image, transformation);
    if (image.isNull())
        return out;
    // Scaled here too, off the user-interface thread when decoded ahead.
    // Only the picture at the draw size is kept, like a reduced decode:
    // drawing it larger, or unscaled, decodes again.
    if (drawSize.isValid() && !drawSize.isEmpty() && drawSize != image.size() && drawSize.width() <= image.width()
        && drawSize.height() <= image.height()) {
        // Spread again only for a large picture a step waits for (a PNG or
        // TIFF photograph decoded whole): spreading the many small scales of
        // a fast show that waits for its decodes kept 40 MB more resident.
        const bool waited = waitedFor && waitedFor->load() && qint64(image.width()) * image.height() > kSpreadPixels;
        QImage scaled = scaledSmoothly(image, drawSize, waited ? ScaleThreads::Spread : threads);
        if (scaled.isNull())
            return out;
        image = std::move(scaled);
    }
    out.image = std::move(image);
    out.ok = true;
    return out;
}

} // namespace soramine::ui
