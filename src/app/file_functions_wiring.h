#pragma once
// The file functions as commands: "機能0" … "機能9" run function n on the
// file on show. The commands are registered through the function given
// (the command registry of the main window today).
#include <QString>
#include <functional>

namespace soramine::core {
struct RunModel;
}
namespace soramine::input {
class FileFunctions;
}

namespace soramine::app {

// The command name of file function n.
QString FileFunctionCommand(int number);
// Runs function n on the play-list entry on show; nothing when there is none.
bool RunFileFunctionOnShow(input::FileFunctions &functions, const core::RunModel &model, int number);

using CommandSetter = std::function<void(const QString &name, std::function<void()> handler)>;
void WireFileFunctions(const CommandSetter &setCommand, input::FileFunctions &functions, const core::RunModel &model);

} // namespace soramine::app
