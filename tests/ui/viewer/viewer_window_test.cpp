// The viewer window driven by the real engine, on the offscreen platform
// (no window-manager frame; the work area is the 800 x 600 screen).
#include "core/commands/command_bus.h"
#include "core/engine.h"
#include "platform/message_hooks.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "support/qt_application.h"
#include "support/qt_printers.h"
#include "ui/mainwindow/local_hot_keys.h"
#include "ui/mainwindow/main_window.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/full_screen_mode.h"
#include "ui/viewer/picture_surface.h"
#include "ui/viewer/viewer_input_map.h"
#include "ui/viewer/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

using namespace soramine;
using namespace soramine::core;
using soramine::ui::ViewerWindow;

namespace {

// A window of the program's own that hot keys are bound to: the ids of the
// hot keys that reach it, in turn, for as long as it lives.
struct HotKeyTarget {
    explicit HotKeyTarget(platform::WindowId window) : id(window)
    {
        platform::setWindowProcedure(id,
                                     [this](platform::WindowId, quint32 m, platform::MessageParam w,
                                            platform::MessageParam) -> platform::MessageParam {
                                         if (m == platform::kWmHotKey)
                                             pressed.append(int(w));
                                         return 0;
                                     });
    }
    ~HotKeyTarget() { platform::setWindowProcedure(id, nullptr); }
    HotKeyTarget(const HotKeyTarget &) = delete;
    HotKeyTarget &operator=(const HotKeyTarget &) = delete;

    const platform::WindowId id;
    QList<int> pressed;
};

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine = std::make_unique<Engine>(model, EngineServices{&options, &prompt, &clock, &random, &events});
        viewer = std::make_unique<ViewerWindow>(*engine, options);
        DisplayRoutes routes;
        routes.picture = viewer->pictureRoute();
        engine->setRoutes(routes);
        engine->setViewer(viewer.get());
        viewer->load(0, 0, 3000, 3000);
        clock.set(36000);
    }
    void TearDown() override
    {
        engine->setViewer(nullptr);
        viewer.reset();
    }

    QString picture(const QString &name, int w, int h, const char *format = "PNG")
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QPainter(&image).fillRect(0, 0, w / 2, h / 2, Qt::yellow);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format, 90));
        return path;
    }

    void start(const QStringList &paths)
    {
        for (const QString &p : paths)
            model.playList.add(p);
        model.nextPage = 1;
        engine->startShow();
        QApplication::processEvents();
    }

    int statusHeight() const
    {
        return options.isChecked(opt::chkShowStatusbar) ? viewer->height() - viewer->metrics().viewHeight : 0;
    }
    QRect content() const { return viewer->surface()->contentRect(); }
    void key(int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(viewer.get(), &e);
    }

    QTemporaryDir dir;
    RunModel model;
    core::commands::CommandBus bus;
    settings::OptionsModel options;
    platform::ScriptedPrompt prompt;
    platform::TestClock clock;
    platform::SequenceRandom random;
    platform::TestEventPump events;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ViewerWindow> viewer;
};

TEST_F(ViewerTest, TheWindowFitsEachPictureAndKeepsItsPlace)
{
    viewer->load(600, 450, 3000, 3000); // at 40, 30
    const QStringList files{picture(QStringLiteral("a.png"), 300, 200), picture(QStringLiteral("b.png"), 120, 340)};
    start(files);
    ASSERT_TRUE(viewer->isVisible());
    const int status = viewer->height() - 200;
    EXPECT_GT(status, 0);
    EXPECT_EQ(viewer->width(), 300);
    EXPECT_EQ(viewer->pos(), QPoint(40, 30));
    EXPECT_EQ(content(), QRect(0, 0, 300, 200));
    EXPECT_EQ(viewer->pagePanelText(), QStringLiteral("1/2"));
    EXPECT_EQ(viewer->fileNamePanelText(), files[0]);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("a.png"));

    engine->moveNext();
    EXPECT_EQ(viewer->size(), QSize(120, 340 + status));
    EXPECT_EQ(viewer->pos(), QPoint(40, 30));
    EXPECT_TRUE(viewer->horizontalBar()->isHidden());
    EXPECT_TRUE(viewer->verticalBar()->isHidden());
}

TEST_F(ViewerTest, AWidePictureScrollsWithTheArrowKeys)
{
    start({picture(QStringLiteral("wide.png"), 2000, 100)});
    const int screenWidth = viewer->screen()->availableGeometry().width() - viewer->frameExtent().width();
    QScrollBar *h = viewer->horizontalBar();
    ASSERT_FALSE(h->isHidden());
    EXPECT_TRUE(viewer->verticalBar()->isHidden());
    EXPECT_EQ(viewer->width(), screenWidth);
    // Taller by the bar: picture, bar and status bar.
    EXPECT_EQ(viewer->metrics().viewHeight, 100 + h->height());
    EXPECT_EQ(h->maximum(), 2000 - screenWidth);
    EXPECT_EQ(h->pageStep(), screenWidth);

    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(h->value(), 2);
    EXPECT_EQ(content().left(), -2);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(h->value(), 0); // not below the minimum
    // No vertical bar: the vertical keys do nothing.
    key(Qt::Key_Down);
    key(Qt::Key_PageDown);
    EXPECT_EQ(content().top(), 0);

    // Enlarged until the picture fits: the bar goes and the picture is centred.
    h->setValue(300);
    viewer->resize(2100, viewer->height());
    EXPECT_TRUE(h->isHidden());
    EXPECT_EQ(content().topLeft(), QPoint(50, (viewer->metrics().viewHeight - 100) / 2));
}

TEST_F(ViewerTest, HotKeysOfTheProgramsWindowsWinOverScrollKeys)
{
    // Right and Down bound as keys of the program's own windows.
    HotKeyTarget target(0x8001);
    QList<int> &pressed = target.pressed;
    ui::LocalHotKeys local;
    local.addWindow(viewer.get());
    ASSERT_TRUE(local.grab(target.id, 1, 0, 39)); // →
    ASSERT_TRUE(local.grab(target.id, 2, 0, 40)); // ↓
    start({picture(QStringLiteral("wide.png"), 2000, 100)});
    viewer->show();
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    QScrollBar *h = viewer->horizontalBar();
    ASSERT_FALSE(h->isHidden());
    ASSERT_TRUE(viewer->verticalBar()->isHidden());

    // The window itself and a widget inside it holding the focus: the bound
    // key reaches its target, the bar does not move.
    QWidget *area = viewer->contentArea();
    area->setFocusPolicy(Qt::StrongFocus);
    for (QWidget *focus : {static_cast<QWidget *>(viewer.get()), area}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        pressed.clear();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Right);
        EXPECT_EQ(pressed, QList<int>{1}) << "the horizontal bar shows: Right is still the hot key";
        EXPECT_EQ(h->value(), 0);
        QTest::keyClick(focus, Qt::Key_Down);
        EXPECT_EQ(pressed, (QList<int>{1, 2}));
    }

    // Once released, the key scrolls again.
    EXPECT_TRUE(local.release(target.id, 1));
    pressed.clear();
    QTest::keyClick(area, Qt::Key_Right);
    EXPECT_EQ(h->value(), 1);
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(ViewerTest, ZoomedContentBeyond32767PixelsScrolls)
{
    options.setChecked(opt::chkZoomImage, true);
    options.setText(opt::txtZoomImage, QStringLiteral("100"));
    start({picture(QStringLiteral("strip.png"), 400, 3)});
    EXPECT_EQ(content().size(), QSize(40000, 300));
    EXPECT_TRUE(viewer->surface()->isStretched());
    QScrollBar *h = viewer->horizontalBar();
    ASSERT_FALSE(h->isHidden());
    EXPECT_EQ(h->maximum(), 40000 - viewer->contentArea()->width());
    h->setValue(h->maximum());
    EXPECT_EQ(content().left(), -(40000 - viewer->contentArea()->width()));
    viewer->contentArea()->grab(); // draws the visible part only
    EXPECT_TRUE(model.has(Running));
}

TEST_F(ViewerTest, ATallPicturePagesWithPageKeys)
{
    options.setChecked(opt::chkViewerKeys, false); // the page keys page; with the viewer's keys they step
    start({picture(QStringLiteral("tall.png"), 100, 3000)});
    QScrollBar *v = viewer->verticalBar();
    ASSERT_FALSE(v->isHidden());
    EXPECT_EQ(viewer->width(), 100 + v->width());
    key(Qt::Key_PageDown);
    EXPECT_EQ(v->value(), v->pageStep());
    EXPECT_EQ(content().top(), -v->pageStep());
    key(Qt::Key_End); // not a viewer key
    key(Qt::Key_PageUp);
    key(Qt::Key_Up);
    EXPECT_EQ(v->value(), 0);
}

TEST_F(ViewerTest, StretchedToALimitKeepsTheAspectWithoutBars)
{
    options.setChecked(opt::chkStretchImage, true);
    options.setChecked(opt::chkMaxWidth, true);
    options.setText(opt::txtMaxWidth, QStringLiteral("400"));
    start({picture(QStringLiteral("w.jpg"), 1600, 400, "JPEG")});
    const int w = 400 - viewer->frameExtent().width(); // the whole window 400 wide
    EXPECT_EQ(viewer->width(), w);
    EXPECT_EQ(viewer->metrics().viewHeight, qRound(w / 4.0));
    EXPECT_EQ(content(), QRect(0, 0, w, qRound(w / 4.0)));
    EXPECT_TRUE(viewer->surface()->isStretched());
    EXPECT_TRUE(viewer->horizontalBar()->isHidden());
    // Drawn at a quarter: decoded at a quarter, the natural size kept.
    EXPECT_EQ(viewer->surface()->naturalSize(), QSize(1600, 400));
    EXPECT_GE(viewer->surface()->image().width(), w);
    EXPECT_LT(viewer->surface()->image().width(), 1600);
}

TEST_F(ViewerTest, AFixedSizeWindowFitsEveryPictureAndCentresIt)
{
    options.setChecked(opt::chkShowStatusbar, false);
    options.setChecked(opt::chkFixFormSize, true);
    options.setChecked(opt::chkStretchImage, true);
    options.setChecked(opt::chkFixHeightWidthRate, true);
    viewer->load(0, 0, 6000, 4500); // 400 x 300
    start({picture(QStringLiteral("a.png"), 800, 200), picture(QStringLiteral("b.png"), 100, 200)});
    EXPECT_EQ(viewer->size(), QSize(400, 300));
    EXPECT_EQ(content(), QRect(0, 100, 400, 100));
    engine->moveNext();
    EXPECT_EQ(viewer->size(), QSize(400, 300));
    EXPECT_EQ(content(), QRect(125, 0, 150, 300));
}

// The picture route decodes for the size the plan foretells; the window then
// shows the picture at that very size.
TEST_F(ViewerTest, ThePlannedDrawSizeIsTheSizeShown)
{
    const struct {
        const char *name;
        bool stretch, keepAspect, fixSize;
        const char *zoom;     // chkZoomImage with this factor, or none
        const char *maxWidth; // chkMaxWidth with this limit, or none
        QSize shown;          // invalid: drawn at its own size
    } cases[] = {
        {"own size", false, false, false, nullptr, nullptr, QSize()},
        {"zoomed", false, false, false, "0.5", nullptr, QSize(300, 200)},
        {"stretched to the width limit", true, true, false, nullptr, "400", QSize()},
        {"fixed size, stretched", true, true, true, nullptr, nullptr, QSize()},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        engine->stopShow();
        model.playList.clear();
        options.setChecked(opt::chkStretchImage, c.stretch);
        options.setChecked(opt::chkFixHeightWidthRate, c.keepAspect);
        options.setChecked(opt::chkFixFormSize, c.fixSize);
        options.setChecked(opt::chkZoomImage, c.zoom != nullptr);
        if (c.zoom)
            options.setText(opt::txtZoomImage, QString::fromLatin1(c.zoom));
        options.setCheckState(opt::chkMaxWidth, c.maxWidth ? 1 : 0);
        if (c.maxWidth)
            options.setText(opt::txtMaxWidth, QString::fromLatin1(c.maxWidth));
        const QSize natural(600, 400);
        const QSize planned = viewer->plannedDrawSize(natural);
        start({picture(QStringLiteral("p%1.png").arg(n++), natural.width(), natural.height())});
        ASSERT_TRUE(viewer->isVisible());
        if (c.shown.isValid()) {
            EXPECT_EQ(planned, c.shown);
        }
        if (!c.stretch && !c.zoom) {
            EXPECT_FALSE(planned.isValid());
            EXPECT_EQ(content().size(), natural);
        } else {
            EXPECT_TRUE(planned.isValid());
            EXPECT_EQ(content().size(), planned);
            EXPECT_TRUE(viewer->surface()->isStretched());
        }
    }
}

TEST_F(ViewerTest, TheBottomRightLocationIsFlushWithTheWorkArea)
{
    options.setChecked(opt::chkFixForm, true);
    options.setComboIndex(opt::cmbFixFormLocation, 4);
    start({picture(QStringLiteral("a.png"), 300, 200)});
    const QRect area = viewer->screen()->availableGeometry();
    EXPECT_EQ(viewer->frameGeometry().right(), area.right());
    EXPECT_EQ(viewer->frameGeometry().bottom(), area.bottom());
}

TEST_F(ViewerTest, ADrawingFailureDropsTheFile)
{
    options.setChecked(opt::chkShowStatusbar, false);
    options.setChecked(opt::chkFixFormSize, true);
    options.setChecked(opt::chkStretchImage, true);
    viewer->resize(400, 300);
    const QString big = picture(QStringLiteral("a.jpg"), 1600, 1200, "JPEG");
    const QString other = picture(QStringLiteral("b.png"), 50, 50);
    start({big, other});
    ASSERT_EQ(viewer->surface()->image().size(), QSize(400, 300)); // decoded at a quarter
    // The file goes; drawing it larger needs a new decode, which fails.
    ASSERT_TRUE(QFile::remove(big));
    viewer->resize(800, 600);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(model.playList.count(), 1);
    EXPECT_EQ(viewer->fileNamePanelText(), other);
}

TEST_F(ViewerTest, MouseHidesTheViewerUntilTheCursorLeaves)
{
    options.setChecked(opt::chkViewerKeys, false); // a click hides at once
    start({picture(QStringLiteral("a.png"), 300, 200)});
    QWidget *area = viewer->contentArea();
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(model.has(Hidden));
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_TRUE(viewer->isCursorWatchEnabled());
    EXPECT_FALSE(model.clockRunning);
    engine->unhideViewer();

    options.setChecked(opt::chkHideWithMouse, true);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    EXPECT_TRUE(model.has(Hidden));
    EXPECT_TRUE(viewer->isCursorWatchEnabled());
}

// What the viewer shows at its first paint is what it goes on showing: the
// window's size, the status bar and the picture's place are all known
// before it is drawn, so nothing is laid out again after it.
TEST_F(ViewerTest, TheFirstPaintIsTheSettledLayout)
{
    struct Layout {
        QSize window;
        QRect view, status, content;
        bool statusShown = false;
    };
    const auto now = [this] {
        const auto *status = viewer->findChild<QStatusBar *>();
        return Layout{viewer->size(), viewer->contentArea()->geometry(), status->geometry(), content(),
                      status->isVisible()};
    };
    struct FirstPaint : QObject {
        std::function<Layout()> read;
        std::optional<Layout> seen;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && !seen)
                seen = read();
            return false;
        }
    };
    for (const bool statusBar : {true, false}) {
        FirstPaint first;
        first.read = now;
        viewer->contentArea()->installEventFilter(&first);
        options.setChecked(opt::chkShowStatusbar, statusBar);
        start({picture(QStringLiteral("a.png"), 300, 200)});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        QTRY_VERIFY(first.seen.has_value());
        QApplication::processEvents();
        const Layout settled = now();
        EXPECT_EQ(first.seen->statusShown, statusBar);
        EXPECT_EQ(settled.statusShown, statusBar);
        EXPECT_EQ(first.seen->window, settled.window) << statusBar;
        EXPECT_EQ(first.seen->view, settled.view) << statusBar;
        EXPECT_EQ(first.seen->content, settled.content) << statusBar;
        if (statusBar) {
            EXPECT_EQ(first.seen->status, settled.status);
        }
        EXPECT_EQ(settled.content.size(), QSize(300, 200)) << statusBar;
        viewer->contentArea()->removeEventFilter(&first);
        engine->stopShow();
        model.playList = PlayList();
    }
}

// The viewer's tick is armed for as long as nothing is due: a second at
// most with a picture on display, not at all while the run is paused or
// hidden, a tick when a move is asked for; a tick armed sooner stays.
TEST_F(ViewerTest, TheTickIsArmedUntilSomethingIsDue)
{
    options.setText(opt::txtMinutes, QStringLiteral("0.5"));
    start({picture(QStringLiteral("a.png"), 300, 200), picture(QStringLiteral("b.png"), 200, 300)});
    EXPECT_TRUE(viewer->isTickTimerEnabled());
    EXPECT_GT(viewer->armedTickMs(), Engine::kTickMs);
    EXPECT_LE(viewer->armedTickMs(), 510);
    options.setText(opt::txtMinutes, QStringLiteral("10"));
    engine->pauseShow();
    EXPECT_TRUE(viewer->isTickTimerEnabled());
    EXPECT_EQ(viewer->armedTickMs(), -1) << "asleep while paused";
    engine->resumeShow();
    EXPECT_EQ(viewer->armedTickMs(), Engine::kLongestTickMs);
    engine->deferMove(commands::CommandId::NextFile);
    EXPECT_EQ(viewer->armedTickMs(), Engine::kTickMs);
    engine->hideViewer(false);
    EXPECT_EQ(viewer->armedTickMs(), Engine::kTickMs) << "the move asked for still comes";
    QTRY_VERIFY(!model.pendingMove.has_value());
    EXPECT_EQ(viewer->armedTickMs(), -1) << "asleep while hidden";
    engine->stopShow();
    EXPECT_FALSE(viewer->isTickTimerEnabled());
    EXPECT_EQ(viewer->armedTickMs(), -1);
}

// The right button opens the main window's pop-up menu; the clock stands
// still while it is open and goes on after it only when the run still shows.
TEST_F(ViewerTest, TheRightButtonOpensTheMainWindowsPopUpAndHoldsTheClock)
{
    ui::MainWindow main(*engine, prompt, bus);
    viewer->setPopupMenu(main.popupMenu());
    start({picture(QStringLiteral("a.png"), 300, 200)});
    const struct {
        const char *chosen; // the item picked while the menu is open, or none
        bool paused, clockAfter, running, hidden;
    } cases[] = {
        {nullptr, false, true, true, false},
        {nullptr, true, false, true, false},           // paused before: stays stopped
        {"mnuPopup_Pause", false, false, true, false}, // paused from the menu
        {"mnuPopup_Pause", true, true, true, false},   // resumed from the menu
        {"mnuPopup_Hide", false, false, true, true},
        {"mnuPopup_Stop", false, false, false, false},
    };
    for (const auto &c : cases) {
        const QString chosen = QString::fromLatin1(c.chosen ? c.chosen : "none");
        if (!model.has(Running)) {
            model.nextPage = 1;
            engine->startShow();
        }
        if (model.has(Hidden))
            engine->unhideViewer();
        if (c.paused)
            engine->pauseShow();
        else if (model.has(Paused))
            engine->resumeShow();
        ASSERT_EQ(model.clockRunning, !c.paused) << qPrintable(chosen);

        QWidget *shown = nullptr;
        bool heldWhileOpen = false;
        QTimer::singleShot(50, viewer.get(), [&] {
            shown = QApplication::activePopupWidget();
            heldWhileOpen = !model.clockRunning;
            if (c.chosen)
                main.action(QString::fromLatin1(c.chosen))->trigger();
            if (shown)
                shown->close();
        });
        viewer->contentMouseRelease(Qt::RightButton, QPoint(10, 10));
        EXPECT_EQ(shown, main.popupMenu()) << qPrintable(chosen);
        EXPECT_EQ(main.popupMenu()->defaultAction(), main.action(QStringLiteral("mnuPopup_Hide")));
        EXPECT_TRUE(heldWhileOpen) << qPrintable(chosen);
        EXPECT_EQ(model.clockRunning, c.clockAfter) << qPrintable(chosen);
        EXPECT_EQ(model.has(Running), c.running) << qPrintable(chosen);
        EXPECT_EQ(model.has(Hidden), c.hidden) << qPrintable(chosen); // the right button itself does not hide
    }
}

TEST_F(ViewerTest, WithoutAMenuTheRightButtonOpensNothing)
{
    start({picture(QStringLiteral("a.png"), 300, 200)});
    ASSERT_EQ(viewer->popupMenu(), nullptr);
    viewer->contentMouseRelease(Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(model.clockRunning);

    // A menu that is gone with its window is not opened either.
    auto main = std::make_unique<ui::MainWindow>(*engine, prompt, bus);
    viewer->setPopupMenu(main->popupMenu());
    main.reset();
    EXPECT_EQ(viewer->popupMenu(), nullptr);
    viewer->contentMouseRelease(Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(model.clockRunning);
}

TEST_F(ViewerTest, SomethingDraggedOverTheViewerHidesItWhenAsked)
{
    start({picture(QStringLiteral("a.png"), 300, 200)});
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewer->contentArea(), &enter);
    EXPECT_FALSE(model.has(Hidden));
    options.setChecked(opt::chkHideWithMouse, true);
    QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewer->contentArea(), &again);
    EXPECT_TRUE(model.has(Hidden));
    EXPECT_TRUE(viewer->isCursorWatchEnabled());
}

TEST_F(ViewerTest, LoadPlacesTheWindowFromTwips)
{
    viewer->load(1500, 750, 6000, 4500);
    EXPECT_EQ(viewer->pos(), QPoint(100, 50));
    EXPECT_EQ(viewer->size() + viewer->frameExtent(), QSize(400, 300)); // the whole window
}

// The stored place is the whole window's both ways; a viewer that was shown
// comes back where it was, also after the user moved it.
TEST_F(ViewerTest, ThePlaceIsTheWholeWindowAndAHiddenViewerComesBackThere)
{
    viewer->load(1500, 750, 6000, 4500);
    EXPECT_EQ(viewer->placement(), QRect(100, 50, 400, 300));
    start({picture(QStringLiteral("a.png"), 300, 200)});
    const QRect shown = viewer->placement();
    EXPECT_EQ(shown.topLeft(), QPoint(100, 50));
    EXPECT_EQ(shown.size(), viewer->size() + viewer->frameExtent());
    engine->stopShow();
    EXPECT_EQ(viewer->placement(), shown);
    model.nextPage = 1;
    engine->startShow();
    EXPECT_EQ(viewer->placement(), shown);
    viewer->move(250, 120); // the user drags it
    QApplication::processEvents();
    EXPECT_EQ(viewer->placement().topLeft(), QPoint(250, 120));
    engine->hideViewer(false);
    EXPECT_EQ(viewer->placement().topLeft(), QPoint(250, 120));
    engine->unhideViewer();
    EXPECT_EQ(viewer->pos(), QPoint(250, 120));
}

// A screen-sized viewer of fixed size stays within the work area.
TEST_F(ViewerTest, AStoredSizeLargerThanTheScreenIsBoundedByTheWorkArea)
{
    options.setChecked(opt::chkFixFormSize, true);
    viewer->load(0, 0, 15 * 2000, 15 * 1500);
    start({picture(QStringLiteral("a.png"), 300, 200)});
    const QSize work = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(viewer->placement().size(), work);
    EXPECT_EQ(viewer->size() + viewer->frameExtent(), work);
}

// Without its title bar the viewer keeps a border to resize it by: grips
// along the edges and in the corners, above everything else.
TEST_F(ViewerTest, WithoutTheTitleBarTheEdgesResizeTheWindow)
{
    viewer->load(1500, 1500, 6000, 4500);
    start({picture(QStringLiteral("a.png"), 300, 200)});
    auto grips = [this] { return viewer->findChildren<QWidget *>(QStringLiteral("resizeGrip")); };
    ASSERT_EQ(grips().size(), 8);
    for (QWidget *g : grips())
        EXPECT_FALSE(g->isVisible()) << "the window manager's frame resizes a window with a title bar";
    const QPoint client = viewer->geometry().topLeft();
    options.setChecked(opt::chkShowTitlebar, false);
    ASSERT_TRUE(viewer->windowFlags().testFlag(Qt::FramelessWindowHint));
    QWidget *corner = nullptr;
    for (QWidget *g : grips()) {
        EXPECT_TRUE(g->isVisible());
        const QRect r = g->geometry();
        EXPECT_TRUE(r.left() == 0 || r.top() == 0 || r.right() == viewer->width() - 1
                    || r.bottom() == viewer->height() - 1)
            << r.x() << "," << r.y();
        EXPECT_NE(g->cursor().shape(), Qt::ArrowCursor);
        if (r.bottomRight() == viewer->rect().bottomRight())
            corner = g;
    }
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(viewer->childAt(viewer->width() - 2, viewer->height() - 2), corner)
        << "the corner lies above the status bar";
    EXPECT_EQ(corner->cursor().shape(), Qt::SizeFDiagCursor);
    // Dragged (here the window resizes itself: the offscreen platform has no
    // window manager to do it).
    const QSize before = viewer->size();
    const QPoint start = corner->mapToGlobal(QPoint(2, 2));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(corner, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(32, 22), QPointF(start + QPoint(30, 20)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(corner, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(32, 22), QPointF(start + QPoint(30, 20)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(corner, &release);
    EXPECT_EQ(viewer->size(), before + QSize(30, 20));
    EXPECT_EQ(viewer->placement().topLeft(), client) << "the client area stays where it was";
    EXPECT_EQ(corner->geometry().bottomRight(), viewer->rect().bottomRight()) << "the grips follow the new size";
    options.setChecked(opt::chkShowTitlebar, true);
    for (QWidget *g : grips())
        EXPECT_FALSE(g->isVisible());
}

TEST_F(ViewerTest, TheCloseBoxStopsTheRunAndKeepsTheWindow)
{
    start({picture(QStringLiteral("a.png"), 300, 200)});
    ASSERT_TRUE(model.has(Running));
    viewer->close();
    EXPECT_TRUE(model.isStopped());
    EXPECT_FALSE(viewer->isVisible());
    // The next run uses the same window.
    model.nextPage = 1;
    engine->startShow();
    EXPECT_TRUE(viewer->isVisible());
}

TEST_F(ViewerTest, TitleBarSwitchAndBackgroundColour)
{
    viewer->move(100, 100);
    viewer->show();
    QApplication::processEvents();
    const QRect client = viewer->geometry();
    options.setChecked(opt::chkShowTitlebar, false);
    EXPECT_TRUE(viewer->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(viewer->windowTitle().isEmpty());
    EXPECT_EQ(viewer->geometry(), client); // the client area stays
    EXPECT_EQ(viewer->frameExtent(), QSize(0, 0));
    options.setChecked(opt::chkShowTitlebar, true);
    EXPECT_FALSE(viewer->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(viewer->geometry(), client);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("ソラミネ"));

    options.setText(opt::txtBackColor, QStringLiteral("00ff00"));
    QWidget *area = viewer->contentArea();
    area->resize(20, 20);
    EXPECT_EQ(QColor(area->grab().toImage().pixel(5, 5)), QColor(0, 255, 0));
    options.setText(opt::txtBackColor, QStringLiteral("GGGGGG")); // invalid: unchanged
    EXPECT_EQ(QColor(area->grab().toImage().pixel(5, 5)), QColor(0, 255, 0));
}

TEST_F(ViewerTest, StatusBarOffGivesItsHeightToTheView)
{
    viewer->resize(300, 200);
    viewer->measure();
    const int with = viewer->metrics().viewHeight;
    options.setChecked(opt::chkShowStatusbar, false);
    EXPECT_EQ(viewer->metrics().viewHeight, 200);
    EXPECT_GT(200, with);
}

TEST_F(ViewerTest, TheNextPictureIsDecodedAhead)
{
    start({picture(QStringLiteral("a.jpg"), 300, 200, "JPEG"), picture(QStringLiteral("b.jpg"), 200, 300, "JPEG")});
    EXPECT_EQ(viewer->pictureRoute()->prefetchPath(), dir.filePath(QStringLiteral("b.jpg")));
    const int hits = viewer->pictureRoute()->prefetchHits();
    engine->moveNext();
    EXPECT_EQ(viewer->pictureRoute()->prefetchHits(), hits + 1);
    EXPECT_EQ(viewer->size().width(), 200);
}

TEST_F(ViewerTest, ANormalRunHoldsOnlyTheNextPictureAhead)
{
    QStringList files;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        files << picture(QString::fromLatin1(name), 120, 90, "JPEG");
    viewer->pictureRoute()->setAheadLimits(8, ui::PictureRoute::kAheadBudget);
    start(files);
    EXPECT_EQ(viewer->pictureRoute()->aheadPaths(), QStringList{files[1]});
    // Decodes measured and steps taken: still one, the decodes end long
    // before the interval does.
    for (int step = 2; step <= 3; ++step) {
        viewer->pictureRoute()->waitForPrefetch();
        QCoreApplication::processEvents();
        engine->moveNext();
        EXPECT_EQ(viewer->surface()->path(), files[step - 1]);
        EXPECT_EQ(viewer->pictureRoute()->aheadPaths(), QStringList{files[step]});
        EXPECT_EQ(viewer->pictureRoute()->filesAhead(), 1);
    }
}

TEST_F(ViewerTest, FastModeDecodesAheadTheRandomPicksToCome)
{
    options.setSelected(opt::optSortRandom, true);
    random = platform::SequenceRandom({0.0, 0.7, 0.3, 0.9, 0.5});
    QStringList files;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        files << picture(QString::fromLatin1(name), 120, 90, "JPEG");
    viewer->pictureRoute()->setAheadLimits(8, ui::PictureRoute::kAheadBudget);
    // No events run before fast mode begins: on an idle machine the first
    // decode ahead would end and be measured meanwhile.
    for (const QString &p : files)
        model.playList.add(p);
    model.nextPage = 1;
    engine->startShow();
    EXPECT_EQ(viewer->surface()->path(), files[0]); // 0.0 picks the first
    engine->toggleNonestop();
    // 0.7, 0.3, 0.9, 0.5, then round again: each file once, in that order.
    EXPECT_EQ(viewer->pictureRoute()->aheadPaths(), QStringList({files[3], files[1], files[4], files[2], files[0]}));

    const int hits = viewer->pictureRoute()->prefetchHits();
    engine->showNextFile();
    EXPECT_EQ(viewer->surface()->path(), files[3]);
    EXPECT_EQ(viewer->pictureRoute()->prefetchHits(), hits + 1);
    EXPECT_EQ(viewer->pictureRoute()->aheadPaths(), QStringList({files[1], files[4], files[2], files[0], files[3]}));

    engine->stopShow();
    EXPECT_TRUE(viewer->pictureRoute()->aheadPaths().isEmpty());
    viewer->pictureRoute()->waitForPrefetch(); // a decode still running is thrown away when it ends
    EXPECT_EQ(viewer->pictureRoute()->aheadBytes(), 0);
}

} // namespace

namespace {

// The viewer's own keys, wheel and double click (on by default), with the
// run's moves as the bus's handlers, as the main window sets them.
class ViewerKeysTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        viewer->input().bind(bus);
        bus.setHandler(commands::CommandId::NextFile, [this] { engine->moveNext(); });
        bus.setHandler(commands::CommandId::PreviousFile, [this] { engine->movePrevious(); });
        bus.setHandler(commands::CommandId::FirstFile, [this] { engine->moveFirst(); });
        bus.setHandler(commands::CommandId::LastFile, [this] { engine->moveLast(); });
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(viewer.get(), &e);
    }
    void wheel(int notches, Qt::KeyboardModifiers m = Qt::NoModifier, QPoint at = QPoint(10, 10))
    {
        QWidget *area = viewer->contentArea();
        QWheelEvent e(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, m, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(area, &e);
    }
    QStringList pictures(int n, QSize size = QSize(300, 200))
    {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << picture(QStringLiteral("p%1.png").arg(i), size.width(), size.height());
        return out;
    }
    // As the window system gives it: a click, then a press, the double click and a release.
    void doubleClick(QPoint at = QPoint(10, 10))
    {
        QWidget *area = viewer->contentArea();
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, at);
        for (const QEvent::Type type :
             {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            if (!area->isVisible())
                return;
            QMouseEvent e(type, at, area->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &e);
        }
    }
    commands::CommandBus bus;
};

TEST_F(ViewerKeysTest, KeysAndTheWheelStepThroughTheRun)
{
    start(pictures(5));
    const struct {
        const char *what;
        std::function<void()> input;
        int page;
    } steps[] = {
        {"Right", [&] { key(Qt::Key_Right); }, 2},
        {"Space", [&] { key(Qt::Key_Space); }, 3},
        {"PageUp", [&] { key(Qt::Key_PageUp); }, 2},
        {"BackSpace", [&] { key(Qt::Key_Backspace); }, 1},
        {"End", [&] { key(Qt::Key_End); }, 5},
        {"Home", [&] { key(Qt::Key_Home); }, 1},
        {"WheelDown", [&] { wheel(-1); }, 2},
        {"WheelUp", [&] { wheel(1); }, 1},
        {"Ctrl+Right is not Right", [&] { key(Qt::Key_Right, Qt::ControlModifier); }, 1},
        {"PageDown", [&] { key(Qt::Key_PageDown); }, 2},
        {"Left", [&] { key(Qt::Key_Left); }, 1},
    };
    for (const auto &s : steps) {
        s.input();
        EXPECT_EQ(model.page, s.page) << s.what;
    }
}

// A key of the program's own windows bound to → wins over the viewer's →.
TEST_F(ViewerKeysTest, AHotKeyOnTheSameKeyWins)
{
    HotKeyTarget target(0x8002);
    const QList<int> &pressed = target.pressed;
    ui::LocalHotKeys local;
    local.addWindow(viewer.get());
    ASSERT_TRUE(local.grab(target.id, 1, 0, 39)); // →
    start(pictures(3));
    viewer->show();
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    QTest::keyClick(viewer.get(), Qt::Key_Right);
    EXPECT_EQ(pressed, QList<int>{1});
    EXPECT_EQ(model.page, 1);
    QTest::keyClick(viewer.get(), Qt::Key_Space); // not bound: the viewer's
    EXPECT_EQ(model.page, 2);
    EXPECT_TRUE(local.release(target.id, 1));
    QTest::keyClick(viewer.get(), Qt::Key_Right);
    EXPECT_EQ(model.page, 3);
    EXPECT_EQ(pressed, QList<int>{1});
}

TEST_F(ViewerKeysTest, WithTheAdditionsOffOnlyTheScrollingKeysAct)
{
    options.setChecked(opt::chkViewerKeys, false);
    start(pictures(3));
    for (int k : {Qt::Key_Right, Qt::Key_Space, Qt::Key_PageDown, Qt::Key_End, Qt::Key_F11, Qt::Key_Plus, Qt::Key_R})
        key(k);
    wheel(-1);
    wheel(1, Qt::ControlModifier);
    EXPECT_EQ(model.page, 1);
    EXPECT_FALSE(viewer->fullScreen().isOn());
    EXPECT_EQ(content().size(), QSize(300, 200));
    // A double click is two clicks: the first hides the viewer at once.
    doubleClick();
    EXPECT_TRUE(model.has(Hidden));
    EXPECT_FALSE(viewer->fullScreen().isOn());
}

// Zoom steps grow the window to its limits, then the scroll bars come; the
// next file is sized by the rules again.
TEST_F(ViewerKeysTest, ZoomGrowsTheWindowThenScrollsAndTheNextFileIsSizedByTheRules)
{
    start(pictures(2));
    const QSize window = viewer->size();
    key(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(content().size(), QSize(375, 250));
    EXPECT_EQ(viewer->width(), 375);
    EXPECT_TRUE(viewer->surface()->isStretched());
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Plus);
    EXPECT_EQ(content().size(), QSize(1431, 954)); // 1.25^7 times, beyond the screen
    EXPECT_FALSE(viewer->horizontalBar()->isHidden());
    EXPECT_FALSE(viewer->verticalBar()->isHidden());
    EXPECT_EQ(viewer->size() + viewer->frameExtent(), viewer->screen()->availableGeometry().size()); // its limits
    // With the bars shown, the arrows scroll and Space still steps.
    const int value = viewer->horizontalBar()->value();
    key(Qt::Key_Right);
    EXPECT_EQ(viewer->horizontalBar()->value(), value + 1);
    EXPECT_EQ(model.page, 1);
    key(Qt::Key_0);
    EXPECT_EQ(content().size(), QSize(300, 200));
    EXPECT_EQ(viewer->size(), window);
    EXPECT_TRUE(viewer->horizontalBar()->isHidden());

    key(Qt::Key_Minus);
    EXPECT_EQ(content().size(), QSize(240, 160));
    key(Qt::Key_Space);
    EXPECT_EQ(model.page, 2);
    EXPECT_EQ(content().size(), QSize(300, 200));
    EXPECT_EQ(viewer->size(), window);
    EXPECT_FALSE(viewer->surface()->isStretched());
}

TEST_F(ViewerKeysTest, CtrlWheelZoomsAboutThePointer)
{
    start(pictures(1, QSize(600, 400)));
    QWidget *area = viewer->contentArea();
    for (int i = 0; i < 3; ++i)
        wheel(1, Qt::ControlModifier, QPoint(area->width() - 10, area->height() - 10));
    ASSERT_EQ(content().size(), QSize(1172, 781));
    // The pointer was near the bottom-right corner: the view went there.
    QScrollBar *h = viewer->horizontalBar();
    QScrollBar *v = viewer->verticalBar();
    ASSERT_FALSE(h->isHidden());
    ASSERT_FALSE(v->isHidden());
    EXPECT_GT(h->value(), h->maximum() * 3 / 4);
    EXPECT_GT(v->value(), v->maximum() * 3 / 4);
    // Ctrl+wheel down zooms out again; the run did not move.
    for (int i = 0; i < 3; ++i)
        wheel(-1, Qt::ControlModifier);
    EXPECT_EQ(content().size(), QSize(600, 400));
    EXPECT_EQ(model.page, 1);
}

TEST_F(ViewerKeysTest, ATurnPlansTheWindowForTheTurnedPictureAndDrawsItTurned)
{
    const QString tall = picture(QStringLiteral("t.png"), 120, 340);
    start({tall, picture(QStringLiteral("u.png"), 50, 50)});
    const int status = viewer->height() - 340;
    key(Qt::Key_R);
    EXPECT_EQ(viewer->surface()->quarterTurns(), 1);
    EXPECT_EQ(content().size(), QSize(340, 120));
    EXPECT_EQ(viewer->size(), QSize(340, 120 + status));
    // The picture's top-left quarter is yellow: turned right, it is at the top right.
    const QImage shot = viewer->contentArea()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(340 - 5, 5)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::darkCyan));
    key(Qt::Key_R, Qt::ShiftModifier);
    key(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(viewer->surface()->quarterTurns(), 3);
    EXPECT_EQ(content().size(), QSize(340, 120));
    // The file is never changed, and the next one is not turned.
    EXPECT_EQ(QImage(tall).size(), QSize(120, 340));
    key(Qt::Key_Right);
    EXPECT_EQ(viewer->surface()->quarterTurns(), 0);
    EXPECT_EQ(content().size(), QSize(50, 50));
}

// The resize handling fits a turned picture with the turned aspect.
TEST_F(ViewerKeysTest, AResizedWindowFitsTheTurnedPictureWithItsAspect)
{
    options.setChecked(opt::chkShowStatusbar, false);
    options.setChecked(opt::chkFixFormSize, true);
    options.setChecked(opt::chkStretchImage, true);
    options.setChecked(opt::chkFixHeightWidthRate, true);
    start({picture(QStringLiteral("w.png"), 400, 200)});
    viewer->resize(400, 400);
    QApplication::processEvents();
    EXPECT_EQ(content().size(), QSize(400, 200));
    key(Qt::Key_R);
    EXPECT_EQ(content().size(), QSize(200, 400));
    viewer->resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(content().size(), QSize(150, 300));
}

// Full screen covers the screen, fits the file with the screen as the window
// and gives the window back where it was.
TEST_F(ViewerKeysTest, FullScreenFitsTheScreenAndGivesTheWindowBack)
{
    viewer->load(600, 450, 3000, 3000); // at 40, 30
    start(pictures(2, QSize(300, 200)));
    const QRect before = viewer->geometry();
    key(Qt::Key_F11);
    ASSERT_TRUE(viewer->fullScreen().isOn());
    const QRect screen = viewer->screen()->geometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->geometry() == screen; }));
    QApplication::processEvents();
    EXPECT_TRUE(viewer->findChild<QStatusBar *>()->isHidden());
    EXPECT_EQ(content(), QRect((screen.width() - 300) / 2, (screen.height() - 200) / 2, 300, 200));
    // Each file is sized for the screen; the mode stays through the steps.
    options.setChecked(opt::chkStretchImage, true);
    options.setChecked(opt::chkFixFormSize, true);
    options.setChecked(opt::chkFixHeightWidthRate, true);
    key(Qt::Key_Right);
    EXPECT_EQ(model.page, 2);
    EXPECT_TRUE(viewer->fullScreen().isOn());
    EXPECT_EQ(content(), QRect(0, (screen.height() - 533) / 2, 800, 533));
    options.setChecked(opt::chkStretchImage, false);
    options.setChecked(opt::chkFixFormSize, false);
    // Esc leaves it: the window comes back at its place and size.
    key(Qt::Key_Left);
    key(Qt::Key_Escape);
    EXPECT_FALSE(viewer->fullScreen().isOn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->geometry() == before; }));
    EXPECT_FALSE(viewer->findChild<QStatusBar *>()->isHidden());
    EXPECT_EQ(content(), QRect(0, 0, 300, 200));
    key(Qt::Key_Escape); // in a window Esc does nothing
    EXPECT_FALSE(viewer->fullScreen().isOn());
    EXPECT_TRUE(viewer->isVisible());
}

// The title bar switched in full screen: the window still goes back to its place.
TEST_F(ViewerKeysTest, TheTitleBarSwitchedInFullScreenKeepsThePlaceToGoBackTo)
{
    viewer->load(600, 450, 3000, 3000); // at 40, 30
    start(pictures(1));
    const QRect before = viewer->geometry();
    key(Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->geometry() == viewer->screen()->geometry(); }));
    options.setChecked(opt::chkShowTitlebar, false);
    EXPECT_TRUE(viewer->fullScreen().isOn());
    EXPECT_EQ(viewer->placement().topLeft(), before.topLeft()); // no frame offscreen: client and window alike
    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->geometry() == before; }));
    EXPECT_EQ(content(), QRect(0, 0, 300, 200));
}

TEST_F(ViewerKeysTest, ADoubleClickSwitchesFullScreenAndAClickStillHides)
{
    start(pictures(1));
    QWidget *area = viewer->contentArea();
    doubleClick();
    EXPECT_TRUE(viewer->fullScreen().isOn());
    // The clicks of the double click do not hide the viewer.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_FALSE(model.has(Hidden));
    // A single click hides it once no second click has come.
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(model.has(Hidden));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.has(Hidden); }));
    EXPECT_TRUE(viewer->isCursorWatchEnabled());
    // The pointer leaves the place the picture took on the screen: the
    // viewer comes back, still in full screen.
    const QRect picture = viewer->fullScreen().watchedRect();
    EXPECT_EQ(picture.size(), QSize(300, 200));
    QCursor::setPos(picture.center());
    QTest::qWait(150); // three ticks of the cursor watch over the picture's place
    EXPECT_TRUE(model.has(Hidden));
    QCursor::setPos(picture.topLeft() - QPoint(5, 5)); // on the background
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.has(Hidden); }));
    EXPECT_TRUE(viewer->fullScreen().isOn());
    EXPECT_TRUE(viewer->isVisible());
}

TEST_F(ViewerKeysTest, InFullScreenThePointerHidesWhileStill)
{
    start(pictures(1));
    viewer->fullScreen().setPointerDelay(30);
    key(Qt::Key_F);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->fullScreen().isPointerHidden(); }));
    EXPECT_EQ(viewer->cursor().shape(), Qt::BlankCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewer->contentArea(), &move);
    EXPECT_FALSE(viewer->fullScreen().isPointerHidden());
    EXPECT_NE(viewer->cursor().shape(), Qt::BlankCursor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->fullScreen().isPointerHidden(); }));
    // Leaving full screen shows it for good.
    key(Qt::Key_F);
    EXPECT_FALSE(viewer->fullScreen().isPointerHidden());
    QTest::qWait(60);
    EXPECT_NE(viewer->cursor().shape(), Qt::BlankCursor);
}

} // namespace
