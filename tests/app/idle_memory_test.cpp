// What the idle main window maps: no bold face (Qt loads a face, and maps
// its file, only when text is measured or drawn in it, and a bold CJK face
// costs 2.4 MB resident) and no library only movies need. Its own process,
// since what is mapped stays.
#include "support/qt_application.h"

#include "app/application.h"
#include "platform/prompt.h"
#include "ui/mainwindow/main_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace soramine;

namespace {

// The files the process has mapped that `pick` takes (given the path and
// the file's name).
QStringList mappedFiles(const std::function<bool(const QString &, const QString &)> &pick)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QSet<QString> found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        if (pick(path, path.section(QLatin1Char('/'), -1)))
            found.insert(path);
    }
    return found.values();
}

// The font files the process has mapped whose names say they are bold.
QStringList mappedBoldFaces()
{
    return mappedFiles([](const QString &path, const QString &name) {
        return path.contains(QLatin1String("/fonts/")) && name.contains(QLatin1String("Bold"));
    });
}

// Shows the window and waits until it has painted itself. (Not grab():
// it sends the pending resize events to hidden children too, and so lays
// out menus the user has not opened.)
void showAndPaint(QWidget *w)
{
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            seen = seen || e->type() == QEvent::Paint;
            return false;
        }
    } paint;
    w->installEventFilter(&paint);
    w->show();
    QElapsedTimer timer;
    timer.start();
    while (!paint.seen && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    w->removeEventFilter(&paint);
    ASSERT_TRUE(paint.seen) << "the window never painted";
}

TEST(IdleFonts, TheMainWindowShownAndPaintedLoadsNoBoldFace)
{
    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    showAndPaint(&application.mainWindow());
    const QStringList idle = mappedBoldFaces();

    // The probe sees a bold face once Qt loads one: a plain tree view's
    // header measures its Japanese captions in bold.
    QTreeWidget plain;
    plain.setHeaderLabels({QStringLiteral("ﾌｧｲﾙ/ﾌｫﾙﾀﾞ名"), QStringLiteral("種類")});
    showAndPaint(&plain);
    (void)plain.header()->sizeHint();
    if (mappedBoldFaces().isEmpty())
        GTEST_SKIP() << "no bold face for Japanese text is installed";

    EXPECT_TRUE(idle.isEmpty()) << "the idle main window mapped " << idle.join(QStringLiteral(", ")).toStdString();
}

// Movies drawn by OpenGL make their framebuffer with the context's own
// functions: Qt's OpenGL library (and what it pulls in) is not linked, so
// it takes nothing from the idle window; libmpv and the movie module come
// with the first movie.
TEST(IdleLibraries, TheMainWindowShownAndPaintedMapsNoMovieOnlyLibrary)
{
    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    showAndPaint(&application.mainWindow());
    const QStringList mapped = mappedFiles([](const QString &, const QString &name) {
        return name.startsWith(QLatin1String("libQt6OpenGL")) || name.startsWith(QLatin1String("libmpv"))
            || name.startsWith(QLatin1String("libsoramine_mpv"));
    });
    EXPECT_TRUE(mapped.isEmpty()) << "the idle main window mapped " << mapped.join(QStringLiteral(", ")).toStdString();
}

} // namespace
