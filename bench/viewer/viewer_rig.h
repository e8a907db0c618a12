#pragma once
// What the viewer benchmarks share: the engine and a viewer window of a
// 1280 x 1024 client area that fits the picture into it, with a count of the
// frames drawn, and the median of a series of timings.
#include "core/engine.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "ui/picture/animation_route.h"
#include "ui/picture/picture_route.h"
#include "ui/viewer/picture_surface.h"
#include "ui/viewer/viewer_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace soramine::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct ViewerRig {
    enum class Routes { Picture, PictureAndAnimation };

    explicit ViewerRig(Routes with)
    {
        core::DisplayRoutes routes;
        if (with == Routes::PictureAndAnimation)
            routes.animation = viewer.animationRoute();
        routes.picture = viewer.pictureRoute();
        engine.setRoutes(routes);
        engine.setViewer(&viewer);
        options.setChecked(opt::chkShowStatusbar, false);
        options.setChecked(opt::chkFixFormSize, true);
        options.setChecked(opt::chkStretchImage, true);
        options.setChecked(opt::chkFixHeightWidthRate, true);
        options.setText(opt::txtMinutes, QStringLiteral("1000"));
        viewer.resize(1280, 1024);
        viewer.surface()->setPaintedHandler([this] { ++painted; });
    }
    ~ViewerRig() { engine.setViewer(nullptr); }
    ViewerRig(const ViewerRig &) = delete;
    ViewerRig &operator=(const ViewerRig &) = delete;

    // Waits (10 s at the most) for a frame drawn after the `was`th.
    void waitDrawn(int was) const
    {
        QElapsedTimer guard;
        guard.start();
        while (painted == was && guard.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    core::RunModel model;
    settings::OptionsModel options;
    platform::ScriptedPrompt prompt;
    platform::SystemClock clock;
    platform::StdRandom random;
    platform::QtEventPump events;
    core::Engine engine{model, core::EngineServices{&options, &prompt, &clock, &random, &events}};
    ui::ViewerWindow viewer{engine, options};
    int painted = 0;
};

} // namespace soramine::bench
