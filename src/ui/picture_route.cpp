#include "picture_route.h"

#include "lists/path_functions.h"
#include "picture_surface.h"

#include <QImageReader>

namespace soramine::ui {

core::RouteResult PictureRoute::accept(const QString &path)
{
    if (!lists::IsRegularFile(path))
        return core::RouteResult::Declined;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return core::RouteResult::Declined;
    m_surface->setImage(std::move(image));
    return core::RouteResult::Shown;
}

} // namespace soramine::ui
