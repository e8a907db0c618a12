#include "ui/viewer/viewer_window.h"

#include "core/colour_text.h"
#include "core/engine.h"
#include "core/view_transform.h"
#include "ui/picture/animation_route.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/full_screen_mode.h"
#include "ui/viewer/picture_surface.h"
#include "ui/viewer/viewer_input_map.h"
#include "ui/viewer/viewer_transform.h"
#include "platform/errors.h"
#include "platform/units.h"
#include "platform/x11/pointer_motion_watch.h"
#include "platform/x11/window_manager.h"
#include "settings/options_model.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace soramine::ui {

// The content area: paints the background colour and the picture surface.
class ContentArea : public QWidget {
public:
    explicit ContentArea(QWidget *parent) : QWidget(parent) {}
    PictureSurface *surface = nullptr;
    QColor background = Qt::white;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), background);
        if (surface)
            surface->paint(p);
    }
};

// One piece of the border a window without title bar keeps: pressed, it
// lets the window manager resize the window from that edge or corner (or,
// where the window manager cannot, resizes it while the mouse moves).
class ResizeGrip : public QWidget {
public:
    ResizeGrip(Qt::Edges edges, QWidget *window) : QWidget(window), m_edges(edges)
    {
        setObjectName(QStringLiteral("resizeGrip"));
        const bool horizontal = edges == Qt::LeftEdge || edges == Qt::RightEdge;
        const bool vertical = edges == Qt::TopEdge || edges == Qt::BottomEdge;
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        setCursor(horizontal     ? Qt::SizeHorCursor
                      : vertical ? Qt::SizeVerCursor
                      : falling  ? Qt::SizeFDiagCursor
                                 : Qt::SizeBDiagCursor);
    }
    Qt::Edges edges() const { return m_edges; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_manual = false;
        QWindow *handle = window()->windowHandle();
        if (handle && handle->startSystemResize(m_edges))
            return;
        m_manual = true;
        m_pressed = event->globalPosition().toPoint();
        m_start = window()->geometry();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_manual)
            return;
        const QPoint d = event->globalPosition().toPoint() - m_pressed;
        QRect r = m_start;
        if (m_edges & Qt::LeftEdge)
            r.setLeft(std::min(r.left() + d.x(), r.right()));
        if (m_edges & Qt::RightEdge)
            r.setRight(std::max(r.right() + d.x(), r.left()));
        if (m_edges & Qt::TopEdge)
            r.setTop(std::min(r.top() + d.y(), r.bottom()));
        if (m_edges & Qt::BottomEdge)
            r.setBottom(std::max(r.bottom() + d.y(), r.top()));
        window()->setGeometry(r);
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_manual = false; }

private:
    Qt::Edges m_edges;
    bool m_manual = false;
    QPoint m_pressed;
    QRect m_start;
};

namespace {

const QString kTitle = QStringLiteral("ソラミネ");
// How far into a window without title bar its resize border reaches, and
// how long the corners are.
constexpr int kGripWidth = 5;
constexpr int kGripCorner = 16;

} // namespace

ViewerWindow::ViewerWindow(core::Engine &engine, settings::OptionsModel &options, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(engine), m_options(options)
{
    setObjectName(QStringLiteral("frmView"));
    setWindowTitle(kTitle);
    setWindowFlags(baseFlags());
    setFocusPolicy(Qt::StrongFocus);

    m_picView = new ContentArea(this);
    m_picView->setObjectName(QStringLiteral("picView"));
    m_picView->setMouseTracking(true);
    m_picView->setAcceptDrops(true);
    m_picView->installEventFilter(this);
    m_surface = std::make_unique<PictureSurface>(m_picView);
    m_picView->surface = m_surface.get();
    m_route = std::make_unique<PictureRoute>(m_surface.get());
    m_route->setDrawSizePlanner([this](QSize natural) { return plannedDrawSize(natural); });
    m_animationRoute = std::make_unique<AnimationRoute>(m_surface.get(), m_route.get());
    m_animationRoute->setDrawSizePlanner([this](QSize natural) { return plannedDrawSize(natural); });
    // A picture that cannot be drawn is dropped, once the current step is over.
    m_surface->setFailureHandler([this] { QTimer::singleShot(0, this, [this] { m_engine.dropCurrentFile(); }); });

    m_hsb = new QScrollBar(Qt::Horizontal, this);
    m_hsb->setObjectName(QStringLiteral("hsbView"));
    m_vsb = new QScrollBar(Qt::Vertical, this);
    m_vsb->setObjectName(QStringLiteral("vsbView"));
    for (QScrollBar *bar : {m_hsb, m_vsb}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setMinimum(0);
        bar->hide();
    }
    connect(m_hsb, &QScrollBar::valueChanged, this, [this](int value) {
        if (ViewerContent *c = currentContent()) {
            QRect r = c->contentRect();
            r.moveLeft(-value);
            c->setContentRect(r);
        }
    });
    connect(m_vsb, &QScrollBar::valueChanged, this, [this](int value) {
        if (ViewerContent *c = currentContent()) {
            QRect r = c->contentRect();
            r.moveTop(-value);
            c->setContentRect(r);
        }
    });

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("stbView"));
    m_status->setSizeGripEnabled(false);
    m_page = new QLabel(m_status);
    m_page->setObjectName(QStringLiteral("Page"));
    m_fileName = new QLabel(m_status);
    m_fileName->setObjectName(QStringLiteral("FileName"));
    m_status->addWidget(m_page);
    m_status->addWidget(m_fileName, 1);

    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        m_engine.tick();
        armTick();
    });
    m_cursorWatch.setInterval(kCursorLookMs);
    connect(&m_cursorWatch, &QTimer::timeout, this, &ViewerWindow::cursorWatchTick);
    m_cursorBackstop.setInterval(kCursorBackstopMs);
    connect(&m_cursorBackstop, &QTimer::timeout, this, &ViewerWindow::cursorWatchTick);
    m_frameWatch.setInterval(100);
    connect(&m_frameWatch, &QTimer::timeout, this, &ViewerWindow::watchFrame);

    connect(&m_engine, &core::Engine::stateChanged, this, [this] {
        // A moving picture stands still while the run is paused, hidden or over.
        const core::RunModel &m = m_engine.model();
        m_surface->animation().setFrozen(!m.has(core::Running) || m.has(core::Paused) || m.has(core::Hidden));
        m_route->prefetchNext(m_engine);
    });

    connect(&m_options, &settings::OptionsModel::valueChanged, this, [this](const QString &name) {
        if (name == opt::txtBackColor) {
            applyBackgroundColour();
        } else if (name == opt::chkShowStatusbar) {
            m_status->setVisible(statusBarShown());
            layOutStatusBar();
            measure();
        } else if (name == opt::chkShowTitlebar) {
            showViewerTitlebar(m_options.isChecked(opt::chkShowTitlebar));
        }
    });
    // Created last, so they lie above everything else in the window.
    for (Qt::Edges edges : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
                            Qt::Edges(Qt::BottomEdge), Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
                            Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge})
        m_resizeGrips.append(new ResizeGrip(edges, this));

    m_input = new ViewerInputMap(*this, m_engine, m_options);
    m_transform = std::make_unique<ViewerTransform>(*this);
    m_fullScreen = new FullScreenMode(*this);
    connect(m_fullScreen, &FullScreenMode::changed, this, &ViewerWindow::followFullScreen);

    applyBackgroundColour();
    m_status->setVisible(statusBarShown());
    showViewerTitlebar(m_options.isChecked(opt::chkShowTitlebar));
    layOutResizeGrips();
}

ViewerWindow::~ViewerWindow()
{
    m_route.reset(); // waits for a decode ahead before the surface goes
}

QWidget *ViewerWindow::contentArea() const { return m_picView; }

void ViewerWindow::setMovieContent(core::DisplayKind kind, ViewerContent *content)
{
    if (kind == core::DisplayKind::MediaPlayerMovie)
        m_mediaPlayerContent = content;
    else if (kind == core::DisplayKind::RealPlayerMovie)
        m_realPlayerContent = content;
}

ViewerContent *ViewerWindow::contentFor(core::DisplayKind kind) const
{
    switch (kind) {
    case core::DisplayKind::Picture: return m_surface.get();
    case core::DisplayKind::MediaPlayerMovie: return m_mediaPlayerContent;
    case core::DisplayKind::RealPlayerMovie: return m_realPlayerContent;
    default: return nullptr;
    }
}

ViewerContent *ViewerWindow::currentContent() const { return contentFor(m_engine.model().displayKind); }

// ---- geometry ------------------------------------------------------------

Qt::WindowFlags ViewerWindow::baseFlags() const
{
    // A sizable window with a close box and no other caption buttons.
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (!m_titleBar)
        f = Qt::Window | Qt::FramelessWindowHint;
    if (m_topmost)
        f |= Qt::WindowStaysOnTopHint;
    return f;
}

void ViewerWindow::applyFlags(Qt::WindowFlags flags)
{
    if (flags == windowFlags())
        return;
    if (isVisible() && windowHandle()) {
        // Changed in place: the window stays mapped and keeps its stacking.
        overrideWindowFlags(flags);
        windowHandle()->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

QSize ViewerWindow::frameExtent() const
{
    if (!m_titleBar)
        return QSize(0, 0); // a frameless window: no frame, for real
    if (windowHandle()) {
        const QMargins m = windowHandle()->frameMargins();
        const QSize f(m.left() + m.right(), m.top() + m.bottom());
        if (f.width() > 0 || f.height() > 0) {
            m_frame = f;
            m_margins = m;
            m_frameKnown = true;
        }
    }
    if (m_frameKnown)
        return m_frame;
    // Not taken by the window manager yet (its frame and client geometry are
    // still equal): the frame our other windows have is the best guess.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || !w->windowHandle() || (w->windowFlags() & Qt::FramelessWindowHint))
            continue;
        const QMargins m = w->windowHandle()->frameMargins();
        const QSize f(m.left() + m.right(), m.top() + m.bottom());
        if (f.width() > 0 || f.height() > 0) {
            m_margins = m;
            return f;
        }
    }
    return QSize(0, 0);
}

// Full screen shows no status bar.
bool ViewerWindow::statusBarShown() const
{
    return m_options.isChecked(opt::chkShowStatusbar) && !(m_fullScreen && m_fullScreen->isOn());
}

bool ViewerWindow::showsPicture() const { return m_engine.model().displayKind == core::DisplayKind::Picture; }

int ViewerWindow::statusBarHeight() const { return m_status->sizeHint().height(); }
int ViewerWindow::horizontalBarHeight() const { return m_hsb->sizeHint().height(); }
int ViewerWindow::verticalBarWidth() const { return m_vsb->sizeHint().width(); }

// The window manager's frame, asked for before the window is first shown,
// so that the first sizing is the final one: found only once the window is
// framed, it would size and draw the picture again after its first paint.
void ViewerWindow::askFrame()
{
    // Only an X11 window manager is asked (a window made early elsewhere
    // would report a frame of its own before it has one).
    if (!m_titleBar || m_frameKnown || m_frameAsked || isVisible()
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_frameAsked = true;
    // Asked for a window of the same kind: the viewer's own is made only
    // when it is first shown.
    QWindow probe;
    probe.setFlags(baseFlags());
    probe.create();
    QMargins m;
    if (!platform::x11::askFrameExtents(&probe, m) || (m.left() + m.right() == 0 && m.top() + m.bottom() == 0))
        return;
    m_margins = m;
    m_frame = QSize(m.left() + m.right(), m.top() + m.bottom());
    m_frameKnown = true;
}

void ViewerWindow::load(double leftTwips, double topTwips, double widthTwips, double heightTwips)
{
    askFrame();
    m_placement =
        QRect(platform::twipsToPixels(leftTwips), platform::twipsToPixels(topTwips),
              std::max(1, platform::twipsToPixels(widthTwips)), std::max(1, platform::twipsToPixels(heightTwips)));
    // The frame is not known before the window manager has framed the window:
    // the client size is what is left of the whole once it is (see watchFrame).
    const QSize frame = frameExtent();
    resize(std::max(1, m_placement.width() - frame.width()), std::max(1, m_placement.height() - frame.height()));
    move(m_placement.topLeft());
    m_loadedSizePending = true;
}

QMargins ViewerWindow::frameMargins() const
{
    if (frameExtent().isNull())
        return QMargins();
    return m_margins;
}

QRect ViewerWindow::placement() const
{
    const bool framed = !m_titleBar || (frameExtent(), m_frameKnown);
    if (isVisible() && framed && !isMinimized() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return geometry().marginsAdded(frameMargins());
    return m_placement;
}

// Keeps the place the window has on screen, once the window manager has
// framed it: a hidden window is shown there again.
void ViewerWindow::rememberPlacement()
{
    if (m_returning) {
        // Going back to the placement (leaving full screen): the places the
        // window passes on the way are not kept, only its arrival ends it.
        if (m_frameKnown && isVisible() && placement().topLeft() == m_placement.topLeft())
            m_returning = false;
        return;
    }
    if (isVisible() && !isMinimized() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_placement = placement();
}

// A window that is shown again is put back where it was, its client area
// inside the frame it had; one that was never shown goes where it was loaded
// or last placed (its position is that of the frame it will get).
void ViewerWindow::placeBeforeShow()
{
    const QMargins m = frameMargins(); // the real frame, or our other windows' frame as a guess
    if (m_loadedSizePending) {
        applyLoadedSize(QSize(m.left() + m.right(), m.top() + m.bottom()));
        m_loadedSizePending = m_titleBar && !m_frameKnown; // else the frame is final
    }
    if (QWindow *handle = windowHandle()) {
        const QRect client(m_placement.topLeft() + QPoint(m.left(), m.top()), size());
        handle->setGeometry(client);
        setGeometry(client);
    } else {
        move(m_placement.topLeft());
    }
}

// The stored size is that of the whole window; no larger than the screen's
// work area, so the status bar is never below it.
void ViewerWindow::applyLoadedSize(QSize frame)
{
    QSize outer = m_placement.size();
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        outer = outer.boundedTo(s->availableGeometry().size());
    m_placement.setSize(outer);
    resize(std::max(1, outer.width() - frame.width()), std::max(1, outer.height() - frame.height()));
}

void ViewerWindow::layOutResizeGrips()
{
    const bool on = !m_titleBar && !(m_fullScreen && m_fullScreen->isOn());
    const int w = width(), h = height(), g = kGripWidth, c = std::min({kGripCorner, w / 2, h / 2});
    for (QWidget *grip : m_resizeGrips) {
        const Qt::Edges e = static_cast<ResizeGrip *>(grip)->edges();
        QRect r;
        if (e == Qt::LeftEdge)
            r = QRect(0, c, g, h - 2 * c);
        else if (e == Qt::RightEdge)
            r = QRect(w - g, c, g, h - 2 * c);
        else if (e == Qt::TopEdge)
            r = QRect(c, 0, w - 2 * c, g);
        else if (e == Qt::BottomEdge)
            r = QRect(c, h - g, w - 2 * c, g);
        else
            r = QRect((e & Qt::LeftEdge) ? 0 : w - c, (e & Qt::TopEdge) ? 0 : h - c, c, c);
        grip->setGeometry(r);
        grip->setVisible(on);
        if (on)
            grip->raise();
    }
}

void ViewerWindow::measure()
{
    askFrame();
    const QSize frame = frameExtent();
    core::ViewerGeometry g;
    g.clientWidth = width();
    g.clientHeight = height();
    g.windowWidthTwips = platform::pixelsToTwips(width() + frame.width());
    g.windowHeightTwips = platform::pixelsToTwips(height() + frame.height());
    g.statusBarHeight = statusBarHeight();
    g.showStatusBar = statusBarShown();
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        g.workArea = core::WorkArea::fromRect(s->availableGeometry());
    const core::MeasureResult r = core::measureViewer(g, platform::kTwipsPerPixel, platform::kTwipsPerPixel);
    m_metrics = r.metrics;
    m_frameUsed = frame;
    if (r.growTwips > 0)
        resize(width(), height() + r.growTwips / platform::kTwipsPerPixel);
}

void ViewerWindow::setWindowSize(int windowWidth, int windowHeight)
{
    const int events = m_resizeEvents;
    m_loadedSizePending = false;
    resize(std::max(1, windowWidth - m_frameUsed.width()), std::max(1, windowHeight - m_frameUsed.height()));
    m_placement.setSize(size() + m_frameUsed);
    // A hidden window gets its resize event only when shown; the handler
    // runs now all the same, as it does for a visible window.
    if (m_resizeEvents == events)
        onResized();
}

void ViewerWindow::layOutStatusBar()
{
    if (statusBarShown())
        m_status->setGeometry(0, height() - statusBarHeight(), width(), statusBarHeight());
}

void ViewerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ++m_resizeEvents;
    layOutResizeGrips();
    rememberPlacement();
    if (!isMinimized())
        onResized();
}

void ViewerWindow::onResized()
{
    layOutStatusBar();
    const core::ViewSize v = core::recordViewSize(width(), height(), statusBarHeight(), statusBarShown());
    m_metrics.viewWidth = v.viewWidth;
    m_metrics.viewHeight = v.viewHeight;
    if (v.growTwips > 0) {
        resize(width(), height() + v.growTwips / platform::kTwipsPerPixel); // runs this handler again
        return;
    }
    const core::RunModel &m = m_engine.model();
    const bool picture = m.displayKind == core::DisplayKind::Picture;
    const bool wasVisible = m_surface->isVisible();
    if (picture)
        m_surface->setVisible(false); // no drawing while the sizes change
    ViewerContent *content = currentContent();
    if (m_options.isChecked(opt::chkStretchImage)) {
        if (!m_hsb->isHidden() || !m_vsb->isHidden()) {
            m_hsb->hide();
            m_vsb->hide();
            if (content)
                content->setStretched(true);
        }
        m_picView->setGeometry(0, 0, std::max(0, m_metrics.viewWidth), std::max(0, m_metrics.viewHeight));
        if (content) {
            try {
                content->setContentRect(core::fitContentToArea(
                    m_metrics.viewWidth, m_metrics.viewHeight, m_options.isChecked(opt::chkFixHeightWidthRate),
                    core::turnedAspect(m.aspect, m_transform->transform().quarterTurns)));
            } catch (const platform::RuntimeError &) {
                // A zero-sized area or a flat content cannot be fitted: it keeps its place.
            }
        }
    } else {
        if (content)
            updateScrollBars();
        else
            m_picView->setGeometry(0, 0, std::max(0, m_metrics.viewWidth), std::max(0, m_metrics.viewHeight));
        m_resized = true;
    }
    centerContent();
    if (picture)
        m_surface->setVisible(wasVisible);
}

void ViewerWindow::updateScrollBars()
{
    ViewerContent *content = currentContent();
    if (!content)
        return;
    const core::ScrollBarsResult r =
        core::updateScrollBars(content->contentRect().size(), m_metrics.viewWidth, m_metrics.viewHeight,
                               horizontalBarHeight(), verticalBarWidth(), !m_hsb->isHidden(), !m_vsb->isHidden());
    QRect rect = content->contentRect();
    auto apply = [](QScrollBar *bar, const core::ScrollBarSetup &s) {
        if (!s.visible) {
            bar->hide();
            return;
        }
        bar->setGeometry(s.geometry);
        bar->setRange(0, s.maximum);
        if (s.largeChange > 0)
            bar->setPageStep(s.largeChange);
        if (bar->isHidden())
            bar->show();
        if (s.resetValue)
            bar->setValue(0);
    };
    apply(m_hsb, r.horizontal);
    apply(m_vsb, r.vertical);
    if (r.resetContentLeft)
        rect.moveLeft(0);
    if (r.resetContentTop)
        rect.moveTop(0);
    if (r.resetContentLeft || r.resetContentTop)
        content->setContentRect(rect);
    m_picView->resize(std::max(0, r.contentArea.width()), std::max(0, r.contentArea.height()));
}

void ViewerWindow::centerContent()
{
    if (ViewerContent *c = currentContent()) {
        const QRect r = c->contentRect();
        const QPoint p = core::centerContent(r, m_picView->size());
        if (p != r.topLeft())
            c->setContentRect(QRect(p, r.size()));
    }
}

core::DrawPlanInput ViewerWindow::drawPlanInput(QSize natural, QSize content, float aspect) const
{
    core::DrawPlanInput in;
    in.natural = natural;
    in.content = content;
    in.aspect = aspect;
    in.options = core::readSizingOptions(m_options);
    in.metrics = m_metrics;
    in.windowAt = placement().topLeft();
    in.windowSize = size() + m_frameUsed;
    in.horizontalBarHeight = horizontalBarHeight();
    in.verticalBarWidth = verticalBarWidth();
    return in;
}

core::DrawPlan ViewerWindow::plan(const core::DrawPlanInput &input) const
{
    if (m_fullScreen->isOn())
        return core::planFullScreenDraw(input, m_fullScreen->screenRect(), m_transform->transform());
    return core::planTransformedDraw(input, m_transform->transform());
}

// A file to come is drawn by the rules (and the mode), not by the zoom or
// turn of the one on show.
QSize ViewerWindow::plannedDrawSize(QSize natural) const
{
    if (natural.isEmpty())
        return QSize();
    try {
        const float aspect = static_cast<float>(natural.height()) / static_cast<float>(natural.width());
        const core::DrawPlanInput in = drawPlanInput(natural, natural, aspect);
        const core::DrawPlan plan = m_fullScreen->isOn()
            ? core::planFullScreenDraw(in, m_fullScreen->screenRect(), core::ViewTransform{})
            : core::planDraw(in);
        if (!plan.stretched || plan.drawRect.isEmpty())
            return QSize();
        return plan.drawRect.size();
    } catch (const platform::RuntimeError &) {
        return QSize(); // the step itself will report it
    }
}

// ---- ViewerPort -----------------------------------------------------------

void ViewerWindow::moveContentToOrigin()
{
    m_picView->move(0, 0);
    for (ViewerContent *c : {static_cast<ViewerContent *>(m_surface.get()), m_mediaPlayerContent, m_realPlayerContent})
        if (c)
            c->setContentRect(QRect(QPoint(0, 0), c->contentRect().size()));
}

void ViewerWindow::applyViewerTopmost()
{
    const settings::CheckKey option = opt::chkAlwaysOnTop;
    if (m_options.checkState(option) == 1) {
        if (!setTopmost(true)) {
            m_options.setCheckState(option, 0);
            Q_EMIT topmostRefused();
        }
    } else {
        if (!setTopmost(false))
            m_options.setCheckState(option, 1);
        Q_EMIT mainTopmostRequested();
    }
    Q_EMIT mainFocusRequested();
}

bool ViewerWindow::setTopmost(bool on)
{
    // Asking for the normal stacking always works; staying on top needs the
    // window manager's help, and without it the request is refused.
    if (on && !platform::x11::windowManagerKeepsAbove())
        return false;
    m_topmost = on;
    applyFlags(baseFlags());
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on;
}

void ViewerWindow::hideScrollBars()
{
    m_hsb->hide();
    m_vsb->hide();
}

void ViewerWindow::resetMovies()
{
    m_transform->reset();
    for (ViewerContent *c : {m_mediaPlayerContent, m_realPlayerContent}) {
        if (c) {
            c->setContentVisible(false);
            QRect r = c->contentRect();
            r.moveLeft(-10000);
            c->setContentRect(r);
        }
    }
    // The Media Player's file closed, the RealPlayer clip stopped.
    if (m_movies)
        m_movies->closeMovies();
}

bool ViewerWindow::isAnimationInFirstPass() const { return m_surface->animation().isInFirstPass(); }

void ViewerWindow::resetPicture()
{
    m_resized = false;
    m_surface->setVisible(false);
    m_surface->setStretched(false);
    m_surface->setLeft(-10000);
    m_surface->cls();
    m_transform->reset();
}

QSize ViewerWindow::contentSize(core::DisplayKind kind) const
{
    if (kind == core::DisplayKind::Picture)
        return QSize(m_surface->width(), m_surface->height());
    if (ViewerContent *c = contentFor(kind))
        return c->naturalSize();
    return QSize();
}

void ViewerWindow::sizeAndPlace()
{
    const core::RunModel &m = m_engine.model();
    ViewerContent *content = currentContent();
    if (!content)
        return;
    const core::DrawPlan plan =
        this->plan(drawPlanInput(content->naturalSize(), content->contentRect().size(), m.aspect));

    // 1. Zoom, or the content scaled to the size limits.
    if (plan.contentScaled) {
        content->setStretched(true);
        content->setContentRect(QRect(content->contentRect().topLeft(), plan.content));
    }
    // 2. Window size (the resize fits stretched content to the client
    // area), or the content fitted into the fixed window.
    if (plan.resizeWindow)
        setWindowSize(plan.windowSize.width(), plan.windowSize.height()); // keeps its left and top
    else if (plan.fitToClient)
        content->setContentRect(QRect(QPoint(0, 0), plan.drawRect.size()));
    // 3. Stretched drawing.
    if (plan.fitToClient)
        content->setStretched(true);
    // 4. Fixed location.
    if (plan.moveWindow) {
        m_placement.moveTopLeft(plan.windowAt);
        if (isVisible())
            move(plan.windowAt); // a hidden window goes there when it is shown
    }
    // 5. Scroll bars, unless the resize has set them up.
    if (!m_resized)
        updateScrollBars();
    // 6. Origin and alignment.
    m_hsb->setValue(0);
    m_vsb->setValue(0);
    const QRect r = content->contentRect();
    const QPoint p = core::alignContent(r, m_picView->size());
    if (p != r.topLeft())
        content->setContentRect(QRect(p, r.size()));
}

void ViewerWindow::setCaption(const QString &caption) { setWindowTitle(caption); }

void ViewerWindow::setStatus(const QString &page, const QString &fileName)
{
    m_page->setText(page);
    m_fileName->setText(fileName);
    m_fileName->setToolTip(fileName);
}

QString ViewerWindow::pagePanelText() const { return m_page->text(); }
QString ViewerWindow::fileNamePanelText() const { return m_fileName->text(); }

void ViewerWindow::showContent(core::DisplayKind kind)
{
    if (ViewerContent *c = contentFor(kind))
        c->setContentVisible(true);
}

void ViewerWindow::setViewerVisible(bool visible)
{
    if (visible && !isVisible() && !m_fullScreen->isOn())
        placeBeforeShow();
    else if (!visible && isVisible())
        rememberPlacement();
    setVisible(visible);
    if (visible) {
        raise();
        activateWindow();
    }
}

void ViewerWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    rememberPlacement();
}

void ViewerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_titleBar && !m_frameKnown) {
        m_frameWatchTicks = 0;
        m_frameWatch.start();
        QTimer::singleShot(0, this, &ViewerWindow::watchFrame); // known at once on some platforms
    }
}

void ViewerWindow::watchFrame()
{
    // The window manager frames the window a while after it is first shown;
    // once the real frame is known, measure again and size the file on
    // display with it.
    if (++m_frameWatchTicks > 50 || !m_titleBar) {
        m_frameWatch.stop();
        return;
    }
    const QSize frame = frameExtent();
    if (!m_frameKnown)
        return; // not framed yet
    m_frameWatch.stop();
    if (m_returning)
        requestPlacement(); // the client goes inside the real frame now
    rememberPlacement();
    if (m_loadedSizePending) {
        // The stored size was the whole window's: the client takes what the
        // real frame leaves of it.
        m_loadedSizePending = false;
        const QSize client = size();
        applyLoadedSize(frame);
        if (size() != client && frame == m_frameUsed)
            measure();
    }
    if (frame == m_frameUsed)
        return;
    const core::RunModel &m = m_engine.model();
    if (m.isStopped()) {
        measure();
        return;
    }
    // Keep the client size: measure with the real frame, then size again.
    measure();
    if (!m.has(core::Hidden))
        replan();
}

void ViewerWindow::replan()
{
    ViewerContent *content = currentContent();
    if (!content || m_engine.model().isStopped())
        return;
    const bool picture = showsPicture();
    if (picture)
        m_surface->setVisible(false);
    content->setStretched(false);
    content->setContentRect(QRect(QPoint(0, 0), content->naturalSize()));
    m_resized = false;
    try {
        sizeAndPlace();
    } catch (const platform::RuntimeError &) {
        // The step that showed the file has reported it already.
    }
    if (picture)
        m_surface->setVisible(true);
}

void ViewerWindow::returnToPlacement()
{
    if (!isVisible())
        return;
    m_returning = true;
    // Whatever the window manager makes of it, the placement is kept again after a while.
    QTimer::singleShot(3000, this, [this] { m_returning = false; });
    requestPlacement();
    if (m_titleBar && !m_frameKnown) {
        // Shown in full screen from the start, the window has never been
        // framed: once it is, its client goes inside the frame.
        m_frameWatchTicks = 0;
        m_frameWatch.start();
    }
}

void ViewerWindow::requestPlacement()
{
    const QMargins m = frameMargins();
    const QRect client(m_placement.topLeft() + QPoint(m.left(), m.top()), m_placement.size().shrunkBy(m));
    if (QWindow *handle = windowHandle())
        handle->setGeometry(client);
    setGeometry(client);
}

QSize ViewerWindow::placementClientSize() const
{
    const QMargins m = frameMargins();
    return m_placement.size().shrunkBy(m);
}

void ViewerWindow::followFullScreen()
{
    m_status->setVisible(statusBarShown());
    layOutStatusBar();
    layOutResizeGrips();
    measure();
}

void ViewerWindow::setTickTimerEnabled(bool enabled)
{
    m_tickEnabled = enabled;
    armTick();
}

// The tick sleeps until the engine has something for it to do. A tick armed
// sooner than that stays as it is, so that a run of state changes never
// puts it off.
void ViewerWindow::armTick()
{
    const int due = m_tickEnabled ? m_engine.msUntilTickDue() : core::Engine::kNoTickDue;
    if (due == core::Engine::kNoTickDue) {
        m_tick.stop();
        return;
    }
    if (m_tick.isActive() && m_tick.remainingTime() <= due)
        return;
    m_tick.start(due);
}

// Where the display tells of the pointer's moves the watch sleeps until one
// comes; each look comes kCursorLookMs after the move that asked for it,
// however many moves come meanwhile, and one every kCursorBackstopMs. Elsewhere
// it looks every kCursorLookMs.
void ViewerWindow::setCursorWatchEnabled(bool enabled)
{
    m_cursorWatchOn = enabled;
    if (!enabled) {
        m_cursorWatch.stop();
        m_cursorBackstop.stop();
        if (m_pointerMoves)
            m_pointerMoves->stop();
        return;
    }
    if (!m_pointerMoves) {
        auto *moves = new platform::x11::PointerMotionWatch(this);
        connect(moves, &platform::x11::PointerMotionWatch::moved, this, [this] {
            if (m_cursorWatchOn && !m_cursorWatch.isActive())
                m_cursorWatch.start();
        });
        m_pointerMoves = moves;
    }
    const bool told = m_pointerMoves->start();
    m_cursorWatch.setSingleShot(told);
    m_cursorWatch.start(); // one look in any case: the pointer may have moved before the watch began
    if (told) {
        m_cursorBackstop.start();
    } else {
        delete m_pointerMoves;
        m_pointerMoves = nullptr;
    }
}

void ViewerWindow::cursorWatchTick()
{
    if (!m_engine.model().has(core::Hidden))
        return;
    // The rectangle the window occupied: left <= x < right, top <= y < bottom.
    const QRect outer = m_fullScreen->isOn() ? m_fullScreen->watchedRect() : placement();
    const QPoint c = QCursor::pos();
    const bool inside = outer.left() <= c.x() && c.x() < outer.left() + outer.width() && outer.top() <= c.y()
        && c.y() < outer.top() + outer.height();
    if (!inside)
        m_engine.unhideViewer();
}

// ---- title bar, colours -----------------------------------------------------

void ViewerWindow::showViewerTitlebar(bool show)
{
    setWindowTitle(show ? kTitle : QString());
    if (show == m_titleBar) {
        measure();
        return;
    }
    const bool wasVisible = isVisible();
    const QMargins before = frameMargins();
    if (m_fullScreen->isOn()) {
        // The screen is the window now: the place it goes back to keeps its
        // client area, which gains or loses the frame.
        const QRect client = m_placement.marginsRemoved(before);
        m_titleBar = show;
        applyFlags(baseFlags());
        m_placement = client.marginsAdded(frameMargins());
        layOutResizeGrips();
        measure();
        return;
    }
    const QPoint client =
        wasVisible ? geometry().topLeft() : m_placement.topLeft() + QPoint(before.left(), before.top());
    const QSize clientSize = size();
    m_titleBar = show;
    m_frameAsked = false; // another frame: asked for again before the next show
    if (wasVisible && windowHandle())
        applyFlags(baseFlags());
    else
        setWindowFlags(baseFlags());
    // The client area stays where it was; the whole window gains or loses the frame.
    const QMargins after = frameMargins();
    m_placement = QRect(client, clientSize).marginsAdded(after);
    setGeometry(QRect(client, clientSize));
    if (wasVisible && !isVisible())
        QWidget::show();
    layOutResizeGrips();
    measure();
}

void ViewerWindow::applyBackgroundColour()
{
    const auto colour = core::backColorOf(m_options);
    if (!colour)
        return;
    m_picView->background = QColor(int(*colour & 0xff), int((*colour >> 8) & 0xff), int((*colour >> 16) & 0xff));
    m_picView->update();
}

// ---- keys and mouse ---------------------------------------------------------

void ViewerWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_input->keyPress(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ViewerWindow::wheelEvent(QWheelEvent *event)
{
    if (m_input->wheel(event))
        event->accept();
    else
        QWidget::wheelEvent(event);
}

bool ViewerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_picView)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: contentMousePress(static_cast<QMouseEvent *>(event)->button()); return true;
    case QEvent::MouseMove: contentMouseMove(); return true;
    case QEvent::Wheel:
        if (m_input->wheel(static_cast<QWheelEvent *>(event)))
            return true;
        return QWidget::eventFilter(watched, event);
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_input->doubleClick())
            return true;
        contentMousePress(static_cast<QMouseEvent *>(event)->button()); // as a press
        return true;
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        contentMouseRelease(e->button(), e->globalPosition().toPoint());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (m_options.isChecked(opt::chkHideWithMouse))
            m_engine.hideViewer(true);
        event->ignore(); // nothing is dropped here
        return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

void ViewerWindow::contentMousePress(Qt::MouseButton button)
{
    m_input->press();
    m_dragPending = false;
    m_systemMove = false;
    // Full screen is not dragged about.
    if (button == Qt::LeftButton && !m_options.isChecked(opt::chkShowTitlebar) && !m_fullScreen->isOn()) {
        m_dragPending = true;
        m_pressTime.start();
    }
}

void ViewerWindow::contentMouseMove()
{
    if (m_options.isChecked(opt::chkHideWithMouse)) {
        m_engine.hideViewer(true);
        return;
    }
    if (m_dragPending && m_pressTime.isValid() && m_pressTime.elapsed() > 100) {
        // Held long enough: the window manager moves the window with the
        // mouse, as if its title bar were dragged.
        m_dragPending = false;
        if (QWidget *grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        if (windowHandle())
            m_systemMove = windowHandle()->startSystemMove();
    }
}

void ViewerWindow::contentMouseRelease(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button == Qt::LeftButton && m_systemMove) {
        m_systemMove = false; // the end of a drag, not a click
        return;
    }
    if (button == Qt::LeftButton) {
        m_input->leftClick(); // a plain click hides the viewer until the cursor leaves it
        m_dragPending = false;
    } else if (button == Qt::RightButton) {
        showPopup(globalPos);
    }
}

void ViewerWindow::setPopupMenu(QMenu *menu) { m_popup = menu; }

QMenu *ViewerWindow::popupMenu() const { return m_popup; }

void ViewerWindow::showPopup(const QPoint &globalPos)
{
    if (!m_popup)
        return;
    // The slideshow clock stands still while the menu is open.
    m_engine.suspendClock();
    m_popup->exec(globalPos);
    const core::RunModel &m = m_engine.model();
    if (!m.exiting && m.has(core::Running) && !m.has(core::Paused) && !m.has(core::Hidden))
        m_engine.resumeClock();
}

// ---- closing ----------------------------------------------------------------

void ViewerWindow::closeEvent(QCloseEvent *event)
{
    if (m_engine.model().exiting) {
        event->accept();
        return;
    }
    // The close box ends the run; the window stays, hidden, for the next one.
    m_engine.stopShow();
    event->ignore();
}

} // namespace soramine::ui
