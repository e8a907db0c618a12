#pragma once
// The first settings page: the profile's sources in the list view
// lvwFileList (path, kind text, check mark) with the buttons that add, edit,
// remove and move rows. Files and folders dropped from the file manager are
// added at the top. The rows live in a lists::SourceList; the view shows it.
#include "file_chooser.h"
#include "lists/source_list.h"

#include <QTreeWidget>
#include <QWidget>
#include <functional>

class QMenu;
class QPushButton;

namespace soramine {
class Prompt;
}
namespace soramine::settings {
class SettingsStore;
}

namespace soramine::ui {

class AddFolderDialog;

// The list view: two keyed columns, check boxes, several rows selectable;
// takes drops of the file manager's uri lists.
class SourceListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit SourceListView(QWidget *parent = nullptr);
    // The column index of a column key ("name", "property"); -1 when unknown.
    int columnOf(const QString &key) const;

Q_SIGNALS:
    void pathsDropped(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The local paths of a drop, in the order of the drop data; empty when the
// data holds no uri list.
QStringList DroppedPaths(const QMimeData *data);

class SourceListPage : public QWidget {
    Q_OBJECT
public:
    SourceListPage(settings::SettingsStore &store, Prompt &prompt, QWidget *parent = nullptr);

    void setStore(settings::SettingsStore &store) { m_store = &store; }
    // Whether the dialogs this page opens stay on top (the main window's
    // "always on top" item).
    void setTopmostQuery(std::function<bool()> topmost) { m_topmost = std::move(topmost); }
    // What "作成" does (shows the file-list editor).
    void setMakeFileList(std::function<void()> show) { m_makeFileList = std::move(show); }
    // What "ｼｪﾙ" does; by default the file manager opens the home folder.
    void setShellOpener(std::function<void()> open) { m_openShell = std::move(open); }
    // For tests: how the file chooser runs, and what acts on the add-folder dialog.
    void setOpenDialogRunner(OpenDialogRunner runner) { m_openDialog = std::move(runner); }
    void setFolderDialogInteraction(std::function<void(AddFolderDialog &)> interact)
    {
        m_folderInteraction = std::move(interact);
    }

    // The rows as they stand (check marks and selection included).
    const lists::SourceList &sources();
    SourceListView *listView() const { return m_view; }
    QPushButton *button(const QString &name) const;
    QMenu *addMenu() const { return m_addMenu; }

    // The list part of loading and saving a profile.
    void LoadSourceList(const settings::SettingsStore &store, const QString &profileName);
    void SaveSourceList(settings::SettingsStore &store, const QString &profileName);

    // The commands of the page.
    void addFiles();
    void addFolder();
    void editSelected();
    void removeSelected();
    void removeAll();
    void moveUp();
    void moveDown();
    void dropPaths(const QStringList &paths);

    // Rows and selection (1-based positions), as the view shows them.
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);

private:
    QPushButton *makeButton(const QString &name, const QString &caption);
    // The view's check marks and selection into the rows, and back.
    void pull();
    void refresh();
    int currentRow() const;
    bool runFolderDialog(const QString &strDefault, QString &folder, bool &subFolders, QString &mask);
    bool topmost() const { return m_topmost && m_topmost(); }

    settings::SettingsStore *m_store;
    Prompt &m_prompt;
    lists::SourceList m_list;
    SourceListView *m_view;
    QMenu *m_addMenu;
    QHash<QString, QPushButton *> m_buttons;
    std::function<bool()> m_topmost;
    std::function<void()> m_makeFileList;
    std::function<void()> m_openShell;
    OpenDialogRunner m_openDialog = RunQtFileDialog;
    std::function<void(AddFolderDialog &)> m_folderInteraction;
    bool m_refreshing = false;
};

} // namespace soramine::ui
