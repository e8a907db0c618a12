/*
 * Builds the settings paths from the environment anew on each call, and deletes the folder with
 * everything in it.
 */
#include "config_location.h"

#include <QDir>
#include <QFileInfo>

namespace soramine {

QString settingsFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is treated as unset, since it would shift with the current folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/soramine");
}

QString settingsFilePath() { return settingsFolder() + QStringLiteral("/settings.ini"); }

bool removeSettingsArea()
{
    QDir dir(settingsFolder());
    // Tested first because removeRecursively also reports success for a missing folder.
    if (!QFileInfo(dir.path()).isDir())
        return false;
    if (!dir.removeRecursively())
        return false;
    return !QFileInfo::exists(dir.path());
}

} // namespace soramine
