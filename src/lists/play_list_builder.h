#pragma once
// Building the play list from the checked sources, top to bottom, with a
// progress view that shows what is being done and can cancel. Pending events
// run before each folder is walked or searched, before a file list is read,
// after each source and before the final ordering; the cancel flag is read
// after each source and before each folder search.
#include <QString>
#include <QStringList>

namespace soramine {
namespace platform {
class EventPump;
class Random;
class Clock;
} // namespace platform
namespace core {
class PlayList;
}
namespace settings {
class OptionsModel;
}
} // namespace soramine

namespace soramine::lists {

class SourceList;

// The two labels and the cancel flag of the progress dialog.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void setStatusText(const QString &text) = 0; // the upper label
    virtual void setCountText(const QString &text) = 0;  // the lower label
    virtual bool isCancelled() const = 0;
};

// The texts the builder shows.
QString preparingText();
QString countText(int count);
QString walkingFolderText(const QString &folder);
QString searchingFolderText(const QString &folder);
QString readingFileListText(const QString &listFile);
QString sortingText();

class PlayListBuilder {
public:
    PlayListBuilder(core::PlayList &playList, const settings::OptionsModel &options, ProgressView &progress,
                    platform::EventPump &events, platform::Random &random, const platform::Clock &clock);

    // Replaces the play list by the files of the checked rows and orders it.
    // Returns false when it was cancelled (the entries collected so far stay,
    // unordered).
    bool buildPlayList(const SourceList &sources);
    // The folder and every folder below it, breadth first, into folderList();
    // in folder-depth mode each folder's subfolders are sorted as listed.
    void collectFolders(const QString &folder);
    // Searches every folder of folderList() with the mask and appends the
    // matches; in folder-depth mode each folder's new entries are sorted.
    void addFiles2List(const QString &mask);
    // Appends the entry lines of a file-list file; silent when it cannot be read.
    void readFileList(const QString &listFile);

    const QStringList &folderList() const { return m_folderList; }
    void setFolderList(const QStringList &folders) { m_folderList = folders; }

private:
    core::PlayList &m_playList;
    const settings::OptionsModel &m_options;
    ProgressView &m_progress;
    platform::EventPump &m_events;
    platform::Random &m_random;
    const platform::Clock &m_clock;
    QStringList m_folderList;
};

} // namespace soramine::lists
