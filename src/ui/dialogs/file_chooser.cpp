/*
 * Lets the user choose one or more files and remembers the folder and filter for next time.
 * FileChooser::selectFiles builds a request from the store, hands it to the dialog function it was
 * constructed with, and writes folder and filter back only after a choice. showQtOpenDialog has
 * the form of such a function and is built on QFileDialog; typedFileNames splits what its name
 * line holds, and toDialogFilters turns the filter list into Qt's form. splitFileNames takes a
 * different format, a selection separated by NUL characters.
 */
#include "ui/dialogs/file_chooser.h"

#include "platform/fs/path_functions.h"
#include "settings/settings_store.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

namespace soramine::ui {

const QString kChooserFilterList = QStringLiteral(
    "すべてのファイル(*.*)|*.*|テキストファイル(*.txt)|*.txt|"
    "画像ファイル(*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.rle;*.wmf;*.emf)|*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.rle;*.wmf;*.emf|"
    "Windows "
    "Videoファイル形式(*.avi;*.ivf;*.m1v;*.mp2v;*.mpa;*.mpe;*.mpeg;*.mpg)|*.avi;*.ivf;*.m1v;*.mp2v;*.mpa;*.mpe;*.mpeg;*"
    ".mpg|"
    "RealPlayerファイル(*.ra;*.rm;*.ram;*.rmj;*.rmm;*.rmx;*.rp*)|*.ra;*.rm;*.ram;*.rmj;*.rmm;*.rmx;*.rp*");

// Takes pairs of label and patterns separated by "|"; a last label without patterns is dropped.
// "Text|*.txt;*.*" becomes "Text (*.txt *.TXT *)": a pattern with lower-case letters gains an
// upper-case twin, and "*.*" turns into "*" so that names without a dot match too.
QStringList toDialogFilters(const QString &filterList)
{
    const QStringList parts = filterList.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (p == QLatin1String("*.*")) {
                patterns.append(QStringLiteral("*"));
                continue;
            }
            patterns.append(p);
            if (p.toUpper() != p)
                patterns.append(p.toUpper());
        }
        filters.append(parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

QStringList typedFileNames(const QString &text)
{
    QStringList names;
    const auto add = [&names](QString name) {
        if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
            name.replace(0, 1, QDir::homePath());
        if (!name.isEmpty())
            names.append(name);
    };
    if (!text.contains(QLatin1Char('"'))) {
        add(text);
        return names;
    }
    const QStringList parts = text.split(QLatin1Char('"'));
    // Splitting "a" "b" at the quotes gives an empty part, a, a space, b and an empty part, so the
    // names sit at the odd places and whatever stands outside the quotes is dropped.
    for (qsizetype i = 1; i < parts.size(); i += 2)
        add(parts.at(i));
    return names;
}

bool showQtOpenDialog(QWidget *parent, const ChooserRequest &request, ChooserAnswer *answer)
{
    QFileDialog dialog(parent, request.title, request.folder);
    // Several files can be chosen, and a typed name need not exist (a file
    // still to come, a name on removable media): Qt's own dialog in its
    // any-file mode, with the multiple selection of its lists turned on.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    // These views are child widgets of Qt's own dialog, and setFileMode sets their selection mode
    // itself, so this loop has to come after both calls above.
    for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>())
        if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(request.filters);
    // Filter numbers count from 1. A number out of range, such as a stale stored one, is passed
    // over and the dialog keeps its default filter.
    if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.filterIndex - 1));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The name line holds what was chosen, typed or picked in the list ("a"
    // "b" for several); the dialog's own answer would drop typed names that
    // do not exist when others do.
    const QLineEdit *line = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QStringList typed = line ? typedFileNames(line->text()) : QStringList();
    answer->paths.clear();
    for (const QString &name : typed)
        answer->paths.append(QDir::cleanPath(dialog.directory().absoluteFilePath(name)));
    if (answer->paths.isEmpty())
        answer->paths = dialog.selectedFiles();
    // indexOf gives -1 for a filter it cannot find, which becomes 0 here and then 1 below.
    answer->filterIndex = static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (answer->filterIndex < 1)
        answer->filterIndex = 1;
    return true;
}

// Without a NUL the whole selection is one path. Otherwise the first part is the folder and the
// rest are names in it: "/pics", "a.bmp" and "b.bmp" give two paths under /pics. Empty parts are
// skipped, so trailing NULs add nothing.
int splitFileNames(const QString &selection, QStringList &paths)
{
    paths.clear();
    if (selection.isEmpty())
        return 0;
    if (!selection.contains(QChar(0))) {
        paths.append(selection);
        return 1;
    }
    const QStringList parts = selection.split(QChar(0));
    QString folder = parts.first();
    platform::ensureTrailingSlash(folder);
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (!parts.at(i).isEmpty())
            paths.append(folder + parts.at(i));
    return static_cast<int>(paths.size());
}

void splitFileNameArray(const QString &selection, QStringList &paths) { splitFileNames(selection, paths); }

FileChooser::FileChooser(settings::SettingsStore &store, QWidget *parent, ChooserDialog dialog)
    : m_store(store), m_parent(parent), m_dialog(std::move(dialog))
{}

// Returns the number of files chosen. On cancel or an empty answer that is 0, and paths and the
// store stay as they were.
int FileChooser::selectFiles(const QString &initialName, QStringList &paths, const settings::StoreKey &chooserKey)
{
    const QString section = chooserKey.section();
    const QString filterKey = chooserKey.key() + QLatin1StringView(settings::key::kChooserFilterSuffix);
    ChooserRequest request;
    request.title = QStringLiteral("ファイルの選択");
    request.folder = m_store.read(chooserKey);
    request.fileName = initialName;
    request.filters = toDialogFilters(kChooserFilterList);
    bool ok = false;
    const int index = m_store.getValue(section, filterKey).trimmed().toInt(&ok);
    // A missing or unreadable number falls back to the first filter.
    request.filterIndex = ok ? index : 1;

    ChooserAnswer answer;
    if (!m_dialog(m_parent, request, &answer) || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return 0;
    paths = answer.paths;
    m_store.write(chooserKey, platform::getFolderName(paths.first()));
    m_store.setValue(section, filterKey, QString::number(answer.filterIndex));
    return static_cast<int>(paths.size());
}

} // namespace soramine::ui
