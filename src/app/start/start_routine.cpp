/*
 * Turns the command-line argument into an action: a profile to select, a bookmark to read, or a
 * folder to run over. actOnCommandLine extracts the argument and actOnArgument tries the cases in
 * turn. Files that are no bookmark, and folders, go on to startFromPath, which fills the engine's
 * play list and starts the show. The pointers in StartContext are used unchecked, so the caller
 * sets them all first. removeSettings stands apart from this path.
 */
#include "app/start/start_routine.h"

#include "app/start/command_line.h"
#include "core/engine.h"
#include "platform/fs/name_order.h"
#include "platform/fs/path_functions.h"
#include "platform/fs/native_name.h"
#include "lists/sorting.h"
#include "platform/config_location.h"
#include "platform/heap_memory.h"
#include "platform/prompt.h"
#include "settings/options_model.h"

#include <numeric>
#include <utility>
#include <vector>

namespace soramine::app {

using platform::ensureTrailingSlash;
using platform::fileExists;
using platform::getFolderName;
using platform::isFolder;

void removeSettings(platform::Prompt &prompt)
{
    if (platform::removeSettingsArea()) {
        prompt.message(QStringLiteral("レジストリの削除に成功しました。"), platform::PromptIcon::None);
        return;
    }
    prompt.message(QStringLiteral("レジストリの削除に失敗しました。\nお手数ですが、\n\"") + platform::settingsFilePath()
                       + QStringLiteral("\"\nを直接削除してください。"),
                   platform::PromptIcon::None);
}

void actOnCommandLine(const QString &commandLine, const StartContext &context)
{
    if (commandLine.isEmpty())
        return;
    actOnArgument(takeArgument(commandLine), context);
}

void actOnArgument(const QString &argument, const StartContext &context)
{
    platform::Prompt &prompt = *context.prompt;

    // What exists on disk is taken as a path first, so a profile whose name matches an existing
    // file or folder can't be selected this way.
    if (!fileExists(argument)) {
        if (!context.host->setSetting(argument, true)) {
            prompt.message(kProfileNotFound + QLatin1Char('\n') + platform::displayName(argument),
                           platform::PromptIcon::Exclamation);
            return;
        }
        context.host->startStopCommand();
        return;
    }

    // Paths are made absolute, so that the play list, bookmarks and the last
    // file shown do not depend on the folder the program was started in.
    const QString path = platform::existingAbsolutePath(argument);
    if (!isFolder(path)) {
        // True means the bookmark has taken over; any other file becomes the starting point of a
        // run over its own folder.
        if (context.host->readBookmark(path))
            return;
        if (!startFromPath(QString(), path, context))
            prompt.message(kFileStartFailed + QLatin1Char('\n') + platform::displayName(argument),
                           platform::PromptIcon::Exclamation);
        return;
    }

    if (!startFromPath(path, QString(), context))
        prompt.message(kFolderStartFailed + QLatin1Char('\n') + platform::displayName(argument),
                       platform::PromptIcon::Exclamation);
}

// False means that no usable folder was found. A run held back by the option check still gives
// true, so actOnArgument adds no failure message of its own.
bool startFromPath(QString folder, const QString &file, const StartContext &context)
{
    core::Engine &engine = *context.engine;
    settings::OptionsModel &options = engine.options();

    // Comes before the checks, so a false return leaves the engine with an empty list.
    engine.replacePlayList({});

    // Entry names are appended straight to the folder, so it has to end in a slash; with both
    // arguments given it is used as it stands.
    if (!folder.isEmpty() && file.isEmpty())
        ensureTrailingSlash(folder);
    else if (folder.isEmpty() && !file.isEmpty())
        folder = getFolderName(file);
    else if (folder.isEmpty() && file.isEmpty())
        return false;

    if (!isFolder(folder))
        return false;

    // The names are kept as bytes, one buffer for all, and go into the play
    // list's byte buffer in name order: no text per entry.
    std::string names;
    // Offsets stay valid when names reallocates while growing, which views would not: "a.jpg" and
    // "b.png" give (0, 5) and (5, 5).
    std::vector<std::pair<size_t, size_t>> entries; // offset and length in names
    platform::readFolderNative(folder, [&](std::string_view name, bool isFolder) {
        if (isFolder)
            return;
        entries.emplace_back(names.size(), name.size());
        names.append(name);
    });
    const auto nameAt = [&](size_t i) { return std::string_view(names).substr(entries[i].first, entries[i].second); };
    std::vector<int> order;
    // Sorting by name would be wasted when orderPlayList rearranges everything anyway, so the
    // reading order 0, 1, 2... is enough.
    if (lists::reordersWholeList(options)) {
        order.resize(entries.size());
        std::iota(order.begin(), order.end(), 0);
    } else {
        order = platform::nameOrder(entries.size(), nameAt);
    }
    core::PlayList list;
    std::string path = platform::encodeName(folder).toStdString();
    const size_t folderLength = path.size();
    for (int i : order) {
        // Cuts the previous name off again, so one buffer serves every entry.
        path.resize(folderLength);
        path.append(nameAt(static_cast<size_t>(i)));
        list.addNative(path);
    }
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::string().swap(names);
    std::vector<std::pair<size_t, size_t>>().swap(entries);

    lists::orderPlayList(list, options, *context.random, *context.clock);
    platform::releaseFreeHeap(); // the sort keys of a long list are gone

    // Looked up after ordering, because the position counts in the final list, from 1. Case is
    // ignored, the first match wins, and a file that isn't found leaves the run starting at 1.
    qint32 first = 1;
    if (!file.isEmpty()) {
        const QString wanted = file.toUpper();
        for (int i = 1; i <= list.count(); ++i) {
            if (list.path(i).toUpper() == wanted) {
                first = i;
                break;
            }
        }
    }
    engine.replacePlayList(std::move(list));
    engine.setNextPage(first);

    context.mainWindow->setCaption(QStringLiteral("ソラミネ - ") + platform::displayName(folder));
    // An option that stops the run from starting is reported with the main
    // window in view.
    if (!context.mainWindow->checkOptionsBeforeRun())
        return true;
    if (options.checkState(opt::chkMinWhenStart) == 1)
        context.mainWindow->minimize();

    engine.startShow();
    return true;
}

} // namespace soramine::app
