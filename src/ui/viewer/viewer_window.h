#pragma once
// The viewer window: the content area with the picture surface, the scroll
// bars and the status bar with its "Page" and "FileName" panels. It sizes and
// places itself for every file, owns the slideshow tick and the cursor watch,
// handles the mouse, and is what the engine shows files in. Its parts: the
// input map (keys, wheel, double click), the view transform (zoom, turn) and
// the full-screen mode.
#include "core/ports.h"
#include "core/viewer_sizing.h"

#include <QElapsedTimer>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;

namespace soramine::core {
class Engine;
}
namespace soramine::settings {
class OptionsModel;
}

namespace soramine::platform::x11 {
class PointerMotionWatch;
}

namespace soramine::ui {

class PictureSurface;
class AnimationRoute;
class PictureRoute;
class ViewerContent;
class ContentArea;
class ViewerInputMap;
class ViewerTransform;
class FullScreenMode;

class ViewerWindow : public QWidget, public core::ViewerPort {
    Q_OBJECT
public:
    ViewerWindow(core::Engine &engine, settings::OptionsModel &options, QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // Places the window from the stored geometry (twips): the place and size
    // of the whole window, frame included, as placement() gives them back.
    void load(double leftTwips, double topTwips, double widthTwips, double heightTwips);
    // The outer place and size of the window in pixels, frame included: where
    // the window manager shows it, or, while it is hidden, where it was last
    // shown or placed (it comes back there).
    QRect placement() const;

    PictureSurface *surface() const { return m_surface.get(); }
    PictureRoute *pictureRoute() const { return m_route.get(); }
    AnimationRoute *animationRoute() const { return m_animationRoute.get(); }
    QWidget *contentArea() const;
    QScrollBar *horizontalBar() const { return m_hsb; }
    QScrollBar *verticalBar() const { return m_vsb; }
    QString pagePanelText() const;
    QString fileNamePanelText() const;
    const core::ViewerMetrics &metrics() const { return m_metrics; }
    // The movie players register their content here (kind 2 or 3).
    void setMovieContent(core::DisplayKind kind, ViewerContent *content);
    // What closes the players' movies when they are reset.
    void setMovies(core::MoviePort *movies) { m_movies = movies; }

    ViewerInputMap &input() const { return *m_input; }
    ViewerTransform &viewTransform() const { return *m_transform; }
    FullScreenMode &fullScreen() const { return *m_fullScreen; }
    // What is on show (nullptr when nothing is), and whether it is a picture.
    ViewerContent *contentOnShow() const { return currentContent(); }
    bool showsPicture() const;
    // Sizes and places the file on show again, from its own size, under the
    // rules, the view transform and the mode.
    void replan();
    // A visible window goes back to its placement (leaving full screen).
    void returnToPlacement();
    // The client size the placement leaves inside the frame.
    QSize placementClientSize() const;

    // The menu the right button opens over the content (the main window's
    // pop-up menu); without one the right button opens nothing.
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const;

    // The title bar: with the caption "ソラミネ", or none (a frameless window
    // whose client area stays in place).
    void showViewerTitlebar(bool show);
    // Asks the window manager to keep the viewer above other windows.
    bool setTopmost(bool on);
    void applyBackgroundColour();

    // How large a picture of this natural size will be drawn under the
    // current options (the draw plan of core/viewer_sizing.h, which
    // sizeAndPlace applies); invalid when it is drawn at its natural size.
    QSize plannedDrawSize(QSize natural) const;
    // The window-manager frame (window size less client size) the sizing uses.
    QSize frameExtent() const;

    // Mouse handling of the content area, also fed by the movie players.
    void contentMousePress(Qt::MouseButton button);
    void contentMouseMove();
    void contentMouseRelease(Qt::MouseButton button, const QPoint &globalPos);

    // ViewerPort
    void moveContentToOrigin() override;
    void applyViewerTopmost() override;
    void measure() override;
    void hideScrollBars() override;
    void resetMovies() override;
    void resetPicture() override;
    QSize contentSize(core::DisplayKind kind) const override;
    void sizeAndPlace() override;
    void setCaption(const QString &caption) override;
    void setStatus(const QString &page, const QString &fileName) override;
    void showContent(core::DisplayKind kind) override;
    void setViewerVisible(bool visible) override;
    bool isAnimationInFirstPass() const override;
    bool isViewerVisible() const override { return isVisible(); }
    void setTickTimerEnabled(bool enabled) override;
    bool isTickTimerEnabled() const override { return m_tickEnabled; }
    // The sleep the enabled tick is armed for, in milliseconds; -1 while it
    // sleeps until the run asks for it again (or is not enabled).
    int armedTickMs() const { return m_tick.isActive() ? m_tick.interval() : -1; }
    void setCursorWatchEnabled(bool enabled) override;
    bool isCursorWatchEnabled() const { return m_cursorWatchOn; }
    // The watch asks where the pointer is at a steady pace (no word of the
    // pointer's moves on this display) rather than after each move.
    bool isCursorWatchPolling() const { return m_cursorWatchOn && !m_pointerMoves; }

Q_SIGNALS:
    // The option asks for always-on-top that the window manager cannot keep.
    void topmostRefused();
    // applyViewerTopmost with the option off: the main window applies its own
    // setting; then the main window takes the focus when it is shown normally.
    void mainTopmostRequested();
    void mainFocusRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the draw plan reads, as the window stands now.
    core::DrawPlanInput drawPlanInput(QSize natural, QSize content, float aspect) const;
    // The draw plan of the file on show: transformed, in the window or on the screen.
    core::DrawPlan plan(const core::DrawPlanInput &input) const;
    void followFullScreen();
    ViewerContent *contentFor(core::DisplayKind kind) const;
    ViewerContent *currentContent() const;
    int statusBarHeight() const;
    bool statusBarShown() const;
    int horizontalBarHeight() const;
    int verticalBarWidth() const;
    void layOutStatusBar();
    void onResized();
    void updateScrollBars();
    void centerContent();
    void setWindowSize(int width, int height);
    void cursorWatchTick();
    void armTick();
    void askFrame();
    void watchFrame();
    void showPopup(const QPoint &globalPos);
    void applyFlags(Qt::WindowFlags flags);
    Qt::WindowFlags baseFlags() const;
    QMargins frameMargins() const;
    void rememberPlacement();
    void requestPlacement();
    void placeBeforeShow();
    void applyLoadedSize(QSize frame);
    void layOutResizeGrips();

    core::Engine &m_engine;
    settings::OptionsModel &m_options;
    ContentArea *m_picView;
    std::unique_ptr<PictureSurface> m_surface;
    std::unique_ptr<PictureRoute> m_route;
    std::unique_ptr<AnimationRoute> m_animationRoute;
    ViewerContent *m_mediaPlayerContent = nullptr;
    ViewerContent *m_realPlayerContent = nullptr;
    core::MoviePort *m_movies = nullptr;
    QScrollBar *m_hsb;
    QScrollBar *m_vsb;
    QStatusBar *m_status;
    QLabel *m_page;
    QLabel *m_fileName;
    QTimer m_tick; // single shot, armed for as long as nothing is due
    bool m_tickEnabled = false;
    // While the viewer is hidden by the mouse: a look where the pointer is,
    // kCursorLookMs after a move of the pointer (or every kCursorLookMs
    // where moves are not reported), and every kCursorBackstopMs for a
    // pointer put elsewhere by a program (a warp is no device's move and is
    // not reported).
    static constexpr int kCursorLookMs = 50;
    static constexpr int kCursorBackstopMs = 1000;
    QTimer m_cursorWatch;
    QTimer m_cursorBackstop;
    bool m_cursorWatchOn = false;
    platform::x11::PointerMotionWatch *m_pointerMoves = nullptr;
    QTimer m_frameWatch;
    int m_frameWatchTicks = 0;
    int m_resizeEvents = 0;
    QPointer<QMenu> m_popup;

    core::ViewerMetrics m_metrics;
    // The resize handling has set up the scroll bars since the file was shown.
    bool m_resized = false;
    QSize m_frameUsed;          // the frame the metrics were measured with
    mutable QSize m_frame;      // the window manager's frame, once known
    mutable QMargins m_margins; // its left, top, right and bottom parts
    mutable bool m_frameKnown = false;
    bool m_frameAsked = false; // of the window manager, before the first show
    bool m_titleBar = true;
    bool m_topmost = false;
    QRect m_placement;                // see placement()
    bool m_loadedSizePending = false; // the stored size waits for the real frame
    bool m_returning = false;         // on the way back to the placement
    QList<QWidget *> m_resizeGrips;   // the border of a window without title bar

    bool m_dragPending = false;
    bool m_systemMove = false; // the window manager is moving the window
    QElapsedTimer m_pressTime;

    ViewerInputMap *m_input;
    std::unique_ptr<ViewerTransform> m_transform;
    FullScreenMode *m_fullScreen;
};

} // namespace soramine::ui
