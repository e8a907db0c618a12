#pragma once
// Decides how one play-list entry is shown: each display route is tried in a
// fixed order (plug-in, picture loader, RealPlayer, Media Player) and the
// first that accepts the file wins.
#include "run_state.h"

#include <QString>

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
};

struct DisplayRoutes {
    DisplayRoute *plugin = nullptr;      // picture plug-ins; absent without a plug-in manager
    DisplayRoute *picture = nullptr;     // the picture loader
    DisplayRoute *realPlayer = nullptr;  // RealMedia clips
    DisplayRoute *mediaPlayer = nullptr; // other movies
};

// The lower-cased text after the last "." of the whole path (the whole path
// lower-cased when it has no ".").
QString DisplayExtension(const QString &path);
bool IsRealPlayerExtension(const QString &extension);
inline const QString kRealPlayerExtensions = QStringLiteral("ra|rm|ram|rmj|rmm|rmx|rp");

// Shows the file through the first route that accepts it. Returns the kind
// on display, or Nothing when no route accepted it.
DisplayKind ShowFile(const QString &path, const DisplayRoutes &routes, const settings::OptionsModel &options);

} // namespace soramine::core
