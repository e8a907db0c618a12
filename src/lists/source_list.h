#pragma once
// The sources of a profile: single files, file-list files and folders with
// a mask. Each row holds a path, the property text that names its kind (and
// for a folder its mask and subfolder flag), and a check mark; only checked
// rows take part in a run. The rows are kept in list order, 1-based.
#include <QList>
#include <QString>
#include <QStringList>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
namespace settings {
class SettingsStore;
}
} // namespace soramine

namespace soramine::lists {

inline const QString kFilePropertyText = QStringLiteral("画像/動画ﾌｧｲﾙ");
inline const QString kFileListPropertyText = QStringLiteral("ﾌｧｲﾙﾘｽﾄ");
inline const QString kFolderPropertyWord = QStringLiteral("ﾌｫﾙﾀﾞ");
inline const QString kSubFolderPropertyText = QStringLiteral("ｻﾌﾞﾌｫﾙﾀﾞを検索");
inline const QString kMissingSourceMessage = QStringLiteral("指定されたファイル又はフォルダは存在しません。");
inline const QString kDefaultProfileName = QStringLiteral("（標準）");
// Keys of the two columns.
inline const QString kNameColumn = QStringLiteral("name");
inline const QString kPropertyColumn = QStringLiteral("property");

enum class SourceKind { File, FileList, Folder };

// "ﾌｫﾙﾀﾞ(" mask ")", and " ｻﾌﾞﾌｫﾙﾀﾞを検索" with subfolders.
QString folderPropertyText(const QString &mask, bool subFolders);
// By extension (txt, lst, sml, m3u in any case) a file list, else a picture or movie.
bool isFileListPath(const QString &path);
QString filePropertyText(const QString &path);
// How a build reads a property text: a file, else a file list, else a folder.
SourceKind kindOfProperty(const QString &property);
// How the edit command reads it: a folder when it names one.
bool isFolderProperty(const QString &property);
bool hasSubFolders(const QString &property);
// The text after the first "(" and before the first ")" after it.
QString maskOfProperty(const QString &property);

struct SourceEntry {
    QString path;
    QString property;
    bool checked = true;
    bool selected = false;
    bool operator==(const SourceEntry &) const = default;
};

class SourceList {
public:
    int count() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const SourceEntry &row(int position) const { return m_rows.at(position - 1); }
    SourceEntry &row(int position) { return m_rows[position - 1]; }
    const QList<SourceEntry> &rows() const { return m_rows; }

    // Inserts at a 1-based position (beyond the end: appends).
    void insert(int position, const SourceEntry &entry);
    void append(const SourceEntry &entry) { m_rows.append(entry); }
    void removeAt(int position) { m_rows.removeAt(position - 1); }
    void clear() { m_rows.clear(); }

    // The text of a column by its key; the first column has no property.
    QString getEntryProperty(int position, const QString &columnKey) const;
    void setEntryProperty(int position, const QString &columnKey, const QString &text);

    // A path that is neither empty nor a folder becomes a checked file or
    // file-list row (the file need not exist).
    bool addFileEntry(const QString &path, int position);
    // A path that is a folder or does not exist becomes a checked folder row
    // (with "/" added); an existing file is refused.
    bool addFolderEntry(QString path, bool subFolders, const QString &mask, int position);
    // An existing folder or file is added as its kind; a missing path is
    // reported and nothing is added. Returns whether a row was added.
    bool addSource(const QString &path, bool subFolders, const QString &mask, int position, platform::Prompt &prompt);
    // Paths dropped from the file manager: each as a source at the top, as a
    // folder with "*.*" and no subfolders.
    void dropSources(const QStringList &paths, platform::Prompt &prompt);
    // The edit command's results: the row at `position` is replaced by the
    // folder (kept when the folder is refused), or by the chosen files.
    bool replaceWithFolder(int position, const QString &folder, bool subFolders, const QString &mask);
    void replaceWithFiles(int position, const QStringList &paths);

    void removeSelected();
    // Each selected row changes places with the one above (below), and the
    // selection moves with it.
    void moveSelectedUp();
    void moveSelectedDown();

private:
    void exchange(int a, int b);
    QList<SourceEntry> m_rows;
};

// "List" for the default profile, else "List_" + name.
QString listSectionName(const QString &profileName);
// Replaces the rows by the profile's stored list ("File" + i, "Describe" + i
// holding "T"/"F", a blank and the property text), up to the first missing
// or empty pair.
void loadSourceList(const settings::SettingsStore &store, const QString &profileName, SourceList &list);
// Writes the rows; a section that held rows is removed first.
void saveSourceList(settings::SettingsStore &store, const QString &profileName, const SourceList &list);
// The same with the list section named directly.
void loadSourceListSection(const settings::SettingsStore &store, const QString &section, SourceList &list);
void saveSourceListSection(settings::SettingsStore &store, const QString &section, const SourceList &list);

} // namespace soramine::lists
