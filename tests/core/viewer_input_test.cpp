// The viewer's input map: keys, the wheel and the double click to commands
// or scrolling, with the additions on and off and with the scroll bars shown.
#include "core/viewer_input.h"

#include <gtest/gtest.h>

using namespace soramine::core;
using soramine::core::commands::CommandId;
using Action = ViewerInputAction;

namespace {

// The flags stand in this order: additions on, horizontal bar shown, vertical bar shown, full
// screen. They are given as bare booleans, so a changed order in the struct would still compile
// and quietly turn the table rows into other cases.
constexpr ViewerInputState kPlain{true, false, false, false};
constexpr ViewerInputState kBoth{true, true, true, false};
constexpr ViewerInputState kVertical{true, false, true, false};
constexpr ViewerInputState kFull{true, false, false, true};
constexpr ViewerInputState kOff{false, false, false, false};
// Tells the two modes apart under the same bars: PageDown runs NextFile in kBoth but scrolls one
// page here, while Right scrolls one line in both.
constexpr ViewerInputState kOffBoth{false, true, true, false};
constexpr ViewerInputState kOffFull{false, false, false, true};

struct KeyCase {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    ViewerInputState state;
    // Action{} stands for doing nothing, so rows for ignored keys go through the same comparison.
    Action expected;
};

Action runs(CommandId id) { return Action::run(id); }
// The sign gives the direction, plus for right or down, minus for left or up. An arrow fills lines
// and leaves pages at 0, a page key does the reverse: PageUp over a bar with the additions off is
// (Qt::Vertical, 0, -1).
Action scroll(Qt::Orientation o, int lines, int pages) { return Action::scroll(o, lines, pages); }
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// A key's meaning hangs on the state too, so the same key comes back in several rows: Right is
// NextFile in kPlain, a scroll of one line in kBoth, and nothing in kVertical, where it does not
// fall back to stepping. A new key needs a row for each state that changes its answer.
const KeyCase kKeyCases[] = {
    // The table of keys, in a window without scroll bars.
    {"RightSteps", Qt::Key_Right, kNone, kPlain, runs(CommandId::NextFile)},
    {"SpaceSteps", Qt::Key_Space, kNone, kPlain, runs(CommandId::NextFile)},
    {"PageDownSteps", Qt::Key_PageDown, kNone, kPlain, runs(CommandId::NextFile)},
    {"LeftStepsBack", Qt::Key_Left, kNone, kPlain, runs(CommandId::PreviousFile)},
    {"BackSpaceStepsBack", Qt::Key_Backspace, kNone, kPlain, runs(CommandId::PreviousFile)},
    {"PageUpStepsBack", Qt::Key_PageUp, kNone, kPlain, runs(CommandId::PreviousFile)},
    {"Home", Qt::Key_Home, kNone, kPlain, runs(CommandId::FirstFile)},
    {"End", Qt::Key_End, kNone, kPlain, runs(CommandId::LastFile)},
    {"PPauses", Qt::Key_P, kNone, kPlain, runs(CommandId::Pause)},
    {"F11", Qt::Key_F11, kNone, kPlain, runs(CommandId::FullScreen)},
    {"F", Qt::Key_F, kNone, kPlain, runs(CommandId::FullScreen)},
    {"PlusWithShiftAsTyped", Qt::Key_Plus, Qt::ShiftModifier, kPlain, runs(CommandId::ZoomIn)},
    {"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, kPlain, runs(CommandId::ZoomIn)},
    {"Minus", Qt::Key_Minus, kNone, kPlain, runs(CommandId::ZoomOut)},
    {"ZeroResets", Qt::Key_0, kNone, kPlain, runs(CommandId::ZoomReset)},
    {"RTurnsRight", Qt::Key_R, kNone, kPlain, runs(CommandId::TurnRight)},
    {"ShiftRTurnsLeft", Qt::Key_R, Qt::ShiftModifier, kPlain, runs(CommandId::TurnLeft)},
    // Esc leaves full screen and does nothing in a window.
    {"EscInAWindow", Qt::Key_Escape, kNone, kPlain, Action{}},
    {"EscInFullScreen", Qt::Key_Escape, kNone, kFull, runs(CommandId::FullScreen)},
    {"KeysActInFullScreen", Qt::Key_Right, kNone, kFull, runs(CommandId::NextFile)},
    // Other modifiers make other keys; unknown keys do nothing.
    {"CtrlRight", Qt::Key_Right, Qt::ControlModifier, kPlain, Action{}},
    {"AltF", Qt::Key_F, Qt::AltModifier, kPlain, Action{}},
    {"Up", Qt::Key_Up, kNone, kPlain, Action{}},
    {"Q", Qt::Key_Q, kNone, kPlain, Action{}},
    // With a scroll bar shown the arrows scroll, each only its own bar.
    {"RightScrolls", Qt::Key_Right, kNone, kBoth, scroll(Qt::Horizontal, 1, 0)},
    {"LeftScrolls", Qt::Key_Left, kNone, kBoth, scroll(Qt::Horizontal, -1, 0)},
    {"UpScrolls", Qt::Key_Up, kNone, kBoth, scroll(Qt::Vertical, -1, 0)},
    {"DownScrolls", Qt::Key_Down, kNone, kBoth, scroll(Qt::Vertical, 1, 0)},
    {"RightWithOnlyTheVerticalBar", Qt::Key_Right, kNone, kVertical, Action{}},
    {"DownWithOnlyTheVerticalBar", Qt::Key_Down, kNone, kVertical, scroll(Qt::Vertical, 1, 0)},
    // ... while the page keys and Space still step.
    {"PageDownStepsOverBars", Qt::Key_PageDown, kNone, kBoth, runs(CommandId::NextFile)},
    {"SpaceStepsOverBars", Qt::Key_Space, kNone, kBoth, runs(CommandId::NextFile)},
    // Without the additions: the scrolling keys alone, each only with its bar.
    {"OffRightNothing", Qt::Key_Right, kNone, kOff, Action{}},
    {"OffSpaceNothing", Qt::Key_Space, kNone, kOff, Action{}},
    {"OffF11Nothing", Qt::Key_F11, kNone, kOff, Action{}},
    {"OffEscNothingEvenInFullScreen", Qt::Key_Escape, kNone, kOffFull, Action{}},
    {"OffPageDownNothingWithoutBar", Qt::Key_PageDown, kNone, kOff, Action{}},
    {"OffPageDownScrollsAPage", Qt::Key_PageDown, kNone, kOffBoth, scroll(Qt::Vertical, 0, 1)},
    {"OffPageUpScrollsAPage", Qt::Key_PageUp, kNone, kOffBoth, scroll(Qt::Vertical, 0, -1)},
    {"OffRightScrolls", Qt::Key_Right, kNone, kOffBoth, scroll(Qt::Horizontal, 1, 0)},
    {"OffUpScrolls", Qt::Key_Up, kNone, kOffBoth, scroll(Qt::Vertical, -1, 0)},
};

class ViewerKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ViewerKeys, Act)
{
    const KeyCase &c = GetParam();
    EXPECT_EQ(viewerKeyAction(c.key, c.modifiers, c.state), c.expected);
}

// GoogleTest builds the test names from these strings, so a name has to be unique in its table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ViewerKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct WheelCase {
    const char *name;
    // Positive turns up, negative down. The count does not multiply a command: -2 with Ctrl
    // expects a single ZoomOut.
    int notches;
    Qt::KeyboardModifiers modifiers;
    ViewerInputState state;
    Action expected;
};

// Unlike the arrows, the bare wheel steps through files even with bars shown, so scrolling takes
// Shift. The vertical bar goes first when both are there; the horizontal one serves when it is
// alone. The sign turns over on the way: a notch of -1 (down) becomes +kWheelScrollLines, as
// scroll lines count downwards.
const WheelCase kWheelCases[] = {
    {"DownSteps", -1, kNone, kPlain, runs(CommandId::NextFile)},
    {"UpStepsBack", 1, kNone, kPlain, runs(CommandId::PreviousFile)},
    {"StepsOverBars", -1, kNone, kBoth, runs(CommandId::NextFile)},
    {"CtrlUpZoomsIn", 1, Qt::ControlModifier, kPlain, runs(CommandId::ZoomIn)},
    {"CtrlDownZoomsOut", -2, Qt::ControlModifier, kPlain, runs(CommandId::ZoomOut)},
    {"ShiftDownScrollsDown", -1, Qt::ShiftModifier, kBoth, scroll(Qt::Vertical, kWheelScrollLines, 0)},
    {"ShiftUpScrollsUp", 1, Qt::ShiftModifier, kVertical, scroll(Qt::Vertical, -kWheelScrollLines, 0)},
    {"ShiftScrollsTheOnlyBar",
     -1,
     Qt::ShiftModifier,
     {true, true, false, false},
     scroll(Qt::Horizontal, kWheelScrollLines, 0)},
    {"ShiftWithoutBarsNothing", -1, Qt::ShiftModifier, kPlain, Action{}},
    {"AltNothing", -1, Qt::AltModifier, kPlain, Action{}},
    {"NoNotchNothing", 0, kNone, kPlain, Action{}},
    {"OffNothing", -1, kNone, kOff, Action{}},
    {"OffCtrlNothing", 1, Qt::ControlModifier, kOffBoth, Action{}},
};

class ViewerWheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(ViewerWheel, Acts)
{
    const WheelCase &c = GetParam();
    EXPECT_EQ(viewerWheelAction(c.notches, c.modifiers, c.state), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerWheel, ::testing::ValuesIn(kWheelCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ViewerInput, DoubleClickTogglesFullScreenOnlyWithTheAdditions)
{
    // One command serves both ways, entering from kPlain and leaving from kFull, so both states
    // expect the same action.
    EXPECT_EQ(viewerDoubleClickAction(kPlain), runs(CommandId::FullScreen));
    EXPECT_EQ(viewerDoubleClickAction(kFull), runs(CommandId::FullScreen));
    EXPECT_EQ(viewerDoubleClickAction(kOff), Action{});
}

TEST(ViewerInput, TheKeysOfACommandComeFromTheMapFirstKeyFirst)
{
    // Every key listed for a command runs it.
    for (const CommandId id : {CommandId::NextFile, CommandId::PreviousFile, CommandId::FullScreen, CommandId::ZoomIn,
                               CommandId::TurnLeft, CommandId::Pause}) {
        // The way back is tried in kPlain, because with a horizontal bar shown Right would scroll
        // and not run NextFile.
        const QList<QKeyCombination> keys = viewerKeysOf(id);
        // Ends the test at once, since an empty list would let the loop below pass without a
        // check, and first() further down must not be called on an empty list.
        ASSERT_FALSE(keys.isEmpty());
        for (const QKeyCombination k : keys)
            EXPECT_EQ(viewerKeyAction(k.key(), k.keyboardModifiers(), kPlain), runs(id));
    }
    // The order of the list counts: Right, Space and PageDown all run NextFile in the key table,
    // but Right has to come first.
    EXPECT_EQ(viewerKeysOf(CommandId::NextFile).first(), QKeyCombination(Qt::Key_Right));
    EXPECT_EQ(viewerKeysOf(CommandId::FullScreen).first(), QKeyCombination(Qt::Key_F11));
    // The modifier is part of the combination; without Shift the same key is TurnRight.
    EXPECT_EQ(viewerKeysOf(CommandId::TurnLeft).first(), QKeyCombination(Qt::ShiftModifier, Qt::Key_R));
    // A command without a key gives an empty list, so a caller has to check before taking the
    // first.
    EXPECT_TRUE(viewerKeysOf(CommandId::Jump).isEmpty());
}

} // namespace
