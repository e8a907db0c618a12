// The view transform (zoom steps, quarter turns) and the full-screen plan,
// both through the draw plan: a zoomed file grows the window to its limits
// and then needs scroll bars, a turned one is planned at its turned size,
// and in full screen the screen is the window.
#include "core/view_transform.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace soramine::core;

namespace {

constexpr int kBar = 17;

struct Options {
    bool stretch = false;
    bool keepAspect = false;
    bool fixFormSize = false;
    bool maxWidth = false; // 500 pixels
};

// A 1280x1024 work area, the window at (100, 100) with a client of 300x200
// and a frame of 8x50: it may grow to 1180x924.
DrawPlanInput input(QSize natural, Options o = {})
{
    DrawPlanInput in;
    in.natural = natural;
    in.content = natural;
    in.aspect = static_cast<float>(natural.height()) / static_cast<float>(natural.width());
    in.options.stretch = o.stretch;
    in.options.keepAspect = o.keepAspect;
    in.options.fixFormSize = o.fixFormSize;
    in.options.maxWidth = o.maxWidth;
    in.options.maxWidthText = QStringLiteral("500");
    in.metrics.viewWidth = 300;
    in.metrics.viewHeight = 200;
    in.metrics.frameWidth = 8;
    in.metrics.frameHeight = 50;
    in.metrics.workArea = WorkArea{0, 0, 1279, 1023};
    in.windowAt = QPoint(100, 100);
    in.windowSize = QSize(308, 250);
    in.horizontalBarHeight = kBar;
    in.verticalBarWidth = kBar;
    return in;
}

struct TransformCase {
    const char *name;
    QSize natural;
    Options options;
    ViewTransform transform;
    // Expected.
    QSize windowSize;
    QSize drawn;
    QPoint drawnAt;
    bool stretched;
};

const TransformCase kCases[] = {
    {"NoTransformIsThePlan", {400, 300}, {}, {}, {408, 350}, {400, 300}, {0, 0}, false},
    {"ZoomInOneStepGrowsTheWindow", {400, 300}, {}, {1, 0}, {508, 425}, {500, 375}, {0, 0}, true},
    {"ZoomOutOneStep", {400, 300}, {}, {-1, 0}, {328, 290}, {320, 240}, {0, 0}, true},
    // 400x300 times 1.25^4 = 977x732: still inside 1180x924.
    {"FourStepsStillFit", {400, 300}, {}, {4, 0}, {985, 782}, {977, 732}, {0, 0}, true},
    // Times 1.25^6 = 1526x1144: the window stops at its limits, scroll bars come.
    {"BeyondTheLimitsScrolls", {400, 300}, {}, {6, 0}, {1180, 924}, {1526, 1144}, {0, 0}, true},
    // A stretched picture scaled down to the limits is zoomed from the size
    // it is drawn at, and then not scaled back.
    {"ZoomStartsFromTheFittedSize", {2360, 1748}, {true}, {1, 0}, {1180, 924}, {1465, 1085}, {0, 0}, true},
    {"FixedWindowZoomScrollsInIt", {400, 300}, {false, false, true}, {1, 0}, {308, 250}, {500, 375}, {0, 0}, true},
    {"FixedWindowZoomOutCentres", {200, 100}, {false, false, true}, {-1, 0}, {308, 250}, {160, 80}, {70, 60}, true},
    // Turns plan the turned size; the sign of the turn does not matter for it.
    {"QuarterTurnSwapsTheSides", {400, 300}, {}, {0, 1}, {308, 450}, {300, 400}, {0, 0}, false},
    {"ThreeQuartersAsOne", {400, 300}, {}, {0, 3}, {308, 450}, {300, 400}, {0, 0}, false},
    {"HalfTurnKeepsTheSides", {400, 300}, {}, {0, 2}, {408, 350}, {400, 300}, {0, 0}, false},
    // A tall picture turned: wider than the screen allows at 2000 wide.
    {"TurnedWideScrolls", {700, 2000}, {}, {0, 1}, {1180, 767}, {2000, 700}, {0, 0}, false},
    {"TurnedAndZoomed", {400, 300}, {}, {1, 1}, {383, 550}, {375, 500}, {0, 0}, true},
    // Stretched into a fixed window, the turned picture keeps its aspect.
    {"TurnedFitsTheFixedWindowWithItsAspect",
     {400, 200},
     {true, true, true},
     {0, 1},
     {308, 250},
     {100, 200},
     {100, 0},
     true},
};

class ViewTransformPlan : public ::testing::TestWithParam<TransformCase> {};

TEST_P(ViewTransformPlan, Plans)
{
    const TransformCase &c = GetParam();
    const DrawPlan plan = planTransformedDraw(input(c.natural, c.options), c.transform);
    EXPECT_EQ(plan.windowSize, c.windowSize);
    EXPECT_EQ(plan.drawRect.size(), c.drawn);
    EXPECT_EQ(plan.drawRect.topLeft(), c.drawnAt);
    EXPECT_EQ(plan.stretched, c.stretched);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewTransformPlan, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ViewTransform, ZoomStepsAndTurnsStayInTheirRanges)
{
    ViewTransform t;
    for (int i = 0; i < 20; ++i)
        t = t.zoomed(1);
    EXPECT_EQ(t.zoomSteps, kMaxZoomSteps);
    for (int i = 0; i < 40; ++i)
        t = t.zoomed(-1);
    EXPECT_EQ(t.zoomSteps, -kMaxZoomSteps);
    EXPECT_EQ(ViewTransform{}.turned(-1).quarterTurns, 3);
    EXPECT_EQ(ViewTransform{}.turned(1).turned(1).turned(1).turned(1).quarterTurns, 0);
    EXPECT_TRUE(ViewTransform{}.turned(1).turned(-1).isIdentity());
}

TEST(ViewTransform, TheTurnedAspectIsTheInverseOnOddTurns)
{
    EXPECT_FLOAT_EQ(turnedAspect(0.5f, 1), 2.0f);
    EXPECT_FLOAT_EQ(turnedAspect(0.5f, 2), 0.5f);
    EXPECT_FLOAT_EQ(turnedAspect(0.5f, 3), 2.0f);
    EXPECT_FLOAT_EQ(turnedAspect(0.0f, 1), 0.0f);
}

TEST(ViewTransform, ZoomedSidesStayBetweenOneAndTheScrollRange)
{
    EXPECT_EQ(zoomedSize(QSize(3, 2), -kMaxZoomSteps), QSize(1, 1));
    EXPECT_EQ(zoomedSize(QSize(20000, 10), kMaxZoomSteps), QSize(kMaxZoomedSide, 146));
    EXPECT_EQ(zoomedSize(QSize(100, 80), 2), QSize(156, 125)); // 156.25 → 156
}

TEST(ViewTransform, TheNextFileIsPlannedByTheRulesAlone)
{
    // The transform is the view's: the same file without it is the plan.
    const DrawPlanInput in = input(QSize(640, 480));
    const DrawPlan plain = planDraw(in);
    const DrawPlan same = planTransformedDraw(in, ViewTransform{});
    EXPECT_EQ(same.windowSize, plain.windowSize);
    EXPECT_EQ(same.drawRect, plain.drawRect);
    EXPECT_FALSE(same.contentScaled);
}

// Full screen: a 1280x1024 screen is the window.
struct FullCase {
    const char *name;
    QSize natural;
    Options options;
    ViewTransform transform;
    QRect drawRect;
};

const FullCase kFullCases[] = {
    {"SmallIsCentredAtItsSize", {400, 300}, {}, {}, {440, 362, 400, 300}},
    // The window's size limit does not hold in full screen.
    {"LimitsOfTheWindowDoNotHold", {800, 600}, {false, false, false, true}, {}, {240, 212, 800, 600}},
    {"LargeScrollsFromTheOrigin", {2000, 600}, {}, {}, {0, 203, 2000, 600}},
    {"StretchedFitsKeepingItsAspect", {2560, 1024}, {true}, {}, {0, 256, 1280, 512}},
    {"StretchedSmallKeepsItsSize", {400, 300}, {true}, {}, {440, 362, 400, 300}},
    {"FixedSizeStretchedFillsTheScreen", {400, 300}, {true, false, true}, {}, {0, 0, 1280, 1024}},
    {"FixedSizeStretchedKeepsTheAspect", {400, 200}, {true, true, true}, {}, {0, 192, 1280, 640}},
    {"TurnedIsCentred", {400, 300}, {}, {0, 1}, {490, 312, 300, 400}},
    {"ZoomedBeyondTheScreenScrolls", {1000, 800}, {}, {2, 0}, {0, 0, 1562, 1250}},
    {"ZoomedFromTheFittedSize", {2560, 2048}, {true}, {-1, 0}, {128, 102, 1024, 819}},
};

class FullScreenPlan : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullScreenPlan, Plans)
{
    const FullCase &c = GetParam();
    const QRect screen(0, 0, 1280, 1024);
    const DrawPlan plan = planFullScreenDraw(input(c.natural, c.options), screen, c.transform);
    EXPECT_FALSE(plan.resizeWindow);
    EXPECT_FALSE(plan.moveWindow);
    EXPECT_EQ(plan.windowSize, screen.size());
    EXPECT_EQ(plan.drawRect, c.drawRect);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScreenPlan, ::testing::ValuesIn(kFullCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FullScreen, TheScreenIsTheWindowWhereverItIs)
{
    // A second screen to the right: its place is the window's, its size the limits.
    const DrawPlanInput in = fullScreenInput(input(QSize(400, 300)), QRect(1280, 0, 1920, 1080));
    EXPECT_EQ(in.windowAt, QPoint(1280, 0));
    EXPECT_EQ(in.metrics.frameWidth, 0);
    EXPECT_EQ(in.metrics.frameHeight, 0);
    EXPECT_EQ(viewerSizeLimits(in.options, in.metrics, 1280 * 15, 0), QSize(1920, 1080));
}

struct AnchorCase {
    const char *name;
    QRect before;
    QSize after;
    QPoint pointer;
    QSize area;
    QPoint scroll;
};

const AnchorCase kAnchorCases[] = {
    // The point under the pointer stays under it.
    {"CentreStaysCentred", {0, 0, 400, 400}, {500, 500}, {200, 200}, {400, 400}, {50, 50}},
    {"ScrolledContent", {-100, -50, 800, 800}, {1000, 1000}, {100, 100}, {400, 400}, {150, 88}},
    // Never before the origin nor beyond the far edge.
    {"TopLeftCornerStays", {0, 0, 400, 400}, {500, 500}, {0, 0}, {400, 400}, {0, 0}},
    {"FarEdgeClamped", {0, 0, 400, 400}, {500, 500}, {400, 400}, {400, 400}, {100, 100}},
    {"SmallerThanTheAreaHasNoScroll", {50, 50, 300, 300}, {240, 240}, {200, 200}, {400, 400}, {0, 0}},
    // A pointer beside centred content holds its near edge.
    {"PointerBesideTheContent", {100, 0, 200, 400}, {250, 500}, {20, 200}, {400, 400}, {0, 50}},
};

class ZoomAnchor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(ZoomAnchor, Scrolls)
{
    const AnchorCase &c = GetParam();
    EXPECT_EQ(zoomAnchoredScroll(c.before, c.after, c.pointer, c.area), c.scroll);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomAnchor, ::testing::ValuesIn(kAnchorCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
