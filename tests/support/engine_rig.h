#pragma once
// An engine with fake windows and players, a test clock, scripted boxes and
// counted event runs: the common ground of the engine, start-up and window tests.
#include "core/commands/command_bus.h"
#include "core/engine.h"
#include "platform/prompt.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "support/fake_ports.h"

#include <memory>

namespace soramine::fakes {

struct EngineRig {
    EngineRig()
    {
        engine =
            std::make_unique<core::Engine>(model, core::EngineServices{&options, &prompt, &clock, &random, &events});
        engine->setViewer(&viewer);
        engine->setMainWindow(&main);
        engine->setMovies(&movies);
        engine->setBgm(&bgm);
        routes.picture = &pictures;
        routes.mediaPlayer = &movieRoute;
        // The movie route takes only files named as movies.
        movieRoute.shows = [](const QString &path) { return path.endsWith(QLatin1String(".mp4")); };
        engine->setRoutes(routes);
    }

    core::RunModel model;
    // The bus a main window under test runs its commands through.
    core::commands::CommandBus bus;
    settings::OptionsModel options;
    platform::ScriptedPrompt prompt;
    platform::TestClock clock;
    platform::SequenceRandom random{{0.0}};
    platform::TestEventPump events;
    FakeViewer viewer;
    FakeMainWindow main;
    FakeMovies movies;
    FakeBgm bgm;
    FakeRoute pictures;
    FakeRoute movieRoute;
    core::DisplayRoutes routes;
    std::unique_ptr<core::Engine> engine;
};

} // namespace soramine::fakes
