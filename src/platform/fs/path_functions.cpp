/*
 * Answers questions about paths and lists folders. The tests for existence and kind go through
 * statPath, which encodes the name to its exact bytes and follows links. The functions that split
 * or quote a path work on the text alone and never touch the disk. Folder listing has a byte-level
 * reader, readFolderNative, and readFolder on top of it, which decodes the names.
 */
#include "platform/fs/path_functions.h"

#include "platform/fs/native_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

#include <dirent.h>
#include <sys/stat.h>

namespace soramine::platform {

// Since links are followed, one whose target is missing counts as not existing.
static bool statPath(const QString &path, struct stat *st)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = encodeName(path);
    return ::stat(native.constData(), st) == 0;
}

bool isFolder(const QString &path)
{
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
}

// True for anything that exists, folders included; isRegularFile is the narrower test.
bool fileExists(const QString &path)
{
    struct stat st;
    return statPath(path, &st);
}

bool isRegularFile(const QString &path)
{
    struct stat st;
    return statPath(path, &st) && S_ISREG(st.st_mode);
}

// Changes the caller's string as well as returning it; an empty path becomes the separator alone.
QString ensureTrailingSlash(QString &path)
{
    if (!path.endsWith(kSeparator))
        path += kSeparator;
    return path;
}

// Removes one separator at most, so a path that is nothing but the separator becomes empty.
QString dropTrailingSlash(QString &path)
{
    if (path.endsWith(kSeparator))
        path.chop(1);
    return path;
}

QString getFileName(const QString &path)
{
    const qsizetype i = path.lastIndexOf(kSeparator);
    // A path without a separator gives an empty name, not the whole text.
    return i < 0 ? QString() : path.mid(i + 1);
}

QString getFolderName(const QString &path)
{
    const qsizetype i = path.lastIndexOf(kSeparator);
    // The separator stays on, so folder name plus file name give the path back.
    return i < 0 ? QString() : path.left(i + 1);
}

QString getExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype sep = path.lastIndexOf(kSeparator);
    // A dot in a folder's name does not count. With neither dot nor separator both are -1 and the
    // result is empty.
    return dot > sep ? path.mid(dot + 1) : QString();
}

QString quoteIfNeeded(const QString &text)
{
    // Quotes alone do not cause quoting; they are doubled only when a comma or space does: a "b"
    // becomes "a ""b""".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char(' ')))
        return text;
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool searchFile(const QString &name)
{
    if (name.isEmpty())
        return false;
    // A name with a separator is tested as it stands, without searching the folders.
    if (name.contains(kSeparator))
        return isRegularFile(name);
    QStringList folders;
    // applicationDirPath needs an application object, so this folder is skipped without one.
    if (QCoreApplication::instance())
        folders.append(QCoreApplication::applicationDirPath());
    folders.append(QDir::currentPath());
    folders.append(qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts));
    for (QString folder : folders) {
        ensureTrailingSlash(folder);
        if (isRegularFile(folder + name))
            return true;
    }
    return false;
}

QString existingAbsolutePath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // cleanPath resolves ".." as text, before any link is followed.
    QString abs = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    return fileExists(abs) ? abs : QString();
}

// Entries come in the order the system returns them. The name passed to `each` points into
// readdir's buffer, so it must be copied to outlive the call.
bool readFolderNative(const QString &folder, const std::function<void(std::string_view name, bool isFolder)> &each)
{
    const QByteArray native = encodeName(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return false;
    while (struct dirent *e = ::readdir(dir)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        bool isFolder = false;
        if (e->d_type == DT_DIR) {
            // A link, or an entry whose type the file system does not report, costs a stat. A link
            // to a folder counts as a folder, a broken link does not.
            isFolder = true;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            const QByteArray full = native + QByteArray(native.endsWith('/') ? "" : "/") + n;
            isFolder = ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        each(std::string_view(n), isFolder);
    }
    ::closedir(dir);
    return true;
}

// Appends to the list without clearing it; when the folder cannot be opened, the list stays
// unchanged.
bool readFolder(const QString &folder, QList<FolderEntry> *entries)
{
    return readFolderNative(folder, [entries](std::string_view name, bool isFolder) {
        FolderEntry entry;
        entry.name = decodeName(name);
        entry.isFolder = isFolder;
        entries->append(std::move(entry));
    });
}

} // namespace soramine::platform
