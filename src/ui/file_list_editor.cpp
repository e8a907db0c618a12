/*
 * Assembles a list of paths in a window whose list box rows are the working copy: the commands
 * read and change the rows directly and nothing mirrors them. Paths from the file chooser, the
 * add-folder dialog, a saved list or a drop all end in appendLines, while saving and sorting start
 * from the copy that lines() takes. Menu actions are registered by name in m_actions, and toolbar
 * buttons trigger them by that name, so both run the same handler. The window is placed last,
 * since fitting its height to whole rows needs the bars to exist.
 */
#include "file_list_editor.h"

#include "add_folder_dialog.h"
#include "icons.h"
#include "lists/file_list_file.h"
#include "lists/folder_scan.h"
#include "lists/path_functions.h"
#include "lists/sorting.h"
#include "platform/errors.h"
#include "platform/prompt.h"
#include "platform/units.h"
#include "settings/settings_store.h"
#include "source_list_page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

namespace soramine::ui {

namespace {

QString helpText(const QString &name)
{
    // Built on the first call and kept. Apart from the list's object name the keys are those of
    // the toolbar buttons, and a key without an entry gives an empty text, so that part simply has
    // no help.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("lstFileList"), QStringLiteral("ファイルリストに書き出すファイルの一覧です。ファイルをドロップすると末尾に追加されます。フォルダを１つだけドロップすると、そのフォルダ内のファイルを追加する画面が開きます。")},
        {QStringLiteral("open"), QStringLiteral("ファイルリストを開き、その内容を一覧の末尾に追加します。")},
        {QStringLiteral("save"), QStringLiteral("一覧をファイルリストとして保存します。")},
        {QStringLiteral("add"), QStringLiteral("ファイルを一覧の末尾に追加します。▼からフォルダ内のファイルをまとめて追加することもできます。")},
        {QStringLiteral("delete"), QStringLiteral("選択している行を一覧から削除します。▼からすべての行を削除することもできます。")},
        {QStringLiteral("move"), QStringLiteral("▼から、選択している行を１つ上または１つ下に移動します。")},
        {QStringLiteral("sort"), QStringLiteral("一覧をフルパスの名前順に並び替えます。")},
        {QStringLiteral("pophelp"), QStringLiteral("クリックした部分の説明を表示します。")},
    };
    return texts.value(name);
}

// The hourglass over a window while it sorts.
class WindowBusy : public lists::BusyPointer {
public:
    explicit WindowBusy(QWidget &w) : m_window(w) {}
    void setBusy(bool busy) override
    {
        if (busy)
            m_window.setCursor(Qt::WaitCursor);
        else
            m_window.unsetCursor();
    }

private:
    QWidget &m_window;
};

void reportFileError(Prompt &prompt, const RuntimeError &error)
{
    PromptBox box = runtimeErrorBox(error);
    box.icon = PromptIcon::Error;
    prompt.show(box);
}

} // namespace

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("lstFileList"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets the view measure one row for all. fitWholeLines relies on the same thing when it takes
    // the height of row 0 for every row.
    setUniformItemSizes(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

// Decides by the offered format alone; the paths are not looked at before the drop. The base
// handler is left out because it would judge the data by the formats of the list's own model.
void FileListBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Inserts no rows itself. The paths go out as a signal, and the editor decides whether they become
// lines or open the add-folder dialog.
void FileListBox::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT pathsDropped(DroppedPaths(event->mimeData()));
}

// Runs from the last row to the first, so a removal shifts only rows already visited: with rows 1
// and 2 selected, taking 2 leaves 1 in place. takeItem gives up ownership, hence the delete.
void RemoveSelectedItems(QListWidget &list)
{
    for (int i = list.count() - 1; i >= 0; --i)
        if (list.item(i)->isSelected())
            delete list.takeItem(i);
}

// Swaps the texts of two rows while the items stay where they are, and lets the selection follow
// the text. The row moved from is taken to be selected; anything else stored on an item would not
// travel.
static void exchangeLines(QListWidget &list, int from, int to)
{
    QListWidgetItem *a = list.item(from);
    QListWidgetItem *b = list.item(to);
    const QString text = a->text();
    a->setText(b->text());
    b->setText(text);
    a->setSelected(false);
    b->setSelected(true);
}

// Starts at row 1 because row 0 has nothing above it, and goes down the list so that a moved line
// is not met again. With A, B, C and the last two selected, row 1 gives B, A, C and row 2 then
// gives B, C, A, with rows 0 and 1 selected.
void MoveSelectedUp(QListWidget &list)
{
    for (int i = 1; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            exchangeLines(list, i, i - 1);
}

// Goes from the bottom up, because counting up would meet the line just moved again and carry it
// to the end. With A, B, C and the first two selected the steps give A, C, B and then C, A, B. An
// empty or single-row list starts below zero and does nothing.
void MoveSelectedDown(QListWidget &list)
{
    for (int i = list.count() - 2; i >= 0; --i)
        if (list.item(i)->isSelected())
            exchangeLines(list, i, i + 1);
}

FileListEditor::FileListEditor(settings::SettingsStore &store, Prompt &prompt, QWidget *parent)
    : QMainWindow(parent), m_store(store), m_prompt(prompt)
{
    setObjectName(QStringLiteral("frmFileList"));
    setWindowTitle(QStringLiteral("ﾌｧｲﾙﾘｽﾄの作成"));
    // Closing destroys the window, so whoever holds a pointer to it must notice that, and the
    // placement has to be written in closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    m_list = new FileListBox(this);
    m_list->setWhatsThis(helpText(QStringLiteral("lstFileList")));
    setCentralWidget(m_list);
    connect(m_list, &FileListBox::pathsDropped, this, &FileListEditor::dropPaths);

    QMenu *file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, QStringLiteral("mnuFile_Add"), QStringLiteral("ﾌｧｲﾙを追加(&F)..."), &FileListEditor::addFiles);
    // Passed without a slot because AddFolderWithDialog takes an argument, which addItem's member
    // pointer cannot carry. The lambda below supplies it.
    QAction *addFolder = addItem(file, QStringLiteral("mnuFile_AddFolder"), QStringLiteral("ﾌｫﾙﾀﾞ内のﾌｧｲﾙを追加(&D)..."), nullptr);
    connect(addFolder, &QAction::triggered, this, [this] { AddFolderWithDialog(QString()); });
    file->addSeparator()->setObjectName(QStringLiteral("mnuSeq1"));
    addItem(file, QStringLiteral("mnuFile_Open"), QStringLiteral("ﾌｧｲﾙﾘｽﾄを開く(&O)"), &FileListEditor::openList);
    addItem(file, QStringLiteral("mnuFileSaveas"), QStringLiteral("ﾌｧｲﾙﾘｽﾄを保存(&S)"), &FileListEditor::saveList);
    file->addSeparator()->setObjectName(QStringLiteral("mnuSeq2"));
    QAction *close = addItem(file, QStringLiteral("mnuFile_Close"), QStringLiteral("閉じる(&C)"), nullptr);
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    addItem(edit, QStringLiteral("mnuEdit_Clear"), QStringLiteral("リストをクリア(&C)"), &FileListEditor::clearList);
    connect(addItem(edit, QStringLiteral("mnuEdit_Remove"), QStringLiteral("削除(&R)"), nullptr), &QAction::triggered, this,
            [this] { RemoveSelectedItems(*m_list); });
    connect(addItem(edit, QStringLiteral("mnuEdit_Up"), QStringLiteral("１つ上に(&U)"), nullptr), &QAction::triggered, this,
            [this] { MoveSelectedUp(*m_list); });
    connect(addItem(edit, QStringLiteral("mnuEdit_Down"), QStringLiteral("１つ下に(&D)"), nullptr), &QAction::triggered, this,
            [this] { MoveSelectedDown(*m_list); });
    addItem(edit, QStringLiteral("mnuEdit_Sort"), QStringLiteral("名前順に並び替え(&S)"), &FileListEditor::sortList);

    buildToolbar();
    place();
}

FileListEditor::~FileListEditor() = default;

// Creates a menu entry and files it under its name, which is both its object name and the key the
// toolbar buttons look up. Names must be unique: a second insert would replace the first action in
// the map. A null slot leaves the connecting to the caller.
QAction *FileListEditor::addItem(QMenu *menu, const QString &name, const QString &caption, void (FileListEditor::*slot)())
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    m_actions.insert(name, a);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

QAction *FileListEditor::action(const QString &name) const { return m_actions.value(name); }
QToolButton *FileListEditor::toolButton(const QString &key) const { return m_buttons.value(key); }

void FileListEditor::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("tbrFileList"));
    m_toolbar->setObjectName(QStringLiteral("tbrFileList"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Without this the main window's standard context menu could hide the toolbar, and nothing
    // else here brings it back.
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    QStyle *style = QApplication::style();
    // One key serves the object name, the help text and the map entry, so a new button needs a
    // matching entry in helpText to explain itself.
    const auto button = [this](const QString &key, const QString &tip, const QIcon &icon) {
        auto *b = new QToolButton(m_toolbar);
        b->setObjectName(QStringLiteral("tbr_") + key);
        b->setIcon(icon);
        b->setToolTip(tip);
        b->setWhatsThis(helpText(key));
        b->setAutoRaise(true);
        m_toolbar->addWidget(b)->setObjectName(b->objectName());
        m_buttons.insert(key, b);
        return b;
    };
    // A drop-down button: its menu items, each with its key, caption and command.
    struct Item {
        const char *key;
        QString caption;
        QString command;
    };
    const auto dropDown = [this, &button](const QString &key, const QString &tip, const QIcon &icon,
                                          const QList<Item> &items) {
        QToolButton *b = button(key, tip, icon);
        auto *menu = new QMenu(b);
        menu->setObjectName(QStringLiteral("tbr_") + key + QStringLiteral("_menu"));
        for (const Item &item : items) {
            QAction *a = menu->addAction(item.caption);
            a->setObjectName(QString::fromLatin1(item.key));
            // Copied because item refers into a list that is gone by the time the entry is chosen.
            const QString command = item.command;
            // The action is looked up when the entry is chosen and the result is used without a
            // test, so the command must be a name registered by addItem.
            connect(a, &QAction::triggered, this, [this, command] { m_actions.value(command)->trigger(); });
        }
        b->setMenu(menu);
        // Splits the button: the arrow opens the menu and the main part emits clicked, which a
        // caller may connect to the usual command.
        b->setPopupMode(QToolButton::MenuButtonPopup);
        return b;
    };
    // Makes the handler for a button's main part. It stores the bare pointer, so the command has
    // to be a string literal or live as long as the connection.
    const auto trigger = [this](const char *command) {
        return [this, command] { m_actions.value(QString::fromLatin1(command))->trigger(); };
    };

    m_toolbar->addSeparator();
    connect(button(QStringLiteral("open"), QStringLiteral("開く"), CommandIcon(QStringLiteral("open"))),
            &QToolButton::clicked, this, trigger("mnuFile_Open"));
    connect(button(QStringLiteral("save"), QStringLiteral("保存"), CommandIcon(QStringLiteral("save"))),
            &QToolButton::clicked, this, trigger("mnuFileSaveas"));
    m_toolbar->addSeparator();
    connect(dropDown(QStringLiteral("add"), QStringLiteral("追加"), style->standardIcon(QStyle::SP_FileDialogNewFolder),
                     {{"add_file", QStringLiteral("ファイルを追加(&F)..."), QStringLiteral("mnuFile_Add")},
                      {"open_folder", QStringLiteral("フォルダ内のファイルを追加(&D)..."), QStringLiteral("mnuFile_AddFolder")}}),
            &QToolButton::clicked, this, trigger("mnuFile_Add"));
    m_toolbar->addSeparator();
    connect(dropDown(QStringLiteral("delete"), QStringLiteral("削除"), style->standardIcon(QStyle::SP_TrashIcon),
                     {{"delete_select", QStringLiteral("リストから削除(&D)"), QStringLiteral("mnuEdit_Remove")},
                      {"delete_all", QStringLiteral("すべて削除(&A)"), QStringLiteral("mnuEdit_Clear")}}),
            &QToolButton::clicked, this, trigger("mnuEdit_Remove"));
    // The main part of the "move" button does nothing; its menu moves.
    dropDown(QStringLiteral("move"), QStringLiteral("移動"), style->standardIcon(QStyle::SP_ArrowUp),
             {{"move_up", QStringLiteral("一つ上に移動(&U)"), QStringLiteral("mnuEdit_Up")},
              {"move_down", QStringLiteral("一つ下に移動(&U)"), QStringLiteral("mnuEdit_Down")}});
    m_toolbar->addSeparator();
    connect(dropDown(QStringLiteral("sort"), QStringLiteral("並び替え"), style->standardIcon(QStyle::SP_FileDialogListView),
                     {{"sort_fullpath", QStringLiteral("フルパスで並び替える(&F)"), QStringLiteral("mnuEdit_Sort")}}),
            &QToolButton::clicked, this, trigger("mnuEdit_Sort"));
    m_toolbar->addSeparator();
    connect(button(QStringLiteral("pophelp"), QStringLiteral("ポップヘルプ"), CommandIcon(QStringLiteral("pophint"))),
            &QToolButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
}

QStringList FileListEditor::lines() const
{
    QStringList result;
    result.reserve(m_list->count());
    for (int i = 0; i < m_list->count(); ++i)
        result << m_list->item(i)->text();
    return result;
}

// Adds at the end and drops nothing, so a path already listed appears twice.
void FileListEditor::appendLines(const QStringList &lines)
{
    m_list->addItems(lines);
}

void FileListEditor::addFiles()
{
    QStringList paths;
    if (SelectFiles(QString(), paths, QStringLiteral("Filelist_Add"), m_store, this, m_openDialog) > 0)
        appendLines(paths);
}

void FileListEditor::AddFolderWithDialog(const QString &defaultFolder)
{
    // The query is optional, and calling an empty std::function throws, so it is tested first and
    // a missing one counts as not on top.
    AddFolderDialog dialog(m_store, m_prompt, this, m_topmost && m_topmost());
    if (m_folderInteraction)
        dialog.setInteraction(m_folderInteraction);
    QString folder, mask;
    bool subFolders = false;
    lists::FileFilter filter;
    if (!dialog.ShowDialogEx(defaultFolder, folder, subFolders, mask, filter.attribute, filter.fileSizeMin,
                             filter.fileSizeMax, filter.fileDateMin, filter.fileDateMax))
        return;
    QStringList found;
    lists::AddFolderFiles(folder, mask, subFolders, filter, found, m_prompt);
    appendLines(found);
}

void FileListEditor::openList()
{
    OpenDialogRequest request;
    request.title = QStringLiteral("ファイルリストを開く");
    request.nameFilters = QtNameFilters(kFileListFilter);
    request.folder = m_store.getValue(kInitDirSection, QStringLiteral("Filelist_Open"));
    request.multiple = false;
    const OpenDialogAnswer answer = m_openDialog(this, request);
    if (answer.selection.isEmpty())
        return;
    QStringList read;
    RuntimeError error(0, QString());
    // A failed read may still have delivered lines. They are appended before the error is
    // reported, and the early return then keeps the folder from being remembered.
    const bool ok = lists::ReadFileListLines(answer.selection, read, &error);
    appendLines(read);
    if (!ok) {
        reportFileError(m_prompt, error);
        return;
    }
    m_store.setValue(kInitDirSection, QStringLiteral("Filelist_Open"), lists::GetFolderName(answer.selection));
}

void FileListEditor::saveList()
{
    OpenDialogRequest request;
    request.title = QStringLiteral("ファイルリストの保存");
    request.nameFilters = QtNameFilters(kFileListFilter);
    request.folder = m_store.getValue(kInitDirSection, QStringLiteral("Filelist_Save"));
    request.multiple = false;
    request.save = true;
    const OpenDialogAnswer answer = m_openDialog(this, request);
    if (answer.selection.isEmpty())
        return;
    RuntimeError error(0, QString());
    // The folder is remembered only after a successful write, so a failed save leaves the next
    // dialog where this one started.
    if (!lists::WriteFileList(answer.selection, lines(), &error)) {
        reportFileError(m_prompt, error);
        return;
    }
    m_store.setValue(kInitDirSection, QStringLiteral("Filelist_Save"), lists::GetFolderName(answer.selection));
}

void FileListEditor::clearList() { m_list->clear(); }

void FileListEditor::sortList()
{
    // Sorts a copy of the texts and writes them back row by row, so the items stay and the
    // selection keeps its row numbers, not its paths. This relies on the sort neither adding nor
    // removing entries.
    QStringList all = lines();
    WindowBusy busy(*this);
    lists::SortListBox(all, &busy);
    for (int i = 0; i < all.size(); ++i)
        m_list->item(i)->setText(all.at(i));
}

void FileListEditor::dropPaths(const QStringList &paths)
{
    // A single folder opens the dialog with that folder preset, and a single file is appended.
    // With more paths the folders are skipped: two files and one folder give two lines and no
    // dialog.
    if (paths.size() == 1) {
        if (lists::IsFolder(paths.first()))
            AddFolderWithDialog(paths.first());
        else
            appendLines(paths);
        return;
    }
    QStringList files;
    for (const QString &p : paths)
        if (!lists::IsFolder(p))
            files << p;
    appendLines(files);
}

void FileListEditor::place()
{
    // A missing or unreadable value gives the fallback, which is in twips like the stored numbers.
    // At 1440 twips and 96 pixels to the inch the default width of 6000 comes to 400 pixels.
    const auto number = [this](const char *key, int fallback) {
        bool ok = false;
        const double v = m_store.getValue(kFileListEditorSection, QString::fromLatin1(key)).toDouble(&ok);
        return twipsToPixels(ok ? v : fallback);
    };
    move(number("Left", 0), number("Top", 0));
    resize(qMax(number("Width", 6000), 1), qMax(number("Height", 4000), 1));
    // Resizes handled before this point are left alone by fitWholeLines.
    m_placed = true;
}

void FileListEditor::savePlacement()
{
    // The position of the frame and the size of the window, so that the
    // window comes back exactly where it was.
    m_store.setValue(kFileListEditorSection, QStringLiteral("Top"), QString::number(pixelsToTwips(y())));
    m_store.setValue(kFileListEditorSection, QStringLiteral("Left"), QString::number(pixelsToTwips(x())));
    m_store.setValue(kFileListEditorSection, QStringLiteral("Width"), QString::number(pixelsToTwips(width())));
    m_store.setValue(kFileListEditorSection, QStringLiteral("Height"), QString::number(pixelsToTwips(height())));
}

void FileListEditor::closeEvent(QCloseEvent *event)
{
    savePlacement();
    event->accept();
}

void FileListEditor::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitWholeLines();
}

void FileListEditor::fitWholeLines()
{
    // The resize() below comes back here through resizeEvent, and m_fitting stops that second
    // pass. A minimized, maximized or full-screen window keeps the size its state gives it.
    if (m_fitting || !m_placed || isMinimized() || isMaximized() || isFullScreen())
        return;
    const int top = menuBar()->height() + m_toolbar->height();
    // Never lower than the bars.
    setMinimumHeight(top + 1);
    // An empty list has no row to measure, so the font height stands in.
    const int row = m_list->count() > 0 ? m_list->sizeHintForRow(0) : m_list->fontMetrics().height();
    if (row <= 0)
        return;
    const int frame = m_list->height() - m_list->viewport()->height();
    // What is left under the last whole row: a viewport of 100 pixels and rows of 16 leave 4, and
    // the window becomes 4 pixels lower.
    const int extra = (m_list->height() - frame) % row;
    // Stops when the rows already fit, or when shrinking would leave less than one full row under
    // the bars.
    if (extra == 0 || height() - extra < top + frame + row)
        return;
    m_fitting = true;
    resize(width(), height() - extra);
    m_fitting = false;
}

} // namespace soramine::ui
