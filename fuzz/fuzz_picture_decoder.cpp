// The picture decoder: whatever the bytes, a picture decodes only when Qt's
// own reader reads it too, at the same size with the EXIF orientation
// applied; decoded for a smaller draw size it is never below that size; the
// header's natural size is the decoded one; the memory estimate is never
// below what the decode holds; and a JPEG or PNG cut before its (first) end
// marker, or cut in half, never decodes.
#include "fuzz_support.h"
#include "ui/picture/picture_decoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

using namespace soramine;

namespace {

QTemporaryDir *folder = nullptr;

QString writeFile(const QByteArray &data, const char *name)
{
    const QString path = folder->path() + QLatin1Char('/') + QLatin1String(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        std::abort();
    return path;
}

qint64 heldBytes(const ui::DecodedPicture &p)
{
    return p.image.sizeInBytes() + (p.scaled.isNull() ? 0 : p.scaled.sizeInBytes());
}

// A place at or before the picture's end marker: cut there, the file is
// partial. Not the last marker in the file: bytes after a whole picture may
// hold the same bytes again (a second copy of the tail, an appended file),
// and the picture before them is whole. In a JPEG the first end marker
// after the first scan header can only be the real one or lie before it;
// likewise a PNG's first "IEND" after its signature.
qsizetype endMarker(const QByteArray &data, const QByteArray &format)
{
    if (format == "jpeg") {
        const qsizetype scan = data.indexOf("\xff\xda", 2);
        return data.indexOf("\xff\xd9", scan < 0 ? 2 : scan);
    }
    if (format == "png") {
        const qsizetype at = data.indexOf("IEND", 8);
        return at >= 4 ? at - 4 : -1;
    }
    return -1;
}

void expectNotDecoded(const QByteArray &cut, const char *what)
{
    const ui::DecodedPicture p = ui::decodePicture(writeFile(cut, "cut"));
    FUZZ_CHECK(!p.ok, "a file cut %s decoded (%lld bytes)", what, static_cast<long long>(cut.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}); // the readers' warnings
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString path = writeFile(bytes, "picture");

    const ui::PictureHeader header = ui::readPictureHeader(path);
    const ui::DecodedPicture full = ui::decodePicture(path);
    if (!full.ok)
        return 0;
    FUZZ_CHECK(!full.image.isNull(), "ok without an image");
    FUZZ_CHECK(full.image.size() == full.natural, "decoded %dx%d, natural %dx%d", full.image.width(),
               full.image.height(), full.natural.width(), full.natural.height());
    FUZZ_CHECK(header.ok && header.natural == full.natural, "the header's size is not the decoded one");

    // Qt's reader, orientation applied, reads the same size.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    QImage reference;
    FUZZ_CHECK(reader.read(&reference), "decoded although Qt's reader fails: %s",
               reader.errorString().toUtf8().constData());
    FUZZ_CHECK(reference.size() == full.image.size(), "decoded %dx%d, Qt's reader %dx%d (%s)", full.image.width(),
               full.image.height(), reference.width(), reference.height(), format.constData());
    FUZZ_CHECK(ui::decodedBytes(header, QSize()) >= heldBytes(full), "estimate %lld below the %lld bytes held (%s)",
               static_cast<long long>(ui::decodedBytes(header, QSize())), static_cast<long long>(heldBytes(full)),
               format.constData());

    // For a smaller draw size: never below it, and the estimate still holds.
    const QSize draw(std::max(1, full.natural.width() / 3), std::max(1, full.natural.height() / 3));
    const ui::DecodedPicture small = ui::decodePicture(path, draw);
    FUZZ_CHECK(small.ok, "decodes at full size but not for %dx%d", draw.width(), draw.height());
    FUZZ_CHECK(small.image.width() >= draw.width() && small.image.height() >= draw.height(),
               "decoded %dx%d below the draw size %dx%d", small.image.width(), small.image.height(), draw.width(),
               draw.height());
    FUZZ_CHECK(small.scaled.isNull() || small.scaled.size() == draw, "scaled to another size");
    FUZZ_CHECK(ui::decodedBytes(header, draw) >= heldBytes(small),
               "estimate %lld below the %lld bytes held at %dx%d (%s)",
               static_cast<long long>(ui::decodedBytes(header, draw)), static_cast<long long>(heldBytes(small)),
               draw.width(), draw.height(), format.constData());

    // A partial file never decodes.
    const qsizetype end = endMarker(bytes, format);
    if (end > 0) {
        expectNotDecoded(bytes.left(end), "before its end marker");
        expectNotDecoded(bytes.left(end / 2), "in half");
    }
    return 0;
}
