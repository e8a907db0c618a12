#pragma once
// The plug-in display route: the first in the chain, offered every file
// while chkUseSusiePlugin is checked.
#include "core/display_dispatch.h"

namespace soramine::plugins {

class Susie;

class PluginRoute : public core::DisplayRoute {
public:
    explicit PluginRoute(Susie &susie) : m_susie(susie) {}
    core::RouteResult accept(const QString &path) override;

private:
    Susie &m_susie;
};

} // namespace soramine::plugins
