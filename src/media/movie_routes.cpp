#include "movie_routes.h"

#include "media_player.h"
#include "platform/fs/path_functions.h"
#include "movie_playback.h"
#include "platform/services.h"
#include "real_player.h"
#include "settings/options_model.h"

#include <QFileInfo>
#include <QThread>
#include <QUrl>

namespace soramine::media {

RealPlayerRoute::RealPlayerRoute(settings::OptionsModel &options, MoviePlayback &playback, const platform::Clock &clock,
                                 platform::EventPump &events)
    : m_options(options), m_playback(playback), m_clock(clock), m_events(events)
{}

core::RouteResult RealPlayerRoute::accept(const QString &path)
{
    RealPlayer &ra = m_playback.realPlayer();
    const core::MovieState &movie = m_playback.movieState();
    m_playback.realOpenStarting();
    ra.setKeepAspectRatio(m_options.isChecked(opt::chkFixHeightWidthRate)
                          || m_options.checkState(opt::chkStretchImage) != 1);

    ra.setOpening(true);
    ra.setSource(QUrl::fromLocalFile(path).toString());
    m_playback.setWindowsEnabled(false);
    ra.play();
    const float start = m_clock.timeOfDay();
    while (!movie.realOpened && !movie.movieError
           && static_cast<int>(elapsedSeconds(start, m_clock.timeOfDay())) <= 5) {
        m_events.letPendingEventsRun();
        QThread::msleep(1);
    }
    m_playback.setWindowsEnabled(true);
    ra.setOpening(false);

    if (movie.realOpened) {
        if (ra.clipWidth() != 0 && ra.clipHeight() != 0) {
            ra.setGeometry(ra.x(), ra.y(), ra.clipWidth(), ra.clipHeight());
            return core::RouteResult::Shown;
        }
        // Sound only: not shown, and not offered to the Media Player either.
        // It is stopped here so that it does not play unseen.
        m_playback.realPlayerStop();
        return core::RouteResult::Refused;
    }
    // Failed or not opened in time: the Media Player gets the file. A clip
    // still opening must not start playing behind it.
    if (ra.playState() != RealPlayState::Stopped)
        m_playback.realPlayerStop();
    ra.setSource(QString());
    m_playback.openErrorHandled();
    return core::RouteResult::Declined;
}

MediaPlayerRoute::MediaPlayerRoute(MoviePlayback &playback) : m_playback(playback), m_player(playback.mediaPlayer()) {}

core::RouteResult MediaPlayerRoute::accept(const QString &path)
{
    // mpv would expand a folder into a playlist of its files.
    if (platform::isFolder(path))
        return core::RouteResult::Declined;
    m_playback.mediaOpenStarting();
    m_player.setFileName(path);
    if (m_playback.movieState().movieError) {
        m_player.setFileName(QString());
        m_playback.openErrorHandled();
        return core::RouteResult::Declined;
    }
    if (m_player.imageSourceHeight() != 0 && m_player.imageSourceWidth() != 0)
        return core::RouteResult::Shown;
    m_player.setFileName(QString());
    m_playback.openErrorHandled();
    return core::RouteResult::Declined;
}

} // namespace soramine::media
