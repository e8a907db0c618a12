/*
 * Shows a profile's sources in a two-column view and edits them through buttons, a menu, double
 * clicks and drops. m_list holds the rows and the view mirrors them, with positions counted from 1
 * in m_list and from 0 in the view. Commands that change part of the list call pull() to copy
 * check marks and selection into m_list, change m_list, then call refresh() to write the rows
 * back. Without pull(), refresh() would put an outdated selection back. Dialogs run before the
 * list is changed, and one that yields nothing leaves it as it was.
 */
#include "source_list_page.h"

#include "add_folder_dialog.h"
#include "lists/path_functions.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace soramine::ui {

namespace {

// Help texts are keyed by object name in a table built on the first call. An unknown name gives an
// empty text, so a new button needs an entry under the name it passes to makeButton().
QString helpText(const QString &name)
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("lvwFileList"), QStringLiteral("自動表示するファイル、ファイルリスト、フォルダの一覧です。チェックを付けたものだけを上から順に表示します。ファイルやフォルダをここへドロップして追加できます。ダブルクリックで編集します。")},
        {QStringLiteral("cmdAdd"), QStringLiteral("ファイルまたはフォルダをリストの先頭に追加します。")},
        {QStringLiteral("cmdEdit"), QStringLiteral("選択している行のファイルまたはフォルダを変更します。")},
        {QStringLiteral("cmdRemove"), QStringLiteral("選択している行をリストから削除します。")},
        {QStringLiteral("cmdAllRemove"), QStringLiteral("リストのすべての行を削除します。")},
        {QStringLiteral("cmdUp"), QStringLiteral("選択している行を１つ上に移動します。")},
        {QStringLiteral("cmdDown"), QStringLiteral("選択している行を１つ下に移動します。")},
        {QStringLiteral("cmdShell"), QStringLiteral("ファイルマネージャを開きます。そこからファイルやフォルダをリストへドラッグできます。")},
        {QStringLiteral("cmdMakeFileList"), QStringLiteral("ファイルリストを作成するウィンドウを開きます。")},
    };
    return texts.value(name);
}

} // namespace

// Accepts null. URLs that are not local files are skipped, so a uri list holding only web
// addresses also gives an empty result.
QStringList DroppedPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")))
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

SourceListView::SourceListView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lvwFileList"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("ﾌｧｲﾙ/ﾌｫﾙﾀﾞ名"), QStringLiteral("種類")});
    // The column keys sit in the header item beside the captions, so columnOf() still finds a
    // column when its caption changes.
    headerItem()->setData(0, Qt::UserRole, lists::kNameColumn);
    headerItem()->setData(1, Qt::UserRole, lists::kPropertyColumn);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    // Rows cannot be dragged out or rearranged by mouse; their order changes through the page's
    // commands.
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // No in-place editor opens, which leaves the double click free for editSelected().
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 260);
}

int SourceListView::columnOf(const QString &key) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (headerItem()->data(c, Qt::UserRole).toString() == key)
            return c;
    return -1;
}

void SourceListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Uses the same test as dragEnterEvent(). The base class would judge each move by the model's own
// drop rules and could refuse a drop that was accepted on entry.
void SourceListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base class is not called, since the tree would then try to insert the data itself. The page
// adds the rows to m_list when it receives the signal, which is also sent when no local path was
// found.
void SourceListView::dropEvent(QDropEvent *event)
{
    const QStringList paths = DroppedPaths(event->mimeData());
    if (!event->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT pathsDropped(paths);
}

SourceListPage::SourceListPage(settings::SettingsStore &store, Prompt &prompt, QWidget *parent)
    : QWidget(parent), m_store(&store), m_prompt(prompt)
{
    setObjectName(QStringLiteral("SourceList"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_view = new SourceListView(this);
    m_view->setWhatsThis(helpText(m_view->objectName()));
    // Spans nine grid rows: eight for the buttons and one spare row below them.
    grid->addWidget(m_view, 0, 0, 9, 1);

    m_addMenu = new QMenu(QStringLiteral("ﾘｽﾄへの追加"), this);
    m_addMenu->setObjectName(QStringLiteral("mnuAddToList"));
    QAction *files = m_addMenu->addAction(QStringLiteral("ﾌｧｲﾙの追加(&F)..."));
    files->setObjectName(QStringLiteral("mnuAddToList_Files"));
    QAction *folder = m_addMenu->addAction(QStringLiteral("ﾌｫﾙﾀﾞの追加(&D)..."));
    folder->setObjectName(QStringLiteral("mnuAddToList_Folder"));
    connect(files, &QAction::triggered, this, &SourceListPage::addFiles);
    connect(folder, &QAction::triggered, this, &SourceListPage::addFolder);

    int row = 0;
    // Each call takes the next grid row, so the order of the calls is the order on screen.
    const auto place = [&](QPushButton *b) { grid->addWidget(b, row++, 1); };
    QPushButton *add = makeButton(QStringLiteral("cmdAdd"), QStringLiteral("追加"));
    place(add);
    place(makeButton(QStringLiteral("cmdEdit"), QStringLiteral("編集")));
    place(makeButton(QStringLiteral("cmdRemove"), QStringLiteral("削除")));
    place(makeButton(QStringLiteral("cmdAllRemove"), QStringLiteral("全削除")));
    place(makeButton(QStringLiteral("cmdUp"), QStringLiteral("↑")));
    place(makeButton(QStringLiteral("cmdDown"), QStringLiteral("↓")));
    place(makeButton(QStringLiteral("cmdShell"), QStringLiteral("ｼｪﾙ")));
    place(makeButton(QStringLiteral("cmdMakeFileList"), QStringLiteral("作成")));
    // row is 8 here; the spare row takes the extra height and keeps the buttons together at the
    // top.
    grid->setRowStretch(row, 1);

    connect(add, &QPushButton::clicked, this, [this, add] {
        m_addMenu->exec(add->mapToGlobal(QPoint(0, add->height())));
    });
    connect(button(QStringLiteral("cmdEdit")), &QPushButton::clicked, this, &SourceListPage::editSelected);
    connect(button(QStringLiteral("cmdRemove")), &QPushButton::clicked, this, &SourceListPage::removeSelected);
    connect(button(QStringLiteral("cmdAllRemove")), &QPushButton::clicked, this, &SourceListPage::removeAll);
    connect(button(QStringLiteral("cmdUp")), &QPushButton::clicked, this, &SourceListPage::moveUp);
    connect(button(QStringLiteral("cmdDown")), &QPushButton::clicked, this, &SourceListPage::moveDown);
    // m_openShell is looked at when the button is clicked, so it can be set after the page was
    // built.
    connect(button(QStringLiteral("cmdShell")), &QPushButton::clicked, this, [this] {
        if (m_openShell)
            m_openShell();
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::homePath()));
    });
    connect(button(QStringLiteral("cmdMakeFileList")), &QPushButton::clicked, this, [this] {
        if (m_makeFileList)
            m_makeFileList();
    });
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this] { editSelected(); });
    connect(m_view, &SourceListView::pathsDropped, this, &SourceListPage::dropPaths);
    // Carries a check mark into m_list as soon as the user changes it. Changes made by refresh()
    // are ignored, and so is column 1, which has no check box. An item that is not in the view has
    // index -1, giving position 0, and is skipped.
    connect(m_view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_refreshing || column != 0)
            return;
        const int position = m_view->indexOfTopLevelItem(item) + 1;
        if (position >= 1 && position <= m_list.count())
            m_list.row(position).checked = item->checkState(0) == Qt::Checked;
    });
}

// One name serves as object name, help key and key in m_buttons. A button must be made before
// button() is asked for it, because an unknown name gives null.
QPushButton *SourceListPage::makeButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setWhatsThis(helpText(name));
    m_buttons.insert(name, b);
    return b;
}

QPushButton *SourceListPage::button(const QString &name) const { return m_buttons.value(name); }

// The reference is to the page's own list, so later commands change what the caller sees through
// it.
const lists::SourceList &SourceListPage::sources()
{
    pull();
    return m_list;
}

// Rows are matched by position alone, so the view must still be in the order the last refresh()
// gave it. The smaller of the two counts bounds the loop, which keeps both accesses in range.
void SourceListPage::pull()
{
    const int n = qMin(m_list.count(), m_view->topLevelItemCount());
    for (int i = 0; i < n; ++i) {
        const QTreeWidgetItem *item = m_view->topLevelItem(i);
        lists::SourceEntry &e = m_list.row(i + 1);
        e.checked = item->checkState(0) == Qt::Checked;
        e.selected = item->isSelected();
    }
}

void SourceListPage::refresh()
{
    // Setting texts and check marks below emits itemChanged; the flag keeps that handler from
    // writing back into m_list during the update.
    m_refreshing = true;
    const int nameColumn = m_view->columnOf(lists::kNameColumn);
    const int propertyColumn = m_view->columnOf(lists::kPropertyColumn);
    // Rows are reused where they are; only the difference is added or removed.
    while (m_view->topLevelItemCount() > m_list.count())
        delete m_view->takeTopLevelItem(m_view->topLevelItemCount() - 1);
    QList<QTreeWidgetItem *> added;
    // With 3 rows shown and 5 in the list, two items are added; with 5 shown and 3 listed, the
    // last two were deleted above. The loop further down then rewrites every row, so it does not
    // matter which items were kept.
    for (int i = m_view->topLevelItemCount(); i < m_list.count(); ++i) {
        auto *item = new QTreeWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
        added << item;
    }
    m_view->addTopLevelItems(added);
    QItemSelection selection;
    for (int i = 0; i < m_list.count(); ++i) {
        const lists::SourceEntry &e = m_list.row(i + 1);
        QTreeWidgetItem *item = m_view->topLevelItem(i);
        item->setText(nameColumn, e.path);
        item->setText(propertyColumn, e.property);
        item->setCheckState(0, e.checked ? Qt::Checked : Qt::Unchecked);
        if (e.selected) {
            const QModelIndex index = m_view->model()->index(i, 0);
            selection.select(index, index);
        }
    }
    // The selection is applied in one step. ClearAndSelect also drops marks left on reused items
    // whose entry is not selected, and Rows widens the column 0 indexes to whole rows.
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_refreshing = false;
}

QList<int> SourceListPage::selectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (m_view->topLevelItem(i)->isSelected())
            rows << i + 1;
    return rows;
}

void SourceListPage::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int r : rows) {
        const QModelIndex index = m_view->model()->index(r - 1, 0);
        selection.select(index, index);
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The first given row becomes the current one, so currentRow() will pick it if it is selected.
    // NoUpdate moves the focus without reducing the selection to that row.
    if (!rows.isEmpty())
        m_view->selectionModel()->setCurrentIndex(m_view->model()->index(rows.first() - 1, 0), QItemSelectionModel::NoUpdate);
}

// With rows 2 and 4 selected, focus on 4 gives 4, while focus on the unselected row 3 gives 2. The
// result is 0 when nothing is selected.
int SourceListPage::currentRow() const
{
    // The selected row that has the focus, else the first selected one.
    QTreeWidgetItem *current = m_view->currentItem();
    if (current && current->isSelected())
        return m_view->indexOfTopLevelItem(current) + 1;
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? 0 : rows.first();
}

void SourceListPage::LoadSourceList(const settings::SettingsStore &store, const QString &profileName)
{
    lists::LoadSourceList(store, profileName, m_list);
    // The view is emptied so that no item of the former profile is reused. pull() must not run
    // before this, as it would put the old check marks and selection on the newly loaded rows.
    m_view->clear();
    refresh();
}

void SourceListPage::SaveSourceList(settings::SettingsStore &store, const QString &profileName)
{
    pull();
    lists::SaveSourceList(store, profileName, m_list);
}

void SourceListPage::addFiles()
{
    QStringList paths;
    if (SelectFiles(QString(), paths, QStringLiteral("List_Add"), *m_store, window(), m_openDialog) == 0)
        return;
    pull();
    // Each file goes in at position 1, so the last is added first: for a, b, c the inserts are c,
    // b, a and the list reads a, b, c.
    for (qsizetype i = paths.size() - 1; i >= 0; --i)
        m_list.AddFileEntry(paths.at(i), 1);
    refresh();
}

// The reference arguments carry values both ways: editSelected() fills subFolders and mask from
// the row, while addFolder() starts with false and an empty mask. False means the caller should
// change nothing.
bool SourceListPage::runFolderDialog(const QString &strDefault, QString &folder, bool &subFolders, QString &mask)
{
    AddFolderDialog dialog(*m_store, m_prompt, window(), topmost());
    if (m_folderInteraction)
        dialog.setInteraction(m_folderInteraction);
    return dialog.ShowDialog(strDefault, folder, subFolders, mask);
}

void SourceListPage::addFolder()
{
    QString folder, mask;
    bool subFolders = false;
    if (!runFolderDialog(QString(), folder, subFolders, mask))
        return;
    pull();
    m_list.AddFolderEntry(folder, subFolders, mask, 1);
    refresh();
}

void SourceListPage::editSelected()
{
    pull();
    const int position = currentRow();
    if (position < 1)
        return;
    // A copy, so it does not depend on the list while a dialog is open.
    const lists::SourceEntry entry = m_list.row(position);
    // The kind of the row decides which dialog opens, so a folder is replaced by a folder and a
    // file by files.
    if (lists::IsFolderProperty(entry.property)) {
        QString folder;
        bool subFolders = lists::HasSubFolders(entry.property);
        QString mask = lists::MaskOfProperty(entry.property);
        if (!runFolderDialog(entry.path, folder, subFolders, mask))
            return;
        pull();
        m_list.ReplaceWithFolder(position, folder, subFolders, mask);
    } else {
        QStringList paths;
        if (SelectFiles(entry.path, paths, QStringLiteral("List_Add"), *m_store, window(), m_openDialog) == 0)
            return;
        // Pulled again after the dialog, so that the marks and selection written back are the
        // current ones.
        pull();
        m_list.ReplaceWithFiles(position, paths);
    }
    refresh();
}

void SourceListPage::removeSelected()
{
    // removeSelected() goes by the flags in m_list, which pull() first brings up to date with the
    // view.
    pull();
    m_list.removeSelected();
    refresh();
}

// No pull() is needed, since no row survives to keep its marks.
void SourceListPage::removeAll()
{
    m_list.clear();
    m_view->clear();
}

void SourceListPage::moveUp()
{
    pull();
    m_list.moveSelectedUp();
    // Selects the entries that carry the selected flag after the move, wherever they now stand.
    refresh();
}

void SourceListPage::moveDown()
{
    pull();
    m_list.moveSelectedDown();
    refresh();
}

void SourceListPage::dropPaths(const QStringList &paths)
{
    pull();
    m_list.DropSources(paths, m_prompt);
    refresh();
}

} // namespace soramine::ui
