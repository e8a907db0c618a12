/*
 * Lets the plug-in manager decide about a file: accepting it decodes the picture and hands it
 * over, while wouldAccept only looks for a plug-in that takes it.
 */
#include "plugin_route.h"

#include "susie.h"

namespace soramine::plugins {

core::RouteResult PluginRoute::accept(const QString &path) { return acceptKeepingShown(path, {}); }

core::RouteResult PluginRoute::acceptKeepingShown(const QString &path, const std::function<void()> &resetViewer)
{
    return m_susie.LoadPicture(path, resetViewer) ? core::RouteResult::Shown : core::RouteResult::Declined;
}

bool PluginRoute::wouldAccept(const QString &path) { return !m_susie.GetSupportPlugin(path).isEmpty(); }

} // namespace soramine::plugins
