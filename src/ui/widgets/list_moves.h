#pragma once
// The list-box moves of the file-list editor and the plug-in list: each
// selected line, from the top for up and from the bottom for down, changes
// place with its neighbour and the selection goes with it. A block against
// the list's end changes order and keeps only its outer line selected.
class QListWidget;

namespace soramine::ui {

void moveSelectedUp(QListWidget &list);
void moveSelectedDown(QListWidget &list);

} // namespace soramine::ui
