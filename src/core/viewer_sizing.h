#pragma once
// The viewer's size and place, worked out as plain arithmetic: the window
// metrics, the size limits, the window size for a content, fitting content
// into an area, the fixed locations, the scroll bars and the centring. The
// viewer window measures itself, calls these and applies the results.
//
// Pixels unless twips are named. Conversions to integers round halves to
// even; "\" divisions cut toward zero. Bad numbers in the options raise the
// run-time errors of platform/errors.h, which the engine reports.
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include "settings/option_values.h"

namespace soramine::core {

// The work area as four edges; right and bottom are the last pixel inside it.
struct WorkArea {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    static WorkArea fromRect(const QRect &r) { return {r.left(), r.top(), r.right(), r.bottom()}; }
};

struct ViewerMetrics {
    qint16 twipsPerPixelX = 15;
    qint16 twipsPerPixelY = 15;
    qint32 viewWidth = 0;   // client width
    qint32 viewHeight = 0;  // client height less the status bar when it is shown
    qint32 frameWidth = 0;  // window width less viewWidth
    qint32 frameHeight = 0; // window height less viewHeight (borders, caption, status bar)
    WorkArea workArea;
};

// What the viewer window reports about itself when it is measured.
struct ViewerGeometry {
    qint32 clientWidth = 0;
    qint32 clientHeight = 0;
    double windowWidthTwips = 0;
    double windowHeightTwips = 0;
    qint32 statusBarHeight = 0;
    bool showStatusBar = false;
    WorkArea workArea;
};

struct MeasureResult {
    ViewerMetrics metrics;
    // When positive, the window is made taller by this many twips so that the
    // client area just holds the status bar (the resize then measures again).
    qint32 growTwips = 0;
};

MeasureResult measureViewer(const ViewerGeometry &geometry, qint16 twipsPerPixelX = 15, qint16 twipsPerPixelY = 15);

// The client size the resize handler records: viewWidth, viewHeight and the
// twips to grow by when the status bar does not fit (0 otherwise).
struct ViewSize {
    qint32 viewWidth = 0;
    qint32 viewHeight = 0;
    qint32 growTwips = 0;
};
ViewSize recordViewSize(qint32 clientWidth, qint32 clientHeight, qint32 statusBarHeight, bool showStatusBar,
                        qint16 twipsPerPixelY = 15);

// The sizing options, as the controls hold them; numbers are read when a
// rule needs them, by the options' rules (settings/option_values.h).
struct SizingOptions {
    bool maxWidth = false, maxHeight = false;
    QString maxWidthText = QStringLiteral("100"), maxHeightText = QStringLiteral("100");
    bool keepAspect = false; // chkFixHeightWidthRate
    bool stretch = false;    // chkStretchImage
    bool zoom = false;
    QString zoomText = QStringLiteral("1");
    bool fixFormSize = false;
    bool fixForm = false;
    settings::FixedLocation fixFormLocation = settings::FixedLocation::Coordinates;
    QString fixXText = QStringLiteral("0"), fixYText = QStringLiteral("0");
    bool showStatusBar = false;
};
SizingOptions readSizingOptions(const settings::OptionsModel &options);

// The zoom step: the natural size times the factor, each side rounded.
QSize zoomContent(QSize natural, const QString &zoomText);

// The largest window width and height (pixels) when the window follows the content.
QSize viewerSizeLimits(const SizingOptions &options, const ViewerMetrics &metrics, double windowLeftTwips,
                       double windowTopTwips);

struct ViewerSize {
    qint32 width = 0;            // window width, pixels
    qint32 height = 0;           // window height, pixels
    bool contentResized = false; // the content was scaled to keep its aspect
    QSize content;               // the content size after this step
};

// The window size for content of size `content`; scroll-bar room is added
// when it does not fit and is not stretched, the content is scaled down
// keeping `aspect` when it is stretched and a limit is reached.
ViewerSize computeViewerSize(QSize content, QSize maximum, const ViewerMetrics &metrics, bool stretch, float aspect,
                             qint32 horizontalBarHeight, qint32 verticalBarWidth);

// The content rectangle that fills an area, keeping `aspect` when asked.
QRect fitContentToArea(qint32 width, qint32 height, bool keepAspect, float aspect);

// The fixed location's top-left corner in twips, or the current one when
// the location is not fixed. Computed in 32 bits.
struct TwipsPoint {
    qint64 left = 0;
    qint64 top = 0;
};
TwipsPoint placeViewer(const SizingOptions &options, const ViewerMetrics &metrics, TwipsPoint current,
                       double windowWidthTwips, double windowHeightTwips);

struct ScrollBarSetup {
    bool visible = false;
    QRect geometry; // inside the client area
    qint32 maximum = 0;
    qint32 largeChange = 0;  // 0: left as it was
    bool resetValue = false; // the bar was just shown: value 0, content edge at 0
};

struct ScrollBarsResult {
    ScrollBarSetup horizontal;
    ScrollBarSetup vertical;
    QSize contentArea;             // the new size of the content area
    bool resetContentLeft = false; // the content's left goes to 0
    bool resetContentTop = false;
};

ScrollBarsResult updateScrollBars(QSize content, qint32 viewWidth, qint32 viewHeight, qint32 horizontalBarHeight,
                                  qint32 verticalBarWidth, bool horizontalVisible, bool verticalVisible);

// Centres content that is smaller than the area, leaving the other axis.
QPoint centerContent(QRect content, QSize area);
// Large content starts at the area's origin; small content is centred.
QPoint alignContent(QRect content, QSize area);

// What the viewer plans for one file: read by the picture route before it
// decodes (how large will the picture be drawn?) and applied by the viewer
// when the file is shown, so both follow one set of rules.
struct DrawPlanInput {
    QSize natural;    // the file's own size
    QSize content;    // the content's size when the step begins (zoom starts from natural)
    float aspect = 0; // height ÷ width
    SizingOptions options;
    ViewerMetrics metrics; // frames of 0 while the window manager has not framed the window
    QPoint windowAt;       // outer top-left, pixels
    QSize windowSize;      // outer size now, pixels
    qint32 horizontalBarHeight = 0;
    qint32 verticalBarWidth = 0;
};

struct DrawPlan {
    // The content is drawn at another size than its own (zoomed, scaled to
    // the size limits, or stretched into the client area).
    bool stretched = false;
    // The content's size before the window takes its new size: zoomed, or
    // scaled down keeping its aspect when it is stretched and a limit is hit.
    QSize content;
    bool contentScaled = false; // content differs from the input's
    // The window follows the content (the size is not fixed): its new outer size.
    bool resizeWindow = false;
    QSize windowSize; // outer, pixels: the new size, or the present one
    // The content is fitted into the client area (stretched drawing).
    bool fitToClient = false;
    // The fixed location: the window's new outer top-left.
    bool moveWindow = false;
    QPoint windowAt;
    // Where the content is drawn in the content area, once the scroll bars
    // a first showing needs are set up and the content is aligned.
    QRect drawRect;
};

// Throws the run-time errors of the rules it applies (bad numbers in the options).
DrawPlan planDraw(const DrawPlanInput &input);

// Single-precision division as the sizing rules do it: x ÷ 0 is a
// division-by-zero error, 0 ÷ 0 an overflow.
float divideSingle(float a, float b);

} // namespace soramine::core
