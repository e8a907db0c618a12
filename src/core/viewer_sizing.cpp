/*
 * Turns a file's size, the options and the window's measurements into a window size, a window
 * place and a drawing rectangle. planDraw runs the chain: zoomed content, size limits, window
 * size, stretching, fixed place, scroll bars, alignment. Each step takes the result of the one
 * before, so their order matters. measureViewer supplies the frame sizes the chain adds to and
 * takes from the client size. Nothing is kept between calls, and a zero divisor or a number beyond
 * 32 bits leaves as a thrown run-time error.
 */
#include "viewer_sizing.h"

#include "platform/errors.h"
#include "platform/units.h"

#include <algorithm>
#include <limits>

namespace soramine::core {

float divideSingle(float a, float b)
{
    // Checked by hand because float division by zero gives infinity or NaN, which the ratio
    // comparisons in computeViewerSize and fitContentToArea would silently accept.
    if (b == 0.0f)
        throw platform::RuntimeError::fromNumber(a == 0.0f ? platform::ErrOverflow : platform::ErrDivisionByZero);
    return a / b;
}

static double divideDouble(double a, double b)
{
    if (b == 0.0)
        throw platform::RuntimeError::fromNumber(a == 0.0 ? platform::ErrOverflow : platform::ErrDivisionByZero);
    return a / b;
}

ViewSize recordViewSize(qint32 clientWidth, qint32 clientHeight, qint32 statusBarHeight, bool showStatusBar,
                        qint16 twipsPerPixelY)
{
    ViewSize out;
    // With a client height of 10 and a status bar of 22 shown, viewHeight is -12 and growTwips is
    // 12 * 15 = 180. The negative height is left in the result; measureViewer replaces it by
    // measuring again.
    out.viewWidth = clientWidth;
    out.viewHeight = clientHeight - (showStatusBar ? statusBarHeight : 0);
    if (out.viewHeight < 0)
        out.growTwips = (statusBarHeight - clientHeight) * twipsPerPixelY;
    return out;
}

MeasureResult measureViewer(const ViewerGeometry &g, qint16 twipsPerPixelX, qint16 twipsPerPixelY)
{
    MeasureResult out;
    ViewerMetrics &m = out.metrics;
    m.twipsPerPixelX = twipsPerPixelX;
    m.twipsPerPixelY = twipsPerPixelY;
    ViewSize view = recordViewSize(g.clientWidth, g.clientHeight, g.statusBarHeight, g.showStatusBar, twipsPerPixelY);
    double windowHeightTwips = g.windowHeightTwips;
    if (view.growTwips > 0) {
        // The window grows until the client area just holds the status bar;
        // the sizes below are those of the grown window.
        out.growTwips = view.growTwips;
        windowHeightTwips += view.growTwips;
        // Passing the status bar's height as the client height gives a view height of exactly 0
        // and no further growth, so one repeat is enough.
        view = recordViewSize(g.clientWidth, g.statusBarHeight, g.statusBarHeight, g.showStatusBar, twipsPerPixelY);
    }
    m.viewWidth = view.viewWidth;
    m.viewHeight = view.viewHeight;
    m.frameWidth = platform::intDiv(g.windowWidthTwips, twipsPerPixelX) - m.viewWidth;
    // Must use the grown height. A 40-pixel window (600 twips) that grows by 180 is 52 pixels
    // high; with viewHeight 0 the whole 52 counts as frame, status bar included.
    m.frameHeight = platform::intDiv(windowHeightTwips, twipsPerPixelY) - m.viewHeight;
    m.workArea = g.workArea;
    return out;
}

SizingOptions readSizingOptions(const settings::OptionsModel &o)
{
    // The number fields are copied as text and not parsed here, so a bad number raises its error
    // only when a rule that is switched on reads it.
    SizingOptions s;
    s.maxWidth = o.checkState(opt::chkMaxWidth) == 1;
    s.maxHeight = o.checkState(opt::chkMaxHeight) == 1;
    s.maxWidthText = o.text(opt::txtMaxWidth);
    s.maxHeightText = o.text(opt::txtMaxHeight);
    s.keepAspect = o.isChecked(opt::chkFixHeightWidthRate);
    s.stretch = o.isChecked(opt::chkStretchImage);
    s.zoom = o.isChecked(opt::chkZoomImage);
    s.zoomText = o.text(opt::txtZoomImage);
    s.fixFormSize = o.isChecked(opt::chkFixFormSize);
    s.fixForm = o.isChecked(opt::chkFixForm);
    s.fixFormLocation = settings::fixedLocationOf(o);
    s.fixXText = o.text(opt::txtFixX);
    s.fixYText = o.text(opt::txtFixY);
    s.showStatusBar = o.isChecked(opt::chkShowStatusbar);
    return s;
}

QSize zoomContent(QSize natural, const QString &zoomText)
{
    const double z = settings::zoomFactorIn(zoomText);
    return QSize(platform::roundToInt32(natural.width() * z), platform::roundToInt32(natural.height() * z));
}

// One axis of the size limits.
static qint32 limitFor(bool limited, const QString &limitText, bool fixForm, settings::FixedLocation location,
                       const QString &fixText, qint32 workAreaEdge, double windowStartTwips, qint16 twipsPerPixel)
{
    // A limit set in the options wins over the room on the screen, even when it is larger than the
    // work area.
    if (limited)
        return settings::pixelsIn(limitText);
    if (fixForm) {
        // The edge is the last pixel inside, hence the + 1: edge 1919 and a fixed x of 200 leave
        // 1720 pixels. The sum is done in double so that an extreme coordinate ends in the
        // rounding's error and not in integer overflow.
        if (location == settings::FixedLocation::Coordinates)
            return platform::roundToInt32(static_cast<double>(workAreaEdge) - settings::pixelsIn(fixText) + 1.0);
        return workAreaEdge + 1;
    }
    // A window that is not fixed may grow from where it stands to the edge: a start of 1500 twips
    // is pixel 100, so edge 1919 leaves 1820.
    return workAreaEdge - platform::intDiv(static_cast<double>(platform::roundToInt32(windowStartTwips)), twipsPerPixel)
        + 1;
}

QSize viewerSizeLimits(const SizingOptions &o, const ViewerMetrics &m, double windowLeftTwips, double windowTopTwips)
{
    const qint32 w = limitFor(o.maxWidth, o.maxWidthText, o.fixForm, o.fixFormLocation, o.fixXText, m.workArea.right,
                              windowLeftTwips, m.twipsPerPixelX);
    const qint32 h = limitFor(o.maxHeight, o.maxHeightText, o.fixForm, o.fixFormLocation, o.fixYText, m.workArea.bottom,
                              windowTopTwips, m.twipsPerPixelY);
    return QSize(w, h);
}

ViewerSize computeViewerSize(QSize content, QSize maximum, const ViewerMetrics &m, bool stretch, float aspect,
                             qint32 horizontalBarHeight, qint32 verticalBarWidth)
{
    const qint32 cw = content.width(), ch = content.height();
    const qint32 fw = m.frameWidth, fh = m.frameHeight;
    const qint32 maxWidth = maximum.width(), maxHeight = maximum.height();
    ViewerSize out;
    out.content = content;

    // The limits are for the outer window, so the frame is added before comparing; 64 bits keep
    // the sum from overflowing.
    qint64 w = static_cast<qint64>(cw) + fw;
    qint64 h = static_cast<qint64>(ch) + fh;
    const bool limitedW = w > maxWidth;
    const bool limitedH = h > maxHeight;
    if (limitedW)
        w = maxWidth;
    if (limitedH)
        h = maxHeight;

    if (!stretch) {
        // Content at its own size: a scroll bar takes room from the window.
        if (limitedW && !limitedH)
            h = h + horizontalBarHeight >= maxHeight ? maxHeight : h + horizontalBarHeight;
        if (limitedH && !limitedW)
            w = w + verticalBarWidth >= maxWidth ? maxWidth : w + verticalBarWidth;
    } else if (limitedW || limitedH) {
        // The share of the content that fits on each axis; the smaller one decides. Content
        // 2000x1000 without a frame under limits 1000x800 has rw 0.5 and rh 0.8, so the width
        // stays 1000 and aspect 0.5 makes the height 500. Content with a zero side throws here.
        const float rw = divideSingle(static_cast<float>(w - fw), static_cast<float>(cw));
        const float rh = divideSingle(static_cast<float>(h - fh), static_cast<float>(ch));
        qint64 u, v;
        if (rh > rw) { // the width decides
            u = w - fw;
            v = platform::roundToInt32(static_cast<double>(aspect) * static_cast<double>(u));
            h = v + fh;
        } else { // the height decides
            v = h - fh;
            u = platform::roundToInt32(divideDouble(static_cast<double>(v), static_cast<double>(aspect)));
            w = u + fw;
        }
        // A limit smaller than the frame leaves a negative client side; the content is then flat,
        // not negative.
        u = std::max<qint64>(u, 0);
        v = std::max<qint64>(v, 0);
        out.contentResized = true;
        out.content = QSize(static_cast<int>(u), static_cast<int>(v));
    }

    // The window is never smaller than its frame, so the client size planDraw derives from it is
    // not negative.
    out.width = static_cast<qint32>(std::max<qint64>(fw, w));
    out.height = static_cast<qint32>(std::max<qint64>(fh, h));
    return out;
}

QRect fitContentToArea(qint32 width, qint32 height, bool keepAspect, float aspect)
{
    if (keepAspect) {
        // An area taller in proportion than the content keeps its width: 800x600 with aspect 0.5
        // becomes 800x400. A flatter one keeps its height: 800x300 becomes 600x300. A zero width
        // throws, but only when the aspect is kept.
        if (divideSingle(static_cast<float>(height), static_cast<float>(width)) >= aspect)
            height = platform::roundToInt32(static_cast<double>(width) * static_cast<double>(aspect));
        else
            width = platform::roundToInt32(divideDouble(static_cast<double>(height), static_cast<double>(aspect)));
    }
    return QRect(0, 0, width, height);
}

static qint64 checked32(double twips)
{
    const double r = static_cast<double>(platform::roundToInt32(twips)); // throws beyond 32 bits
    return static_cast<qint64>(r);
}

TwipsPoint placeViewer(const SizingOptions &o, const ViewerMetrics &m, TwipsPoint current, double windowWidthTwips,
                       double windowHeightTwips)
{
    if (!o.fixForm)
        return current;
    // One past the last pixel, in twips, less the window's width: edge 1919 and a window of 12000
    // twips give 28800 - 12000 = 16800, which is pixel 1120, so the window ends exactly at the
    // edge.
    const double right = (static_cast<double>(m.workArea.right) + 1.0) * m.twipsPerPixelX - windowWidthTwips;
    const double bottom = (static_cast<double>(m.workArea.bottom) + 1.0) * m.twipsPerPixelY - windowHeightTwips;
    using settings::FixedLocation;
    switch (o.fixFormLocation) {
    case FixedLocation::Coordinates:
        return {checked32(static_cast<double>(settings::pixelsIn(o.fixXText)) * m.twipsPerPixelX),
                checked32(static_cast<double>(settings::pixelsIn(o.fixYText)) * m.twipsPerPixelY)};
    case FixedLocation::TopLeft: return {0, 0};
    case FixedLocation::BottomLeft: return {0, checked32(bottom)};
    case FixedLocation::TopRight: return {checked32(right), 0};
    case FixedLocation::BottomRight: return {checked32(right), checked32(bottom)};
    case FixedLocation::None: break;
    }
    return current;
}

ScrollBarsResult updateScrollBars(QSize content, qint32 vw, qint32 vh, qint32 sh, qint32 sw, bool horizontalVisible,
                                  bool verticalVisible)
{
    ScrollBarsResult out;
    const qint32 cw = content.width(), ch = content.height();
    bool needH = cw > vw;
    bool needV = ch > vh;
    // One bar can make the other necessary by taking its room. Content 795x700 in a view of
    // 800x600 with bars of 17 needs the vertical bar; that leaves 783 pixels of width, so the
    // horizontal bar comes too.
    if (needV && !needH)
        needH = cw > vw - sw;
    else if (needH && !needV)
        needV = ch > vh - sh;
    // A bar thicker than the view is dropped. This has to come before the area is worked out, or
    // room would be taken for a bar that is not shown.
    if (sh > vh)
        needH = false;
    if (sw > vw)
        needV = false;

    const qint32 areaWidth = vw - (needV ? sw : 0);
    const qint32 areaHeight = vh - (needH ? sh : 0);

    ScrollBarSetup &hb = out.horizontal;
    hb.visible = needH;
    if (needH) {
        // The bar is only as long as the content area, which leaves the corner free when both bars
        // are shown.
        hb.geometry = QRect(0, vh - sh, areaWidth, sh);
        // The overflow: at this value the content's right edge meets the area's right edge.
        hb.maximum = cw - areaWidth;
        hb.largeChange = vw > 0 ? vw : 0;
        // Only a bar that was hidden starts again at 0; one already on show keeps its scroll
        // position.
        if (!horizontalVisible) {
            hb.resetValue = true;
            out.resetContentLeft = true;
        }
    } else if (horizontalVisible) {
        // The bar is going away and could no longer bring a scrolled content back, so its left
        // edge returns to 0.
        out.resetContentLeft = true;
    }

    ScrollBarSetup &vb = out.vertical;
    vb.visible = needV;
    if (needV) {
        vb.geometry = QRect(vw - sw, 0, sw, areaHeight);
        vb.maximum = ch - areaHeight;
        vb.largeChange = vh > 0 ? vh : 0;
        if (!verticalVisible) {
            vb.resetValue = true;
            out.resetContentTop = true;
        }
    } else if (verticalVisible) {
        out.resetContentTop = true;
    }

    out.contentArea = QSize(areaWidth, areaHeight);
    return out;
}

QPoint centerContent(QRect content, QSize area)
{
    QPoint p = content.topLeft();
    // The halves are cut to whole pixels, so an odd pixel of spare room falls below or to the
    // right.
    if (content.height() < area.height())
        p.setY((area.height() - content.height()) / 2);
    if (content.width() < area.width())
        p.setX((area.width() - content.width()) / 2);
    return p;
}

QPoint alignContent(QRect content, QSize area)
{
    QPoint p = content.topLeft();
    // Zeroed before centring because centerContent leaves an axis without spare room as it finds
    // it. Content 1000x400 in an area of 800x600 ends at (0, 100).
    if (content.height() >= area.height())
        p.setY(0);
    if (content.width() >= area.width())
        p.setX(0);
    if (content.height() < area.height() || content.width() < area.width())
        p = centerContent(QRect(p, content.size()), area);
    return p;
}

DrawPlan planDraw(const DrawPlanInput &in)
{
    const SizingOptions &o = in.options;
    const ViewerMetrics &m = in.metrics;
    DrawPlan plan;
    plan.windowSize = in.windowSize;
    plan.windowAt = in.windowAt;

    // 1. Zoom.
    QSize content = in.content;
    if (o.zoom) {
        // Starts from the natural size, so planning the same file again does not multiply the zoom
        // once more.
        content = zoomContent(in.natural, o.zoomText);
        plan.stretched = true;
        plan.contentScaled = true;
    }
    // 2. The window size for the content, or the content fitted into the fixed window.
    QSize client(m.viewWidth, m.viewHeight);
    if (!o.fixFormSize) {
        const QSize limits =
            viewerSizeLimits(o, m, platform::pixelsToTwips(in.windowAt.x()), platform::pixelsToTwips(in.windowAt.y()));
        const ViewerSize s =
            computeViewerSize(content, limits, m, o.stretch, in.aspect, in.horizontalBarHeight, in.verticalBarWidth);
        if (s.contentResized) {
            content = s.content;
            plan.stretched = true;
            plan.contentScaled = true;
        }
        plan.resizeWindow = true;
        plan.windowSize = QSize(s.width, s.height);
        client = QSize(s.width - m.frameWidth, s.height - m.frameHeight);
    }
    // Taken before the stretching below, whose size goes into drawRect alone.
    plan.content = content;
    // 3. Stretched drawing fills the client area.
    QSize drawn = content;
    if (o.stretch) {
        plan.fitToClient = true;
        plan.stretched = true;
        // Unlike the limits, this fit also enlarges: 400x200 content with aspect 0.5 in a fixed
        // client area of 800x600 is drawn at 800x400. An error raised by the fit in this branch
        // reaches the caller.
        if (o.fixFormSize) {
            drawn = fitContentToArea(client.width(), client.height(), o.keepAspect, in.aspect).size();
        } else {
            // The resize fits the content; where the new client area or the
            // content is flat, the content keeps its size.
            try {
                drawn = fitContentToArea(client.width(), client.height(), o.keepAspect, in.aspect).size();
            } catch (const platform::RuntimeError &) {
            }
        }
    }
    // 4. The fixed location, for the window at its new size.
    if (o.fixForm) {
        // Needs the size from step 2, since the right and bottom places are counted back from the
        // far edge. The limits of step 2 still hold after the move: with a fixed location they do
        // not depend on where the window stood.
        const TwipsPoint p = placeViewer(
            o, m,
            {in.windowAt.x() * qint64(platform::kTwipsPerPixel), in.windowAt.y() * qint64(platform::kTwipsPerPixel)},
            platform::pixelsToTwips(plan.windowSize.width()), platform::pixelsToTwips(plan.windowSize.height()));
        plan.moveWindow = true;
        plan.windowAt = QPoint(platform::twipsToPixels(static_cast<double>(p.left)),
                               platform::twipsToPixels(static_cast<double>(p.top)));
    }
    // 5.-6. The scroll bars of content that does not fit, then the alignment.
    QSize area = client;
    // Both bars are passed as hidden, as for a first showing; those flags affect only the resets,
    // and just the remaining area is used here. Stretched content is aligned in the whole client
    // area.
    if (!o.stretch)
        area = updateScrollBars(drawn, client.width(), client.height(), in.horizontalBarHeight, in.verticalBarWidth,
                                false, false)
                   .contentArea;
    const QRect at(QPoint(0, 0), drawn);
    plan.drawRect = QRect(alignContent(at, area), drawn);
    return plan;
}

} // namespace soramine::core
