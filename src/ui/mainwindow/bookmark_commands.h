#pragma once
// The bookmark and jump commands: they own the bookmark operations, carry
// out the main window's bookmark items (menus, toolbar, pop-up and tray)
// and open the jump dialog over the viewer.
#include "bookmarks/bookmarks.h"

#include <QPointer>
#include <memory>

class QWidget;

namespace soramine::core {
class Engine;
}

namespace soramine::ui {

class JumpDialog;
class MainWindow;

class BookmarkCommands : public bookmarks::ProfilePort {
public:
    // Without a file-dialog port, Qt's file dialogs over the main window are used.
    BookmarkCommands(core::Engine &engine, platform::Prompt &prompt, settings::SettingsStore &store,
                     MainWindow &mainWindow, QWidget *viewer, bookmarks::FileDialogPort *fileDialogs = nullptr);
    ~BookmarkCommands() override;

    bookmarks::Bookmarks &bookmarks() { return m_bookmarks; }

    // Sets the handlers of the open, save-as and jump commands and answers
    // the main window's overwrite and close-the-jump-dialog requests.
    void registerCommands();

    // Opens the jump dialog over the viewer while the viewer is visible; an
    // open one comes to the front.
    void showJumpDialog();
    void closeJumpDialog();
    JumpDialog *jumpDialog() const;

    // At exit: closes the jump dialog (keeping its history) and offers to
    // save the open bookmark.
    void confirmSaveBookmarkOnExit()
    {
        closeJumpDialog();
        m_bookmarks.confirmSaveBookmark(true);
    }

    // Before a new play list replaces the old one: offers to save the open
    // bookmark when the position moved.
    void confirmSaveBookmarkBeforeBuild() { m_bookmarks.confirmSaveBookmark(false); }

    // ProfilePort
    bool setSetting(const QString &name, bool onlyExist) override;
    QString selectedProfileName() const override;

private:
    core::Engine &m_engine;
    platform::Prompt &m_prompt;
    settings::SettingsStore &m_store;
    MainWindow &m_main;
    QWidget *m_viewer;
    std::unique_ptr<bookmarks::FileDialogPort> m_ownDialogs;
    bookmarks::Bookmarks m_bookmarks;
    QPointer<JumpDialog> m_jump;
};

} // namespace soramine::ui
