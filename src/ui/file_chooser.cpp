/*
 * Builds Qt name filters from a "|" list, runs a file dialog and remembers its folder and filter
 * for the next time. The choice travels as one string: JoinSelection packs the dialog's paths into
 * it, and SplitFileNames unpacks them again. SelectFiles sees only that string and a filter
 * number, so a runner other than the Qt one must keep to the same format.
 */
#include "file_chooser.h"

#include "lists/path_functions.h"
#include "settings/settings_store.h"

#include <QFileDialog>

namespace soramine::ui {

QStringList QtNameFilters(const QString &filterList)
{
    const QStringList parts = filterList.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, and a last part without a partner is dropped. "Text|*.txt;*.log"
    // becomes "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        filters << parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

int SplitFileNames(const QString &selection, QStringList &list)
{
    list.clear();
    const QStringList parts = selection.split(QChar(0));
    // Text without a NUL splits into one part, even when it is empty, so an empty selection would
    // count as one empty path. SelectFiles tests for it beforehand.
    if (parts.size() == 1) {
        list << selection;
        return 1;
    }
    QString folder = parts.first();
    lists::AddBackslash(folder);
    // For "/pics", "a.jpg" and "b.jpg" separated by NULs, the first part serves as the folder of
    // the other two and the result is 2.
    for (qsizetype i = 1; i < parts.size(); ++i)
        list << folder + parts.at(i);
    return static_cast<int>(list.size());
}

void SplitFileNameArray(const QString &selection, QStringList &array) { SplitFileNames(selection, array); }

QString JoinSelection(const QStringList &paths)
{
    if (paths.size() <= 1)
        return paths.value(0);
    QString folder = lists::GetFolderName(paths.first());
    // The root folder "/" is a single character and must keep it, or the folder part would be
    // empty.
    if (folder.size() > 1)
        lists::RemoveBackslash(folder);
    QString selection = folder;
    for (const QString &p : paths)
        selection += QChar(0) + lists::GetFileName(p);
    return selection;
}

OpenDialogAnswer RunQtFileDialog(QWidget *parent, const OpenDialogRequest &request)
{
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile
                                    : (request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    dialog.setNameFilters(request.nameFilters);
    // The index is 1-based, so 2 selects element 1. Zero or a remembered number beyond the list
    // leaves the dialog's first filter selected.
    if (request.filterIndex >= 1 && request.filterIndex <= request.nameFilters.size())
        dialog.selectNameFilter(request.nameFilters.at(request.filterIndex - 1));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    OpenDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    answer.selection = JoinSelection(dialog.selectedFiles());
    // With the details hidden the dialog names a filter by its description.
    const QString chosen = dialog.selectedNameFilter();
    for (qsizetype i = 0; i < request.nameFilters.size(); ++i) {
        const QString &f = request.nameFilters.at(i);
        // The chosen name may lack its patterns: "Text" has to find "Text (*.txt)". Requiring " ("
        // after it keeps "Text" from matching "Textures (*.png)". A match at i = 1 is reported as
        // 2; with no match the answer stays 1.
        if (f == chosen || f.startsWith(chosen + QStringLiteral(" ("))) {
            answer.filterIndex = static_cast<int>(i) + 1;
            break;
        }
    }
    return answer;
}

int SelectFiles(const QString &initialName, QStringList &result, const QString &key, settings::SettingsStore &store,
                QWidget *parent, const OpenDialogRunner &runner)
{
    OpenDialogRequest request;
    request.title = kChooserTitle;
    request.nameFilters = QtNameFilters(kChooserFilter);
    request.folder = store.getValue(kInitDirSection, key);
    bool isNumber = false;
    const int index = store.getValue(kInitDirSection, key + QStringLiteral("_Filer")).trimmed().toInt(&isNumber);
    // A missing or non-numeric entry fails the conversion and leaves the request's own default of
    // 0.
    if (isNumber)
        request.filterIndex = index;
    request.fileName = initialName;
    request.multiple = true;
    const OpenDialogAnswer answer = runner(parent, request);
    // Leaving before the first write keeps both the caller's list and the remembered folder and
    // filter unchanged on cancel.
    if (answer.selection.isEmpty())
        return 0;
    QStringList paths;
    const int count = SplitFileNames(answer.selection, paths);
    result = paths;
    // first() is valid here because a non-empty selection splits into at least one path.
    store.setValue(kInitDirSection, key, lists::GetFolderName(paths.first()));
    store.setValue(kInitDirSection, key + QStringLiteral("_Filer"), QString::number(answer.filterIndex));
    return count;
}

} // namespace soramine::ui
