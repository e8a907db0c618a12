#pragma once
// The route for moving pictures: a GIF or WebP file with more than one
// frame plays its frames with their own delays and loop count. Its first
// frame is decoded like any picture (or taken from the decode ahead), so it
// appears as fast; the rest are decoded as they play. A file with one frame
// is left to the other routes, and so is one whose first frame is cut short;
// a file that ends inside a later frame is shown as its first frame; a
// canvas the file cannot carry is refused, and one too large to play within
// the decode-ahead cap is left to the other routes, which show it as one
// picture.
#include "core/display_dispatch.h"
#include "ui/picture/animation_frames.h"
#include "ui/picture/picture_decoder.h"

#include <functional>
#include <memory>

namespace soramine::ui {

class PictureRoute;

// Where the route puts a moving picture (the viewer's picture surface).
class AnimationSink {
public:
    virtual ~AnimationSink() = default;
    // Takes the first frame; false when it cannot be taken.
    virtual bool loadPic(DecodedPicture picture) = 0;
    // Plays the frames after the first.
    virtual void playAnimation(std::unique_ptr<FrameStream> frames) = 0;
};

class AnimationRoute : public core::DisplayRoute {
public:
    // `pictures`, when given, may hold the first frame decoded ahead.
    AnimationRoute(AnimationSink *sink, PictureRoute *pictures);

    core::RouteResult accept(const QString &path) override;
    core::RouteResult acceptKeepingShown(const QString &path, const std::function<void()> &resetViewer) override;

    // Tells how large a picture of a natural size will be drawn.
    void setDrawSizePlanner(std::function<QSize(QSize)> planner) { m_planner = std::move(planner); }

    // The most an animation may take while it plays (animationBytes).
    static qint64 budget();
    // Whether the route shows a file of this structure (a refused one is not).
    static bool takes(const AnimationInfo &info);
    // The first frame of a file the route shows, decoded as the route
    // decodes it (Qt's reader, the first frame's bytes only) for the decode
    // ahead; not ok for any other file.
    static DecodedPicture decodeFirstFrame(const QString &path, QSize drawSize);

private:
    AnimationSink *m_sink;
    PictureRoute *m_pictures;
    std::function<QSize(QSize)> m_planner;
};

} // namespace soramine::ui
