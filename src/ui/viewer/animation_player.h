#pragma once
// Plays a moving picture on the picture surface: each frame stays for its
// own delay while the next is decoded on a worker thread, and the frames
// play as often as the file's loop count says (then the last one stays). A
// frozen player (the run paused or hidden) keeps its frame and has no timer
// running, so nothing wakes the program while nothing moves.
#include "ui/picture/animation_frames.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace soramine::ui {

class AnimationPlayer {
public:
    // `show` puts a frame on display (its scaled copy, when not null, at the
    // size `drawSize` said); `drawSize` tells the size frames are drawn at
    // (invalid: their own size).
    AnimationPlayer(std::function<void(QImage, QImage)> show, std::function<QSize()> drawSize);
    ~AnimationPlayer();

    // Plays `stream` from its second frame: the first is on display already
    // (read from this stream, or decoded elsewhere).
    void start(std::unique_ptr<FrameStream> stream);
    // Ends the animation. A frame still being decoded is left to finish
    // and thrown away then; nothing waits for it (but the destructor).
    void stop();
    bool isPlaying() const { return m_stream != nullptr; }

    void setFrozen(bool frozen);
    bool isFrozen() const { return m_frozen; }
    // Whether the first pass through the frames has not ended yet (the last
    // frame's delay included).
    bool isInFirstPass() const { return m_stream && !m_firstPassDone; }
    // The frames shown since start, the first included.
    int framesShown() const { return m_shown; }
    // Whether the timer runs (a frame is due).
    bool isTimerActive() const { return m_timer.isActive(); }
    // Ends the frame on display now, whatever its delay, and shows the next
    // (tests and benchmarks). False when no frame came: the passes are over,
    // or the next frame does not decode.
    bool stepNow();

private:
    void armFor(int ms);
    void due();
    bool advance(bool wait);
    void request();
    bool takeReady(bool wait);
    void ended();
    void prune();

    std::function<void(QImage, QImage)> m_show;
    std::function<QSize()> m_drawSize;
    std::shared_ptr<FrameStream> m_stream;
    std::future<FrameStream::Frame> m_pending;
    std::vector<std::future<FrameStream::Frame>> m_draining; // of animations stopped meanwhile
    QTimer m_timer;
    QElapsedTimer m_since; // since the frame on display came
    int m_current = 0;     // its index
    int m_remainingMs = 0; // of its delay, while frozen
    int m_pass = 0;        // passes ended
    int m_shown = 0;
    bool m_frozen = false;
    bool m_firstPassDone = false;
    bool m_waiting = false; // the frame is due but still decoding
};

} // namespace soramine::ui
