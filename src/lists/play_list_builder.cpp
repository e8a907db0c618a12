/*
 * Fills the play list from the checked source rows, then puts it in order. A file row is added
 * directly, a list file's entries are appended, and a folder row first sets m_folderList, which
 * addFiles2List then searches with the row's mask. Between steps the progress texts are updated
 * and pending events run, which gives a cancel the chance to arrive.
 */
#include "play_list_builder.h"

#include "platform/heap_memory.h"
#include "core/play_list.h"
#include "file_list_file.h"
#include "folder_scan.h"
#include "platform/fs/path_functions.h"
#include "platform/fs/native_name.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "sorting.h"
#include "source_list.h"

namespace soramine::lists {

// A line break in a label.
static const QString kLineBreak = QStringLiteral("\n");

QString preparingText() { return QStringLiteral("準備中です。"); }

QString countText(int count) { return QString::number(count) + QStringLiteral("枚の画像ファイルを追加しました。"); }

QString walkingFolderText(const QString &folder)
{
    return QStringLiteral("フォルダ") + kLineBreak + folder + kLineBreak
        + QStringLiteral("のサブフォルダを検索中です。");
}

QString searchingFolderText(const QString &folder)
{
    return QStringLiteral("フォルダ") + kLineBreak + folder + kLineBreak
        + QStringLiteral("内の画像ファイルを追加中です。");
}

QString readingFileListText(const QString &listFile)
{
    return QStringLiteral("ファイルリスト") + kLineBreak + listFile + kLineBreak
        + QStringLiteral("内の画像ファイルを追加中です。");
}

QString sortingText() { return QStringLiteral("並び替えています。"); }

PlayListBuilder::PlayListBuilder(core::PlayList &playList, const settings::OptionsModel &options,
                                 ProgressView &progress, platform::EventPump &events, platform::Random &random,
                                 const platform::Clock &clock)
    : m_playList(playList), m_options(options), m_progress(progress), m_events(events), m_random(random), m_clock(clock)
{}

// Returns false when cancelled; the play list then keeps the entries added so far, and the final
// ordering is skipped.
bool PlayListBuilder::buildPlayList(const SourceList &sources)
{
    m_progress.setStatusText(preparingText());
    m_progress.setCountText(countText(0));
    m_playList.clear();

    for (const SourceEntry &row : sources.rows()) {
        if (row.checked) {
            switch (kindOfProperty(row.property)) {
            case SourceKind::File: m_playList.add(row.path); break;
            case SourceKind::FileList: readFileList(row.path); break;
            case SourceKind::Folder:
                if (hasSubFolders(row.property)) {
                    collectFolders(row.path);
                } else {
                    QString folder = row.path;
                    // Replaces the list as collectFolders does, so folders of an earlier row are
                    // not searched again. Either way it must be set before addFiles2List runs.
                    m_folderList = QStringList{platform::ensureTrailingSlash(folder)};
                }
                addFiles2List(maskOfProperty(row.property));
                break;
            }
        }
        m_progress.setCountText(countText(m_playList.count()));
        m_events.letPendingEventsRun();
        // A cancel seen inside addFiles2List just ends that method; this check is what stops the
        // build.
        if (m_progress.isCancelled())
            return false;
    }

    m_progress.setStatusText(sortingText());
    m_events.letPendingEventsRun();
    orderPlayList(m_playList, m_options, m_random, m_clock);
    platform::releaseFreeHeap(); // the folder walk's lists and the sort keys are gone
    return true;
}

// The same breadth-first walk as collectSubFolders, with progress shown for every folder and, in
// depth mode, the subfolders of one parent sorted as a group.
void PlayListBuilder::collectFolders(const QString &folder)
{
    QString root = folder;
    platform::ensureTrailingSlash(root);
    m_folderList = QStringList{root};
    const bool depthMode = isFolderDepthMode(m_options);
    const SortOrder order = sortOrderOf(m_options);
    VisitedFolders visited;
    visited.firstVisit(root);
    int i = 0;
    int s = 1;
    for (;;) {
        // Copied, since the call below appends to the list that holds it.
        const QString current = m_folderList.at(i);
        m_progress.setStatusText(walkingFolderText(current));
        m_events.letPendingEventsRun();
        const int n = appendSubFolders(current, m_folderList, &visited);
        ++i;
        if (depthMode) {
            // The entries from s to n - 1 are the ones just appended. A root with three subfolders
            // gives s = 1 and n = 4, so 1 to 3 are sorted and s becomes 4. None of them has been
            // walked yet, so sorting cannot make the walk skip or repeat a folder.
            if (n - s > 1)
                quickSortStrings(m_folderList, s, n - 1, order);
            s = n;
        }
        // No folder is left to enter. The root is in the list from the start, so index 0 is valid
        // on the first pass.
        if (i >= n)
            break;
    }
}

void PlayListBuilder::addFiles2List(const QString &mask)
{
    const std::vector<NamePattern> patterns = makePatterns(splitMask(mask));
    const qsizetype folders = m_folderList.size();
    const bool depthMode = isFolderDepthMode(m_options);
    const SortOrder order = sortOrderOf(m_options);
    // Files are listed in name order, unless they are sorted or shuffled next.
    const Listing listing = depthMode || reordersWholeList(m_options) ? Listing::AsRead : Listing::ByName;
    // Declared outside the loops so that its storage is reused from file to file.
    std::string path;
    for (qsizetype f = 0; f < folders; ++f) {
        const QString folder = m_folderList.at(f);
        m_progress.setStatusText(searchingFolderText(folder));
        m_progress.setCountText(countText(m_playList.count()));
        const int before = m_playList.count();
        m_events.letPendingEventsRun();
        // Checked before each folder; a search once begun runs to its end.
        if (m_progress.isCancelled())
            return;
        const QByteArray folderBytes = platform::encodeName(folder);
        searchFolder(
            folder, patterns,
            [&](const FileMatch &m) {
                // The path is joined as bytes, the folder encoded once and the name taken as the
                // file system gave it, so names need no decoding and encoding again here.
                path.assign(folderBytes.constData(), static_cast<size_t>(folderBytes.size()));
                path.append(m.name());
                m_playList.addNative(path);
            },
            listing);
        if (depthMode)
            quickSortPlayList(m_playList, before + 1, m_playList.count(), order);
    }
}

void PlayListBuilder::readFileList(const QString &listFile)
{
    m_progress.setStatusText(readingFileListText(listFile));
    // Lets the new status text appear before the reading, which runs no events of its own here.
    m_events.letPendingEventsRun();
    appendFileListEntries(listFile, m_playList);
}

} // namespace soramine::lists
