#include "app/start/command_line.h"

#include "platform/fs/native_name.h"

namespace soramine::app {

QString JoinCommandLine(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QStringList NativeArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(lists::DecodeName(std::string_view(argv[i])));
    return arguments;
}

bool IsUninstall(const QString &commandLine)
{
    return commandLine.toLower() == QLatin1String("/uninstall");
}

QString TakeArgument(const QString &commandLine)
{
    const QString t = commandLine.trimmed();
    if (t.startsWith(QLatin1Char('"'))) {
        const qsizetype close = t.indexOf(QLatin1Char('"'), 1);
        if (close > 0)
            return t.mid(1, close - 1);
    }
    return t;
}

} // namespace soramine::app
