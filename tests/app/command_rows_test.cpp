// Every place a user meets a command is built from the command's row: the
// whole program is composed offscreen and its menu bar, pop-up, tray menu,
// toolbar and hot-key page are walked. Each item must be a row's, with the
// row's caption, shortcut and check mark, and each row's items must all be
// there. Every command has a handler exactly when its row names one.
#include "support/qt_application.h"

#include "app/application.h"
#include "core/commands/command_bus.h"
#include "core/commands/command_table.h"
#include "platform/prompt.h"
#include "ui/mainwindow/main_window.h"
#include "ui/options/option_pages.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace soramine;
using core::commands::CommandId;
using core::commands::MenuKind;
namespace commands = core::commands;

namespace {

QString text(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

const char *kindName(MenuKind kind)
{
    switch (kind) {
    case MenuKind::Main: return "menu bar";
    case MenuKind::Popup: return "pop-up";
    case MenuKind::Tray: return "tray";
    }
    return "";
}

// The faults of one menu tree against the table: an item that is no row's
// (or another menu's), a caption, shortcut or check mark not the row's, and
// a row's item missing from the menu.
QStringList menuFaults(const QList<QAction *> &top, MenuKind kind)
{
    QStringList faults;
    QSet<CommandId> seen;
    std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (a->isSeparator())
                continue;
            if (a->menu()) {
                walk(a->menu()->actions());
                continue;
            }
            const std::optional<CommandId> id = commands::commandByObjectName(a->objectName());
            const commands::MenuItem item = id ? commands::menuItem(*id, kind) : commands::MenuItem{};
            if (!id || a->objectName() != QLatin1String(item.objectName ? item.objectName : "")) {
                faults << QStringLiteral("%1: %2 (%3) is not in the table")
                              .arg(kindName(kind), a->text(), a->objectName());
                continue;
            }
            seen.insert(*id);
            const commands::CommandInfo &info = commands::commandInfo(*id);
            if (a->text() != text(item.caption))
                faults << QStringLiteral("%1: %2 shows %3, not %4")
                              .arg(kindName(kind), a->objectName(), a->text(), text(item.caption));
            const QKeySequence shortcut = kind == MenuKind::Main && info.shortcut
                ? QKeySequence(QString::fromLatin1(info.shortcut))
                : QKeySequence();
            if (a->shortcut() != shortcut)
                faults << QStringLiteral("%1: %2 has the shortcut %3")
                              .arg(kindName(kind), a->objectName(), a->shortcut().toString());
            if (a->isCheckable() != info.checkable)
                faults << QStringLiteral("%1: %2's check mark").arg(kindName(kind), a->objectName());
        }
    };
    walk(top);
    for (const commands::CommandInfo &c : commands::commandTable()) {
        const commands::MenuItem item = commands::menuItem(c.id, kind);
        if (item.objectName && !seen.contains(c.id))
            faults << QStringLiteral("%1: %2 (%3) is missing")
                          .arg(kindName(kind), text(item.caption), QString::fromLatin1(item.objectName));
    }
    return faults;
}

QStringList toolbarFaults(QToolBar *toolbar)
{
    QStringList faults;
    QSet<CommandId> seen;
    for (QAction *a : toolbar->actions()) {
        if (a->isSeparator() || a->objectName() == QLatin1String("tbr_setting"))
            continue;
        const commands::CommandInfo *row = nullptr;
        for (const commands::CommandInfo &c : commands::commandTable())
            if (c.toolbar.key && a->objectName() == QLatin1String("tbr_") + QLatin1String(c.toolbar.key))
                row = &c;
        if (!row) {
            faults << QStringLiteral("toolbar: %1 is not in the table").arg(a->objectName());
            continue;
        }
        seen.insert(row->id);
        if (a->toolTip() != text(row->toolbar.tip) || a->text() != text(row->toolbar.tip))
            faults << QStringLiteral("toolbar: %1's tip %2").arg(a->objectName(), a->toolTip());
        if (!a->whatsThis().contains(text(row->toolbar.whatsThis)))
            faults << QStringLiteral("toolbar: %1's what's-this").arg(a->objectName());
        if (a->isCheckable() != row->toolbar.checkable)
            faults << QStringLiteral("toolbar: %1's check").arg(a->objectName());
    }
    for (const commands::CommandInfo &c : commands::commandTable())
        if (c.toolbar.key && !seen.contains(c.id))
            faults << QStringLiteral("toolbar: %1 is missing").arg(text(c.toolbar.key));
    return faults;
}

struct CommandRows : ::testing::Test {
    platform::ScriptedPrompt prompt;
    app::Application application{prompt};
    ui::MainWindow &main = application.mainWindow();
};

TEST_F(CommandRows, EveryMenuItemAndButtonIsARowsWithItsCaptionAndShortcut)
{
    EXPECT_EQ(menuFaults(main.menuBar()->actions(), MenuKind::Main), QStringList());
    EXPECT_EQ(menuFaults(main.popupMenu()->actions(), MenuKind::Popup), QStringList());
    EXPECT_EQ(menuFaults(main.trayMenu()->actions(), MenuKind::Tray), QStringList());
    QToolBar *toolbar = main.findChild<QToolBar *>(QStringLiteral("tbrMain"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbarFaults(toolbar), QStringList());
    // The hot-key page lists the rows' hot-key captions, each item carrying its command.
    QListWidget *functions = main.optionPages()->hotKeyFunctionList();
    ASSERT_EQ(functions->count(), int(commands::hotKeyFunctions().size()));
    for (int i = 0; i < functions->count(); ++i) {
        const CommandId id = commands::hotKeyFunctions()[std::size_t(i)];
        EXPECT_EQ(functions->item(i)->text(), text(commands::commandInfo(id).hotKey));
        EXPECT_EQ(functions->item(i)->data(Qt::UserRole).toInt(), static_cast<int>(id));
    }
}

// The check itself: a caption changed, an item the table does not know and
// an item taken away are each caught.
TEST_F(CommandRows, TheCheckCatchesAWrongCaptionAStrayItemAndAMissingOne)
{
    QMenu *popup = main.popupMenu();
    main.action(CommandId::Pause, MenuKind::Popup)->setText(QStringLiteral("ポーズ(&P)"));
    popup->addAction(QStringLiteral("拡大(&Z)"))->setObjectName(QStringLiteral("mnuPopup_Zoom"));
    popup->removeAction(main.action(CommandId::QuitProgram, MenuKind::Popup));
    const QStringList faults = menuFaults(popup->actions(), MenuKind::Popup);
    ASSERT_EQ(faults.size(), 3) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("mnuPopup_Pause shows ポーズ(&P)")));
    EXPECT_TRUE(faults[1].contains(QStringLiteral("mnuPopup_Zoom) is not in the table")));
    EXPECT_TRUE(faults[2].contains(QStringLiteral("mnuPopup_Quit) is missing")));
    // A main-menu name in the tray menu is not the tray's item.
    QMenu *tray = main.trayMenu();
    tray->addAction(main.action(CommandId::About));
    EXPECT_EQ(menuFaults(tray->actions(), MenuKind::Tray).size(), 1);
}

TEST_F(CommandRows, EveryCommandHasAHandlerExactlyWhenItsRowNamesOne)
{
    core::commands::CommandBus &bus = application.commands();
    EXPECT_EQ(&main.commands(), &bus) << "the main window runs its items through the program's bus";
    for (const commands::CommandInfo &c : commands::commandTable())
        EXPECT_EQ(bus.hasHandler(c.id), c.handler != commands::Handler::None) << static_cast<int>(c.id);
}

} // namespace
