#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace soramine::app {

// The whole argument text after the program name, as one string: the
// arguments the shell split are joined again with single blanks.
QString joinCommandLine(const QStringList &arguments);
// The program's arguments (argv after QApplication took its own), decoded
// so that a path that is not UTF-8 still names its file.
QStringList nativeArguments(int argc, char **argv);
// "/uninstall", compared after lower-casing the whole command line.
bool isUninstall(const QString &commandLine);
// What the command line asks to be told instead of starting: "--help" or
// "-h" (the usage), "--version"; each only as the whole command line.
enum class InfoRequest { None, Usage, Version };
InfoRequest takeInfoRequest(const QString &commandLine);
// The usage: the kinds of argument the program takes, "/uninstall" and the
// options above; and the version line.
QString usageText();
QString versionText();
// The one argument: trimmed; when it starts with a double quote and another
// follows, the text between them; with no closing quote, the text unchanged.
QString takeArgument(const QString &commandLine);

// What a later start hands to the running program: the folder it was
// started in and its command line, as the file system's bytes (NUL between
// them).
// The folder the program was started in, as the file system's bytes say.
QString workingFolder();
QByteArray handOverMessage(const QString &workingFolder, const QString &commandLine);
// The two parts again; false for a message that is not one.
bool readHandOverMessage(const QByteArray &message, QString *workingFolder, QString *commandLine);
// The argument of a handed-over command line: a relative path that names a
// file or folder from the starting folder becomes that absolute path;
// anything else (a profile name) stays as it is.
QString handedArgument(const QString &commandLine, const QString &workingFolder);

} // namespace soramine::app
