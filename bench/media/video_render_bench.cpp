// Rendering of movies in the viewer: plays generated H.264 clips at 640x360,
// 1280x720 and 1920x1080 (25 frames a second) in the Media Player component
// at their own size and prints the share of frames drawn and the CPU time
// used per second of playback, for the software renderer and, where OpenGL
// works (run it with DISPLAY set, under Xvfb or on a desktop), for the
// OpenGL renderer. The goal: every frame drawn at 720p on one core with the
// software renderer. Under Xvfb OpenGL is Mesa's llvmpipe, which renders on
// the CPU too; the OpenGL figures mean something on a real GPU.
#include "media/media_player.h"
#include "media/video_renderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <vector>
#include <sys/resource.h>

static double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const int seconds = 4, fps = 25;
    using soramine::media::VideoRenderer;
    std::vector<VideoRenderer> renderers{VideoRenderer::Software};
    if (soramine::media::probeOpenGl().available) {
        renderers.push_back(VideoRenderer::OpenGl);
        std::printf("OpenGL: %s\n", qPrintable(soramine::media::probeOpenGl().renderer));
    } else {
        std::printf("OpenGL: not available here (software renderer only)\n");
    }
    std::printf("%-10s %-10s %12s %14s\n", "size", "renderer", "frames drawn", "CPU s per s");
    for (const QSize size : {QSize(640, 360), QSize(1280, 720), QSize(1920, 1080)}) {
        const QString clip = dir.filePath(QStringLiteral("clip-%1.mp4").arg(size.width()));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(fps)
                          .arg(seconds),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p"), clip});
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg failed\n");
            return 1;
        }
        for (const VideoRenderer renderer : renderers) {
            soramine::media::MediaPlayer player(nullptr, renderer);
            player.setAutoStart(false);
            player.setFileName(clip);
            player.show();
            bool ended = false;
            QObject::connect(&player, &soramine::media::MediaPlayer::endOfStream, [&] { ended = true; });
            const qint64 framesBefore = player.framesRendered();
            const double cpuBefore = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            player.play();
            while (!ended && wall.elapsed() < (seconds + 10) * 1000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(1);
            }
            const double elapsed = wall.elapsed() / 1000.0;
            const double drawn = static_cast<double>(player.framesRendered() - framesBefore) / (seconds * fps);
            std::printf("%4dx%-5d %-10s %11.0f%% %14.2f\n", size.width(), size.height(),
                        qPrintable(soramine::media::videoRendererText(renderer)), drawn * 100,
                        (cpuSeconds() - cpuBefore) / elapsed);
        }
    }
    return 0;
}
