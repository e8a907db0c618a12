#pragma once
// The multi-select file chooser shared by the source list and the file-list
// editor, and the two operations that turn a multiple selection into full
// paths. A selection result is either one full path, or the folder, a NUL
// and the chosen names separated by NULs.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace soramine::settings {
class SettingsStore;
}

namespace soramine::ui {

// The chooser's filters as "description|patterns" pairs, "|" between them.
inline const QString kChooserFilter = QStringLiteral(
    "すべてのファイル(*.*)|*.*|テキストファイル(*.txt)|*.txt|"
    "画像ファイル(*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.rle;*.wmf;*.emf)|*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.rle;*.wmf;*.emf|"
    "Windows Videoファイル形式(*.avi;*.ivf;*.m1v;*.mp2v;*.mpa;*.mpe;*.mpeg;*.mpg)|*.avi;*.ivf;*.m1v;*.mp2v;*.mpa;*.mpe;*.mpeg;*.mpg|"
    "RealPlayerファイル(*.ra;*.rm;*.ram;*.rmj;*.rmm;*.rmx;*.rp*)|*.ra;*.rm;*.ram;*.rmj;*.rmm;*.rmx;*.rp*");
inline const QString kChooserTitle = QStringLiteral("ファイルの選択");
inline const QString kInitDirSection = QStringLiteral("InitDir");

// "description|patterns|description|patterns..." as Qt name filters: the
// description as written followed by the patterns in parentheses, blanks
// between them. "*.*" becomes "*", which is what it means here: every name,
// also one without a dot.
QStringList QtNameFilters(const QString &filterList);

// Replaces `list` by the full paths of a selection result; returns their number.
int SplitFileNames(const QString &selection, QStringList &list);
// The same into an array sized to the number of paths (index 0 first).
void SplitFileNameArray(const QString &selection, QStringList &array);
// The selection result of the chosen full paths: one path as it is; several
// (all in one folder) as the folder, a NUL and the names separated by NULs.
QString JoinSelection(const QStringList &paths);

// What the open dialog is asked to show and what it answers.
struct OpenDialogRequest {
    QString title;
    QStringList nameFilters;  // Qt syntax
    int filterIndex = 0;      // 1-based; 0 leaves the first filter
    QString folder;           // empty: the dialog's own start folder
    QString fileName;         // the initial file name
    bool multiple = true;
    bool save = false;        // a save dialog (asks before replacing a file)
};
struct OpenDialogAnswer {
    QString selection;        // empty when cancelled
    int filterIndex = 1;      // 1-based
};
// Shows a file dialog. Tests replace it.
using OpenDialogRunner = std::function<OpenDialogAnswer(QWidget *parent, const OpenDialogRequest &request)>;
OpenDialogAnswer RunQtFileDialog(QWidget *parent, const OpenDialogRequest &request);

// Shows the chooser in the folder and filter remembered under `key` (section
// "InitDir": the key and the key + "_Filer"). On a choice, fills `result`
// with the chosen full paths in the dialog's order, remembers the folder of
// the first and the filter, and returns the number; when cancelled returns 0
// and changes nothing.
int SelectFiles(const QString &initialName, QStringList &result, const QString &key, settings::SettingsStore &store,
                QWidget *parent, const OpenDialogRunner &runner = RunQtFileDialog);

} // namespace soramine::ui
