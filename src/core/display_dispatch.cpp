#include "display_dispatch.h"

#include "movie_content.h"
#include "platform/fs/path_functions.h"
#include "settings/options_model.h"

namespace soramine::core {

QString displayExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? path : path.mid(dot + 1)).toLower();
}

bool isRealPlayerExtension(const QString &extension)
{
    const QStringList list = kRealPlayerExtensions.split(QLatin1Char('|'));
    return list.contains(extension);
}

namespace {

DisplayKind offerToRoutes(const QString &path, const DisplayRoutes &routes, const settings::OptionsModel &options,
                          const std::function<void()> &resetViewer)
{
    if (!platform::fileExists(path))
        return DisplayKind::Nothing;
    // Only regular files are opened: a folder, a FIFO or a device is never
    // showable (reading one could block the program).
    if (!platform::isRegularFile(path))
        return DisplayKind::Nothing;

    // Moving pictures play whatever the plug-in settings; a still one goes on.
    if (options.checkState(opt::chkPlayAnimation) == 1 && routes.animation) {
        switch (routes.animation->acceptKeepingShown(path, resetViewer)) {
        case RouteResult::Shown: return DisplayKind::Picture;
        case RouteResult::Refused: return DisplayKind::Nothing;
        case RouteResult::Declined: break;
        }
    }

    if (options.checkState(opt::chkUseSusiePlugin) == 1 && routes.plugin
        && routes.plugin->acceptKeepingShown(path, resetViewer) == RouteResult::Shown)
        return DisplayKind::Picture;
    resetViewer(); // the other routes put the file straight into the viewer

    const QString extension = displayExtension(path);
    if (extension == QLatin1String("gif"))
        return DisplayKind::Nothing; // GIF files are shown only through a plug-in

    if (routes.picture) {
        // A broken picture is refused there and goes to no movie route.
        switch (routes.picture->accept(path)) {
        case RouteResult::Shown: return DisplayKind::Picture;
        case RouteResult::Refused: return DisplayKind::Nothing;
        case RouteResult::Declined: break;
        }
    }

    // A file that plainly is not a movie goes to no movie route: opening it
    // there would load the movie module and libmpv for nothing.
    if (isPlainlyNotMovieFile(path, extension))
        return DisplayKind::Nothing;

    if (options.checkState(opt::chkMp_PlayRealAudio) == 1 && isRealPlayerExtension(extension) && routes.realPlayer) {
        // A clip that opened without a picture is refused outright; one that
        // failed or did not open in time goes on to the Media Player.
        switch (routes.realPlayer->accept(path)) {
        case RouteResult::Shown: return DisplayKind::RealPlayerMovie;
        case RouteResult::Refused: return DisplayKind::Nothing;
        case RouteResult::Declined: break;
        }
    }

    if (options.checkState(opt::chkMp_PlayMovie) != 0 && routes.mediaPlayer
        && routes.mediaPlayer->accept(path) == RouteResult::Shown)
        return DisplayKind::MediaPlayerMovie;

    return DisplayKind::Nothing;
}

} // namespace

DisplayKind showFile(const QString &path, const DisplayRoutes &routes, const settings::OptionsModel &options,
                     const std::function<void()> &resetViewer)
{
    bool reset = false;
    const std::function<void()> resetOnce = [&] {
        if (reset)
            return;
        reset = true;
        if (resetViewer)
            resetViewer();
    };
    const DisplayKind kind = offerToRoutes(path, routes, options, resetOnce);
    resetOnce(); // a file no route took leaves the viewer reset too
    return kind;
}

} // namespace soramine::core
