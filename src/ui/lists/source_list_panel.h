#pragma once
// The source list of the main window: the list view with its two keyed
// columns (path, kind) and check boxes, and the command buttons beside it.
// The rows shown are the source list; sourceList() reads them as data.
#include "ui/dialogs/file_chooser.h"
#include "lists/source_list.h"

#include <QWidget>

#include <functional>

class QMenu;
class QMimeData;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
namespace settings {
class SettingsStore;
}
} // namespace soramine

namespace soramine::ui {

// The add-folder dialog's plain form.
using PlainFolderDialog =
    std::function<bool(QWidget *owner, const QString &startFolder, QString &folder, bool &subFolder, QString &mask)>;

struct SourceListServices {
    settings::SettingsStore *store = nullptr;
    platform::Prompt *prompt = nullptr;
    ChooserDialog chooser = showQtOpenDialog;
    PlainFolderDialog folderDialog;        // when empty, the add-folder dialog
    std::function<void()> openFileManager; // when empty, the desktop's file manager
    std::function<void()> showFileListEditor;
};

class SourceListPanel : public QWidget {
    Q_OBJECT
public:
    explicit SourceListPanel(const SourceListServices &services, QWidget *parent = nullptr);

    lists::SourceList sourceList() const;
    void setSourceList(const lists::SourceList &list);
    QTreeWidget *view() const { return m_view; }
    QMenu *addMenu() const { return m_addMenu; }

    void addFilesCommand();
    void addFolderCommand();
    void editCommand();
    void removeCommand();
    void removeAllCommand();
    void upCommand();
    void downCommand();
    void shellCommand();
    void dropPaths(const QStringList &paths);
    // The local files of drag-and-drop data (text/uri-list).
    void dropMimeData(const QMimeData *data);

    // Column widths, as the window layout stores them.
    QList<int> columnWidths() const;
    void setColumnWidths(const QList<int> &widths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *button(const char *name, const QString &caption);
    void apply(const std::function<void(lists::SourceList &)> &change);

    SourceListServices m_services;
    QTreeWidget *m_view;
    QMenu *m_addMenu;
};

} // namespace soramine::ui
