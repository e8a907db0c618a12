// The draw plan: from a file's size, the sizing options, the screen's work
// area and the frames to the window's size and place and the rectangle the
// content is drawn in. The picture route's planned draw size and the
// viewer's sizing both read it.
#include "core/viewer_sizing.h"
#include "platform/errors.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::core;

namespace {

constexpr int kBar = 17; // scroll bar thickness

enum class Frame { Known, Unknown };

struct PlanCase {
    const char *name;
    QSize natural;
    // Options.
    const char *zoom = nullptr; // chkZoomImage with this factor
    bool stretch = false;
    bool keepAspect = false;
    bool fixFormSize = false;
    int fixLocation = -1; // chkFixForm with this cmbFixFormLocation
    Frame frame = Frame::Known;
    // Expected.
    QSize windowSize;
    QPoint windowAt;
    QRect drawRect;
    bool stretched;
};

DrawPlanInput inputFor(const PlanCase &c)
{
    DrawPlanInput in;
    in.natural = c.natural;
    in.content = c.natural;
    in.aspect = static_cast<float>(c.natural.height()) / static_cast<float>(c.natural.width());
    in.options.zoom = c.zoom != nullptr;
    if (c.zoom)
        in.options.zoomText = QString::fromLatin1(c.zoom);
    in.options.stretch = c.stretch;
    in.options.keepAspect = c.keepAspect;
    in.options.fixFormSize = c.fixFormSize;
    in.options.fixForm = c.fixLocation >= 0;
    in.options.fixFormLocation = static_cast<soramine::settings::FixedLocation>(std::max(0, c.fixLocation));
    // A 1280x1024 work area; a client of 300x200; borders 8 wide, caption,
    // borders and status bar 50 high, or no frame before the window manager
    // has framed the window.
    in.metrics.viewWidth = 300;
    in.metrics.viewHeight = 200;
    in.metrics.frameWidth = c.frame == Frame::Known ? 8 : 0;
    in.metrics.frameHeight = c.frame == Frame::Known ? 50 : 0;
    in.metrics.workArea = WorkArea{0, 0, 1279, 1023};
    in.windowAt = QPoint(100, 100);
    in.windowSize = QSize(300, 200) + QSize(in.metrics.frameWidth, in.metrics.frameHeight);
    in.horizontalBarHeight = kBar;
    in.verticalBarWidth = kBar;
    return in;
}

// Window at (100, 100): it may grow to 1180x924 before it leaves the work area.
const PlanCase kCases[] = {
    {"FitsAtItsOwnSize",
     {400, 300},
     nullptr,
     false,
     false,
     false,
     -1,
     Frame::Known,
     {408, 350},
     {100, 100},
     {0, 0, 400, 300},
     false},
    {"LargerThanTheScreenAt100PercentScrolls",
     {2000, 1500},
     nullptr,
     false,
     false,
     false,
     -1,
     Frame::Known,
     {1180, 924},
     {100, 100},
     {0, 0, 2000, 1500},
     false},
    // Only the width is limited: the window takes the horizontal bar's room.
    {"WiderThanTheScreenGetsRoomForTheBar",
     {2000, 300},
     nullptr,
     false,
     false,
     false,
     -1,
     Frame::Known,
     {1180, 367},
     {100, 100},
     {0, 0, 2000, 300},
     false},
    // Stretched and limited: the height decides, the aspect is kept.
    {"LargerThanTheScreenStretchedKeepsItsAspect",
     {2000, 1500},
     nullptr,
     true,
     true,
     false,
     -1,
     Frame::Known,
     {1173, 924},
     {100, 100},
     {0, 0, 1165, 874},
     true},
    {"StretchedThatFitsKeepsItsSize",
     {400, 300},
     nullptr,
     true,
     false,
     false,
     -1,
     Frame::Known,
     {408, 350},
     {100, 100},
     {0, 0, 400, 300},
     true},
    {"TinyPicture", {1, 1}, nullptr, false, false, false, -1, Frame::Known, {9, 51}, {100, 100}, {0, 0, 1, 1}, false},
    {"TinyPictureZoomed",
     {2, 2},
     "2.5",
     false,
     false,
     false,
     -1,
     Frame::Known,
     {13, 55},
     {100, 100},
     {0, 0, 5, 5},
     true},
    {"FrameUnknown",
     {400, 300},
     nullptr,
     false,
     false,
     false,
     -1,
     Frame::Unknown,
     {400, 300},
     {100, 100},
     {0, 0, 400, 300},
     false},
    // Without a frame the width decides: 1180 wide, half as high.
    {"FrameUnknownStretched",
     {2000, 1000},
     nullptr,
     true,
     true,
     false,
     -1,
     Frame::Unknown,
     {1180, 590},
     {100, 100},
     {0, 0, 1180, 590},
     true},
    // A fixed window size: the window stays, the content fills its client area.
    {"FixedSizeStretchedIsCentred",
     {400, 100},
     nullptr,
     true,
     true,
     true,
     -1,
     Frame::Known,
     {308, 250},
     {100, 100},
     {0, 62, 300, 75},
     true},
    {"FixedSizeSmallPictureIsCentred",
     {100, 50},
     nullptr,
     false,
     false,
     true,
     -1,
     Frame::Known,
     {308, 250},
     {100, 100},
     {100, 75, 100, 50},
     false},
    {"FixedSizeZoomedScrolls",
     {200, 100},
     "2",
     false,
     false,
     true,
     -1,
     Frame::Known,
     {308, 250},
     {100, 100},
     {0, 0, 400, 200},
     true},
    // The fixed location lets the window grow to the work area's edge.
    {"FixedBottomRight",
     {400, 300},
     nullptr,
     false,
     false,
     false,
     4,
     Frame::Known,
     {408, 350},
     {872, 674},
     {0, 0, 400, 300},
     false},
    {"FixedTopLeftLargerThanTheScreen",
     {2000, 1500},
     nullptr,
     false,
     false,
     false,
     1,
     Frame::Known,
     {1280, 1024},
     {0, 0},
     {0, 0, 2000, 1500},
     false},
};

class DrawPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(DrawPlanTable, WindowAndDrawRectangle)
{
    const PlanCase &c = GetParam();
    const DrawPlanInput in = inputFor(c);
    const DrawPlan plan = planDraw(in);
    EXPECT_EQ(plan.windowSize, c.windowSize);
    EXPECT_EQ(plan.resizeWindow, !c.fixFormSize);
    EXPECT_EQ(plan.windowAt, c.windowAt);
    EXPECT_EQ(plan.moveWindow, c.fixLocation >= 0);
    EXPECT_EQ(plan.drawRect, c.drawRect);
    EXPECT_EQ(plan.stretched, c.stretched);
    EXPECT_EQ(plan.fitToClient, c.stretch);
    // The content before the window resizes: the drawn size, unless the
    // resize or the fixed window fits it to the client area.
    if (!c.stretch) {
        EXPECT_EQ(plan.content, c.drawRect.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawPlanTable, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DrawPlan, StretchedContentIsScaledBeforeTheWindowResizes)
{
    PlanCase c{"", {2000, 1500}};
    c.stretch = true;
    c.keepAspect = true;
    const DrawPlan plan = planDraw(inputFor(c));
    EXPECT_TRUE(plan.contentScaled);
    EXPECT_EQ(plan.content, QSize(1165, 874));
}

TEST(DrawPlan, BadNumbersInTheOptionsRaiseTheirErrors)
{
    PlanCase c{"", {400, 300}};
    c.zoom = "x";
    EXPECT_THROW(planDraw(inputFor(c)), platform::RuntimeError);

    DrawPlanInput in = inputFor(PlanCase{"", {400, 300}});
    in.options.maxWidth = true;
    in.options.maxWidthText = QStringLiteral("wide");
    EXPECT_THROW(planDraw(in), platform::RuntimeError);
}

TEST(DrawPlan, AFlatClientAreaLeavesStretchedContentAtItsSize)
{
    // The window that follows the content fits it after its resize; where
    // that cannot be done the content keeps its size. A fixed window of no
    // width cannot be fitted into at all: the step reports it.
    DrawPlanInput in = inputFor(PlanCase{"", {400, 300}});
    in.options.stretch = true;
    in.options.keepAspect = true;
    in.options.maxWidth = true;
    in.options.maxWidthText = QStringLiteral("8"); // the frame alone
    const DrawPlan plan = planDraw(in);
    EXPECT_EQ(plan.windowSize.width(), 8);
    EXPECT_TRUE(plan.stretched);

    in.options.fixFormSize = true;
    in.metrics.viewWidth = 0;
    EXPECT_THROW(planDraw(in), platform::RuntimeError);
}

} // namespace
