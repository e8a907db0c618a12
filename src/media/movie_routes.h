#pragma once
// The two movie routes of the display dispatch: RealMedia clips through the
// RealPlayer component (opened asynchronously, waited for), and every other
// movie through the Media Player component (opened synchronously).
#include "core/display_dispatch.h"
#include "core/run_state.h"

namespace soramine {
namespace platform {
class Clock;
class EventPump;
} // namespace platform
namespace settings {
class OptionsModel;
}
} // namespace soramine

namespace soramine::media {

class MediaPlayer;
class RealPlayer;
class MoviePlayback;

class RealPlayerRoute : public core::DisplayRoute {
public:
    RealPlayerRoute(settings::OptionsModel &options, MoviePlayback &playback, const platform::Clock &clock,
                    platform::EventPump &events);
    core::RouteResult accept(const QString &path) override;

private:
    settings::OptionsModel &m_options;
    MoviePlayback &m_playback;
    const platform::Clock &m_clock;
    platform::EventPump &m_events;
};

class MediaPlayerRoute : public core::DisplayRoute {
public:
    explicit MediaPlayerRoute(MoviePlayback &playback);
    core::RouteResult accept(const QString &path) override;

private:
    MoviePlayback &m_playback;
    MediaPlayer &m_player;
};

} // namespace soramine::media
