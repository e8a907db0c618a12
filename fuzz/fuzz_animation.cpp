// Moving pictures: whatever the bytes, the structure read from a file is the
// one read from the same bytes in memory (the reader's own buffer changes
// nothing), no more frames are found than the bytes can hold, every delay is
// one the player can keep, a canvas beyond the largest picture is never
// "carried", and the frames a stream decodes of a file that passes are the
// canvas's size and come in order, starting again after the last.
#include "fuzz_support.h"
#include "ui/picture/animation_frames.h"
#include "ui/picture/picture_decoder.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

using namespace soramine;

namespace {

QTemporaryDir *folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ui::AnimationInfo info = ui::inspectAnimationBytes(bytes);
    const QString path = folder->path() + QStringLiteral("/input");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }
    const ui::AnimationInfo fromFile = ui::inspectAnimation(path);
    FUZZ_CHECK(fromFile.kind == info.kind && fromFile.canvas == info.canvas && fromFile.delaysMs == info.delaysMs
                   && fromFile.passes == info.passes && fromFile.truncated == info.truncated
                   && fromFile.carried == info.carried,
               "the file and its bytes read differently");
    if (info.kind == ui::AnimationInfo::Kind::None)
        return 0;
    // A GIF image takes at least 12 bytes (descriptor, code size, end), a
    // WebP frame its 24-byte chunk header and frame header.
    FUZZ_CHECK(qint64(info.frames()) * 12 <= bytes.size(), "%d frames in %lld bytes", info.frames(),
               static_cast<long long>(bytes.size()));
    for (const int delay : info.delaysMs)
        FUZZ_CHECK(delay >= 20 && delay <= 3'600'000, "a delay of %d ms", delay);
    FUZZ_CHECK(info.passes >= 0, "passes %d", info.passes);
    const qint64 pixels = qint64(info.canvas.width()) * info.canvas.height();
    if (info.carried)
        FUZZ_CHECK(pixels <= ui::kMaxPicturePixels, "a canvas of %lld pixels carried", static_cast<long long>(pixels));
    // Decoding: small canvases only, to keep the run fast.
    if (!info.carried || info.frames() == 0 || pixels > (1 << 16))
        return 0;
    ui::FrameStream stream(path, info);
    const int wanted = std::min(info.frames(), 4) + 1;
    for (int i = 0; i < wanted; ++i) {
        const ui::FrameStream::Frame frame = stream.next();
        if (frame.index < 0)
            break;
        FUZZ_CHECK(frame.index == i % info.frames(), "frame %d came as %d", i, frame.index);
        FUZZ_CHECK(frame.image.size() == info.canvas, "a frame of %dx%d on a canvas of %dx%d", frame.image.width(),
                   frame.image.height(), info.canvas.width(), info.canvas.height());
    }
    return 0;
}
