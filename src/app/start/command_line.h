#pragma once
#include <QString>
#include <QStringList>

namespace soramine::app {

// The whole argument text after the program name, as one string: the
// arguments the shell split are joined again with single blanks.
QString JoinCommandLine(const QStringList &arguments);
// The program's arguments (argv after QApplication took its own), decoded
// so that a path that is not UTF-8 still names its file.
QStringList NativeArguments(int argc, char **argv);
// "/uninstall", compared after lower-casing the whole command line.
bool IsUninstall(const QString &commandLine);
// What the command line asks to be told instead of starting: "--help" or
// "-h" (the usage), "--version"; each only as the whole command line.
enum class InfoRequest { None, Usage, Version };
InfoRequest TakeInfoRequest(const QString &commandLine);
// The usage: the kinds of argument the program takes, "/uninstall" and the
// options above; and the version line.
QString UsageText();
QString VersionText();
// The one argument: trimmed; when it starts with a double quote and another
// follows, the text between them; with no closing quote, the text unchanged.
QString TakeArgument(const QString &commandLine);

} // namespace soramine::app
