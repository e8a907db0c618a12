#include "picture_route.h"

#include "core/run_state.h"
#include "lists/path_functions.h"
#include "picture_surface.h"
#include "settings/options_model.h"

#include <chrono>

namespace soramine::ui {

namespace {

// Whether a picture decoded for one draw size serves another.
bool Serves(const DecodedPicture &d, QSize drawSize)
{
    if (d.image.size() == d.natural)
        return true;
    return drawSize.isValid() && d.image.width() >= drawSize.width() && d.image.height() >= drawSize.height();
}

bool Ready(const std::future<DecodedPicture> &f)
{
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

PictureRoute::~PictureRoute()
{
    if (m_pending && m_pending->result.valid())
        m_pending->result.wait();
}

void PictureRoute::waitForPrefetch()
{
    if (m_pending && m_pending->result.valid())
        m_pending->result.wait();
}

core::RouteResult PictureRoute::accept(const QString &path)
{
    if (!lists::IsRegularFile(path))
        return core::RouteResult::Declined;
    const PictureHeader header = ReadPictureHeader(path);
    if (!header.ok)
        return core::RouteResult::Declined;
    const QSize drawSize = plan(header.natural);

    std::optional<DecodedPicture> decoded;
    if (m_pending && m_pending->path == path) {
        DecodedPicture ahead = m_pending->result.get();
        m_pending.reset();
        if (ahead.ok && ahead.stamp == StampOf(path) && ahead.natural == header.natural && Serves(ahead, drawSize)) {
            decoded = std::move(ahead);
            ++m_hits;
        }
    }
    if (!decoded)
        decoded = DecodePicture(path, drawSize);
    if (!decoded->ok || !m_surface->loadPic(std::move(*decoded)))
        return core::RouteResult::Declined;
    return core::RouteResult::Shown;
}

void PictureRoute::prefetch(const QString &path)
{
    if (m_pending) {
        if (m_pending->path == path)
            return;
        if (!Ready(m_pending->result))
            return; // one decode ahead at a time
        m_pending.reset();
    }
    if (!lists::IsRegularFile(path))
        return;
    const PictureHeader header = ReadPictureHeader(path);
    if (!header.ok)
        return;
    const QSize drawSize = plan(header.natural);
    m_pending = Pending{path, std::async(std::launch::async, [path, drawSize] { return DecodePicture(path, drawSize); })};
}

void PictureRoute::prefetchNext(const core::RunModel &m, const settings::OptionsModel &options)
{
    if (!m.has(core::Running) || m.has(core::Hidden))
        return;
    // A random pick is not known before it is made.
    if (options.isSelected(QStringLiteral("optSortRandom")) && options.checkState(QStringLiteral("chkSortRandom")) == 0)
        return;
    const int count = m.playList.count();
    int next = m.nextPage;
    if (next < 1 || next > count) {
        if (count == 0 || !options.isChecked(QStringLiteral("chkLoop")))
            return;
        next = next >= 1 ? 1 : count;
    }
    const QString path = m.playList.path(next);
    if (core::DisplayExtension(path) == QLatin1String("gif"))
        return;
    prefetch(path);
}

} // namespace soramine::ui
