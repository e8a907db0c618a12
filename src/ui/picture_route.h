#pragma once
// The picture loader route: reads the picture's header, decodes it (smaller
// when it will be drawn smaller) and hands it to the display surface. The
// next picture of the play list can be decoded ahead on a worker thread; it
// is taken when its turn comes if it is still the same, unchanged file.
#include "core/display_dispatch.h"
#include "picture_decoder.h"

#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace soramine::core {
struct RunModel;
}
namespace soramine::settings {
class OptionsModel;
}

namespace soramine::ui {

class PictureSurface;

class PictureRoute : public core::DisplayRoute {
public:
    explicit PictureRoute(PictureSurface *surface) : m_surface(surface) {}
    ~PictureRoute() override;

    core::RouteResult accept(const QString &path) override;

    // Tells how large a picture of a natural size will be drawn; an invalid
    // size means at its natural size (a full decode).
    void setDrawSizePlanner(std::function<QSize(QSize)> planner) { m_planner = std::move(planner); }

    // Starts decoding `path` ahead, unless that file is already on its way
    // or `depth` decodes are running.
    void prefetch(const QString &path, int depth = 1);
    // Decodes ahead the file the run shows next (in fast mode the next few),
    // when that is known.
    void prefetchNext(const core::RunModel &model, const settings::OptionsModel &options);

    // Waits until every decode ahead has finished.
    void waitForPrefetch();
    // The file of the oldest decode ahead, if any.
    QString prefetchPath() const { return m_pending.empty() ? QString() : m_pending.front().path; }
    // How many pictures were taken from a decode ahead.
    int prefetchHits() const { return m_hits; }

private:
    QSize plan(QSize natural) const { return m_planner ? m_planner(natural) : QSize(); }

    struct Pending {
        QString path;
        std::future<DecodedPicture> result;
        qint64 pixels = 0; // at most what the decode holds
    };
    qint64 pendingPixels() const;
    PictureSurface *m_surface;
    std::function<QSize(QSize)> m_planner;
    std::vector<Pending> m_pending;
    int m_hits = 0;
};

} // namespace soramine::ui
