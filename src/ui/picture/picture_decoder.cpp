#include "ui/picture/picture_decoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <memory>
#include <sys/stat.h>
#include <turbojpeg.h>

namespace soramine::ui {

namespace {

// The allocation limit handed to Qt's readers, in megabytes.
constexpr int kReaderLimitMb = static_cast<int>(kMaxDecodedPixels * 4 / (1024 * 1024));
// Larger files are not read into memory at all.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

void ApplyTransformation(QImage &image, QImageIOHandler::Transformations t)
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

bool Rotates(QImageIOHandler::Transformations t) { return t & QImageIOHandler::TransformationRotate90; }

struct TjHandle {
    tjhandle h = tjInitDecompress();
    ~TjHandle()
    {
        if (h)
            tjDestroy(h);
    }
};

enum class JpegResult { Decoded, Failed, NotHandled };

// The smallest M/8 scale of a `stored` JPEG that still covers `target`.
QSize JpegScaledSize(QSize stored, QSize target)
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
QSize StoredTarget(QSize drawSize, bool rotates)
{
    return drawSize.isValid() ? (rotates ? drawSize.transposed() : drawSize) : QSize();
}

// Decodes a JPEG with libjpeg-turbo at the smallest M/8 scale that still
// covers `target` (stored orientation). A warning (such as a file that ends
// early) fails: the picture would be incomplete.
JpegResult DecodeJpeg(const QByteArray &data, QSize target, QImage *out)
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

    const QSize scaled = JpegScaledSize(QSize(width, height), target);
    const int w = scaled.width(), h = scaled.height();
    if (qint64(w) * h > kMaxDecodedPixels)
        return JpegResult::Failed;

    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return JpegResult::Failed;
    const int pixelFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
    if (tjDecompress2(tj.h, buf, size, image.bits(), w, static_cast<int>(image.bytesPerLine()), h, pixelFormat, 0)
        != 0)
        return JpegResult::Failed; // an error, or a warning about damaged or missing data
    *out = std::move(image);
    return JpegResult::Decoded;
}

} // namespace

FileStamp StampOf(const QString &path)
{
    FileStamp s;
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return s;
    s.size = st.st_size;
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

PictureHeader ReadPictureHeader(const QString &path)
{
    PictureHeader header;
    if (StampOf(path).size < 0)
        return header;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return header;
    header.ok = true;
    header.rotates = Rotates(reader.transformation());
    header.natural = header.rotates ? stored.transposed() : stored;
    header.stored = stored;
    header.jpeg = reader.format() == "jpeg";
    return header;
}

qint64 DecodedBytes(const PictureHeader &header, QSize drawSize)
{
    if (!header.ok)
        return 0;
    QSize decoded = header.jpeg ? JpegScaledSize(header.stored, StoredTarget(drawSize, header.rotates)) : header.stored;
    if (header.rotates)
        decoded.transpose();
    qint64 pixels = qint64(decoded.width()) * decoded.height();
    if (drawSize.isValid() && !drawSize.isEmpty() && drawSize != decoded && drawSize.width() <= decoded.width()
        && drawSize.height() <= decoded.height())
        pixels += qint64(drawSize.width()) * drawSize.height();
    return pixels * 4;
}

DecodedPicture DecodePicture(const QString &path, QSize drawSize)
{
    DecodedPicture out;
    out.path = path;
    out.request = drawSize;
    out.stamp = StampOf(path);
    if (out.stamp.size <= 0 || out.stamp.size > kMaxFileBytes)
        return out; // not a regular file, empty, or beyond reason

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray data = file.readAll();
    file.close();
    if (data.size() != out.stamp.size)
        return out; // changed while being read

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kReaderLimitMb);
    const QByteArray format = reader.format();
    const QSize stored = reader.size();
    if (format.isEmpty() || !stored.isValid() || stored.isEmpty())
        return out;
    if (qint64(stored.width()) * stored.height() > kMaxDecodedPixels)
        return out;
    const QImageIOHandler::Transformations transformation = reader.transformation();
    const bool rotates = Rotates(transformation);
    out.natural = rotates ? stored.transposed() : stored;

    QImage image;
    JpegResult jpeg = JpegResult::NotHandled;
    if (format == "jpeg") {
        jpeg = DecodeJpeg(data, StoredTarget(drawSize, rotates), &image);
        if (jpeg == JpegResult::Failed)
            return out;
    }
    if (jpeg == JpegResult::NotHandled) {
        buffer.seek(0);
        QImageReader full(&buffer, format);
        full.setAllocationLimit(kReaderLimitMb);
        if (!full.read(&image) || image.isNull() || image.size() != stored)
            return out;
    }
    ApplyTransformation(image, transformation);
    if (image.isNull())
        return out;
    // Scaled here too, off the user-interface thread when decoded ahead.
    if (drawSize.isValid() && !drawSize.isEmpty() && drawSize != image.size() && drawSize.width() <= image.width()
        && drawSize.height() <= image.height())
        out.scaled = image.scaled(drawSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.image = std::move(image);
    out.ok = true;
    return out;
}

} // namespace soramine::ui
