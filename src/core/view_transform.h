#pragma once
// The view of the file on show: zoomed in steps and turned by quarter
// turns, the file itself never changed; and the full-screen mode, in which
// the screen is the window. Both go through the draw plan of
// viewer_sizing.h: a turned file is planned as a file of the turned size, a
// zoomed one as a file of the size the rules gave it times the zoom, drawn
// at that size (the window grows to its limits, then the scroll bars come).
// Pure arithmetic: how the picture was decoded does not matter here.
#include "core/viewer_sizing.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace soramine::core {

// One zoom step multiplies the drawn size by this.
inline constexpr double kZoomStep = 1.25;
// Zoom steps reach from 1.25^-12 (about 7 %) to 1.25^12 (about 15 times).
inline constexpr int kMaxZoomSteps = 12;
// A zoomed side is at most this long (the scroll bars' range stays in 16 bits).
inline constexpr int kMaxZoomedSide = 32767;

struct ViewTransform {
    int zoomSteps = 0;    // 0: the sizing rules alone
    int quarterTurns = 0; // clockwise, 0 … 3

    bool isIdentity() const { return zoomSteps == 0 && quarterTurns == 0; }
    // One zoom step in (+1) or out (-1), within ±kMaxZoomSteps.
    ViewTransform zoomed(int steps) const;
    // A quarter turn right (+1) or left (-1).
    ViewTransform turned(int quarters) const;
    friend bool operator==(const ViewTransform &, const ViewTransform &) = default;
};

// A size turned by quarter turns: width and height change places on odd turns.
QSize turnedSize(QSize size, int quarterTurns);
// The aspect (height ÷ width) of the turned content; 0 stays 0.
float turnedAspect(float aspect, int quarterTurns);
// The drawn size times 1.25^steps, each side rounded, at least 1 and at most kMaxZoomedSide.
QSize zoomedSize(QSize base, int steps);

// The plan for the file on show as the view transforms it. Throws what planDraw throws.
DrawPlan planTransformedDraw(const DrawPlanInput &input, const ViewTransform &transform);

// The plan input with the screen as the window: no frame and no status bar,
// the screen as the work area and the window's place, no size limits and no
// fixed place of the options (they are the window's). planFullScreenDraw
// then keeps the window as it is (the screen) and draws the content the size
// the rules give it, centred on the screen (scroll bars where it is larger).
DrawPlanInput fullScreenInput(DrawPlanInput input, const QRect &screen);
DrawPlan planFullScreenDraw(const DrawPlanInput &input, const QRect &screen, const ViewTransform &transform);

// The scroll values that keep the content point under `pointer` (in the
// content area) where it is when the content goes from `before` (its
// rectangle in the area) to the size `after`; clamped to 0 … the overflow
// of `after` over `area`.
QPoint zoomAnchoredScroll(const QRect &before, QSize after, QPoint pointer, QSize area);

} // namespace soramine::core
