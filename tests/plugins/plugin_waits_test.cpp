// The whole program while a picture plug-in hangs until the time-out: the
// windows are still drawn and its timers run, the busy cursor shows, the
// run does not step (a stray tick, a command from the tray), and what was
// asked meanwhile (a pause, then a quit) happens, in that order, only after
// the call has returned. While a plug-in takes long over the next picture,
// the viewer goes on showing the last one, where it was, until the new one
// is there. A slow plug-in's pictures are decoded ahead, so they are shown
// at the interval, and a plug-in set aside is named once. While plug-ins
// are off and one hangs over whether it would take a file, the keys the
// user types are taken.
#include "support/qt_application.h"

#include "app/application.h"
#include "app/plugin_parts.h"
#include "core/commands/command_bus.h"
#include "platform/config_location.h"
#include "platform/prompt.h"
#include "support/event_waits.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "ui/dialogs/busy_wait.h"
#include "ui/mainwindow/main_window.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/picture_surface.h"
#include "ui/viewer/viewer_window.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>

using namespace soramine;
using soramine::testing::writeFile;

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Writes the settings of a run of the folder that offers pictures to the
// one test plug-in PLUGIN first (or, with plug-ins off, lists it only), with
// the options EXTRA.
void writeRunSettings(const char *plugin, const QByteArray &extra, bool pluginsOn = true)
{
    QDir().mkpath(platform::settingsFolder());
    QFile settings(platform::settingsFilePath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[Main]\nSettingList=（標準）\nSettingName=（標準）\n[Options]\nchkUseSusiePlugin="
                   + QByteArray(pluginsOn ? "1" : "0") + "\nSusiePlugin1=" SORAMINE_TEST_SPI_DIR "/"
                   + QByteArray(plugin) + ".spi\noptNoSort=False\noptSortByFileName=True\n" + extra + "; end\n");
}

// A 40 x 30 dark cyan PNG at PATH, for the picture loader: whether it was written.
bool writeLoaderPicture(const QString &path)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return picture.save(path, "PNG");
}

// Each test starts the program with the test plug-in kit and its own
// settings file; both are gone after it, however it ended.
class PluginWaits : public ::testing::Test {
protected:
    void SetUp() override { qputenv("SORAMINE_PLUGIN_KIT", SORAMINE_TEST_KIT); }
    void TearDown() override
    {
        qunsetenv("SORAMINE_PLUGIN_KIT");
        qunsetenv("SORAMINE_PLUGIN_TIMEOUT_MS");
        QFile::remove(platform::settingsFilePath());
    }
};

// A window that counts the keys the window system gives it.
class KeyWindow : public QWindow {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

TEST_F(PluginWaits, WhileAPluginHangsTheWindowsAreDrawnAndTheRunWaitsForIt)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    ASSERT_TRUE(writeFile(pictures.filePath(QStringLiteral("a.good")), "GOOD picture"));
    ASSERT_TRUE(writeLoaderPicture(pictures.filePath(QStringLiteral("b.png"))));
    ASSERT_NO_FATAL_FAILURE(writeRunSettings("hang", "txtMinutes=0.01\n"));
    qputenv("SORAMINE_PLUGIN_TIMEOUT_MS", "1500");

    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ASSERT_NE(application.pluginParts().route(), nullptr) << "the kit is there";
    ui::MainWindow &main = application.mainWindow();
    PaintCounter counter;
    main.installEventFilter(&counter);
    const core::RunModel &model = application.engine().model();

    // Looked at by a timer of the main window while the plug-in hangs.
    int during = 0, paintsAtFirst = -1, paintsAtLast = -1;
    bool cursorBusy = false, stepped = false, pausedEarly = false, exitedEarly = false;
    int shownAtFirst = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!application.pluginParts().busyWait()->isWaiting())
            return;
        ++during;
        cursorBusy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        if (during == 1) {
            shownAtFirst = model.page;
            paintsAtFirst = counter.paints;
            main.update();
            // What a stray tick, the tray's pause and a quit signal would do.
            application.engine().tick();
            application.commands().run(core::commands::CommandId::Pause);
            application.quitOnSignal();
        }
        paintsAtLast = counter.paints;
        stepped |= model.page != shownAtFirst || model.playList.count() != 2;
        pausedEarly |= model.has(core::Paused);
        exitedEarly |= application.isExiting();
    });
    watch.start(20);
    // The pause comes after the call has returned, before the exit.
    bool pausedAfter = false;
    QObject::connect(&application.engine(), &core::Engine::stateChanged, [&] {
        if (model.has(core::Paused) && !application.callHold().isHeld()
            && !application.pluginParts().busyWait()->isWaiting() && !application.isExiting())
            pausedAfter = true;
    });

    application.actOnCommandLine(pictures.path());
    EXPECT_GE(during, 3) << "the timer ran while the plug-in hung";
    EXPECT_GT(paintsAtLast, paintsAtFirst) << "the main window was drawn meanwhile";
    EXPECT_TRUE(cursorBusy);
    EXPECT_EQ(shownAtFirst, 1);
    EXPECT_FALSE(stepped) << "the run did not step inside the call";
    EXPECT_FALSE(pausedEarly);
    EXPECT_FALSE(exitedEarly) << "the quit waited for the call";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is back";
    // The call has returned; what was asked meanwhile runs from the event loop.
    EXPECT_TRUE(soramine::testing::waitUntil([&] { return application.isExiting(); }));
    EXPECT_TRUE(pausedAfter);
    EXPECT_EQ(application.callHold().deferred(), 0);
}

TEST_F(PluginWaits, TheViewerShowsTheLastPictureUntilThePluginHasTheNextOne)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    ASSERT_TRUE(writeLoaderPicture(pictures.filePath(QStringLiteral("a.png"))));
    const QString slow = pictures.filePath(QStringLiteral("b.good"));
    ASSERT_TRUE(writeFile(slow, "GOOD picture"));
    ASSERT_NO_FATAL_FAILURE(writeRunSettings("gated", "txtMinutes=1000\ntxtBackColor=FFFFFF\n"));
    qputenv("SORAMINE_PLUGIN_TIMEOUT_MS", "60000"); // the gate opens long before

    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ASSERT_NE(application.pluginParts().route(), nullptr) << "the kit is there";
    ui::ViewerWindow &viewer = application.viewer();
    const core::RunModel &model = application.engine().model();
    application.actOnCommandLine(pictures.path());
    ASSERT_EQ(model.page, 1);
    ASSERT_EQ(model.displayKind, core::DisplayKind::Picture);
    ASSERT_TRUE(viewer.isVisible());
    // What the content area shows, pixel by pixel.
    const auto shown = [&viewer] { return viewer.contentArea()->grab().toImage(); };
    const QRect last = viewer.surface()->contentRect();
    const QRect window = viewer.geometry();
    ASSERT_EQ(last.size(), QSize(40, 30));
    ASSERT_EQ(shown().pixelColor(last.center()), QColor(Qt::darkCyan));

    // Looked at while the plug-in decodes the second file; the gate opens
    // after a few looks.
    int during = 0;
    bool lastShown = true, samePlace = true, sameStatus = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!application.pluginParts().busyWait()->isWaiting())
            return;
        ++during;
        const QImage now = shown();
        lastShown &= now.pixelColor(last.center()) == QColor(Qt::darkCyan)
            && now.pixelColor(last.topLeft()) == QColor(Qt::darkCyan)
            && now.pixelColor(last.bottomRight()) == QColor(Qt::darkCyan);
        samePlace &= viewer.geometry() == window && viewer.surface()->contentRect() == last;
        sameStatus &= viewer.pagePanelText() == QStringLiteral("1/2");
        if (during == 3) {
            QFile gate(slow + QStringLiteral(".go"));
            EXPECT_TRUE(gate.open(QIODevice::WriteOnly));
        }
    });
    watch.start(20);
    application.commands().run(core::commands::CommandId::NextFile);
    watch.stop();

    EXPECT_GE(during, 3) << "the plug-in took long enough to be watched";
    EXPECT_TRUE(lastShown) << "the last picture stayed on display";
    EXPECT_TRUE(samePlace) << "in the same window, at the same place";
    EXPECT_TRUE(sameStatus);
    // The plug-in's picture has come: 3 x 2, red, green, blue over white, black, red.
    EXPECT_EQ(model.page, 2);
    EXPECT_EQ(model.displayKind, core::DisplayKind::Picture);
    EXPECT_EQ(viewer.pagePanelText(), QStringLiteral("2/2"));
    const QRect next = viewer.surface()->contentRect();
    ASSERT_EQ(next.size(), QSize(3, 2));
    const QImage now = shown();
    EXPECT_EQ(now.pixelColor(next.topLeft()), QColor(Qt::red));
    EXPECT_EQ(now.pixelColor(next.topLeft() + QPoint(2, 0)), QColor(Qt::blue));
    EXPECT_EQ(now.pixelColor(next.topLeft() + QPoint(1, 1)), QColor(Qt::black));
    EXPECT_NE(viewer.geometry().size(), window.size()) << "the window fits the new picture";
    if (now.rect().contains(last.center()) && !next.contains(last.center())) {
        EXPECT_NE(now.pixelColor(last.center()), QColor(Qt::darkCyan)) << "the last picture has gone";
    }
}

TEST_F(PluginWaits, ASlowPluginsPicturesAreDecodedAheadAndShownAtTheInterval)
{
    // Each picture takes the plug-in 0.4 s; a step comes every 2 s. Only
    // the first step waits for its picture (nothing was decoded before the
    // run began); every later one finds it decoded ahead.
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    const QStringList names{QStringLiteral("a.good"), QStringLiteral("b.good"), QStringLiteral("c.good"),
                            QStringLiteral("d.good")};
    for (const QString &name : names)
        ASSERT_TRUE(writeFile(pictures.filePath(name), "GOOD picture"));
    ASSERT_NO_FATAL_FAILURE(writeRunSettings("slow", "txtMinutes=2\n"));

    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ASSERT_NE(application.pluginParts().route(), nullptr) << "the kit is there";
    const core::RunModel &model = application.engine().model();
    ui::PictureRoute &route = *application.viewer().pictureRoute();
    QList<int> shown;
    QList<QSize> sizes;
    QObject::connect(&application.engine(), &core::Engine::stateChanged, [&] {
        if (model.displayKind == core::DisplayKind::Picture && (shown.isEmpty() || shown.last() != model.page)) {
            shown << model.page;
            sizes << application.viewer().surface()->contentRect().size();
        }
    });
    application.actOnCommandLine(pictures.path());
    EXPECT_TRUE(soramine::testing::waitUntil([&] { return model.isStopped(); }, 30000));
    EXPECT_EQ(shown, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(sizes, QList<QSize>(4, QSize(3, 2))) << "each the plug-in's picture";
    EXPECT_EQ(route.pluginWaits(), 1) << "only the first step waited for the plug-in";
    EXPECT_GE(route.prefetchHits(), 3);
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(PluginWaits, APluginThatHangsWhileItLoadsIsNamedOnceAndTheRunGoesOnWithoutIt)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    for (const char *name : {"a.good", "b.good", "c.good"})
        ASSERT_TRUE(writeFile(pictures.filePath(QLatin1String(name)), "GOOD picture"));
    QDir().mkpath(platform::settingsFolder());
    QFile settings(platform::settingsFilePath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[Main]\nSettingList=（標準）\nSettingName=（標準）\n[Options]\nchkUseSusiePlugin=1\n"
                   "SusiePlugin1=" SORAMINE_TEST_SPI_DIR "/stuckload.spi\n"
                   "SusiePlugin2=" SORAMINE_TEST_SPI_DIR "/good.spi\n"
                   "optNoSort=False\noptSortByFileName=True\ntxtMinutes=0.01\n; end\n");
    settings.close();
    qputenv("SORAMINE_PLUGIN_TIMEOUT_MS", "1000");

    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    const core::RunModel &model = application.engine().model();
    int shown = 0;
    QObject::connect(&application.engine(), &core::Engine::stateChanged,
                     [&] { shown += model.displayKind == core::DisplayKind::Picture; });
    application.actOnCommandLine(pictures.path());
    EXPECT_TRUE(soramine::testing::waitUntil([&] { return model.isStopped(); }, 30000));
    EXPECT_TRUE(soramine::testing::waitUntil([&] { return !prompt.boxes().isEmpty(); }));
    EXPECT_GE(shown, 3) << "every file shown by the next plug-in";
    ASSERT_EQ(prompt.boxes().size(), 1) << prompt.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompt.boxes().at(0).text.contains(QStringLiteral("stuckload.spi")));
}

TEST_F(PluginWaits, WhileAPluginHangsOverWhetherItWouldTakeAFileInputIsTaken)
{
    // Plug-ins are off; the file no loader reads is asked of the listed
    // plug-in for the note at the run's end, and the plug-in hangs in
    // IsSupported until the time-out.
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    ASSERT_TRUE(writeFile(pictures.filePath(QStringLiteral("a.odd")), "not a picture"));
    ASSERT_TRUE(writeLoaderPicture(pictures.filePath(QStringLiteral("b.png"))));
    ASSERT_NO_FATAL_FAILURE(writeRunSettings("stucklook", "txtMinutes=0.01\n", false));
    qputenv("SORAMINE_PLUGIN_TIMEOUT_MS", "1500");

    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ASSERT_NE(application.pluginParts().route(), nullptr) << "the kit is there";
    const core::RunModel &model = application.engine().model();

    // A key typed while the plug-in hangs comes from the window system, as
    // the user's would: input the program takes only when it runs all
    // events (a posted event or a timer runs in any wait).
    KeyWindow window;
    window.show();
    int during = 0, keysDuring = 0;
    bool pausedEarly = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!application.pluginParts().busyWait()->isWaiting())
            return;
        ++during;
        if (during == 1) {
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                &window, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            application.commands().run(core::commands::CommandId::Pause);
        }
        keysDuring = window.keys;
        pausedEarly |= model.has(core::Paused);
    });
    watch.start(20);

    application.actOnCommandLine(pictures.path());
    EXPECT_TRUE(soramine::testing::waitUntil([&] { return model.has(core::Paused); }, 20000));
    EXPECT_GE(during, 3) << "the timer ran while the plug-in hung";
    EXPECT_EQ(keysDuring, 1) << "the key was taken while the plug-in hung";
    EXPECT_EQ(window.keys, 1);
    EXPECT_FALSE(pausedEarly) << "the run's command waited for the answer";
    EXPECT_EQ(application.callHold().deferred(), 0);
    EXPECT_EQ(model.droppedForPlugins, 0) << "the plug-in did not answer";
}

} // namespace

namespace {

// With plug-ins off, the files only a listed plug-in takes are dropped;
// when the run ends, the main window's status bar says how many and that
// switching plug-ins on would show them.
TEST_F(PluginWaits, FilesAPluginSwitchedOffWouldShowAreNotedAtTheRunsEnd)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    for (const char *name : {"a.good", "c.GOOD"})
        ASSERT_TRUE(writeFile(pictures.filePath(QString::fromLatin1(name)), "GOOD picture"));
    ASSERT_TRUE(writeLoaderPicture(pictures.filePath(QStringLiteral("b.png"))));
    QDir().mkpath(platform::settingsFolder());
    QFile settings(platform::settingsFilePath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[Main]\nSettingList=（標準）\nSettingName=（標準）\n[Options]\nchkUseSusiePlugin=0\n"
                   "SusiePlugin1=" SORAMINE_TEST_SPI_DIR "/good.spi\noptNoSort=False\noptSortByFileName=True\n"
                   "txtMinutes=0.01\nchkLoop=0\n; end\n");
    settings.close();

    platform::ScriptedPrompt prompt;
    app::Application application(prompt);
    application.load();
    ASSERT_NE(application.pluginParts().route(), nullptr) << "the kit is there";
    const core::RunModel &model = application.engine().model();
    application.actOnCommandLine(pictures.path());
    EXPECT_TRUE(soramine::testing::waitUntil([&] { return model.isStopped(); }, 20000));
    auto *bar = application.mainWindow().findChild<QStatusBar *>(QStringLiteral("stbRunNote"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentMessage(),
              QStringLiteral("表示できないファイルを 2 個飛ばしました。そのうち 2 個（good）は、「Susie」ページの"
                             "「Susie Plug-inを使って画像を表示する」をオンにすると表示できます。"));
    EXPECT_TRUE(prompt.boxes().isEmpty()) << prompt.texts().join(QLatin1Char(' ')).toStdString();
}

} // namespace
