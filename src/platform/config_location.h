#pragma once
#include <QString>

namespace soramine {

// The program's settings folder under $XDG_CONFIG_HOME (~/.config when unset),
// and the one settings file in it.
QString settingsFolder();
QString settingsFilePath();

// Removes the program's whole settings area (the file and its folder).
// Succeeds only when the folder existed and is gone afterwards.
bool removeSettingsArea();

} // namespace soramine
