#pragma once
// The picture loader route: reads a picture with Qt's image reader (EXIF
// orientation applied) into the display surface.
#include "core/display_dispatch.h"

namespace soramine::ui {

class PictureSurface;

class PictureRoute : public core::DisplayRoute {
public:
    explicit PictureRoute(PictureSurface *surface) : m_surface(surface) {}
    core::RouteResult accept(const QString &path) override;

private:
    PictureSurface *m_surface;
};

} // namespace soramine::ui
