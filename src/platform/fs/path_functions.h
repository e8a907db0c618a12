#pragma once
// Path functions. "/" is the separator; a folder that is searched always
// ends in "/", so a match's path is the folder followed by the entry name.
#include <QString>

#include <functional>
#include <string_view>

namespace soramine::platform {

inline constexpr QChar kSeparator = QLatin1Char('/');

// False for an empty path or one that cannot be examined; else whether it is a folder.
bool isFolder(const QString &path);
// False for an empty path; otherwise whether the path exists (file or folder).
bool fileExists(const QString &path);
// A regular file (after following links); only these are opened for display.
bool isRegularFile(const QString &path);
// Appends "/" unless the path already ends with it; an empty path becomes "/".
// The caller's text is rewritten too, and returned.
QString ensureTrailingSlash(QString &path);
// Drops one trailing "/"; the caller's text is rewritten too, and returned.
QString dropTrailingSlash(QString &path);
// The text after the last "/"; empty when there is none.
QString getFileName(const QString &path);
// The text up to and including the last "/"; empty when there is none.
QString getFolderName(const QString &path);
// The text after the last "." when it lies after the last "/"; else empty.
QString getExtension(const QString &path);
// Wrapped in double quotes (inner quotes doubled) when it holds "," or a blank.
QString quoteIfNeeded(const QString &text);
// True when the name is found: a path with "/" as it is, a bare name in the
// program's folder, the current folder, then each folder of PATH.
bool searchFile(const QString &name);
// The path made absolute (against the current folder) and cleaned when it
// names something that exists; else empty.
QString existingAbsolutePath(const QString &path);

// Entries of one folder (which ends in "/") in the order the file system
// returns them, "." and ".." left out. Hidden entries are included.
struct FolderEntry {
    QString name;
    bool isFolder = false;
};
// Returns false when the folder cannot be read.
bool readFolder(const QString &folder, QList<FolderEntry> *entries);
// The same entries as the file system's bytes, one call each, with nothing
// kept meanwhile (for folders of very many files).
bool readFolderNative(const QString &folder, const std::function<void(std::string_view name, bool isFolder)> &each);

} // namespace soramine::platform
