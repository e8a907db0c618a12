#pragma once
#include <QIcon>
#include <QString>

namespace soramine::ui {

// The icon of a command by its toolbar key ("open", "save", "play", "pause",
// "stop", "reverse", "forward", "option", "pophint"; the file-list editor's
// "add", "delete", "move", "sort"), and the tray pictures
// ("Play", "Pause", "Stop"). The desktop's icon theme is used when it has
// the icon; otherwise a drawn icon of our own, so a bare system shows them too.
QIcon commandIcon(const QString &key);

} // namespace soramine::ui
