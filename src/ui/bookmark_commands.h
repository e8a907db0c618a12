#pragma once
// The bookmark and jump commands of the main window's menus: they own the
// bookmark operations, open the jump dialog over the viewer, and give the
// command line a host whose ReadShiori resumes a bookmark.
#include "app/start_routine.h"
#include "bookmarks/shiori.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QAction;
class QWidget;

namespace soramine::core {
class Engine;
}

namespace soramine::ui {

class JumpDialog;
class MainWindow;

class BookmarkCommands : public QObject, public bookmarks::ProfilePort, public app::StartHost {
    Q_OBJECT
public:
    // Without a file-dialog port, Qt's file dialogs over the main window are used.
    BookmarkCommands(core::Engine &engine, Prompt &prompt, settings::SettingsStore &store, MainWindow &mainWindow,
                     QWidget *viewer, bookmarks::FileDialogPort *fileDialogs = nullptr);
    ~BookmarkCommands() override;

    bookmarks::Bookmarks &bookmarks() { return m_bookmarks; }

    // Puts the bookmark items at the top of the file menu and the jump item
    // into the jump submenu of the control menu.
    void addMenuItems();
    QAction *action(const QString &name) const;

    // Opens the jump dialog over the viewer while the viewer is visible; an
    // open one comes to the front.
    void ShowJumpDialog();
    void closeJumpDialog();
    JumpDialog *jumpDialog() const;

    // The exit's offer to save the open bookmark.
    void confirmSaveShioriOnExit() { m_bookmarks.ConfirmSaveShiori(true); }

    // ProfilePort and StartHost.
    bool SetSetting(const QString &name, bool onlyExist) override;
    QString selectedProfileName() const override;
    void StartStopCommand() override;
    bool ReadShiori(const QString &path) override { return m_bookmarks.ReadShiori(path); }

private:
    core::Engine &m_engine;
    Prompt &m_prompt;
    settings::SettingsStore &m_store;
    MainWindow &m_main;
    QWidget *m_viewer;
    std::unique_ptr<bookmarks::FileDialogPort> m_ownDialogs;
    bookmarks::Bookmarks m_bookmarks;
    QPointer<JumpDialog> m_jump;
    QList<QAction *> m_actions;
};

} // namespace soramine::ui
