#pragma once
// Media files made with ffmpeg at test time, once per test program, in a
// temporary folder; and small helpers for waiting on the players' events.
#include "support/event_waits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace soramine::testing {

// The test program's one application (see support/qt_application.h).
inline QApplication &ensureApp()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        ADD_FAILURE() << "no QApplication: include support/qt_application.h in the test program";
    return *app;
}

// Lets the event loop run for this long.
inline void runEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

class Clips {
public:
    static Clips &get()
    {
        static std::unique_ptr<Clips> clips(new Clips);
        return *clips;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString dir() const { return m_dir.path(); }
    // A clip only some tests need: made with these ffmpeg arguments (the
    // output path last) on first use.
    QString made(const QString &name, QStringList args)
    {
        const QString p = path(name);
        if (!QFile::exists(p)) {
            args << p;
            ffmpeg(args);
        }
        return p;
    }

    // h264.mp4: 2 s, 160 x 120, H.264 with sound. real.rm: 2 s, 176 x 144,
    // RV20. still.png: a picture. tone.wav: 1 s of sound. short.wav: 0.5 s. a.wav, b.wav and
    // list.m3u naming them. chapters.mka: 3 s of sound in 3 chapters of 1 s.
    // corrupt.mp4 and corrupt.rm: bytes that are no media. text.txt.
    // halves.mp4: 2 s, 160 x 120, red above, blue below (no sound).
    // giant.mkv: one frame of 8000 x 6000 (48 megapixels, beyond what a
    // player decodes), 140 KB.
    Clips()
    {
        const QString d = m_dir.path();
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                "sine=frequency=440:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
                d + "/h264.mp4"});
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25:duration=2", "-c:v", "rv20", "-f", "rm",
                d + "/real.rm"});
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", d + "/tone.wav"});
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1", d + "/still.png"});
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", d + "/short.wav"});
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=330:duration=1", d + "/a.wav"});
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=550:duration=1", d + "/b.wav"});
        write("list.m3u", "a.wav\nb.wav\n");
        write("meta.txt",
              ";FFMETADATA1\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=one\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=two\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=3000\ntitle=three\n");
        ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-i", d + "/meta.txt", "-map", "0",
                "-map_chapters", "1", "-c:a", "libvorbis", d + "/chapters.mka"});
        ffmpeg({"-f", "lavfi", "-i",
                "color=c=blue:s=160x120:d=2:r=25 [b]; color=c=red:s=160x60:d=2:r=25 [r]; [b][r] overlay=0:0 [out0]",
                "-c:v", "libx264", "-pix_fmt", "yuv420p", d + "/halves.mp4"});
        ffmpeg({"-f", "lavfi", "-i", "color=c=black:s=8000x6000:d=1:r=1", "-frames:v", "1", "-c:v", "png",
                d + "/giant.mkv"});
        QByteArray junk;
        for (int i = 0; i < 4096; ++i)
            junk.append(static_cast<char>((i * 7919 + 13) % 251));
        write("corrupt.mp4", junk);
        write("corrupt.rm", junk);
        write("text.txt", "just some words\r\nnot a movie\r\n");
    }

private:
    static void ffmpeg(QStringList args)
    {
        args.prepend(QStringLiteral("-y"));
        args.prepend(QStringLiteral("error"));
        args.prepend(QStringLiteral("-v"));
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            ADD_FAILURE() << "ffmpeg failed: " << args.join(' ').toStdString() << "\n"
                          << p.readAllStandardError().toStdString();
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QTemporaryDir m_dir;
};

// The path of a test clip (made on first use).
inline QString clipPath(const char *name) { return Clips::get().path(QString::fromLatin1(name)); }

// A fresh player component for each test, and the test clips' paths.
template <class Player>
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        player = std::make_unique<Player>();
    }
    static QString clip(const char *name) { return clipPath(name); }

    std::unique_ptr<Player> player;
};

// A player that opens what it is given without starting to play it.
template <class Player>
class StoppedPlayerTest : public PlayerTest<Player> {
protected:
    void SetUp() override
    {
        PlayerTest<Player>::SetUp();
        this->player->setAutoStart(false);
    }
};

} // namespace soramine::testing
