#pragma once
// Searching folders with masks, the folder walks and the file filter.
//
// A mask is a list of name patterns separated by ";", kept in written order
// and untrimmed. A pattern uses "*" (any run of characters) and "?" (one
// character), letter case ignored; a pattern that ends in ".*" also matches
// a name without that dot, so "*.*" matches every name. An empty pattern
// matches nothing.
//
// Folders are read with opendir/readdir; their entries are listed in name
// order (nameOrder: the file manager's), unless a caller that reorders them
// anyway asks for the order the file system returns them in. "." and ".." and folders are never matches. A
// symbolic link to a file is a file; a link to a folder is a folder (walked,
// never matched); a link that leads nowhere is neither. stat is called only
// when the entry type or a filter needs it. A folder that cannot be read
// contributes nothing, silently.
//
// Attributes on this platform (the filter's bits):
//   read-only 1  the user may not write the file (access W_OK fails)
//   hidden    2  the name starts with "."
//   system    4  not a regular file after following links (device, pipe, socket)
//   folder   16  a directory
//   archive  32  a regular file after following links
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine

namespace soramine::lists {

enum FileAttribute : qint32 {
    AttributeReadOnly = 1,
    AttributeHidden = 2,
    AttributeSystem = 4,
    AttributeFolder = 16,
    AttributeArchive = 32,
};

// The mask split at every ";": written order, nothing trimmed, empty pieces
// kept (they match nothing). An empty mask gives no pattern at all.
QStringList splitMask(const QString &mask);

// One name pattern, prepared once and matched against many names.
class NamePattern {
public:
    explicit NamePattern(const QString &pattern);
    bool matches(std::string_view utf8Name) const;
    bool matches(const QString &name) const;

private:
    bool matchFolded(const std::u32string &name) const;
    QString m_text;
    bool m_ascii = true;
    std::string m_lowerAscii; // the pattern in lower case (ASCII patterns)
    std::u32string m_folded;  // the case-folded pattern (all patterns)
    bool m_optionalDotStar = false;
};

std::vector<NamePattern> makePatterns(const QStringList &patterns);

// A file found while searching one folder. Its attributes, size and time
// are read (with one stat at most) only when asked for.
class FileMatch {
public:
    std::string_view name() const { return m_name; }
    // The name as text (bytes that are not UTF-8 held as decodeName holds them).
    QString nameText() const;
    // The attribute bits among `wanted` that the file has.
    qint32 attributes(qint32 wanted = AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive) const;
    // The low 32 bits of the size, read as signed.
    qint32 size32() const;
    // Last write, UTC, in 100-nanosecond units since 1601-01-01.
    qint64 lastWriteFileTime() const;

private:
    friend class FolderSearch;
    bool statOnce() const;
    int m_dirFd = -1;
    std::string_view m_name;
    const char *m_cname = nullptr;
    unsigned char m_type = 0;
    mutable bool m_statDone = false;
    mutable bool m_statOk = false;
    mutable struct stat m_stat {};
};

// The shared step of both scans: search one folder (ending in "/") with a
// pattern list. `onMatch` is called for every match, in pattern order, and
// within a pattern in the order the folder lists its entries; a file that
// matches two patterns is reported twice. The folder is listed once and the
// listing is matched against each pattern in turn. Returns false when the
// folder could not be read.
enum class Listing {
    ByName, // name order: what "as listed" means
    AsRead, // the file system's order, for a caller that sorts or shuffles them next
};
using MatchHandler = std::function<void(const FileMatch &)>;
bool searchFolder(const QString &folder, const std::vector<NamePattern> &patterns, const MatchHandler &onMatch,
                  Listing listing = Listing::ByName);

// The folders one walk has entered, by device and inode, so that a link
// back to a folder of the walk is not followed again.
class VisitedFolders {
public:
    // True the first time this folder is seen.
    bool firstVisit(const struct stat &st);
    // Stats the folder; a folder that cannot be examined counts as new.
    bool firstVisit(const QString &folder);

private:
    struct Hash {
        size_t operator()(const std::pair<dev_t, ino_t> &k) const
        {
            return std::hash<uint64_t>()(static_cast<uint64_t>(k.first) * 0x9E3779B97F4A7C15ULL
                                         ^ static_cast<uint64_t>(k.second));
        }
    };
    std::unordered_set<std::pair<dev_t, ino_t>, Hash> m_seen;
};

// Appends the direct subfolders of `folder` (ending in "/") to `list`, each
// as folder + name + "/", in name order, and returns the new length.
// With `visited`, a folder already entered in this walk is left out.
int appendSubFolders(const QString &folder, QStringList &list, VisitedFolders *visited = nullptr);
// The root (with "/" added) and every folder below it, breadth first; each
// folder at most once.
QStringList collectSubFolders(const QString &root);

// The editor's file filter. A range is off when its minimum exceeds its
// maximum; the add-folder dialog passes 0 and -1 (sizes) and the day numbers
// 0 and -1 (dates) when a filter is switched off.
struct FileFilter {
    qint32 attribute = 0; // bits whose presence excludes a file
    qint32 fileSizeMin = 0;
    qint32 fileSizeMax = -1;
    QDateTime fileDateMin; // local time
    QDateTime fileDateMax;
    FileFilter();
};

// Day numbers of the date values the dialogs use: 0 is 1899-12-30 00:00:00.
QDateTime dateFromDayNumber(double days);
// A local date-time (seconds; milliseconds are dropped) as a UTC file time.
// The offset from UTC is the one in force at that date. An invalid date
// gives 0.
qint64 dateToFileTime(const QDateTime &localTime);
// A time in seconds since 1970 (UTC) plus nanoseconds as a file time.
qint64 unixTimeToFileTime(qint64 seconds, qint64 nanoseconds);

// The filter bounds prepared once per scan.
class FilterTest {
public:
    explicit FilterTest(const FileFilter &filter);
    bool passes(const FileMatch &match) const;

private:
    qint32 m_attribute;
    bool m_sizeOn;
    qint32 m_sizeMin, m_sizeMax;
    bool m_timeOn;
    qint64 m_timeMin, m_timeMax;
};

inline const QString kBadMaskMessage = QStringLiteral("マスクの指定が正しくありません。");

// The editor's scan: appends to `lines` the path of every file of the folder
// (and of every folder below it with `subFolders`) that matches a pattern of
// the mask and passes the filter. An empty mask shows the mask message and
// adds nothing. Returns the number of lines added.
int addFolderFiles(const QString &folder, const QString &mask, bool subFolders, const FileFilter &filter,
                   QStringList &lines, platform::Prompt &prompt);

} // namespace soramine::lists
