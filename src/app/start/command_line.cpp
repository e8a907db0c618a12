/*
 * Turns the program's arguments into one command line and interprets it. A later start packs its
 * folder and command line into one message; the running program splits that again and resolves the
 * argument against the sender's folder, not its own.
 */
#include "app/start/command_line.h"

#include "platform/fs/native_name.h"
#include "platform/fs/path_functions.h"

#include <cerrno>
#include <string>

#include <unistd.h>

namespace soramine::app {

// The first entry is the program name: "soramine", "My", "Pictures" gives "My Pictures", and a
// lone program name gives an empty string.
QString joinCommandLine(const QStringList &arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

QStringList nativeArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(platform::decodeName(std::string_view(argv[i])));
    return arguments;
}

bool isUninstall(const QString &commandLine) { return commandLine.toLower() == QLatin1String("/uninstall"); }

InfoRequest takeInfoRequest(const QString &commandLine)
{
    if (commandLine == QLatin1String("--help") || commandLine == QLatin1String("-h"))
        return InfoRequest::Usage;
    if (commandLine == QLatin1String("--version"))
        return InfoRequest::Version;
    return InfoRequest::None;
}

QString usageText()
{
    return QStringLiteral("使い方: soramine [引数]\n"
                          "\n"
                          "画像と動画を混ぜて次々に表示するスライドショー ビューアです。\n"
                          "引数がなければメイン ウィンドウを開きます。引数は次のどれか 1 つです。\n"
                          "\n"
                          "  フォルダ              そのフォルダのファイルを表示します\n"
                          "  画像か動画のファイル  そのフォルダのファイルを、そのファイルから表示します\n"
                          "  しおりファイル (.smb) 保存した位置から表示を再開します\n"
                          "  設定の名前            その設定を選んで自動表示を始めます\n"
                          "  /uninstall            保存した設定 (ソラミネ自身のファイル) を削除して終わります\n"
                          "\n"
                          "引数の空白は区切りになりません: soramine My Pictures は\n"
                          "フォルダ \"My Pictures\" を表示します。\n"
                          "\n"
                          "  -h, --help            この説明を表示して終わります\n"
                          "  --version             バージョンを表示して終わります\n");
}

QString versionText() { return QStringLiteral("soramine (ソラミネ) %1\n").arg(QStringLiteral(SORAMINE_VERSION)); }

QString takeArgument(const QString &commandLine)
{
    QString t = commandLine.trimmed();
    if (t.startsWith(QLatin1Char('"'))) {
        // The search starts after the opening quote. "a b" c yields a b and drops the rest, ""
        // yields an empty argument, and a single quote mark alone is returned as it is.
        const qsizetype close = t.indexOf(QLatin1Char('"'), 1);
        if (close > 0)
            return t.mid(1, close - 1);
    }
    return t;
}

QString workingFolder()
{
    std::string buffer(4096, '\0');
    // Only a buffer that is too small (ERANGE) is retried, doubling from 4096 bytes; after a
    // failure at 2 MiB, or on any other error, the folder is empty and handedArgument leaves the
    // argument alone.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return QString();
        buffer.resize(buffer.size() * 2);
    }
    // Reading through c_str() stops at the first NUL, so the buffer's padding stays out of the
    // name.
    return platform::decodeName(std::string_view(buffer.c_str()));
}

QByteArray handOverMessage(const QString &workingFolder, const QString &commandLine)
{
    // NUL cannot occur in a path or an argument, so it separates the two without escaping.
    return platform::encodeName(workingFolder) + '\0' + platform::encodeName(commandLine);
}

bool readHandOverMessage(const QByteArray &message, QString *workingFolder, QString *commandLine)
{
    const qsizetype nul = message.indexOf('\0');
    // Exactly one NUL is accepted; otherwise both outputs stay untouched.
    if (nul < 0 || message.indexOf('\0', nul + 1) >= 0)
        return false;
    *workingFolder = platform::decodeName(message.left(nul));
    *commandLine = platform::decodeName(message.mid(nul + 1));
    return true;
}

QString handedArgument(const QString &commandLine, const QString &workingFolder)
{
    QString argument = takeArgument(commandLine);
    if (argument.isEmpty() || argument.startsWith(platform::kSeparator) || workingFolder.isEmpty())
        return argument;
    QString folder = workingFolder;
    platform::ensureTrailingSlash(folder);
    // From /home/u, a.jpg becomes /home/u/a.jpg if that exists; otherwise it stays a.jpg and can
    // still be a profile name.
    return platform::fileExists(folder + argument) ? folder + argument : argument;
}

} // namespace soramine::app
