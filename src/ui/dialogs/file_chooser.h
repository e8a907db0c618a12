#pragma once
// The multi-select file chooser: it starts in the folder remembered under
// its key in "InitDir", offers the program's filter list, and remembers the
// folder of the first chosen file and the filter used.
#include <QString>
#include <QStringList>

#include <functional>

#include "settings/store_keys.h"

class QWidget;

namespace soramine::settings {
class SettingsStore;
}

namespace soramine::ui {

// The filter list as the program writes it ("description|patterns|...").
extern const QString kChooserFilterList;
// One "description|patterns" pair in the dialog's syntax: the patterns in
// brackets after the description, each also in upper case, "*.*" as "*".
QStringList toDialogFilters(const QString &filterList);

// What the dialog is asked and what it answers.
struct ChooserRequest {
    QString title;
    QString folder;
    QString fileName;
    QStringList filters;
    int filterIndex = 1; // 1-based
};
struct ChooserAnswer {
    QStringList paths; // full paths in the dialog's order
    int filterIndex = 1;
};
// Shows the dialog; false when it was cancelled.
using ChooserDialog = std::function<bool(QWidget *parent, const ChooserRequest &, ChooserAnswer *)>;
// The names in a file dialog's name line: each one in double quotes when
// there are several ("a.jpg" "b.jpg"), else the whole text; "~" is the home folder.
QStringList typedFileNames(const QString &text);
// The Qt file dialog.
bool showQtOpenDialog(QWidget *parent, const ChooserRequest &request, ChooserAnswer *answer);

// The full paths of a selection written as a folder and names separated by
// NUL characters (or as one path without NUL); the list is replaced.
int splitFileNames(const QString &selection, QStringList &paths);
// The same paths as an array sized to their number, index 0 first.
void splitFileNameArray(const QString &selection, QStringList &paths);

class FileChooser {
public:
    FileChooser(settings::SettingsStore &store, QWidget *parent, ChooserDialog dialog = showQtOpenDialog);
    // Fills `paths` with the chosen files and answers how many; 0 (paths
    // left as given, nothing stored) when cancelled. The folder and the
    // filter are remembered under `chooserKey` (settings/store_keys.h).
    int selectFiles(const QString &initialName, QStringList &paths, const settings::StoreKey &chooserKey);

private:
    settings::SettingsStore &m_store;
    QWidget *m_parent;
    ChooserDialog m_dialog;
};

} // namespace soramine::ui
