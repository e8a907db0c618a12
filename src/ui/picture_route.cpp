#include "picture_route.h"

#include "core/run_state.h"
#include "lists/path_functions.h"
#include "picture_surface.h"
#include "settings/options_model.h"

#include <algorithm>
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

// What the decodes ahead may hold together (4 bytes a pixel).
constexpr qint64 kAheadPixelBudget = qint64(64) * 1024 * 1024;

bool Ready(const std::future<DecodedPicture> &f)
{
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

PictureRoute::~PictureRoute() { waitForPrefetch(); }

qint64 PictureRoute::pendingPixels() const
{
    qint64 sum = 0;
    for (const Pending &p : m_pending)
        sum += p.pixels;
    return sum;
}

void PictureRoute::waitForPrefetch()
{
    for (Pending &p : m_pending)
        if (p.result.valid())
            p.result.wait();
}

core::RouteResult PictureRoute::accept(const QString &path)
{
    if (!lists::IsRegularFile(path))
        return core::RouteResult::Declined;

    std::optional<DecodedPicture> decoded;
    const auto ahead = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending &p) { return p.path == path; });
    if (ahead != m_pending.end()) {
        DecodedPicture d = ahead->result.get();
        m_pending.erase(ahead);
        // The same, unchanged file: its natural size is known already.
        if (d.ok && d.stamp == StampOf(path)) {
            const QSize drawSize = plan(d.natural);
            if (Serves(d, drawSize)) {
                if (!d.scaled.isNull() && d.scaled.size() != drawSize)
                    d.scaled = QImage(); // planned for another size: the surface scales again
                decoded = std::move(d);
                ++m_hits;
            }
        }
    }
    if (!decoded) {
        const PictureHeader header = ReadPictureHeader(path);
        if (!header.ok)
            return core::RouteResult::Declined;
        decoded = DecodePicture(path, plan(header.natural));
    }
    if (!decoded->ok || !m_surface->loadPic(std::move(*decoded)))
        return core::RouteResult::Declined;
    return core::RouteResult::Shown;
}

void PictureRoute::prefetch(const QString &path, int depth)
{
    if (std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending &p) { return p.path == path; }))
        return;
    // Finished decodes nobody took make room; running ones are left to finish.
    if (static_cast<int>(m_pending.size()) >= depth)
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                       [](const Pending &p) { return Ready(p.result); }),
                        m_pending.end());
    if (static_cast<int>(m_pending.size()) >= depth)
        return;
    if (!lists::IsRegularFile(path))
        return;
    const PictureHeader header = ReadPictureHeader(path);
    if (!header.ok)
        return;
    const QSize drawSize = plan(header.natural);
    // A decode at an M/8 scale is below twice the draw size each way.
    const qint64 natural = qint64(header.natural.width()) * header.natural.height();
    const qint64 pixels = drawSize.isValid() ? std::min(natural, qint64(drawSize.width()) * drawSize.height() * 4) : natural;
    if (!m_pending.empty() && pendingPixels() + pixels > kAheadPixelBudget)
        return;
    m_pending.push_back(Pending{path, std::async(std::launch::async, [path, drawSize] { return DecodePicture(path, drawSize); }),
                                pixels});
}

void PictureRoute::prefetchNext(const core::RunModel &m, const settings::OptionsModel &options)
{
    if (!m.has(core::Running) || m.has(core::Hidden))
        return;
    // A random pick is not known before it is made.
    if (options.isSelected(QStringLiteral("optSortRandom")) && options.checkState(QStringLiteral("chkSortRandom")) == 0)
        return;
    const int count = m.playList.count();
    if (count == 0)
        return;
    const bool loop = options.isChecked(QStringLiteral("chkLoop"));
    // In fast mode files come every tick: several are decoded side by side.
    const int depth = m.has(core::Nonestop) ? 6 : 1;
    const int step = m.has(core::Reverse) ? -1 : 1;
    int next = m.nextPage;
    for (int i = 0; i < depth; ++i, next += step) {
        if (next < 1 || next > count) {
            if (!loop)
                return;
            next = next >= 1 ? 1 : count;
        }
        const QString path = m.playList.path(next);
        if (core::DisplayExtension(path) != QLatin1String("gif"))
            prefetch(path, depth);
    }
}

} // namespace soramine::ui
