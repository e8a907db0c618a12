/*
 * Ties the numbered file functions to the entry on show: each command handler takes the path from
 * the run model when it runs, and the pop-up texts are read from the settings store on every call.
 */
#include "file_functions_wiring.h"

#include "core/commands/command_bus.h"
#include "core/run_state.h"
#include "input/file_functions/file_functions.h"
#include "settings/options_model.h"
#include "settings/settings_store.h"

namespace soramine::app {

bool runFileFunctionOnShow(input::FileFunctions &functions, const core::RunModel &model, int number)
{
    // Pages count from 1, so page 0 is refused, as is any page of an empty play list.
    if (model.page < 1 || model.page > model.playList.count())
        return false;
    // A copy: the function asks questions, and the run may move on meanwhile.
    const QString path = model.playList.path(model.page);
    return functions.executeFunction(number, path);
}

QStringList popupFunctionTexts(const settings::SettingsStore &store)
{
    const QStringList operations = settings::functionOperationEntries();
    QStringList texts;
    for (int n = 0; n <= 9; ++n) {
        const input::StoredFunction f =
            input::splitFunctionValue(store.getValue(settings::key::FileFunctions.name(), QString::number(n)));
        const input::FunctionOperation operation = input::functionFromCode(f.code.toUpper());
        if (operation == input::FunctionOperation::None) {
            // The empty text holds the place, so index n stays function n.
            texts << QString();
            continue;
        }
        QString text = QStringLiteral("機能%1: %2").arg(n).arg(operations.value(static_cast<int>(operation)));
        if (!f.path.isEmpty())
            text += QStringLiteral(" → ") + f.path;
        // Escaped last, so the path is covered too: "/a&b/" becomes "/a&&b/".
        texts << text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    return texts;
}

void setFileFunctionCommands(core::commands::CommandBus &bus, input::FileFunctions &functions,
                             const core::RunModel &model)
{
    // The handlers keep references to functions and model, so both must outlive them; n is copied.
    for (int n = 0; n <= 9; ++n)
        bus.setHandler(core::commands::fileFunction(n),
                       [&functions, &model, n] { runFileFunctionOnShow(functions, model, n); });
}

} // namespace soramine::app
