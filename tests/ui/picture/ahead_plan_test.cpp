// How many files the decode ahead holds, from what the next steps need.
#include "ui/picture/ahead_plan.h"

#include <gtest/gtest.h>

using namespace soramine::ui;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kCap = 256 * kMiB;
constexpr qint64 kFull24Mp = 6000LL * 4000 * 4; // a 24 MP picture at 100 %
constexpr qint64 kFitted = 31 * kMiB;           // the same, decoded and scaled for a full-HD screen

struct Case {
    const char *what;
    AheadNeeds needs;
    int files;
};

AheadNeeds needs(qint64 stepMs, qint64 decodeMs, int parallel, qint64 bytes, bool fast = false, qint64 cap = kCap)
{
    AheadNeeds n;
    n.stepMs = stepMs;
    n.decodeMs = decodeMs;
    n.parallel = parallel;
    n.pictureBytes = bytes;
    n.fast = fast;
    n.capBytes = cap;
    return n;
}

} // namespace

TEST(AheadPlan, HoldsWhatTheNextStepsNeed)
{
    const Case cases[] = {
        // A decode that ends long before the step: the next file only.
        {"ten-second interval, 200 ms decode", needs(10000, 200, 6, kFitted), 1},
        {"400 ms interval, 200 ms decode", needs(400, 200, 6, kFitted), 1},
        {"decode just as long as the interval", needs(300, 300, 6, kFitted), 1},
        {"nothing measured yet", needs(0, 0, 6, kFitted), 1},
        {"interval known, no decode measured yet", needs(5000, 0, 6, kFitted), 1},
        // Decoding slower than the steps: as many decoding as steps pass, and one ready.
        {"decode spans two steps", needs(200, 350, 6, kFitted), 3},
        {"decode spans four steps", needs(100, 380, 6, kFitted), 5},
        {"more steps than decodes at once", needs(30, 900, 3, kFitted), 4},
        {"one core", needs(100, 900, 1, kFitted), 2},
        // Fast mode: a step every tick, one ready beyond what decodes.
        {"fast mode, quick decodes", needs(0, 20, 6, 8 * kMiB, true), 2},
        {"fast mode, 24 MP fitted decodes", needs(0, 200, 6, kFitted, true), 5},
        {"fast mode, slow machine", needs(0, 2000, 6, 8 * kMiB, true), 7},
        {"fast mode before the first decode", needs(0, 0, 4, 0, true), 5},
        {"fast mode ignores a long interval", needs(600000, 120, 6, 8 * kMiB, true), 4},
        // The cap: as many as fit, never none.
        {"fast mode at 100 %: the cap leaves two", needs(0, 300, 6, kFull24Mp, true), 2},
        {"slow decodes at 100 %: the cap leaves two", needs(100, 900, 6, kFull24Mp), 2},
        {"a picture larger than the cap: still the next", needs(0, 300, 6, 300 * kMiB, true), 1},
        {"no cap given", needs(100, 380, 6, kFull24Mp, false, 0), 5},
        {"picture size not known yet", needs(100, 380, 6, 0), 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(filesAheadFor(c.needs), c.files);
    }
}
