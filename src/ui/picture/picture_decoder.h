#pragma once
// Reads pictures for the display surface. The header is read first, so the
// natural size is known before any pixel is decoded; a JPEG that will be
// drawn smaller is decoded smaller (libjpeg-turbo scales by M/8 while
// decoding), a still WebP straight at the draw size (libwebp scales while
// decoding), and every other format is read from the file by Qt's readers
// without the file's bytes held beside the image. The EXIF orientation is applied. A picture that decodes only
// partly, or not at all, is a failure: so is a file shorter than its own
// structure says, and a picture larger than its file can carry (a tiny file
// that claims a huge picture) or than kMaxPicturePixels, which is refused
// before anything is allocated for it. Safe to call from a worker thread.
#include <QByteArrayView>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

namespace soramine::ui {

// What identifies the file a picture came from, to tell whether a picture
// decoded earlier is still the file's content.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp &) const = default;
};

// The stamp of a regular file; nothing (size -1) for anything else.
FileStamp stampOf(const QString &path);

struct PictureHeader {
    bool ok = false;
    QSize natural;          // upright (orientation applied)
    QSize stored;           // as stored in the file
    bool rotates = false;   // a quarter turn makes it upright
    bool turboJpeg = false; // decoded by libjpeg-turbo, smaller when drawn smaller
    bool stillWebp = false; // decoded by libwebp, at the draw size when drawn smaller
    qint64 fileBytes = 0;
    int bytesPerPixel = 4; // of the image the reader makes (it becomes 4)
    bool converts = false; // that image is copied into 4 bytes a pixel
    qint64 workBytes = 0;  // what the reader holds besides the image (coefficients, samples)
};

// The natural size and what the decode will take, from the file's first
// bytes alone; regular files only. Not ok for a picture that would be
// refused for its size.
PictureHeader readPictureHeader(const QString &path);

// Whether the bytes begin as a picture format's file does (JPEG, PNG, GIF,
// BMP, TIFF, WebP, Netpbm, by their signatures): such a file that does not decode is
// a broken picture, not a movie.
bool hasPictureSignature(QByteArrayView head);
// The same for a regular file's first bytes; false for anything else.
bool isPictureContent(const QString &path);

struct DecodedPicture {
    bool ok = false;
    QString path;
    FileStamp stamp;
    QSize natural;       // upright size of the whole picture
    QImage image;        // upright; natural size, or the draw size when that is smaller
    QSize request;       // the draw size it was decoded for (invalid: full size)
    QImage scaled;       // smoothly scaled to the draw size (animation frames only)
    bool plugin = false; // decoded by a picture plug-in
};

// Decodes the picture. When `drawSize` is valid and smaller than the natural
// size, only the picture smoothly scaled to `drawSize` is kept (the
// full-size image goes once that is made; a JPEG or WebP is decoded smaller
// to begin with). Qt spreads the smooth scaling of a large picture over
// every thread of its global pool; a decode that nobody waits for (one
// ahead) asks for OneThread and scales on one thread, waking no others,
// unless `waitedFor` says by then that the user waits for it after all and
// the picture is larger than a 4K screen.
enum class ScaleThreads { Spread, OneThread };
DecodedPicture decodePicture(const QString &path, QSize drawSize = QSize(), ScaleThreads threads = ScaleThreads::Spread,
                             const std::atomic<bool> *waitedFor = nullptr);

// The most decodePicture(path, drawSize) holds at once for a picture with
// this header, in bytes: the file's bytes while they are judged, the
// reader's own buffers and the image while it decodes (with the file's
// bytes for libjpeg-turbo and libwebp, which decode from memory), then the
// image (4 bytes a pixel) beside its upright copy or its copy scaled to the
// draw size. An upper bound.
qint64 decodedBytes(const PictureHeader &header, QSize drawSize);

// The largest picture shown: 150 megapixels (a medium-format camera's
// 100-megapixel photograph, a stitched panorama), whose image takes 600 MB.
// A reader that makes more than 4 bytes a pixel (16 bits a channel) is held
// to the same bytes, so to half as many pixels.
constexpr qint64 kMaxPicturePixels = 150'000'000;
constexpr qint64 kMaxImageBytes = kMaxPicturePixels * 4;

} // namespace soramine::ui
