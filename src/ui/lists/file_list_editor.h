#pragma once
// The file-list editor: a window with one list of paths that can be filled
// from files, folders (through the add-folder dialog with its filter) and
// other file lists, reordered, sorted, and saved as a file list.
#include "ui/dialogs/file_chooser.h"
#include "lists/folder_scan.h"

#include <QMainWindow>

#include <functional>

class QListWidget;
class QToolBar;
class QToolButton;

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
namespace settings {
class SettingsStore;
}
} // namespace soramine

namespace soramine::ui {

struct FileDialogRequest {
    QString title;
    QString folder;
    QStringList filters;
};
// Shows a file dialog and answers the chosen path, or empty when cancelled.
using PathDialog = std::function<QString(QWidget *parent, const FileDialogRequest &)>;
QString showQtFileOpenDialog(QWidget *parent, const FileDialogRequest &request);
QString showQtFileSaveDialog(QWidget *parent, const FileDialogRequest &request);
// The add-folder dialog's extended form.
using FolderDialog = std::function<bool(QWidget *owner, const QString &startFolder, QString &folder, bool &subFolder,
                                        QString &mask, lists::FileFilter &filter)>;

struct FileListEditorServices {
    settings::SettingsStore *store = nullptr;
    platform::Prompt *prompt = nullptr;
    bool alwaysOnTop = false;
    ChooserDialog chooser = showQtOpenDialog;
    PathDialog openDialog = showQtFileOpenDialog;
    PathDialog saveDialog = showQtFileSaveDialog;
    FolderDialog folderDialog; // when empty, the add-folder dialog
};

inline const QString kFileListFilter =
    QStringLiteral("テキストファイル(*.txt)|*.txt|プレイリスト(*.m3u)|*.m3u|すべてのファイル(*.*)|*.*");

class FileListEditor : public QMainWindow {
    Q_OBJECT
public:
    explicit FileListEditor(const FileListEditorServices &services, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QStringList lines() const;
    QToolBar *toolBar() const { return m_toolBar; }
    // The height of one line of the list.
    int lineHeight() const;

    void addFiles();
    void addFolderWithDialog(const QString &startFolder);
    void openFileList();
    void saveFileList();
    void clearList();
    void removeSelectedItems();
    void moveSelectedUp();
    void moveSelectedDown();
    void sortList();
    // Paths dropped from the file manager.
    void dropPaths(const QStringList &paths);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void placeWindow();
    void fitToWholeLines();
    void savePlacement();
    struct MenuItem {
        QString key;
        QString caption;
        std::function<void()> action;
    };
    QToolButton *dropDownButton(const QString &key, const QString &tip, const QList<MenuItem> &items,
                                const std::function<void()> &click);

    FileListEditorServices m_services;
    QListWidget *m_list;
    QToolBar *m_toolBar;
    bool m_fitting = false;
};

} // namespace soramine::ui
