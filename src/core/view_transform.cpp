#include "core/view_transform.h"

#include <algorithm>
#include <cmath>

namespace soramine::core {

ViewTransform ViewTransform::zoomed(int steps) const
{
    ViewTransform t = *this;
    t.zoomSteps = std::clamp(zoomSteps + steps, -kMaxZoomSteps, kMaxZoomSteps);
    return t;
}

ViewTransform ViewTransform::turned(int quarters) const
{
    ViewTransform t = *this;
    t.quarterTurns = ((quarterTurns + quarters) % 4 + 4) % 4;
    return t;
}

QSize turnedSize(QSize size, int quarterTurns) { return quarterTurns % 2 ? size.transposed() : size; }

float turnedAspect(float aspect, int quarterTurns) { return quarterTurns % 2 && aspect != 0 ? 1.0f / aspect : aspect; }

QSize zoomedSize(QSize base, int steps)
{
    const double f = std::pow(kZoomStep, steps);
    const auto side = [f](int n) {
        return static_cast<int>(std::clamp(std::nearbyint(n * f), 1.0, static_cast<double>(kMaxZoomedSide)));
    };
    return QSize(side(base.width()), side(base.height()));
}

namespace {

DrawPlanInput turnedInput(const DrawPlanInput &in, int quarterTurns)
{
    if (quarterTurns % 2 == 0)
        return in;
    DrawPlanInput t = in;
    t.natural = in.natural.transposed();
    t.content = in.content.transposed();
    if (t.natural.width() > 0)
        t.aspect = static_cast<float>(t.natural.height()) / static_cast<float>(t.natural.width());
    return t;
}

} // namespace

DrawPlan planTransformedDraw(const DrawPlanInput &in, const ViewTransform &transform)
{
    if (transform.isIdentity())
        return planDraw(in);
    const DrawPlanInput turned = turnedInput(in, transform.quarterTurns);
    DrawPlan plan = planDraw(turned);
    if (transform.zoomSteps != 0) {
        // The size the rules draw the file at, times the zoom, is planned as
        // the file's own size: the window follows it up to its limits, then
        // the scroll bars come; nothing scales it back to fit.
        DrawPlanInput z = turned;
        z.natural = z.content = zoomedSize(plan.drawRect.size(), transform.zoomSteps);
        z.options.zoom = false;
        z.options.stretch = false;
        plan = planDraw(z);
        plan.stretched = plan.content != turned.natural;
    }
    // The content's rectangle is in turned terms: it changes whenever it
    // differs from the one the step began with.
    plan.contentScaled = plan.content != in.content;
    return plan;
}

DrawPlanInput fullScreenInput(DrawPlanInput in, const QRect &screen)
{
    in.metrics.frameWidth = 0;
    in.metrics.frameHeight = 0;
    in.metrics.viewWidth = screen.width();
    in.metrics.viewHeight = screen.height();
    in.metrics.workArea = WorkArea::fromRect(screen);
    in.windowAt = screen.topLeft();
    in.windowSize = screen.size();
    in.options.maxWidth = false;
    in.options.maxHeight = false;
    in.options.fixForm = false;
    in.options.showStatusBar = false;
    return in;
}

DrawPlan planFullScreenDraw(const DrawPlanInput &input, const QRect &screen, const ViewTransform &transform)
{
    const DrawPlanInput in = fullScreenInput(input, screen);
    // The window the rules would give the file on this screen; its content
    // is drawn in the middle of the screen.
    DrawPlan plan = planTransformedDraw(in, transform);
    const QSize drawn = plan.drawRect.size();
    plan.resizeWindow = false;
    plan.moveWindow = false;
    plan.windowAt = screen.topLeft();
    plan.windowSize = screen.size();
    QSize area = screen.size();
    if (!plan.fitToClient)
        area = updateScrollBars(drawn, screen.width(), screen.height(), in.horizontalBarHeight, in.verticalBarWidth,
                                false, false)
                   .contentArea;
    plan.drawRect = QRect(alignContent(QRect(QPoint(0, 0), drawn), area), drawn);
    return plan;
}

QPoint zoomAnchoredScroll(const QRect &before, QSize after, QPoint pointer, QSize area)
{
    const auto axis = [](int at, int oldLength, int newLength, int p, int areaLength) {
        if (oldLength <= 0)
            return 0;
        // The content point under the pointer, as a fraction of the content.
        const double f = std::clamp((p - at) / static_cast<double>(oldLength), 0.0, 1.0);
        const int value = static_cast<int>(std::lround(f * newLength - p));
        return std::clamp(value, 0, std::max(0, newLength - areaLength));
    };
    return QPoint(axis(before.left(), before.width(), after.width(), pointer.x(), area.width()),
                  axis(before.top(), before.height(), after.height(), pointer.y(), area.height()));
}

} // namespace soramine::core
