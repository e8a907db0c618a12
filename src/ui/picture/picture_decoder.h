#pragma once
// Reads pictures for the display surface. The header is read first, so the
// natural size is known before any pixel is decoded; a JPEG that will be
// drawn smaller is decoded smaller (libjpeg-turbo scales by M/8 while
// decoding). The EXIF orientation is applied. A picture that decodes only
// partly, or not at all, is a failure. Safe to call from a worker thread.
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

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
FileStamp StampOf(const QString &path);

struct PictureHeader {
    bool ok = false;
    QSize natural; // upright (orientation applied)
    QSize stored;  // as stored in the file
    bool rotates = false; // a quarter turn makes it upright
    bool jpeg = false;
};

// The natural size, from the header alone; regular files only.
PictureHeader ReadPictureHeader(const QString &path);

struct DecodedPicture {
    bool ok = false;
    QString path;
    FileStamp stamp;
    QSize natural;  // upright size of the whole picture
    QImage image;   // upright; natural size, or smaller when decoded scaled
    QSize request;  // the draw size it was decoded for (invalid: full size)
    QImage scaled;  // smoothly scaled to the draw size, when that is smaller
};

// Decodes the picture. When `drawSize` is valid and smaller than the natural
// size, the image may be decoded smaller, never below `drawSize`.
DecodedPicture DecodePicture(const QString &path, QSize drawSize = QSize());

// About what DecodePicture(path, drawSize) holds for a picture with this
// header, in bytes (the image as decoded and its copy scaled to the draw
// size): exact for the JPEGs libjpeg-turbo decodes, 4 bytes a pixel for
// the rest.
qint64 DecodedBytes(const PictureHeader &header, QSize drawSize);

// The largest pixel count a decoded picture may have (4 bytes a pixel).
constexpr qint64 kMaxDecodedPixels = qint64(256) * 1024 * 1024;

} // namespace soramine::ui
