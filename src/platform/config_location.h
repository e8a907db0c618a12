#pragma once
#include <QByteArray>
#include <QString>

namespace soramine::platform {

// The program's settings folder under $XDG_CONFIG_HOME (~/.config when unset),
// and the one settings file in it.
QString settingsFolder();
QString settingsFilePath();

// Whether a name in the settings folder is one of the program's own: the
// settings file, the new file a save writes first, a damaged file put aside.
bool isOwnSettingsName(const QByteArray &name);

// Removes the program's own files from the settings folder (links among them
// as links), then the folder when it is empty. Nothing else is removed, and a
// settings folder that is a link is left as it is. Succeeds when the folder
// existed, is not a link and none of the program's files is left in it.
bool removeSettingsArea();

} // namespace soramine::platform
