#include "config_location.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soramine::platform {

QString settingsFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is treated as unset, since it would shift with the current folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/soramine");
}

QString settingsFilePath() { return settingsFolder() + QStringLiteral("/settings.ini"); }

bool isOwnSettingsName(const QByteArray &name)
{
    // The settings file, the new file a save writes before renaming it, and
    // the damaged files put aside under the time they were found.
    static const QRegularExpression own(
        QStringLiteral("^settings\\.ini(\\.new|\\.broken-[0-9]{8}-[0-9]{6}(-[0-9]+)?)?$"));
    return own.match(QString::fromLatin1(name)).hasMatch();
}

bool removeSettingsArea()
{
    // Only the program's own names are removed, each with unlink (a link is
    // removed as a link, never what it points to), and the folder last, when
    // nothing else is left in it. A folder that is itself a link is not
    // followed: nothing is removed through it.
    const QByteArray folder = QFile::encodeName(settingsFolder());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    QList<QByteArray> own;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (isOwnSettingsName(name))
            own.append(name);
    }
    bool removed = true;
    for (const QByteArray &name : std::as_const(own)) {
        struct stat st;
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)
            || ::unlinkat(dirFd, name.constData(), 0) != 0)
            removed = false;
    }
    ::closedir(dir);
    if (!removed)
        return false;
    // A folder that still holds the user's own files stays, and so do they.
    if (::rmdir(folder.constData()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
        return false;
    return true;
}

} // namespace soramine::platform
