#include "movie_routes.h"

#include "media_player.h"
#include "movie_playback.h"
#include "platform/services.h"
#include "real_player.h"
#include "settings/options_model.h"

#include <QFileInfo>
#include <QThread>
#include <QUrl>

namespace soramine::media {

RealPlayerRoute::RealPlayerRoute(core::RunModel &model, settings::OptionsModel &options, MoviePlayback &playback,
                                 const Clock &clock, EventPump &events)
    : m_model(model), m_options(options), m_playback(playback), m_clock(clock), m_events(events)
{
}

core::RouteResult RealPlayerRoute::accept(const QString &path)
{
    RealPlayer &ra = m_playback.realPlayer();
    m_model.movieError = false;
    m_model.realOpened = false;
    ra.setKeepAspectRatio(m_options.isChecked(opt::chkFixHeightWidthRate)
                          || m_options.checkState(opt::chkStretchImage) != 1);

    ra.setOpening(true);
    ra.setSource(QUrl::fromLocalFile(path).toString());
    m_playback.setWindowsEnabled(false);
    ra.play();
    const float start = m_clock.timeOfDay();
    while (!m_model.realOpened && !m_model.movieError
           && static_cast<int>(ElapsedSeconds(start, m_clock.timeOfDay())) <= 5) {
        m_events.letPendingEventsRun();
        QThread::msleep(1);
    }
    m_playback.setWindowsEnabled(true);
    ra.setOpening(false);

    if (m_model.realOpened) {
        if (ra.clipWidth() != 0 && ra.clipHeight() != 0) {
            ra.setGeometry(ra.x(), ra.y(), ra.clipWidth(), ra.clipHeight());
            return core::RouteResult::Shown;
        }
        // Sound only: not shown, and not offered to the Media Player either.
        // It is stopped here so that it does not play unseen.
        m_playback.RealPlayerStop();
        return core::RouteResult::Refused;
    }
    // Failed or not opened in time: the Media Player gets the file. A clip
    // still opening must not start playing behind it.
    if (ra.playState() != RealPlayState::Stopped)
        m_playback.RealPlayerStop();
    ra.setSource(QString());
    m_model.movieError = false;
    return core::RouteResult::Declined;
}

core::RouteResult MediaPlayerRoute::accept(const QString &path)
{
    // mpv would expand a folder into a playlist of its files.
    if (QFileInfo(path).isDir())
        return core::RouteResult::Declined;
    m_model.movieError = false;
    m_player.setFileName(path);
    if (m_model.movieError) {
        m_player.setFileName(QString());
        m_model.movieError = false;
        return core::RouteResult::Declined;
    }
    if (m_player.imageSourceHeight() != 0 && m_player.imageSourceWidth() != 0)
        return core::RouteResult::Shown;
    m_player.setFileName(QString());
    m_model.movieError = false;
    return core::RouteResult::Declined;
}

} // namespace soramine::media
