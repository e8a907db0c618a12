#pragma once
// The file-list editor: a list of paths assembled by hand (single files, the
// files of a folder through the add-folder dialog with its filter, drops
// from the file manager), reordered, sorted, opened from and saved to a
// file-list file. It does not touch the sources or the play list.
#include "file_chooser.h"

#include <QListWidget>
#include <QMainWindow>
#include <functional>

class QToolBar;
class QToolButton;

namespace soramine {
class Prompt;
}
namespace soramine::settings {
class SettingsStore;
}

namespace soramine::ui {

class AddFolderDialog;

inline const QString kFileListEditorSection = QStringLiteral("FileListEditor");
inline const QString kFileListFilter =
    QStringLiteral("テキストファイル(*.txt)|*.txt|プレイリスト(*.m3u)|*.m3u|すべてのファイル(*.*)|*.*");

// The editor's list box; takes drops of the file manager's uri lists.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void pathsDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The edit commands on a list box's selected lines.
void RemoveSelectedItems(QListWidget &list);
void MoveSelectedUp(QListWidget &list);
void MoveSelectedDown(QListWidget &list);

class FileListEditor : public QMainWindow {
    Q_OBJECT
public:
    FileListEditor(settings::SettingsStore &store, Prompt &prompt, QWidget *parent = nullptr);
    ~FileListEditor() override;

    void setTopmostQuery(std::function<bool()> topmost) { m_topmost = std::move(topmost); }
    // For tests: how the file dialogs run, and what acts on the add-folder dialog.
    void setOpenDialogRunner(OpenDialogRunner runner) { m_openDialog = std::move(runner); }
    void setFolderDialogInteraction(std::function<void(AddFolderDialog &)> interact)
    {
        m_folderInteraction = std::move(interact);
    }

    QListWidget *list() const { return m_list; }
    QStringList lines() const;
    QAction *action(const QString &name) const;
    QToolBar *toolBar() const { return m_toolbar; }
    // A toolbar button by its key ("open", "add", "move", ...).
    QToolButton *toolButton(const QString &key) const;

    // The commands.
    void addFiles();
    void AddFolderWithDialog(const QString &defaultFolder);
    void openList();
    void saveList();
    void clearList();
    void sortList();
    void dropPaths(const QStringList &paths);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, void (FileListEditor::*slot)());
    void buildToolbar();
    void place();
    void savePlacement();
    void fitWholeLines();
    void appendLines(const QStringList &lines);

    settings::SettingsStore &m_store;
    Prompt &m_prompt;
    FileListBox *m_list;
    QToolBar *m_toolbar = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QToolButton *> m_buttons;
    std::function<bool()> m_topmost;
    OpenDialogRunner m_openDialog = RunQtFileDialog;
    std::function<void(AddFolderDialog &)> m_folderInteraction;
    bool m_fitting = false;
    bool m_placed = false;
};

} // namespace soramine::ui
