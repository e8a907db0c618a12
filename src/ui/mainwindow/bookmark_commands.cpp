/*
 * Carries out the main window's bookmark and jump commands through the bookmark operations and one
 * reusable jump dialog. registerCommands() ties the command handlers and two window signals to
 * this object. In the other direction, the object is the profile port of the bookmark operations
 * and passes their profile requests on to the main window.
 */
#include "ui/mainwindow/bookmark_commands.h"

#include "core/engine.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/dialogs/jump_dialog.h"
#include "ui/mainwindow/main_window.h"

#include <QComboBox>

namespace soramine::ui {

namespace {

// A port given by the caller stays the caller's; otherwise one is made and "own" keeps it alive.
bookmarks::FileDialogPort *chooseDialogs(bookmarks::FileDialogPort *given,
                                         std::unique_ptr<bookmarks::FileDialogPort> &own, QWidget *parent)
{
    if (given)
        return given;
    own = std::make_unique<QtFileDialogs>(parent);
    return own.get();
}

} // namespace

// m_ownDialogs is filled while m_bookmarks is being initialised, so it must stay declared before
// it; that order also destroys it after its user.
BookmarkCommands::BookmarkCommands(core::Engine &engine, platform::Prompt &prompt, settings::SettingsStore &store,
                                   MainWindow &mainWindow, QWidget *viewer, bookmarks::FileDialogPort *fileDialogs)
    : m_engine(engine), m_prompt(prompt), m_store(store), m_main(mainWindow), m_viewer(viewer),
      m_bookmarks(bookmarks::BookmarkServices{&engine, &mainWindow, this,
                                              chooseDialogs(fileDialogs, m_ownDialogs, &mainWindow), &store, &prompt})
{}

BookmarkCommands::~BookmarkCommands()
{
    // A dialog still open keeps what it has to keep, as when it is closed.
    if (m_jump) {
        // Deleting alone would skip the dialog's close handling. If closing already destroyed it,
        // the QPointer is null and the delete does nothing.
        m_jump->close();
        delete m_jump.data();
    }
}

void BookmarkCommands::registerCommands()
{
    using core::commands::CommandId;
    core::commands::CommandBus &commands = m_main.commands();
    // The handlers capture this object, so it must live as long as the window can still issue
    // these commands.
    commands.setHandler(CommandId::OpenBookmark, &m_main, [this] { m_bookmarks.openBookmark(); });
    commands.setHandler(CommandId::SaveBookmarkAs, &m_main, [this] { m_bookmarks.saveBookmarkAs(); });
    commands.setHandler(CommandId::Jump, &m_main, [this] { showJumpDialog(); });
    QObject::connect(&m_main, &MainWindow::overwriteBookmarkRequested, &m_main,
                     [this] { m_bookmarks.writeBookmark(m_engine.model().bookmarkFile); });
    QObject::connect(&m_main, &MainWindow::jumpDialogCloseRequested, &m_main, [this] { closeJumpDialog(); });
}

void BookmarkCommands::showJumpDialog()
{
    if (!m_viewer || !m_viewer->isVisible())
        return;
    // The QPointer turns null when the dialog is destroyed, so a new one is made then; a dialog
    // that was merely closed is shown again.
    if (!m_jump)
        m_jump = new JumpDialog(m_engine, m_prompt, m_store, m_viewer);
    m_jump->show();
    m_jump->raise();
    m_jump->activateWindow();
}

JumpDialog *BookmarkCommands::jumpDialog() const { return m_jump.data(); }

void BookmarkCommands::closeJumpDialog()
{
    if (m_jump)
        m_jump->close();
}

bool BookmarkCommands::setSetting(const QString &name, bool onlyExist) { return m_main.setSetting(name, onlyExist); }

QString BookmarkCommands::selectedProfileName() const { return m_main.profileList()->currentText(); }

} // namespace soramine::ui
