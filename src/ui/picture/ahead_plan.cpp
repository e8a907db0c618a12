/*
 * Weighs decode time against the step interval to size the decode ahead, then lets the memory cap
 * lower it.
 */
#include "ui/picture/ahead_plan.h"

#include <algorithm>

namespace soramine::ui {

int filesAheadFor(const AheadNeeds &n)
{
    const int parallel = std::max(1, n.parallel);
    const qint64 step = n.fast ? std::max<qint64>(1, n.tickMs) : n.stepMs;
    int files = 1;
    if (n.fast && n.decodeMs <= 0) {
        files = parallel + 1;
    } else if (step > 0 && n.decodeMs > 0) {
        // Steps that pass while one picture decodes, rounded up.
        const qint64 span = (n.decodeMs + step - 1) / step;
        // A 2500 ms decode over 1000 ms steps spans 3: four files, or three when parallel is 2.
        if (n.fast || span > 1)
            files = int(std::min<qint64>(span, parallel)) + 1;
    }
    // A picture larger than the cap divides to 0, which the inner max lifts to 1.
    if (n.pictureBytes > 0 && n.capBytes > 0)
        files = int(std::min<qint64>(files, std::max<qint64>(1, n.capBytes / n.pictureBytes)));
    return std::max(1, files);
}

} // namespace soramine::ui
