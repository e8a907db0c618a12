/*
 * Binds the ten file-function commands to handlers that run function n on the play-list entry at
 * the run model's current page.
 */
#include "file_functions_wiring.h"

#include "core/commands/command_bus.h"
#include "core/run_state.h"
#include "input/file_functions/file_functions.h"

namespace soramine::app {

bool RunFileFunctionOnShow(input::FileFunctions &functions, const core::RunModel &model, int number)
{
    // Pages count from 1: with 3 entries, 1 to 3 pass, while 0 and 4 return false.
    if (model.page < 1 || model.page > model.playList.count())
        return false;
    // A copy: the function asks questions, and the run may move on meanwhile.
    const QString path = model.playList.path(model.page);
    return functions.execute(number, path);
}

void SetFileFunctionCommands(core::commands::CommandBus &bus, input::FileFunctions &functions,
                             const core::RunModel &model)
{
    // n is captured by value, but functions and model by reference, so both must outlive the
    // handlers.
    for (int n = 0; n <= 9; ++n)
        bus.setHandler(core::commands::fileFunction(n),
                       [&functions, &model, n] { RunFileFunctionOnShow(functions, model, n); });
}

} // namespace soramine::app
