/*
 * Shows the source files and folders as rows with check boxes and lets the user add, edit, remove
 * and reorder them by buttons, a menu and drops. The tree widget itself holds the data; no second
 * list is kept beside it. Changes that need the list's rules go through apply, which reads the
 * rows into a lists::SourceList, changes that copy and rebuilds the tree from it. Positions in a
 * SourceList start at 1, while tree rows start at 0. Dialogs are reached through the services, so
 * the owner can supply its own.
 */
#include "ui/lists/source_list_panel.h"

#include "ui/lists/add_folder_dialog.h"
#include "ui/lists/plain_header_view.h"
#include "platform/prompt.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace soramine::ui {

SourceListPanel::SourceListPanel(const SourceListServices &services, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    // Fallback for an owner that supplies no folder dialog; this one does not stay on top. It
    // dereferences the store and the prompt, so both must be set.
    if (!m_services.folderDialog) {
        m_services.folderDialog = [this](QWidget *owner, const QString &def, QString &folder, bool &sub,
                                         QString &mask) {
            AddFolderDialog dialog(*m_services.store, *m_services.prompt, false, owner);
            return dialog.showDialog(def, folder, sub, mask);
        };
    }
    m_view = new QTreeWidget(this);
    m_view->setObjectName(QStringLiteral("lvwFileList"));
    // Installed before the columns are set up, since it replaces the header object of the view.
    PlainHeaderView::install(m_view);
    m_view->setColumnCount(2);
    m_view->setHeaderLabels({QStringLiteral("ﾌｧｲﾙ/ﾌｫﾙﾀﾞ名"), QStringLiteral("種類")});
    m_view->headerItem()->setData(0, Qt::UserRole, lists::kNameColumn);
    m_view->headerItem()->setData(1, Qt::UserRole, lists::kPropertyColumn);
    m_view->setRootIsDecorated(false);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setAcceptDrops(true);
    // Drag events arrive at the viewport rather than at the view, so the viewport must accept
    // drops and is the object that is filtered.
    m_view->viewport()->setAcceptDrops(true);
    m_view->setDragDropMode(QAbstractItemView::DropOnly);
    m_view->viewport()->installEventFilter(this);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this] { editCommand(); });

    m_addMenu = new QMenu(QStringLiteral("ﾘｽﾄへの追加"), this);
    m_addMenu->setObjectName(QStringLiteral("mnuAddToList"));
    QAction *files = m_addMenu->addAction(QStringLiteral("ﾌｧｲﾙの追加(&F)..."));
    files->setObjectName(QStringLiteral("mnuAddToList_Files"));
    connect(files, &QAction::triggered, this, &SourceListPanel::addFilesCommand);
    QAction *folder = m_addMenu->addAction(QStringLiteral("ﾌｫﾙﾀﾞの追加(&D)..."));
    folder->setObjectName(QStringLiteral("mnuAddToList_Folder"));
    connect(folder, &QAction::triggered, this, &SourceListPanel::addFolderCommand);

    auto *buttons = new QVBoxLayout;
    QPushButton *add = button("cmdAdd", QStringLiteral("追加"));
    connect(add, &QPushButton::clicked, this,
            [this, add] { m_addMenu->popup(add->mapToGlobal(QPoint(0, add->height()))); });
    buttons->addWidget(add);
    // Each button runs its command.
    const auto addButton = [this, buttons](const char *name, const QString &caption, auto command) {
        QPushButton *b = button(name, caption);
        connect(b, &QPushButton::clicked, this, command);
        buttons->addWidget(b);
    };
    addButton("cmdEdit", QStringLiteral("編集"), &SourceListPanel::editCommand);
    addButton("cmdRemove", QStringLiteral("削除"), &SourceListPanel::removeCommand);
    addButton("cmdAllRemove", QStringLiteral("全削除"), &SourceListPanel::removeAllCommand);
    addButton("cmdUp", QStringLiteral("↑"), &SourceListPanel::upCommand);
    addButton("cmdDown", QStringLiteral("↓"), &SourceListPanel::downCommand);
    addButton("cmdShell", QStringLiteral("ｼｪﾙ"), &SourceListPanel::shellCommand);
    addButton("cmdMakeFileList", QStringLiteral("作成"), [this] {
        if (m_services.showFileListEditor)
            m_services.showFileListEditor();
    });
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
}

QPushButton *SourceListPanel::button(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Takes a snapshot in display order, with the check and selection states, so tree row 0 becomes
// position 1. Later changes to the tree do not reach the returned list.
lists::SourceList SourceListPanel::sourceList() const
{
    lists::SourceList list;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_view->topLevelItem(i);
        list.append(
            lists::SourceEntry{item->text(0), item->text(1), item->checkState(0) == Qt::Checked, item->isSelected()});
    }
    return list;
}

// Replaces all the rows. The old items are deleted, so no item pointer may be kept across this
// call or across apply.
void SourceListPanel::setSourceList(const lists::SourceList &list)
{
    m_view->clear();
    QList<QTreeWidgetItem *> items;
    for (const lists::SourceEntry &e : list.rows()) {
        auto *item = new QTreeWidgetItem(QStringList{e.path, e.property});
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
        item->setCheckState(0, e.checked ? Qt::Checked : Qt::Unchecked);
        items.append(item);
    }
    m_view->addTopLevelItems(items);
    // Selection is set in a second pass because setSelected has no effect on an item that is not
    // in a tree yet. Item 0 takes its state from row(1).
    for (int i = 0; i < list.count(); ++i)
        m_view->topLevelItem(i)->setSelected(list.row(i + 1).selected);
}

// Check marks and selection survive the rebuild because each SourceEntry carries them along with
// the path and the property text.
void SourceListPanel::apply(const std::function<void(lists::SourceList &)> &change)
{
    lists::SourceList list = sourceList();
    change(list);
    setSourceList(list);
}

void SourceListPanel::addFilesCommand()
{
    FileChooser chooser(*m_services.store, window(), m_services.chooser);
    QStringList paths;
    // Zero paths means there is nothing to add, and the list stays untouched.
    if (chooser.selectFiles(QString(), paths, settings::key::InitDirListAdd) == 0)
        return;
    // From the last to the first at the top: they stand in the chooser's order.
    apply([&](lists::SourceList &list) {
        // With a, b and c chosen, c goes in at position 1, then b, then a, which leaves a, b, c.
        // The index is signed so that the loop can end below zero.
        for (qsizetype i = paths.size() - 1; i >= 0; --i)
            list.addFileEntry(paths.at(i), 1);
    });
}

void SourceListPanel::addFolderCommand()
{
    QString folder, mask;
    bool sub = false;
    if (!m_services.folderDialog(window(), QString(), folder, sub, mask))
        return;
    apply([&](lists::SourceList &list) { list.addFolderEntry(folder, sub, mask, 1); });
}

// Edits the first selected row, even when several are selected; a double click comes here too and
// follows the selection, not the item clicked. A folder row opens the folder dialog and any other
// row the file chooser.
void SourceListPanel::editCommand()
{
    const lists::SourceList list = sourceList();
    // Positions start at 1, so 0 can stand for "none found" and also keeps the loop going. With
    // rows 2 and 4 selected the search stops at 2.
    int position = 0;
    for (int i = 1; i <= list.count() && position == 0; ++i)
        if (list.row(i).selected)
            position = i;
    if (position == 0)
        return;
    // The reference points into the local copy, which stays alive while the dialog is open. The
    // later change works on a fresh copy, so position fits only if the rows have not been
    // reordered in between.
    const lists::SourceEntry &row = list.row(position);
    if (lists::isFolderProperty(row.property)) {
        // A row has no separate fields for the mask and the subfolder choice. Both are read back
        // from its property text, to start the dialog with the present values.
        QString folder, mask = lists::maskOfProperty(row.property);
        bool sub = lists::hasSubFolders(row.property);
        if (!m_services.folderDialog(window(), row.path, folder, sub, mask))
            return;
        apply([&](lists::SourceList &l) { l.replaceWithFolder(position, folder, sub, mask); });
        return;
    }
    FileChooser chooser(*m_services.store, window(), m_services.chooser);
    QStringList paths;
    if (chooser.selectFiles(row.path, paths, settings::key::InitDirListAdd) == 0)
        return;
    // The chooser may return several paths, and all of them are handed over for the one row.
    apply([&](lists::SourceList &l) { l.replaceWithFiles(position, paths); });
}

void SourceListPanel::removeCommand()
{
    apply([](lists::SourceList &list) { list.removeSelected(); });
}

// Works on the tree directly, as no row is left whose state would have to be carried over.
void SourceListPanel::removeAllCommand() { m_view->clear(); }

void SourceListPanel::upCommand()
{
    // apply copies the selection into the list and back, which is how the move knows its rows and
    // how they can stay selected for the next press.
    apply([](lists::SourceList &list) { list.moveSelectedUp(); });
}

void SourceListPanel::downCommand()
{
    apply([](lists::SourceList &list) { list.moveSelectedDown(); });
}

void SourceListPanel::shellCommand()
{
    if (m_services.openFileManager)
        m_services.openFileManager();
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::homePath()));
}

void SourceListPanel::dropPaths(const QStringList &paths)
{
    apply([&](lists::SourceList &list) { list.dropSources(paths, *m_services.prompt); });
}

void SourceListPanel::dropMimeData(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return;
    QStringList paths;
    // URLs that are not local files are skipped: a file and a web link dropped together pass on
    // only the file.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    dropPaths(paths);
}

QList<int> SourceListPanel::columnWidths() const { return {m_view->columnWidth(0), m_view->columnWidth(1)}; }

void SourceListPanel::setColumnWidths(const QList<int> &widths)
{
    // Takes at most two widths and ignores those that are not positive, so {0, 120} leaves the
    // first column as it is and sets the second to 120. A shorter list leaves the remaining
    // columns alone.
    for (int c = 0; c < qMin<qsizetype>(2, widths.size()); ++c)
        if (widths.at(c) > 0)
            m_view->setColumnWidth(c, widths.at(c));
}

bool SourceListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag-enter and drag-move events both derive from QDropEvent, so one cast serves for
            // both. Returning true keeps the tree widget's own drag handling from seeing the
            // event; a drag without URLs is left to it.
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            // A drop is consumed here whatever it carries; dropMimeData changes nothing when there
            // are no URLs.
            drop->acceptProposedAction();
            dropMimeData(drop->mimeData());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace soramine::ui
