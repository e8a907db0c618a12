#pragma once
// Decides how one play-list entry is shown: each display route is tried in a
// fixed order (moving pictures when they play, plug-in, picture loader,
// RealPlayer, Media Player) and the first that accepts the file wins.
#include "run_state.h"

#include <QString>

#include <functional>

namespace soramine::settings {
class OptionsModel;
}

namespace soramine::core {

enum class RouteResult {
    Shown,    // the file is on display through this route
    Declined, // not this route's file: the next route is tried
    Refused,  // the file cannot be shown at all: no further route is tried
};

// One way of showing a file. accept() loads the file for display and reports
// whether it did; a route that cannot show the file changes nothing visible.
class DisplayRoute {
public:
    virtual ~DisplayRoute() = default;
    virtual RouteResult accept(const QString &path) = 0;
    // The same, offered while the viewer still shows the last file: the
    // route calls `resetViewer` once it has something to show, just before
    // it puts it into the viewer, and not at all when it declines. A route
    // that may take long before that overrides it (a plug-in that waits
    // lets the windows be drawn meanwhile); the others reset first.
    virtual RouteResult acceptKeepingShown(const QString &path, const std::function<void()> &resetViewer)
    {
        resetViewer();
        return accept(path);
    }
    // Whether the route would take the file (without showing it), for a
    // route that is switched off: the user is told what switching it on
    // would show.
    virtual bool wouldAccept(const QString & /*path*/) { return false; }
};

struct DisplayRoutes {
    DisplayRoute *plugin = nullptr;      // picture plug-ins; absent without a plug-in manager
    DisplayRoute *picture = nullptr;     // the picture loader
    DisplayRoute *realPlayer = nullptr;  // RealMedia clips
    DisplayRoute *mediaPlayer = nullptr; // other movies
    DisplayRoute *animation = nullptr;   // moving pictures (GIF, WebP), offered first with chkPlayAnimation
};

// The lower-cased text after the last "." of the whole path (the whole path
// lower-cased when it has no ".").
QString displayExtension(const QString &path);
bool isRealPlayerExtension(const QString &extension);
inline const QString kRealPlayerExtensions = QStringLiteral("ra|rm|ram|rmj|rmm|rmx|rp");

// Shows the file through the first route that accepts it. Returns the kind
// on display, or Nothing when no route accepted it. `resetViewer` lets go of
// what the viewer shows; it is called once on every path: by the plug-in
// route once it has the picture, otherwise before the next route is tried
// (or before the file is given up), so the last file stays on display while
// a plug-in decodes this one.
DisplayKind showFile(const QString &path, const DisplayRoutes &routes, const settings::OptionsModel &options,
                     const std::function<void()> &resetViewer = {});

} // namespace soramine::core
