#include "platform/fs/path_functions.h"

#include "platform/fs/native_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

#include <dirent.h>
#include <sys/stat.h>

namespace soramine::platform {

static bool statPath(const QString &path, struct stat *st)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = EncodeName(path);
    return ::stat(native.constData(), st) == 0;
}

bool IsFolder(const QString &path)
{
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
}

bool FileExists(const QString &path)
{
    struct stat st;
    return statPath(path, &st);
}

bool IsRegularFile(const QString &path)
{
    struct stat st;
    return statPath(path, &st) && S_ISREG(st.st_mode);
}

QString EnsureTrailingSlash(QString &path)
{
    if (!path.endsWith(kSeparator))
        path += kSeparator;
    return path;
}

QString DropTrailingSlash(QString &path)
{
    if (path.endsWith(kSeparator))
        path.chop(1);
    return path;
}

QString GetFileName(const QString &path)
{
    const qsizetype i = path.lastIndexOf(kSeparator);
    return i < 0 ? QString() : path.mid(i + 1);
}

QString GetFolderName(const QString &path)
{
    const qsizetype i = path.lastIndexOf(kSeparator);
    return i < 0 ? QString() : path.left(i + 1);
}

QString GetExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype sep = path.lastIndexOf(kSeparator);
    return dot > sep ? path.mid(dot + 1) : QString();
}

QString QuoteIfNeeded(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char(' ')))
        return text;
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool SearchFile(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (name.contains(kSeparator))
        return IsRegularFile(name);
    QStringList folders;
    if (QCoreApplication::instance())
        folders.append(QCoreApplication::applicationDirPath());
    folders.append(QDir::currentPath());
    folders.append(qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts));
    for (QString folder : folders) {
        EnsureTrailingSlash(folder);
        if (IsRegularFile(folder + name))
            return true;
    }
    return false;
}

QString ExistingAbsolutePath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QString abs = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    return FileExists(abs) ? abs : QString();
}

bool ReadFolderNative(const QString &folder, const std::function<void(std::string_view name, bool isFolder)> &each)
{
    const QByteArray native = EncodeName(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return false;
    while (struct dirent *e = ::readdir(dir)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        bool isFolder = false;
        if (e->d_type == DT_DIR) {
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

bool ReadFolder(const QString &folder, QList<FolderEntry> *entries)
{
    return ReadFolderNative(folder, [entries](std::string_view name, bool isFolder) {
        FolderEntry entry;
        entry.name = DecodeName(name);
        entry.isFolder = isFolder;
        entries->append(std::move(entry));
    });
}

} // namespace soramine::platform
