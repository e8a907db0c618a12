// The command line: joining and taking the one argument, and the start
// routine's step over an engine with fake windows and players in a small
// folder tree (pictures, a bookmark, a FIFO, a subfolder, a name with a
// blank). Whatever the line, exactly one of the routine's outcomes follows:
// a profile started or "not found", a bookmark read, a run over the files of
// the one folder named or its warning; at most one message; the play list
// holds absolute paths of that folder only.
#include "app/start/command_line.h"
#include "app/start/start_routine.h"
#include "fuzz_support.h"
#include "platform/fs/path_functions.h"
#include "support/engine_rig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace soramine;

namespace {

// Stands in for the program's side of the start routine. It notes each call in order as
// "name:argument", and its return values steer which way the routine goes on.
class FakeHost : public app::StartHost {
public:
    bool setSetting(const QString &name, bool onlyExist) override
    {
        calls << QStringLiteral("setSetting:") + name;
        FUZZ_CHECK(onlyExist, "a profile was made up from the command line");
        // The one profile that exists here; any other name is answered as unknown.
        return name == QStringLiteral("旅行");
    }
    void startStopCommand() override { calls << QStringLiteral("StartStop"); }
    bool readBookmark(const QString &path) override
    {
        calls << QStringLiteral("readBookmark:") + path;
        // The name alone decides, since the files of the tree are empty. The ".smb" branch of the
        // checks below relies on this same test.
        return path.endsWith(QLatin1String(".smb"));
    }
    QStringList calls;
};

QTemporaryDir *tree = nullptr;

// Makes an empty file; its folder has to exist already. A failure aborts, because the checks would
// mean nothing on an incomplete tree.
void touch(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
}

// True when each path lies directly in `folder`, which must end in a slash: with "/t/pics/",
// "/t/pics/a.jpg" passes and "/t/pics/sub/deep.jpg" fails on the slash after "sub". An empty list
// passes. Positions in the list count from 1.
bool startsWithFolderOf(const core::PlayList &list, const QString &folder)
{
    for (int i = 1; i <= list.count(); ++i) {
        const QString p = list.path(i);
        if (!p.startsWith(folder) || p.indexOf(QLatin1Char('/'), folder.size()) >= 0)
            return false;
    }
    return true;
}

} // namespace

// libFuzzer calls this once before the first input, so all inputs share one tree. The application
// object is static because it has to outlive this function.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    tree = new QTemporaryDir;
    const QString root = tree->path();
    QDir().mkpath(root + QStringLiteral("/pics/sub"));
    QDir().mkpath(root + QStringLiteral("/my pictures"));
    for (const char *name : {"pics/a.jpg", "pics/B.JPG", "pics/.hidden.png", "pics/sub/deep.jpg", "pics/run.smb",
                             "my pictures/写真 1.png", "lone.jpg"})
        touch(root + QLatin1Char('/') + QString::fromUtf8(name));
    ::mkfifo(QFile::encodeName(root + QStringLiteral("/pics/pipe.jpg")).constData(), 0600);
    QDir::setCurrent(root); // relative arguments name these
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512)
        return 0;
    const QString line = QString::fromUtf8(fuzz::bytes(data, size));
    const std::string shown = fuzz::show(line);

    FUZZ_CHECK(app::isUninstall(line) == (line.toLower() == QLatin1String("/uninstall")), "uninstall: %s",
               shown.c_str());
    // Splitting keeps empty parts, so runs of blanks must survive too: "a  b" becomes "a", "", "b"
    // and joins to the same line. The first element stands for the program's name, which must not
    // show up in the result.
    FUZZ_CHECK(app::joinCommandLine(QStringList{QStringLiteral("soramine")} + line.split(QLatin1Char(' '))) == line,
               "joining the split line changed it: %s", shown.c_str());
    const QString argument = app::takeArgument(line);
    FUZZ_CHECK(line.contains(argument), "the argument is not part of the line: %s", shown.c_str());
    // An empty line still goes through the checks of the helpers above, but not through the start
    // routine.
    if (line.isEmpty())
        return 0;
    // The added slash keeps out a neighbour whose name merely begins with the tree's. An argument
    // that names no file goes on, to be taken as a profile name.
    if (platform::fileExists(argument)
        && !platform::existingAbsolutePath(argument).startsWith(tree->path() + QLatin1Char('/')))
        return 0; // stay in the tree: the rest of the file system is not this target's

    // New for each input, so the calls, messages and play list looked at below come from this line
    // alone.
    fakes::EngineRig rig;
    FakeHost host;
    const app::StartContext context{rig.engine.get(), &rig.main, &host, &rig.prompt, &rig.random, &rig.clock};
    app::actOnCommandLine(line, context);

    const QStringList texts = rig.prompt.texts();
    FUZZ_CHECK(texts.size() <= 1, "%lld messages for %s", static_cast<long long>(texts.size()), shown.c_str());
    // Empty when there was no message, which the checks below use as "nothing was said".
    const QString message = texts.value(0);
    const core::PlayList &list = rig.model.playList;
    if (!platform::fileExists(argument)) {
        FUZZ_CHECK(!host.calls.isEmpty() && host.calls[0] == QStringLiteral("setSetting:") + argument,
                   "an unknown name was not taken as a profile: %s", shown.c_str());
        // Two calls mean that another followed setSetting; for an unknown name the routine must
        // stop after the first and show its message.
        if (argument == QStringLiteral("旅行"))
            FUZZ_CHECK(host.calls.size() == 2 && texts.isEmpty(), "the profile did not start");
        else
            FUZZ_CHECK(host.calls.size() == 1 && message == app::kProfileNotFound + QLatin1Char('\n') + argument,
                       "no \"not found\" for %s", shown.c_str());
        FUZZ_CHECK(list.isEmpty(), "a profile name built a play list");
        return 0;
    }
    const QString path = platform::existingAbsolutePath(argument);
    FUZZ_CHECK(path.startsWith(QLatin1Char('/')), "the path of %s is not absolute", shown.c_str());
    if (platform::isFolder(path)) {
        FUZZ_CHECK(host.calls.isEmpty(), "a folder went to the host: %s", shown.c_str());
        // A copy, because the slash is added in place and `path` is to stay as it is.
        QString folder = path;
        platform::ensureTrailingSlash(folder);
        FUZZ_CHECK(startsWithFolderOf(list, folder), "the run of %s holds other paths", shown.c_str());
        FUZZ_CHECK(rig.model.has(core::Running) || !message.isEmpty(), "a folder neither ran nor said why: %s",
                   shown.c_str());
        return 0;
    }
    // This holds for whatever is not a folder, pictures and the FIFO included; only when the host
    // declines does a run over the file's folder follow.
    FUZZ_CHECK(!host.calls.isEmpty() && host.calls[0] == QStringLiteral("readBookmark:") + path,
               "a file was not offered as a bookmark first: %s", shown.c_str());
    // The fake host accepts these, so the routine must end there, with no run and no message.
    if (path.endsWith(QLatin1String(".smb"))) {
        FUZZ_CHECK(host.calls.size() == 1 && texts.isEmpty() && rig.model.isStopped(), "more than the bookmark");
        return 0;
    }
    // The folder is that of the file named: for "lone.jpg" the list may hold files at the root of
    // the tree, but not "pics/a.jpg".
    FUZZ_CHECK(startsWithFolderOf(list, platform::getFolderName(path)), "the run of %s holds other paths",
               shown.c_str());
    if (rig.model.has(core::Running)) {
        // Pages count from 1, so this also rules out a run over an empty list.
        FUZZ_CHECK(rig.model.page >= 1 && rig.model.page <= list.count(), "page %d of %d", rig.model.page,
                   list.count());
        FUZZ_CHECK(texts.isEmpty(), "a message although the run started: %s", fuzz::show(message).c_str());
    } else {
        FUZZ_CHECK(!message.isEmpty(), "a file neither ran nor said why: %s", shown.c_str());
    }
    return 0;
}
