/*
 * Keeps an editable list of file paths in its own window. The QListWidget is the only copy of the
 * data: menus, toolbar and drops end in the same few methods, which append to it, reorder it, or
 * read it through lines() for sorting and saving. Dialogs, settings and messages come in through
 * m_services, so callers can replace them. Window size and place are restored in the constructor
 * and stored on close, and the height is trimmed to whole rows whenever the visible window is
 * resized. Closing hides the window and empties the list, but the object lives on.
 */
#include "ui/lists/file_list_editor.h"

#include "ui/lists/add_folder_dialog.h"
#include "ui/widgets/list_moves.h"
#include "ui/common/help_texts.h"
#include "ui/common/icons.h"
#include "lists/file_list_file.h"
#include "platform/fs/path_functions.h"
#include "lists/sorting.h"
#include "platform/errors.h"
#include "platform/fs/native_name.h"
#include "platform/prompt.h"
#include "platform/units.h"
#include "settings/settings_store.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWhatsThis>

namespace soramine::ui {

namespace {

// The lines hold paths as the file system's bytes; bytes that are not
// UTF-8 are shown as U+FFFD and kept as they are.
class PathDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Changes only what is painted. The item's text stays raw, and lines() reads that text, so
    // saving and sorting never see the replacement characters.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        return QStyledItemDelegate::displayText(platform::displayName(value.toString()), locale);
    }
};

// Lets the sort in lists switch the pointer without knowing about widgets. The window is borrowed
// and has to outlive this object.
class WaitPointer : public lists::BusyPointer {
public:
    explicit WaitPointer(QWidget *window) : m_window(window) {}
    void setBusy(bool busy) override
    {
        if (busy)
            m_window->setCursor(Qt::WaitCursor);
        else
            m_window->unsetCursor();
    }

private:
    QWidget *m_window;
};

} // namespace

// Returns an empty string on a cancel, which openFileList() takes as "do nothing".
QString showQtFileOpenDialog(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Unlike the open dialog it accepts a name that does not exist yet. A cancel gives an empty string
// here too.
QString showQtFileSaveDialog(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.filters);
    // The name is used as typed: no suffix is added.
    dialog.setDefaultSuffix(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// The order counts at the end: placeWindow() measures the list's room, so the menu bar and toolbar
// must already be there.
FileListEditor::FileListEditor(const FileListEditorServices &services, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_services(services)
{
    setObjectName(QStringLiteral("frmFileList"));
    setWindowTitle(QStringLiteral("ﾌｧｲﾙﾘｽﾄの作成"));
    // Closing only hides the window; its owner can show the same object again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (m_services.alwaysOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A folder dialog given by the caller is kept. The default one creates a new AddFolderDialog
    // for each call and always asks for the extended form, since the editor needs the filter.
    if (!m_services.folderDialog) {
        m_services.folderDialog = [this](QWidget *owner, const QString &def, QString &folder, bool &sub, QString &mask,
                                         lists::FileFilter &filter) {
            AddFolderDialog dialog(*m_services.store, *m_services.prompt, m_services.alwaysOnTop, owner);
            return dialog.showDialogEx(def, folder, sub, mask, filter);
        };
    }
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstFileList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new PathDelegate(m_list));
    // The help text is looked up by the object name, so the name has to be set first.
    m_list->setWhatsThis(whatsThisText(m_list->objectName()));
    setCentralWidget(m_list);
    setAcceptDrops(true);
    buildMenus();
    buildToolbar();
    placeWindow();
}

// Gives the raw texts in list order, the form that writeFileList() and sortListBox() are handed.
QStringList FileListEditor::lines() const
{
    QStringList result;
    for (int i = 0; i < m_list->count(); ++i)
        result.append(m_list->item(i)->text());
    return result;
}

void FileListEditor::buildMenus()
{
    // Serves the entries whose method takes no argument. Adding a folder and closing are connected
    // by hand: the first needs a start folder, and the second is not a method of this class.
    auto add = [this](QMenu *menu, const char *name, const QString &caption, void (FileListEditor::*slot)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, "mnuFile_Add", QStringLiteral("ﾌｧｲﾙを追加(&F)..."), &FileListEditor::addFiles);
    QAction *folder = file->addAction(QStringLiteral("ﾌｫﾙﾀﾞ内のﾌｧｲﾙを追加(&D)..."));
    folder->setObjectName(QStringLiteral("mnuFile_AddFolder"));
    // The empty string means no start folder, so the dialog opens in the current one.
    connect(folder, &QAction::triggered, this, [this] { addFolderWithDialog(QString()); });
    file->addSeparator()->setObjectName(QStringLiteral("mnuSeq1"));
    add(file, "mnuFile_Open", QStringLiteral("ﾌｧｲﾙﾘｽﾄを開く(&O)"), &FileListEditor::openFileList);
    add(file, "mnuFileSaveas", QStringLiteral("ﾌｧｲﾙﾘｽﾄを保存(&S)"), &FileListEditor::saveFileList);
    file->addSeparator()->setObjectName(QStringLiteral("mnuSeq2"));
    QAction *close = file->addAction(QStringLiteral("閉じる(&C)"));
    close->setObjectName(QStringLiteral("mnuFile_Close"));
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    add(edit, "mnuEdit_Clear", QStringLiteral("リストをクリア(&C)"), &FileListEditor::clearList);
    add(edit, "mnuEdit_Remove", QStringLiteral("削除(&R)"), &FileListEditor::removeSelectedItems);
    add(edit, "mnuEdit_Up", QStringLiteral("１つ上に(&U)"), &FileListEditor::moveSelectedUp);
    add(edit, "mnuEdit_Down", QStringLiteral("１つ下に(&D)"), &FileListEditor::moveSelectedDown);
    add(edit, "mnuEdit_Sort", QStringLiteral("名前順に並び替え(&S)"), &FileListEditor::sortList);
}

// Makes a button with two parts: the button proper runs click and the arrow opens the menu. With a
// null click the main part does nothing. m_toolBar has to exist already, since the button takes
// its parent and icon size from it.
QToolButton *FileListEditor::dropDownButton(const QString &key, const QString &tip, const QList<MenuItem> &items,
                                            const std::function<void()> &click)
{
    auto *button = new QToolButton(m_toolBar);
    button->setObjectName(key);
    button->setText(tip);
    button->setToolTip(tip);
    button->setIcon(commandIcon(key));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(m_toolBar->iconSize());
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(button);
    for (const MenuItem &item : items) {
        QAction *a = menu->addAction(item.caption);
        a->setObjectName(item.key);
        connect(a, &QAction::triggered, this, item.action);
    }
    button->setMenu(menu);
    // An empty std::function would throw when called, so it is not connected at all.
    if (click)
        connect(button, &QToolButton::clicked, this, click);
    m_toolBar->addWidget(button);
    return button;
}

void FileListEditor::buildToolbar()
{
    m_toolBar = addToolBar(QStringLiteral("tbrFileList"));
    m_toolBar->setObjectName(QStringLiteral("tbrFileList"));
    m_toolBar->setMovable(false);
    // Buttons with pictures, their names in the tool tips: with captions the
    // bar would not fit the window's width and the last ones would go into
    // its overflow menu.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto button = [this](const char *key, const QString &tip, const std::function<void()> &act) {
        const QString name = QString::fromLatin1(key);
        // The help button is the one whose picture has another name than its key; the object name
        // remains the key.
        QAction *a =
            m_toolBar->addAction(commandIcon(name == QLatin1String("pophelp") ? QStringLiteral("pophint") : name), tip);
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, act);
    };
    m_toolBar->addSeparator();
    button("open", QStringLiteral("開く"), [this] { openFileList(); });
    button("save", QStringLiteral("保存"), [this] { saveFileList(); });
    m_toolBar->addSeparator();
    const auto addFilesAction = [this] { addFiles(); };
    const auto addFolder = [this] { addFolderWithDialog(QString()); };
    const auto remove = [this] { removeSelectedItems(); };
    const auto clear = [this] { clearList(); };
    const auto up = [this] { moveSelectedUp(); };
    const auto down = [this] { moveSelectedDown(); };
    const auto sort = [this] { sortList(); };
    // For add, delete and sort the button itself does the same as the first item of its menu. Move
    // has no such default and passes nullptr.
    dropDownButton(QStringLiteral("add"), QStringLiteral("追加"),
                   {{QStringLiteral("add_file"), QStringLiteral("ファイルを追加(&F)..."), addFilesAction},
                    {QStringLiteral("open_folder"), QStringLiteral("フォルダ内のファイルを追加(&D)..."), addFolder}},
                   addFilesAction);
    m_toolBar->addSeparator();
    dropDownButton(QStringLiteral("delete"), QStringLiteral("削除"),
                   {{QStringLiteral("delete_select"), QStringLiteral("リストから削除(&D)"), remove},
                    {QStringLiteral("delete_all"), QStringLiteral("すべて削除(&A)"), clear}},
                   remove);
    // Both items of the move menu carry the access key U.
    dropDownButton(QStringLiteral("move"), QStringLiteral("移動"),
                   {{QStringLiteral("move_up"), QStringLiteral("一つ上に移動(&U)"), up},
                    {QStringLiteral("move_down"), QStringLiteral("一つ下に移動(&U)"), down}},
                   nullptr);
    m_toolBar->addSeparator();
    dropDownButton(QStringLiteral("sort"), QStringLiteral("並び替え"),
                   {{QStringLiteral("sort_fullpath"), QStringLiteral("フルパスで並び替える(&F)"), sort}}, sort);
    m_toolBar->addSeparator();
    // The next click on the list then shows the text set with setWhatsThis() in the constructor.
    button("pophelp", QStringLiteral("ポップヘルプ"), [] { QWhatsThis::enterWhatsThisMode(); });
}

// Restores size first and place second, because the checks against the screens use the final width
// and height.
void FileListEditor::placeWindow()
{
    // Places and sizes are stored in twips, 1440 to the inch, and a missing or unreadable entry
    // falls back to a default in the same unit. The default width of 6000 makes 400 pixels at 96
    // dpi.
    auto value = [this](const settings::StoreKey &key, int fallback) {
        bool ok = false;
        const double v = m_services.store->read(key).toDouble(&ok);
        return ok ? platform::twipsToPixels(v) : platform::twipsToPixels(fallback);
    };
    // At least one pixel each way, whatever the store holds.
    resize(qMax(1, value(settings::key::FileListEditorWidth, 6000)),
           qMax(1, value(settings::key::FileListEditorHeight, 4000)));
    // The whole lines now: a resize between the window's creation and its
    // showing would make the window manager take the place for the client
    // area's, and put the title bar above it.
    layout()->activate();
    fitToWholeLines();
    // The stored place is the frame's, as for the main window; a place off
    // every screen comes back at 0, and the title bar is never above the top.
    QRect screens;
    // This is the rectangle around all screens, so a place in a gap between screens of different
    // size still counts as inside.
    for (const QScreen *s : QGuiApplication::screens())
        screens = screens.united(s->geometry());
    QPoint p(value(settings::key::FileListEditorLeft, 0), value(settings::key::FileListEditorTop, 0));
    if (!screens.isEmpty()) {
        // With one screen from 0 to 1080 and a window 300 high, -300 and 1080 are out of sight and
        // become 0. A top of -100 passes this test and is raised to 0 by the last step. To the
        // left no such step follows, so an x of -100 stays.
        if (p.y() <= screens.top() - height() || p.y() >= screens.top() + screens.height())
            p.setY(0);
        if (p.x() <= screens.left() - width() || p.x() >= screens.left() + screens.width())
            p.setX(0);
        p.setY(std::max(p.y(), screens.top()));
    }
    move(p);
}

// Takes the position from the frame, because move() places the frame, and the size from the
// inside, because resize() sets that. Mixing the two would make the window drift or grow by its
// borders with every close and start.
void FileListEditor::savePlacement()
{
    // The position of the frame and the size inside it, as they are restored.
    const QRect frame = frameGeometry();
    auto put = [this](const settings::StoreKey &key, int pixels) {
        m_services.store->write(key, QString::number(static_cast<qint64>(platform::pixelsToTwips(pixels))));
    };
    put(settings::key::FileListEditorTop, frame.top());
    put(settings::key::FileListEditorLeft, frame.left());
    put(settings::key::FileListEditorWidth, width());
    put(settings::key::FileListEditorHeight, height());
}

// The height of one row, which fitToWholeLines() divides by. Without items there is no row to ask,
// so the font's height stands in. Row 0 speaks for all of them because the list is set to uniform
// item sizes.
int FileListEditor::lineHeight() const
{
    const int row = m_list->count() > 0 ? m_list->sizeHintForRow(0) : 0;
    return row > 0 ? row : m_list->fontMetrics().height();
}

void FileListEditor::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Not while the window is being shown (see placeWindow).
    if (isVisible())
        fitToWholeLines();
}

void FileListEditor::fitToWholeLines()
{
    // The resize below comes back through resizeEvent(), and m_fitting ends that round. A
    // maximized or full-screen window keeps the size its state gives it.
    if (m_fitting || isMinimized() || windowState() != Qt::WindowNoState || !centralWidget())
        return;
    // The list shows whole lines only: the window takes the height that
    // leaves the list exactly its lines (at least one) below the toolbar.
    const int frame = 2 * m_list->frameWidth();
    const int space = centralWidget()->height();
    const int row = lineHeight();
    // With rows of 20, a frame of 2 and 205 pixels of room, (205 - 2) / 20 gives 10 lines and a
    // wanted height of 202, so the window shrinks by 3. With 10 pixels of room the division gives
    // 0, one line is kept, and the window grows by 12.
    const int lines = qMax(1, (space - frame) / row);
    const int wanted = lines * row + frame;
    if (wanted == space)
        return;
    m_fitting = true;
    // The bars above the list keep their height, so changing the window by the difference changes
    // the list by the same amount.
    resize(width(), height() + wanted - space);
    m_fitting = false;
}

// Stores the placement and empties the list without asking, so entries that were not saved are
// gone and the next showing starts empty.
void FileListEditor::closeEvent(QCloseEvent *event)
{
    savePlacement();
    m_list->clear();
    event->accept();
}

// Appends the chosen files at the end. Nothing is compared with the present entries, so a path can
// be in the list twice.
void FileListEditor::addFiles()
{
    FileChooser chooser(*m_services.store, this, m_services.chooser);
    QStringList paths;
    if (chooser.selectFiles(QString(), paths, settings::key::InitDirFileListAdd) > 0)
        m_list->addItems(paths);
}

// Reached from the menus with an empty start folder and from dropPaths() with the dropped one. The
// default folder dialog replaces the empty mask passed here with the remembered one.
void FileListEditor::addFolderWithDialog(const QString &startFolder)
{
    QString folder;
    bool subFolder = false;
    QString mask;
    lists::FileFilter filter;
    if (!m_services.folderDialog(this, startFolder, folder, subFolder, mask, filter))
        return;
    QStringList found;
    // The scan runs within this call and holds up the window, hence the wait pointer around it.
    setCursor(Qt::WaitCursor);
    lists::addFolderFiles(folder, mask, subFolder, filter, found, *m_services.prompt);
    unsetCursor();
    m_list->addItems(found);
}

// Adds the lines of a list file to those already present; the list is not cleared first.
void FileListEditor::openFileList()
{
    FileDialogRequest request;
    request.title = QStringLiteral("ファイルリストを開く");
    request.folder = m_services.store->read(settings::key::InitDirFileListOpen);
    request.filters = toDialogFilters(kFileListFilter);
    const QString path = m_services.openDialog(this, request);
    if (path.isEmpty())
        return;
    QStringList lines;
    // Starts as an empty error that readFileListLines() can fill in; it is used only when the read
    // returns false.
    platform::RuntimeError error(0, QString());
    const bool read = lists::readFileListLines(path, lines, &error);
    // The lines read before an error stay in the list.
    m_list->addItems(lines);
    if (!read) {
        m_services.prompt->show(lists::fileListErrorBox(error));
        return;
    }
    // Reached only after a complete read, so a file that failed does not change the start folder
    // for the next time.
    m_services.store->write(settings::key::InitDirFileListOpen, platform::getFolderName(path));
}

// Writes the current lines to the chosen file. The start folder has its own key, apart from the
// one for opening, and is remembered only after the write succeeded.
void FileListEditor::saveFileList()
{
    FileDialogRequest request;
    request.title = QStringLiteral("ファイルリストの保存");
    request.folder = m_services.store->read(settings::key::InitDirFileListSave);
    request.filters = toDialogFilters(kFileListFilter);
    const QString path = m_services.saveDialog(this, request);
    if (path.isEmpty())
        return;
    platform::RuntimeError error(0, QString());
    if (!lists::writeFileList(path, lines(), &error)) {
        m_services.prompt->show(lists::fileListErrorBox(error));
        return;
    }
    m_services.store->write(settings::key::InitDirFileListSave, platform::getFolderName(path));
}

void FileListEditor::clearList() { m_list->clear(); }

// Goes from the last row to the first, since taking a row out moves the later ones up. With rows 1
// and 2 selected, a forward loop would take row 1, find the old row 2 in its place and step past
// it.
void FileListEditor::removeSelectedItems()
{
    for (int i = m_list->count() - 1; i >= 0; --i)
        if (m_list->item(i)->isSelected())
            delete m_list->takeItem(i);
}

// The ui:: is needed: inside the class the bare name finds this method, which takes no argument
// and hides the free function.
void FileListEditor::moveSelectedUp() { ui::moveSelectedUp(*m_list); }

void FileListEditor::moveSelectedDown() { ui::moveSelectedDown(*m_list); }

// Sorts a copy of the texts and fills the list again. The items are new ones afterwards, so the
// selection is lost.
void FileListEditor::sortList()
{
    QStringList all = lines();
    WaitPointer pointer(this);
    lists::sortListBox(all, &pointer);
    m_list->clear();
    m_list->addItems(all);
}

// A single dropped folder opens the folder dialog with that folder as its start. In a drop of
// several paths the folders are passed over and just the rest is added, so a mixed drop never
// opens a dialog.
void FileListEditor::dropPaths(const QStringList &paths)
{
    if (paths.size() == 1) {
        if (platform::isFolder(paths.first()))
            addFolderWithDialog(paths.first());
        else
            m_list->addItem(paths.first());
        return;
    }
    for (const QString &p : paths)
        if (!platform::isFolder(p))
            m_list->addItem(p);
}

// Keeps the local files and folders of a drop and leaves out other URLs, such as web links. The
// result is empty when there is nothing to use, which both handlers below test for.
static QStringList droppedPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

// A drag without local paths is not accepted, so the pointer shows that it cannot be dropped here.
void FileListEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void FileListEditor::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    dropPaths(paths);
}

} // namespace soramine::ui
