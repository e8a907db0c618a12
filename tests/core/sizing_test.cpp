// The viewer's sizing and placement arithmetic, case by case.
#include "core/viewer_sizing.h"
#include "platform/errors.h"
#include "settings/options_model.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::core;
using soramine::settings::FixedLocation;

namespace {

// A 1280x1024 work area at the origin; borders 8 wide, caption + borders +
// status bar 50 high.
ViewerMetrics metrics()
{
    ViewerMetrics m;
    m.viewWidth = 300;
    m.viewHeight = 200;
    m.frameWidth = 8;
    m.frameHeight = 50;
    // Right and bottom are inclusive: columns 0 to 1279 make 1280 and rows 0 to 1023 make 1024.
    // That is why the expected values in the tests below count from 1280 and 1024.
    m.workArea = WorkArea{0, 0, 1279, 1023};
    return m;
}

// Passed for both bars throughout. In the 300 x 200 view, one bar leaves 283 columns or 183 rows
// for the content.
constexpr int kBar = 17; // scroll bar thickness

// Runs f and returns the number of the platform::RuntimeError it throws, or 0 when it returns
// normally, so a test can compare success and failure in one expression. Other exception types are
// not caught here and fail the test that called it.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const platform::RuntimeError &e) {
        return e.number;
    }
    return 0;
}

TEST(MeasureViewer, RecordsClientAndFrameAndWorkArea)
{
    ViewerGeometry g;
    g.clientWidth = 640;
    g.clientHeight = 500;
    // Window sizes are in twips, client sizes in pixels, at 15 twips to the pixel. The window is 8
    // pixels wider and 30 higher than its client area. The view loses the 20 of the status bar
    // (500 - 20 = 480), and the frame gains them (530 - 480 = 50).
    g.windowWidthTwips = (640 + 8) * 15;
    g.windowHeightTwips = (500 + 30) * 15;
    g.statusBarHeight = 20;
    g.showStatusBar = true;
    g.workArea = WorkArea{0, 0, 1279, 1023};
    MeasureResult r = measureViewer(g);
    EXPECT_EQ(r.metrics.viewWidth, 640);
    EXPECT_EQ(r.metrics.viewHeight, 480);
    EXPECT_EQ(r.metrics.frameWidth, 8);
    EXPECT_EQ(r.metrics.frameHeight, 50); // borders, caption and status bar
    EXPECT_EQ(r.metrics.workArea.right, 1279);
    EXPECT_EQ(r.growTwips, 0);

    // Switching the status bar off: the client height grows by the bar.
    g.showStatusBar = false;
    r = measureViewer(g);
    EXPECT_EQ(r.metrics.viewHeight, 500);
    EXPECT_EQ(r.metrics.frameHeight, 30);
}

TEST(MeasureViewer, GrowsAWindowTooLowForTheStatusBar)
{
    ViewerGeometry g;
    g.clientWidth = 100;
    // The client area is 5 pixels high but the bar needs 20, so the window has to grow by 15
    // pixels, or 225 twips. The expected metrics are those after the growth: a window 50 high that
    // is all frame, with a view of height 0.
    g.clientHeight = 5;
    g.windowWidthTwips = 108 * 15;
    g.windowHeightTwips = 35 * 15;
    g.statusBarHeight = 20;
    g.showStatusBar = true;
    const MeasureResult r = measureViewer(g);
    EXPECT_EQ(r.growTwips, 15 * 15);
    EXPECT_EQ(r.metrics.viewHeight, 0);
    EXPECT_EQ(r.metrics.frameHeight, 50);

    // The lower-level step reports the raw difference, 5 - 20 = -15, where measureViewer gives 0
    // for the same input. Both ask for the same growth.
    const ViewSize v = recordViewSize(100, 5, 20, true);
    EXPECT_EQ(v.viewHeight, -15);
    EXPECT_EQ(v.growTwips, 225);
    EXPECT_EQ(recordViewSize(100, 5, 20, false).growTwips, 0);
}

TEST(Zoom, RoundsEachSideHalvesToEven)
{
    EXPECT_EQ(zoomContent(QSize(25, 27), QStringLiteral("0.5")), QSize(12, 14)); // 12.5 -> 12, 13.5 -> 14
    // Blanks around the number are accepted.
    EXPECT_EQ(zoomContent(QSize(640, 480), QStringLiteral(" 2 ")), QSize(1280, 960));
    EXPECT_EQ(errorOf([] { zoomContent(QSize(10, 10), QStringLiteral("abc")); }), platform::ErrTypeMismatch);
    // 100000 * 1e6 is 1e11, far beyond the 32-bit int that a QSize side holds, so the call must
    // raise an error and not wrap.
    EXPECT_EQ(errorOf([] { zoomContent(QSize(100000, 10), QStringLiteral("1e6")); }), platform::ErrOverflow);
}

// The position goes in as twips and the limit comes out in pixels. The limit is for the whole
// window, frame included, as computeViewerSize takes it.
struct LimitCase {
    const char *name;
    SizingOptions options;
    double leftTwips, topTwips;
    QSize expected;
};

// Starts from default options and lets f change them, so a table row names just the settings that
// matter to it.
SizingOptions with(const std::function<void(SizingOptions &)> &f)
{
    SizingOptions o;
    f(o);
    return o;
}

TEST(ViewerSizeLimits, FollowTheOptionsInOrder)
{
    // Without options the limit runs from the window's corner to the work area's far edge: 1279 -
    // 100 + 1 = 1180 and 1023 - 24 + 1 = 1000. In the second row 1507.5 twips round to 1508, and
    // the whole-number division by 15 gives 100, hence 1180 again.
    const LimitCase cases[] = {
        {"space to the work area's edge", {}, 100 * 15, 24 * 15, {1180, 1000}},
        {"left in twips is rounded before the division", {}, 100 * 15 + 7.5, 0, {1180, 1024}},
        {"explicit maximum wins",
         with([](SizingOptions &o) {
             // fixForm is switched on as well, so this row pins the order: the typed maximum is
             // used before the fixed position is considered. 300.5 rounds to the even 300.
             o.maxWidth = o.maxHeight = true;
             o.maxWidthText = QStringLiteral("400");
             o.maxHeightText = QStringLiteral("300.5");
             o.fixForm = true;
         }),
         100 * 15,
         24 * 15,
         {400, 300}},
        {"fixed at coordinates",
         with([](SizingOptions &o) {
             // The typed coordinates replace the position passed in: 1280 - 200 = 1080 and 1024 -
             // 100 = 924.
             o.fixForm = true;
             o.fixXText = QStringLiteral("200");
             o.fixYText = QStringLiteral("100");
         }),
         0,
         0,
         {1080, 924}},
        {"fixed at a corner",
         with([](SizingOptions &o) {
             // A window fixed in a corner can use the whole work area, so the current position of
             // 500, 500 pixels has no effect.
             o.fixForm = true;
             o.fixFormLocation = FixedLocation::BottomRight;
         }),
         500 * 15,
         500 * 15,
         {1280, 1024}},
    };
    for (const LimitCase &c : cases)
        EXPECT_EQ(viewerSizeLimits(c.options, metrics(), c.leftTwips, c.topTwips), c.expected) << c.name;

    // The same object serves both calls. Clearing maxWidth leaves the unreadable text in place,
    // which shows that the text is converted just when its option is on.
    SizingOptions bad;
    bad.maxWidth = true;
    bad.maxWidthText = QStringLiteral("wide");
    EXPECT_EQ(errorOf([&] { viewerSizeLimits(bad, metrics(), 0, 0); }), platform::ErrTypeMismatch);
    bad.maxWidth = false; // a text that is not used raises nothing
    EXPECT_EQ(errorOf([&] { viewerSizeLimits(bad, metrics(), 0, 0); }), 0);
}

// A fractional coordinate (a profile can hold one) is whole pixels for the
// size limit as for the placement, so the limit ends at the work area's edge
// from where the window is put.
TEST(viewerSizeLimits, AFixedCoordinateIsReadAsThePlacementReadsIt)
{
    ViewerMetrics m = metrics();
    // One pixel larger each way than in metrics(). With inclusive edges the limits are 1280 - 200
    // + 1 = 1081 and 1024 - 102 + 1 = 923.
    m.workArea = WorkArea{0, 0, 1280, 1024};
    SizingOptions o;
    o.fixForm = true;
    o.fixXText = QStringLiteral("200.5");
    o.fixYText = QStringLiteral("101.5");
    const TwipsPoint at = placeViewer(o, m, {}, 300 * 15, 200 * 15);
    EXPECT_EQ(at.left, 200 * 15); // halves to even
    EXPECT_EQ(at.top, 102 * 15);
    EXPECT_EQ(viewerSizeLimits(o, m, 0, 0), QSize(1280 - 200 + 1, 1024 - 102 + 1));
}

// maximum, width and height are for the whole window, frame included; content and content2 are for
// the picture alone. The two contents differ just where stretching shrinks the picture.
struct SizeCase {
    const char *name;
    QSize content, maximum;
    bool stretch;
    int width, height;
    QSize content2; // content after the step
};

TEST(ComputeViewerSize, Table)
{
    // The frame adds 8 and 50, so 1272 x 974 is the largest content that fits. A side that is cut
    // off adds a bar to the other: 300 + 50 + 17 = 367 high, or 300 + 8 + 17 = 325 wide. With
    // content 957 high the sum is exactly 1024, with 960 it would be 1027 and is capped.
    // Stretching 2544 x 300 to 1272 wide halves the height to 150.
    const SizeCase cases[] = {
        {"small picture: picture plus borders", {300, 200}, {1280, 1024}, false, 308, 250, {300, 200}},
        {"exactly fitting is not limited", {1272, 974}, {1280, 1024}, false, 1280, 1024, {1272, 974}},
        {"too wide: width limited, room for the horizontal bar",
         {2000, 300},
         {1280, 1024},
         false,
         1280,
         350 + kBar,
         {2000, 300}},
        {"too wide and the bar would pass the height limit", {2000, 960}, {1280, 1024}, false, 1280, 1024, {2000, 960}},
        {"bar reaching the limit exactly is capped", {2000, 957}, {1280, 1024}, false, 1280, 1024, {2000, 957}},
        {"too tall: room for the vertical bar", {300, 3000}, {1280, 1024}, false, 308 + kBar, 1024, {300, 3000}},
        {"too wide and too tall: both limited", {4000, 3000}, {1280, 1024}, false, 1280, 1024, {4000, 3000}},
        {"stretched, width decides", {2544, 300}, {1280, 1024}, true, 1280, 150 + 50, {1272, 150}},
        {"stretched, height decides", {300, 1948}, {1280, 1024}, true, 150 + 8, 1024, {150, 974}},
        {"stretched but fitting: unchanged", {300, 200}, {1280, 1024}, true, 308, 250, {300, 200}},
        {"limit below the frame: never smaller than the frame", {300, 200}, {4, 4}, false, 8, 50, {300, 200}},
    };
    for (const SizeCase &c : cases) {
        // Height over width, taken from the content before any scaling. Content of width 0 would
        // divide by zero, so no row has it.
        const float aspect = static_cast<float>(c.content.height()) / static_cast<float>(c.content.width());
        const ViewerSize r = computeViewerSize(c.content, c.maximum, metrics(), c.stretch, aspect, kBar, kBar);
        EXPECT_EQ(r.width, c.width) << c.name;
        EXPECT_EQ(r.height, c.height) << c.name;
        EXPECT_EQ(r.content, c.content2) << c.name;
    }
}

TEST(ComputeViewerSize, StretchedRoundingAndNegativeSides)
{
    // 1001 x 333 into 500 + frame: v = round(0.33266733 * 500) = 166.33 -> 166.
    ViewerSize r = computeViewerSize({1001, 333}, {508, 1024}, metrics(), true, 333.0f / 1001.0f, kBar, kBar);
    EXPECT_EQ(r.content, QSize(500, 166));
    // The scaled height of 166 plus the frame's 50.
    EXPECT_EQ(r.height, 216);
    // A limit smaller than the frame makes a side negative: it becomes 0.
    r = computeViewerSize({100, 100}, {4, 1024}, metrics(), true, 1.0f, kBar, kBar);
    EXPECT_EQ(r.content.width(), 0);
    // The limit leaves 4 - 8 = -4 for the content. With that raised to 0, the window is as wide as
    // its frame.
    EXPECT_EQ(r.width, 8);
    // A flat picture (aspect 0) cannot keep its aspect: an error.
    EXPECT_NE(errorOf([] { computeViewerSize({4000, 0}, {1280, 1024}, metrics(), true, 0.0f, kBar, kBar); }), 0);
}

TEST(FitContentToArea, KeepsTheAspectWhenAsked)
{
    // The area's own ratio, 480 / 640 = 0.75, is compared with the aspect when the aspect is to be
    // kept. An aspect of 0.5 is flatter, so the full width is used and 640 * 0.5 = 320. An aspect
    // of 1 is taller, so the full height is used and 480 / 1 = 480. Here the flag is off and the
    // aspect is ignored.
    EXPECT_EQ(fitContentToArea(640, 480, false, 2.0f), QRect(0, 0, 640, 480));
    // Tall area: the width decides.
    EXPECT_EQ(fitContentToArea(640, 480, true, 0.5f), QRect(0, 0, 640, 320));
    // Wide area: the height decides.
    EXPECT_EQ(fitContentToArea(640, 480, true, 1.0f), QRect(0, 0, 480, 480));
    // Equal ratio takes the first branch; 0.5 * 5 = 2.5 rounds to 2.
    EXPECT_EQ(fitContentToArea(5, 2, true, 0.4f), QRect(0, 0, 5, 2));
    EXPECT_EQ(fitContentToArea(5, 4, true, 0.5f), QRect(0, 0, 5, 2));
    EXPECT_EQ(errorOf([] { fitContentToArea(5, 4, true, 0.0f); }), 0); // 4/5 >= 0: width decides, no division
    // An area of 0 x 0 has no ratio to compare, and this is reported as an overflow.
    EXPECT_EQ(errorOf([] { fitContentToArea(0, 0, true, 1.0f); }), platform::ErrOverflow);
}

// x and y are typed pixels, left and top the expected twips.
struct PlaceCase {
    const char *name;
    FixedLocation location;
    QString x, y;
    qint64 left, top;
};

TEST(PlaceViewer, FixedLocations)
{
    // Window 308 x 250 pixels.
    const double w = 308 * 15, h = 250 * 15;
    // Coordinates are multiplied by 15; 3000 pixels become 45000 twips, more than 16 bits hold.
    // Corners subtract the window size from the work area: 1280 - 308 = 972 and 1024 - 250 = 774
    // pixels.
    const PlaceCase cases[] = {
        {"coordinates", FixedLocation::Coordinates, QStringLiteral("10"), QStringLiteral("20"), 150, 300},
        {"coordinates beyond 2184 pixels do not overflow", FixedLocation::Coordinates, QStringLiteral("3000"),
         QStringLiteral("2500"), 45000, 37500},
        {"top-left", FixedLocation::TopLeft, {}, {}, 0, 0},
        {"bottom-left", FixedLocation::BottomLeft, {}, {}, 0, (1024 - 250) * 15},
        {"top-right", FixedLocation::TopRight, {}, {}, (1280 - 308) * 15, 0},
        {"bottom-right: far edges on the work area's edges",
         FixedLocation::BottomRight,
         {},
         {},
         (1280 - 308) * 15,
         (1024 - 250) * 15},
        {"no item chosen: the window stays", FixedLocation::None, {}, {}, 7, 9},
    };
    for (const PlaceCase &c : cases) {
        SizingOptions o;
        o.fixForm = true;
        o.fixFormLocation = c.location;
        o.fixXText = c.x;
        o.fixYText = c.y;
        // The current position {7, 9} is no multiple of 15, so getting it back means that the
        // position was left alone.
        const TwipsPoint p = placeViewer(o, metrics(), {7, 9}, w, h);
        EXPECT_EQ(p.left, c.left) << c.name;
        EXPECT_EQ(p.top, c.top) << c.name;
    }
    SizingOptions off;
    const TwipsPoint p = placeViewer(off, metrics(), {7, 9}, w, h);
    EXPECT_EQ(p.left, 7); // not fixed: left and top stay
    EXPECT_EQ(p.top, 9);

    SizingOptions bad;
    bad.fixForm = true;
    bad.fixXText = QStringLiteral("x");
    EXPECT_EQ(errorOf([&] { placeViewer(bad, metrics(), {}, w, h); }), platform::ErrTypeMismatch);
    // 200000000 * 15 is 3000000000, above the 32-bit limit of 2147483647. The text itself is a
    // readable number, so the error is an overflow and not a type mismatch.
    bad.fixXText = QStringLiteral("200000000");
    EXPECT_EQ(errorOf([&] { placeViewer(bad, metrics(), {}, w, h); }), platform::ErrOverflow);
}

TEST(PlaceViewer, WorkAreaNotAtTheOrigin)
{
    ViewerMetrics m = metrics();
    m.workArea = WorkArea{0, 30, 1279, 999}; // a panel above and below
    SizingOptions o;
    o.fixForm = true;
    o.fixFormLocation = FixedLocation::BottomRight;
    // The corner is measured from the far edges, 1279 + 1 - 100 = 1180 and 999 + 1 - 100 = 900.
    // Using the work area's height of 970 would give 870 and leave a gap of 30 rows above the
    // lower panel.
    const TwipsPoint p = placeViewer(o, m, {}, 100 * 15, 100 * 15);
    EXPECT_EQ(p.left, 1180 * 15);
    EXPECT_EQ(p.top, 900 * 15); // bottom edge on 999, the last row inside
}

// hVisible and vVisible are the bars' state before the call, needH and needV the state after it.
// area is what the bars leave for the content.
struct BarsCase {
    const char *name;
    QSize content;
    bool hVisible, vVisible;
    bool needH, needV;
    QSize area;
    int hMax, vMax;
    bool resetLeft, resetTop;
};

TEST(UpdateScrollBars, Table)
{
    // View 300 x 200, bars 17.
    const BarsCase cases[] = {
        {"fits: no bars", {300, 200}, false, false, false, false, {300, 200}, 0, 0, false, false},
        {"too wide", {500, 100}, false, false, true, false, {300, 183}, 200, 0, true, false},
        {"too wide, the bar makes it too tall", {500, 190}, false, false, true, true, {283, 183}, 217, 7, true, true},
        {"too tall, the bar makes it too wide", {290, 400}, false, false, true, true, {283, 183}, 7, 217, true, true},
        {"too tall, still narrow enough", {283, 400}, false, false, false, true, {283, 200}, 0, 200, false, true},
        {"already shown: value kept", {500, 100}, true, false, true, false, {300, 183}, 200, 0, false, false},
        {"window enlarged: bars go, content to the origin",
         {300, 200},
         true,
         true,
         false,
         false,
         {300, 200},
         0,
         0,
         true,
         true},
        {"beyond 32767 pixels", {100000, 100}, false, false, true, false, {300, 183}, 99700, 0, true, false},
    };
    for (const BarsCase &c : cases) {
        // Each bar takes 17 pixels from the other direction and can so make the second bar
        // necessary: content 500 x 190 needs a horizontal bar, which leaves 183 rows for 190. The
        // maximum is content minus remaining area, here 500 - 283 = 217 and 190 - 183 = 7. In the
        // table a direction is reset exactly when its bar appears or disappears.
        const ScrollBarsResult r = updateScrollBars(c.content, 300, 200, kBar, kBar, c.hVisible, c.vVisible);
        EXPECT_EQ(r.horizontal.visible, c.needH) << c.name;
        EXPECT_EQ(r.vertical.visible, c.needV) << c.name;
        EXPECT_EQ(r.contentArea, c.area) << c.name;
        // The hMax of a row without the bar is a filler and is not compared; the same holds for
        // vMax below.
        if (c.needH) {
            EXPECT_EQ(r.horizontal.maximum, c.hMax) << c.name;
            // A page is the full view width, even when the vertical bar narrows the content area
            // to 283.
            EXPECT_EQ(r.horizontal.largeChange, 300) << c.name;
            // The bar lies along the bottom edge, 200 - 17 = 183, and is as long as the content
            // area is wide, so two bars leave the corner between them free.
            EXPECT_EQ(r.horizontal.geometry, QRect(0, 183, c.area.width(), kBar)) << c.name;
        }
        if (c.needV) {
            EXPECT_EQ(r.vertical.maximum, c.vMax) << c.name;
            EXPECT_EQ(r.vertical.largeChange, 200) << c.name;
            EXPECT_EQ(r.vertical.geometry, QRect(283, 0, kBar, c.area.height())) << c.name;
        }
        EXPECT_EQ(r.resetContentLeft, c.resetLeft) << c.name;
        EXPECT_EQ(r.resetContentTop, c.resetTop) << c.name;
    }
}

TEST(UpdateScrollBars, NoBarInAViewThinnerThanTheBar)
{
    // The content is too large both ways, but a bar of 17 does not fit into 10 pixels. The area
    // stays at the full 10 x 10 and does not become negative.
    const ScrollBarsResult r = updateScrollBars({500, 500}, 10, 10, kBar, kBar, false, false);
    EXPECT_FALSE(r.horizontal.visible);
    EXPECT_FALSE(r.vertical.visible);
    EXPECT_EQ(r.contentArea, QSize(10, 10));
}

TEST(Alignment, LargeContentAtTheOriginSmallContentCentred)
{
    // The rectangles below start at (-50, -40), like scrolled content, so a coordinate that was
    // kept is easy to tell from a computed one. In the first, (300 - 101) / 2 = 99.5 becomes 99
    // and (200 - 51) / 2 = 74.5 becomes 74.
    const QSize area(300, 200);
    // Small in both: centred, "\" cuts toward zero.
    EXPECT_EQ(alignContent(QRect(-50, -40, 101, 51), area), QPoint(99, 74));
    // Wide: left at 0, centred vertically.
    EXPECT_EQ(alignContent(QRect(-50, -40, 500, 100), area), QPoint(0, 50));
    // Large in both: origin.
    EXPECT_EQ(alignContent(QRect(-50, -40, 500, 300), area), QPoint(0, 0));
    // centerContent leaves the large axis where it was (a scrolled position).
    EXPECT_EQ(centerContent(QRect(-50, -40, 500, 100), area), QPoint(-50, 50));
    // Fitted content starting at the top-left is centred by the alignment.
    const QRect fitted = fitContentToArea(300, 200, true, 0.5f);
    // The fit gives 300 x 150 at the origin. Centring is left to alignContent, which adds (200 -
    // 150) / 2 = 25 at the top.
    EXPECT_EQ(fitted.topLeft(), QPoint(0, 0));
    EXPECT_EQ(alignContent(fitted, area), QPoint(0, 25));
}

TEST(ReadSizingOptions, FromTheControls)
{
    settings::OptionsModel o;
    o.setChecked(opt::chkMaxWidth, true);
    o.setText(opt::txtMaxWidth, QStringLiteral("640"));
    // The list index selects the location, and index 3 must keep meaning the top-right corner.
    // Reordering the entries on one side alone would place windows in another corner.
    o.setComboIndex(opt::cmbFixFormLocation, 3);
    const SizingOptions s = readSizingOptions(o);
    EXPECT_TRUE(s.maxWidth);
    EXPECT_FALSE(s.maxHeight);
    // The text is handed on as typed; turning it into a number is left to viewerSizeLimits.
    EXPECT_EQ(s.maxWidthText, QStringLiteral("640"));
    EXPECT_EQ(s.fixFormLocation, FixedLocation::TopRight);
    EXPECT_TRUE(s.showStatusBar); // design value
}

} // namespace
