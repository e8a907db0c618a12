#pragma once
// Something shown in the viewer's content area: the picture surface or a
// movie player. The sizing rules read its natural size and set its place.
#include <QRect>
#include <QSize>

namespace soramine::ui {

class ViewerContent {
public:
    virtual ~ViewerContent() = default;
    // The size of what is shown at its own scale (a picture's natural size,
    // a movie's source image or clip size).
    virtual QSize naturalSize() const = 0;
    virtual QRect contentRect() const = 0;
    virtual void setContentRect(const QRect &rect) = 0;
    // Scaled to its rectangle (a picture: stretched drawing; a movie:
    // automatic size off, fit to size).
    virtual void setStretched(bool stretched) = 0;
    virtual void setContentVisible(bool visible) = 0;
};

} // namespace soramine::ui
