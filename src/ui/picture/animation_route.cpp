#include "ui/picture/animation_route.h"

#include "platform/fs/path_functions.h"
#include "ui/picture/picture_route.h"

#include <optional>

namespace soramine::ui {

AnimationRoute::AnimationRoute(AnimationSink *sink, PictureRoute *pictures) : m_sink(sink), m_pictures(pictures) {}

qint64 AnimationRoute::budget() { return PictureRoute::kAheadBudget; }

namespace {

// A still picture, or one whose first frame is cut short (nothing says it
// moves), goes to the other routes as ever.
bool moves(const AnimationInfo &info)
{
    return info.kind != AnimationInfo::Kind::None && info.frames() > 0 && (info.frames() > 1 || info.truncated);
}

} // namespace

bool AnimationRoute::takes(const AnimationInfo &info)
{
    return moves(info) && info.carried && animationBytes(info.canvas) <= budget();
}

DecodedPicture AnimationRoute::decodeFirstFrame(const QString &path, QSize drawSize)
{
    DecodedPicture first;
    first.path = path;
    first.stamp = stampOf(path);
    first.request = drawSize;
    const AnimationInfo info = inspectAnimation(path);
    if (!takes(info))
        return first;
    first.natural = info.canvas;
    FrameStream frames(path, info);
    FrameStream::Frame frame = frames.next(drawSize);
    first.ok = frame.index == 0 && stampOf(path) == first.stamp;
    first.image = std::move(frame.image);
    first.scaled = std::move(frame.scaled);
    return first;
}

core::RouteResult AnimationRoute::accept(const QString &path) { return acceptKeepingShown(path, {}); }

core::RouteResult AnimationRoute::acceptKeepingShown(const QString &path, const std::function<void()> &resetViewer)
{
    if (!platform::isRegularFile(path))
        return core::RouteResult::Declined;
    const AnimationInfo info = inspectAnimation(path);
    if (!moves(info))
        return core::RouteResult::Declined;
    if (!info.carried)
        return core::RouteResult::Refused; // a canvas its file cannot carry: nothing of it is allocated
    if (animationBytes(info.canvas) > budget())
        return core::RouteResult::Declined; // shown by the other routes as one picture, if at all

    auto frames = std::make_unique<FrameStream>(path, info);
    std::optional<DecodedPicture> first;
    if (m_pictures)
        first = m_pictures->takeDecodedAhead(path);
    if (!first) {
        // Read by the stream itself: only the first frame's bytes, and the
        // stream goes on from there.
        first.emplace();
        first->path = path;
        first->stamp = stampOf(path);
        first->natural = info.canvas;
        first->request = m_planner ? m_planner(info.canvas) : QSize();
        FrameStream::Frame frame = frames->next(first->request);
        first->ok = frame.index == 0;
        first->image = std::move(frame.image);
        first->scaled = std::move(frame.scaled);
    }
    if (!first->ok)
        return core::RouteResult::Refused;
    const bool plays = !info.truncated && first->natural == info.canvas; // a file cut short stays its first frame
    if (resetViewer)
        resetViewer();
    if (!m_sink->loadPic(std::move(*first)))
        return core::RouteResult::Declined;
    if (plays)
        m_sink->playAnimation(std::move(frames));
    return core::RouteResult::Shown;
}

} // namespace soramine::ui
