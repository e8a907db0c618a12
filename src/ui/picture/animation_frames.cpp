#include "ui/picture/animation_frames.h"

#include "platform/fs/native_name.h"
#include "ui/picture/picture_decoder.h"

#include <QBuffer>

#include <algorithm>

namespace soramine::ui {

namespace {

// Larger files are not played (nor read by the picture loader).
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// The most frames a file may have: a delay a frame is kept for each.
constexpr int kMaxFrames = 1'000'000;

// Reads a file's structure a few bytes at a time through a buffer of its
// own (a seek of the device would drop the device's buffer each time), so
// nothing grows with the file's size.
class Reader {
public:
    explicit Reader(QIODevice &device) : m_device(device), m_size(device.size()) {}
    // False once the data has ended (and stays so).
    bool ok() const { return m_ok; }
    quint32 u8()
    {
        if (m_ok && m_at == m_buffer.size() && !fill())
            m_ok = false;
        return m_ok ? static_cast<quint8>(m_buffer.at(m_at++)) : 0;
    }
    quint32 le16() { return u8() | u8() << 8; }
    quint32 le24() { return le16() | u8() << 16; }
    quint32 le32() { return le16() | le16() << 16; }
    QByteArray bytes(qint64 n)
    {
        QByteArray data;
        for (qint64 i = 0; i < n && m_ok; ++i)
            data += static_cast<char>(u8());
        return m_ok ? data : QByteArray();
    }
    void skip(qint64 n)
    {
        if (!m_ok || n <= 0)
            return;
        if (n > m_size - pos()) {
            m_ok = false;
            return;
        }
        if (n <= m_buffer.size() - m_at) {
            m_at += n;
            return;
        }
        m_base = pos() + n;
        m_buffer.clear();
        m_at = 0;
        if (!m_device.seek(m_base))
            m_ok = false;
    }
    qint64 pos() const { return m_base + m_at; }
    qint64 size() const { return m_size; }

private:
    bool fill()
    {
        m_base += m_buffer.size();
        m_buffer = m_device.read(kChunk);
        m_at = 0;
        return !m_buffer.isEmpty();
    }
    static constexpr qint64 kChunk = 64 * 1024;
    QIODevice &m_device;
    qint64 m_size;
    QByteArray m_buffer;
    qint64 m_base = 0; // where the buffer begins in the file
    qint64 m_at = 0;   // the next byte in the buffer
    bool m_ok = true;
};

int shownDelay(qint64 ms) { return ms < 20 ? 100 : static_cast<int>(std::min<qint64>(ms, 3'600'000)); }

// A GIF extension's head, after its introducer: the graphic control
// extension gives the next frame's delay, the first NETSCAPE2.0 (or
// ANIMEXTS1.0) application extension the loop count. Its sub-blocks follow.
void readGifExtension(Reader &r, AnimationInfo &info, int &delay, bool &loopSeen)
{
    const quint32 label = r.u8();
    if (label == 0xF9) {
        const quint32 size = r.u8();
        const qint64 start = r.pos();
        r.u8();
        delay = static_cast<int>(r.le16()) * 10;
        r.skip(size - (r.pos() - start));
        return;
    }
    if (label != 0xFF || loopSeen)
        return;
    const quint32 size = r.u8();
    const QByteArray id = r.bytes(size);
    if (id != "NETSCAPE2.0" && id != "ANIMEXTS1.0")
        return;
    const quint32 n = r.u8();
    if (n >= 3 && r.u8() == 1) {
        const quint32 loops = r.le16();
        // The count is of repeats after the first pass.
        info.passes = loops == 0 ? 0 : static_cast<int>(loops) + 1;
        loopSeen = true;
        r.skip(n - 3);
    } else {
        r.skip(n - (n >= 3 ? 1 : 0));
    }
}

// GIF: the logical screen, then blocks: extensions (the graphic control
// extension carries the next frame's delay, the NETSCAPE2.0 application
// extension the loop count) and images, to the trailer.
void inspectGif(Reader &r, AnimationInfo &info)
{
    r.skip(6);
    const int width = static_cast<int>(r.le16());
    const int height = static_cast<int>(r.le16());
    const quint32 flags = r.u8();
    r.skip(2);
    if (flags & 0x80)
        r.skip(3 << ((flags & 7) + 1));
    if (!r.ok() || width <= 0 || height <= 0) {
        info.kind = AnimationInfo::Kind::None;
        return;
    }
    info.canvas = QSize(width, height);
    // LZW codes are at least 12 bits long once they stand for up to 4096
    // pixels: a byte carries at most 2731 pixels of one frame.
    info.carried = qint64(width) * height <= r.size() * 2731;
    qint64 dataBytes = 0;
    const auto skipSubBlocks = [&r, &dataBytes] {
        dataBytes = 0;
        for (;;) {
            const quint32 n = r.u8();
            if (!r.ok())
                return false;
            if (n == 0)
                return true;
            r.skip(n);
            dataBytes += n;
        }
    };
    int delay = 0;
    bool loopSeen = false;
    while (r.ok() && info.frames() < kMaxFrames) {
        const quint32 kind = r.u8();
        if (!r.ok() || kind == 0x3B)
            break; // the trailer, or a file that ends between blocks
        if (kind == 0x21) {
            readGifExtension(r, info, delay, loopSeen);
            if (!skipSubBlocks()) {
                info.truncated = info.frames() > 0;
                break;
            }
        } else if (kind == 0x2C) {
            r.skip(4);
            const qint64 frameWidth = r.le16(), frameHeight = r.le16();
            const quint32 imageFlags = r.u8();
            if (imageFlags & 0x80)
                r.skip(3 << ((imageFlags & 7) + 1));
            r.u8(); // the LZW code size
            if (!r.ok() || !skipSubBlocks()) {
                info.truncated = true;
                break;
            }
            // A frame claims no more pixels than its data carries.
            if (frameWidth * frameHeight > (dataBytes + 1) * 2731)
                info.carried = false;
            info.delaysMs.push_back(shownDelay(delay));
            delay = 0;
        } else {
            break; // not a block: what follows is not read
        }
    }
}

// WebP: RIFF chunks. An animation has a VP8X chunk with the animation flag
// and the canvas, an ANIM chunk with the loop count and an ANMF chunk for
// each frame; anything else is a still picture.
void inspectWebP(Reader &r, AnimationInfo &info)
{
    r.skip(4);
    const qint64 riffEnd = 8 + qint64(r.le32());
    r.skip(4);
    bool animated = false;
    info.passes = 0;
    while (r.ok() && r.pos() + 8 <= riffEnd && info.frames() < kMaxFrames) {
        const QByteArray fourcc = r.bytes(4);
        const qint64 size = r.le32();
        if (!r.ok())
            break;
        const qint64 start = r.pos();
        const qint64 next = start + size + (size & 1);
        if (start + size > r.size() || start + size > riffEnd) {
            info.truncated = info.frames() > 0 || fourcc == "ANMF";
            break;
        }
        if (fourcc == "VP8X" && size >= 10) {
            animated = r.u8() & 0x02;
            r.skip(3);
            const qint64 width = qint64(r.le24()) + 1;
            const qint64 height = qint64(r.le24()) + 1;
            info.canvas = QSize(static_cast<int>(width), static_cast<int>(height));
        } else if (fourcc == "ANIM" && size >= 6) {
            r.skip(4);
            info.passes = static_cast<int>(r.le16());
        } else if (fourcc == "ANMF" && size >= 16) {
            r.skip(12);
            info.delaysMs.push_back(shownDelay(r.le24()));
        } else if (fourcc == "VP8 " || fourcc == "VP8L") {
            animated = false; // a still picture's bitstream
            break;
        }
        r.skip(next - r.pos());
    }
    if (riffEnd > r.size() && info.frames() > 0)
        info.truncated = true;
    if (!animated || info.canvas.isEmpty()) {
        info = AnimationInfo();
        return;
    }
}

AnimationInfo inspect(QIODevice &device)
{
    AnimationInfo info;
    const QByteArray head = device.peek(12);
    if (head.size() < 12)
        return info;
    Reader r(device);
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
        info.kind = AnimationInfo::Kind::Gif;
        inspectGif(r, info);
    } else if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") {
        info.kind = AnimationInfo::Kind::WebP;
        inspectWebP(r, info);
    }
    if (info.kind == AnimationInfo::Kind::None)
        return AnimationInfo();
    const qint64 pixels = qint64(info.canvas.width()) * info.canvas.height();
    if (pixels > kMaxPicturePixels)
        info.carried = false;
    return info;
}

} // namespace

AnimationInfo inspectAnimation(const QString &path)
{
    QFile file;
    if (!platform::openRegularFile(path, file) || file.size() > kMaxFileBytes)
        return AnimationInfo();
    return inspect(file);
}

AnimationInfo inspectAnimationBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return inspect(buffer);
}

qint64 animationBytes(QSize canvas)
{
    const qint64 frame = qint64(canvas.width()) * canvas.height() * 4;
    // The reader's canvas and the frame it composes, the frame on display
    // and the one decoded next, and a scaled copy of each of those two.
    return 6 * frame + (qint64(1) << 20);
}

FrameStream::FrameStream(QString path, AnimationInfo info) : m_path(std::move(path)), m_info(std::move(info)) {}

FrameStream::~FrameStream() = default;

bool FrameStream::open()
{
    // Qt's limit is one for the whole program (the picture loader's): set
    // before any frame is read.
    static const bool limited =
        (QImageReader::setAllocationLimit(static_cast<int>((kMaxImageBytes + (1 << 20) - 1) >> 20)), true);
    Q_UNUSED(limited);
    m_reader.reset();
    m_file.close();
    if (!platform::openRegularFile(m_path, m_file))
        return false;
    m_reader = std::make_unique<QImageReader>(&m_file, m_info.kind == AnimationInfo::Kind::Gif ? "gif" : "webp");
    m_next = 0;
    return true;
}

FrameStream::Frame FrameStream::next(QSize drawSize)
{
    Frame frame;
    if (m_info.frames() == 0)
        return frame;
    if ((!m_reader || m_next >= m_info.frames()) && !open())
        return frame;
    QImage image;
    if (!m_reader->read(&image) || image.isNull()) {
        m_reader.reset(); // started afresh next time
        return frame;
    }
    if (image.size() != m_info.canvas)
        image = image.copy(QRect(QPoint(0, 0), m_info.canvas)); // the reader's frame, held to the canvas
    const QImage::Format uniform = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != uniform)
        image.convertTo(uniform);
    if (drawSize.isValid() && !drawSize.isEmpty() && drawSize != image.size() && drawSize.width() <= image.width()
        && drawSize.height() <= image.height())
        frame.scaled = image.scaled(drawSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    frame.image = std::move(image);
    frame.index = m_next++;
    return frame;
}

} // namespace soramine::ui
