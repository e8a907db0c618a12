#pragma once
// The file functions as commands: FileFunction0 … FileFunction9 ("機能0" …
// "機能9") run function n on the file on show.
namespace soramine::core {
struct RunModel;
}
namespace soramine::core::commands {
class CommandBus;
}
namespace soramine::input {
class FileFunctions;
}
namespace soramine::settings {
class SettingsStore;
}

#include <QStringList>

namespace soramine::app {

// Runs function n on the play-list entry on show; nothing when there is none.
bool runFileFunctionOnShow(input::FileFunctions &functions, const core::RunModel &model, int number);
// The viewer pop-up's items of the functions 0 … 9: "機能3: 移動 → /home/me/keep/"
// (the operation as the function page names it, and its target, if any),
// empty for a function not set up. Menu mnemonics are escaped.
QStringList popupFunctionTexts(const settings::SettingsStore &store);
// Sets the handlers of FileFunction0 … FileFunction9.
void setFileFunctionCommands(core::commands::CommandBus &bus, input::FileFunctions &functions,
                             const core::RunModel &model);

} // namespace soramine::app
