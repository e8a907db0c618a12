#include "ui/viewer/animation_player.h"

#include <chrono>

namespace soramine::ui {

namespace {

// How soon a frame that was due while still decoding is looked for again.
constexpr int kDecodePollMs = 5;

} // namespace

AnimationPlayer::AnimationPlayer(std::function<void(QImage, QImage)> show, std::function<QSize()> drawSize)
    : m_show(std::move(show)), m_drawSize(std::move(drawSize))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { due(); });
}

AnimationPlayer::~AnimationPlayer()
{
    stop();
    m_draining.clear(); // waits for those decodes
}

void AnimationPlayer::prune()
{
    std::erase_if(m_draining, [](const std::future<FrameStream::Frame> &f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

void AnimationPlayer::start(std::unique_ptr<FrameStream> stream)
{
    stop();
    if (!stream || stream->info().frames() < 2)
        return;
    m_stream = std::move(stream);
    m_current = 0;
    m_pass = 0;
    m_shown = 1;
    m_firstPassDone = false;
    m_waiting = false;
    // The first frame is on display. A stream that has not read it (the
    // frame came from the decode ahead) decodes it again to begin with: a
    // frame builds on the ones before it.
    const std::shared_ptr<FrameStream> frames = m_stream;
    const QSize size = m_drawSize ? m_drawSize() : QSize();
    m_pending = std::async(std::launch::async, [frames, size] {
        if (frames->nextIndex() == 0 && frames->next().index != 0)
            return FrameStream::Frame();
        return frames->next(size);
    });
    armFor(m_stream->info().delaysMs.front());
}

void AnimationPlayer::stop()
{
    m_timer.stop();
    prune();
    if (m_pending.valid())
        m_draining.push_back(std::move(m_pending));
    m_pending = {};
    m_stream.reset();
    m_waiting = false;
}

void AnimationPlayer::setFrozen(bool frozen)
{
    if (frozen == m_frozen)
        return;
    m_frozen = frozen;
    if (frozen) {
        m_remainingMs = m_timer.isActive() ? std::max(0, m_timer.remainingTime()) : 0;
        m_timer.stop();
    } else if (m_stream) {
        m_timer.start(m_waiting ? kDecodePollMs : m_remainingMs);
    }
}

void AnimationPlayer::armFor(int ms)
{
    m_remainingMs = ms;
    if (!m_frozen)
        m_timer.start(ms);
}

void AnimationPlayer::request()
{
    prune();
    const std::shared_ptr<FrameStream> frames = m_stream;
    const QSize size = m_drawSize ? m_drawSize() : QSize();
    m_pending = std::async(std::launch::async, [frames, size] { return frames->next(size); });
}

bool AnimationPlayer::takeReady(bool wait)
{
    if (!m_pending.valid())
        return false;
    if (!wait && m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    FrameStream::Frame frame = m_pending.get();
    if (frame.index < 0) {
        ended(); // a frame that does not decode: the last good one stays
        return true;
    }
    m_waiting = false;
    m_current = frame.index;
    ++m_shown;
    m_show(std::move(frame.image), std::move(frame.scaled));
    request();
    armFor(m_stream->info().delaysMs.at(static_cast<size_t>(m_current)));
    return true;
}

void AnimationPlayer::due() { advance(false); }

bool AnimationPlayer::advance(bool wait)
{
    if (!m_stream)
        return false;
    if (!m_waiting) {
        // The frame on display has had its time.
        if (m_current == m_stream->info().frames() - 1) {
            ++m_pass;
            m_firstPassDone = true;
            const int passes = m_stream->info().passes;
            if (passes > 0 && m_pass >= passes) {
                ended();
                return false;
            }
        }
        m_waiting = true;
    }
    const int shown = m_shown;
    if (!takeReady(wait))
        armFor(kDecodePollMs);
    return m_shown > shown;
}

bool AnimationPlayer::stepNow()
{
    m_timer.stop();
    return advance(true);
}

void AnimationPlayer::ended()
{
    m_firstPassDone = true;
    stop();
}

} // namespace soramine::ui
