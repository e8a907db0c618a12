#pragma once
// The modal dialog that asks for a folder, a mask and whether to search the
// subfolders; its extended form also asks for the file filter (attributes to
// leave out, a size range and a last-write range). The last mask and filter
// values are remembered in the "AddFolder" section.
#include "lists/folder_scan.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeView;
class QWidget;

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
namespace settings {
class SettingsStore;
}
} // namespace soramine

namespace soramine::ui {

class AddFolderDialog : public QDialog {
    Q_OBJECT
public:
    AddFolderDialog(settings::SettingsStore &store, platform::Prompt &prompt, bool alwaysOnTop = false,
                    QWidget *parent = nullptr);

    // True when OK was pressed with a folder name; the outputs keep their
    // values otherwise.
    bool showDialog(const QString &startFolder, QString &folderName, bool &subFolders, QString &mask);
    bool showDialogEx(const QString &startFolder, QString &folderName, bool &subFolders, QString &mask,
                      lists::FileFilter &filter);

    // Shows page n (1-based) of the tab strip.
    void showFolderPage(int n);
    int pageCount() const;
    int currentPage() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool run(const QString &startFolder, QString &folderName, bool &subFolders, QString &mask,
             lists::FileFilter *filter);
    void fillFilterFields();
    void setFolderList(const QString &path);
    void revealFolder();
    void revealFolderLater();
    void fillDrives();
    void onDriveChanged(int index);
    void onOk();
    bool validateSize(QLineEdit *box);
    bool validateDate(QLineEdit *box);
    void updateEnabled();

    settings::SettingsStore &m_store;
    platform::Prompt &m_prompt;
    bool m_ok = false;
    bool m_validating = false;
    QString m_revealing; // the folder the list is being brought to
    bool m_revealQueued = false;

    QTabBar *m_tabs;
    QList<QWidget *> m_pages;
    QComboBox *m_drive;
    QTreeView *m_dir;
    QFileSystemModel *m_model;
    QLineEdit *m_folderName;
    QCheckBox *m_subFolder;
    QLineEdit *m_mask;
    QCheckBox *m_attribute;
    QCheckBox *m_archive;
    QCheckBox *m_system;
    QCheckBox *m_hidden;
    QCheckBox *m_readOnly;
    QCheckBox *m_fileSize;
    QLineEdit *m_sizeMin;
    QLineEdit *m_sizeMax;
    QCheckBox *m_lastWrite;
    QLineEdit *m_dateMin;
    QLineEdit *m_dateMax;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace soramine::ui
