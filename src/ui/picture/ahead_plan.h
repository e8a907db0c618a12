#pragma once
// How many files the decode ahead holds: as few as keep the next picture
// ready when its step is due. What it needs comes from the run (the
// interval, fast mode), the decodes just measured and the machine (how
// many decodes run at once); a memory cap bounds it.
#include <QtGlobal>

namespace soramine::ui {

struct AheadNeeds {
    // The time until a step is due: the slideshow's interval. 0: not known.
    qint64 stepMs = 0;
    // Fast mode: a step every tick of tickMs.
    bool fast = false;
    qint64 tickMs = 50;
    // What the last decodes took (wall clock). 0: none measured yet.
    qint64 decodeMs = 0;
    // Decodes that run at once.
    int parallel = 1;
    // What one of the next pictures takes while it is held (0: not known),
    // and the most all of them may take.
    qint64 pictureBytes = 0;
    qint64 capBytes = 0;
};

// The number of files to decode ahead, at least one (the next).
//  - A decode that ends before the next step is due needs one file ahead.
//  - A decode that spans k steps needs k decodes running at once to keep up
//    (no more than run at once), and one finished picture for the step that
//    comes next.
//  - Fast mode always keeps one picture more than it decodes, so that a
//    slow decode on a busy machine does not miss a tick; before the first
//    decode is measured it holds as many as run at once, and one more.
//  - The cap leaves as many as fit into it, and never less than one.
int filesAheadFor(const AheadNeeds &needs);

} // namespace soramine::ui
