#pragma once
// The plug-in display route: the first in the chain, offered every file
// while chkUseSusiePlugin is checked. It is offered the file while the viewer
// still shows the last one and lets that go only once the plug-in has
// decoded the picture: a plug-in may take long (the windows are drawn while
// it waits).
#include "core/display_dispatch.h"

namespace soramine::plugins {

class Susie;

class PluginRoute : public core::DisplayRoute {
public:
    explicit PluginRoute(Susie &susie) : m_susie(susie) {}
    core::RouteResult accept(const QString &path) override;
    core::RouteResult acceptKeepingShown(const QString &path, const std::function<void()> &resetViewer) override;
    // A listed plug-in accepts the file.
    bool wouldAccept(const QString &path) override;

private:
    Susie &m_susie;
};

} // namespace soramine::plugins
