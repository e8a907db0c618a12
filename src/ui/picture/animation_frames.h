#pragma once
// Moving pictures: animated GIF and WebP. The file's own structure is read
// first (the canvas, every frame's delay, the loop count, whether each frame
// is whole), without decoding a pixel; the frames are then decoded one at a
// time, in order, as they are shown, so a long animation never holds more
// than a few canvases. Safe to use from one thread at a time.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace soramine::ui {

struct AnimationInfo {
    enum class Kind { None, Gif, WebP };
    Kind kind = Kind::None;
    QSize canvas;
    // The delay of each whole frame, in milliseconds, as it is shown (a
    // delay under 20 ms is shown for 100 ms, as browsers do).
    std::vector<int> delaysMs;
    // How often the frames are played: 0 without end.
    int passes = 1;
    // The file ends inside a frame (the frames before it are whole).
    bool truncated = false;
    // The canvas is within what the file can carry and within the largest
    // picture shown.
    bool carried = true;

    int frames() const { return static_cast<int>(delaysMs.size()); }
};

// The structure of a GIF or WebP file; kind None for any other file (and
// for anything but a regular file).
AnimationInfo inspectAnimation(const QString &path);
// The same for a file's bytes (fuzzing and tests).
AnimationInfo inspectAnimationBytes(const QByteArray &bytes);

// The most that playing an animation with this canvas holds at once: the
// reader's own canvases, the frame on display, the next one being decoded,
// and their copies scaled to the draw size. An upper bound.
qint64 animationBytes(QSize canvas);

// The frames of one animation, decoded in order, starting again after the
// last. Each frame is the whole canvas, 4 bytes a pixel, as it is shown.
class FrameStream {
public:
    explicit FrameStream(QString path, AnimationInfo info);
    ~FrameStream();
    FrameStream(const FrameStream &) = delete;
    FrameStream &operator=(const FrameStream &) = delete;

    struct Frame {
        int index = -1; // -1: the frame could not be decoded
        QImage image;
        QImage scaled; // smoothly scaled to the size asked for, when that is smaller
    };
    // Decodes the next frame (the first after the last). `drawSize`, when
    // valid and smaller than the canvas, is the size it is drawn at.
    Frame next(QSize drawSize = QSize());

    // The frame next() decodes (0 before the first).
    int nextIndex() const { return m_next; }
    const AnimationInfo &info() const { return m_info; }
    const QString &path() const { return m_path; }

private:
    bool open();

    QString m_path;
    AnimationInfo m_info;
    QFile m_file;
    std::unique_ptr<QImageReader> m_reader;
    int m_next = 0;
};

} // namespace soramine::ui
