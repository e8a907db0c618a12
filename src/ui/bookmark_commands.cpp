/*
 * Turns menu choices into calls on one Bookmarks object or on the jump dialog, and passes profile
 * and start/stop requests on to the main window. The menu bar must already hold its menus when
 * addMenuItems runs, because the places for the new items are looked up by title. The jump dialog
 * belongs to the viewer and deletes itself on closing, so it is held by a guarded pointer and made
 * again when next asked for.
 */
#include "bookmark_commands.h"

#include "core/engine.h"
#include "file_dialogs.h"
#include "jump_dialog.h"
#include "main_window.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

namespace soramine::ui {

namespace {

// The title must match exactly, including the mnemonic mark and half-width kana. A menu whose
// caption differs gives nullptr, and addMenuItems then leaves its items out.
QMenu *findMenu(const QList<QAction *> &actions, const QString &title)
{
    for (QAction *a : actions)
        if (a->menu() && a->menu()->title() == title)
            return a->menu();
    return nullptr;
}

bookmarks::FileDialogPort *chooseDialogs(bookmarks::FileDialogPort *given, std::unique_ptr<bookmarks::FileDialogPort> &own,
                                         QWidget *parent)
{
    if (given)
        return given;
    own = std::make_unique<QtFileDialogs>(parent);
    return own.get();
}

} // namespace

// m_ownDialogs has to stay declared before m_bookmarks: chooseDialogs fills it while m_bookmarks
// is being initialized, and the dialogs must outlive the Bookmarks object that was given a raw
// pointer to them.
BookmarkCommands::BookmarkCommands(core::Engine &engine, Prompt &prompt, settings::SettingsStore &store,
                                   MainWindow &mainWindow, QWidget *viewer, bookmarks::FileDialogPort *fileDialogs)
    : m_engine(engine), m_prompt(prompt), m_store(store), m_main(mainWindow), m_viewer(viewer),
      m_bookmarks(bookmarks::BookmarkServices{&engine, &mainWindow, this,
                                              chooseDialogs(fileDialogs, m_ownDialogs, &mainWindow), &store, &prompt})
{
}

BookmarkCommands::~BookmarkCommands()
{
    // The dialog is a child of the viewer, not of this object, and would otherwise live on with
    // its references to the engine, prompt and store. The QPointer is null if the viewer has
    // already deleted it.
    if (m_jump)
        delete m_jump.data();
}

QAction *BookmarkCommands::action(const QString &name) const
{
    for (QAction *a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void BookmarkCommands::addMenuItems()
{
    const auto make = [this](const char *name, const QString &caption, const char *keys, auto slot) {
        // The main window owns the action; m_actions only keeps it findable by name.
        auto *a = new QAction(caption, &m_main);
        a->setObjectName(QString::fromLatin1(name));
        if (keys)
            a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        connect(a, &QAction::triggered, this, slot);
        m_actions << a;
        return a;
    };
    QAction *open = make("mnuFile_LoadShiori", QStringLiteral("しおりを開く(&O)..."), "Ctrl+O",
                         [this] { m_bookmarks.OpenShiori(); });
    QAction *saveAs = make("mnuFile_SaveasShiori", QStringLiteral("名前を付けてしおりの保存(&S)..."), "Ctrl+S",
                           [this] { m_bookmarks.SaveShioriAs(); });
    QAction *save = make("mnuFile_SaveShiori", QStringLiteral("しおりの上書き保存(&A)"), nullptr,
                         [this] { m_bookmarks.SaveShiori(); });
    QAction *jump = make("mnuOparation_PageJump", QStringLiteral("ｼﾞｬﾝﾌﾟ先を指定(&S)..."), "Ctrl+J",
                         [this] { ShowJumpDialog(); });

    if (QMenu *file = findMenu(m_main.menuBar()->actions(), QStringLiteral("ﾌｧｲﾙ(&F)"))) {
        // Every insertion goes before the same old first item, so the calls below appear in the
        // menu in their written order: open, separator, save as, save, separator, old items. In an
        // empty menu this is nullptr, and inserting before nullptr appends.
        QAction *first = file->actions().value(0);
        file->insertAction(first, open);
        file->insertSeparator(first);
        file->insertAction(first, saveAs);
        file->insertAction(first, save);
        file->insertSeparator(first);
    }
    if (QMenu *op = findMenu(m_main.menuBar()->actions(), QStringLiteral("制御(&O)")))
        if (QMenu *sub = findMenu(op->actions(), QStringLiteral("ｼﾞｬﾝﾌﾟ(&J)")))
            sub->addAction(jump);
}

void BookmarkCommands::ShowJumpDialog()
{
    if (!m_viewer || !m_viewer->isVisible())
        return;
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

bool BookmarkCommands::SetSetting(const QString &name, bool onlyExist) { return m_main.SetSetting(name, onlyExist); }

QString BookmarkCommands::selectedProfileName() const
{
    // The combo box is found by object name, so renaming it in the main window makes this return
    // an empty name.
    const auto *combo = m_main.findChild<QComboBox *>(QStringLiteral("cmbSetting"));
    return combo ? combo->currentText() : QString();
}

void BookmarkCommands::StartStopCommand() { m_main.StartStopCommand(); }

} // namespace soramine::ui
