// The main window's menus, toolbar, pop-up and tray menus, and how they
// follow the run state.
#include "core/engine.h"
#include "core/viewer_input.h"
#include "ui/common/help_texts.h"
#include "ui/common/icons.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_layout.h"
#include "ui/options/option_pages.h"
#include "platform/prompt.h"
#include "settings/options_model.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>
#include <QWhatsThis>

namespace soramine::ui {

using core::commands::CommandId;
namespace commands = core::commands;

namespace {

// Holds a combo box still while its "locked" property is set: it stays
// enabled and readable, but the mouse, the wheel and the keys do not change
// its choice (Tab still moves on).
class ComboLock : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the event before the combo box sees it; returning false lets it
    // through untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The property is read again at each event, so followRunState() only has to set it. Until
        // it is first set, an absent property reads as false and the list is free.
        if (!watched->property("locked").toBool())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel: return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        // Painting, focus and the rest pass, which keeps a locked list looking normal.
        default: return false;
        }
    }
};

} // namespace

namespace {

QString text(const char *text) { return QString::fromUtf8(text); }

// Meant for the pop-up and the tray only: MenuKind::Main would get the tray's prefix, so
// addMenuItems() uses the layout's own object name there.
QString menuPrefix(MenuKind kind)
{
    return kind == MenuKind::Popup ? QStringLiteral("mnuPopup") : QStringLiteral("mnuTasktray");
}

} // namespace

// Looks up by the text of the suffix, so two layouts with the same suffix share one list. A layout
// with no menu built gives an empty list.
QList<QMenu *> MainWindow::menusOf(const MenuLayout &layout) const
{
    return m_menusOfLayout.value(QByteArray(layout.suffix));
}

// Makes one item, files it in m_actions under its object name and ties it to the bus. The command
// must have an item in this kind of menu; callers test that first.
QAction *MainWindow::addItem(QMenu *menu, CommandId id, MenuKind kind)
{
    const commands::CommandInfo &info = commands::commandInfo(id);
    const commands::MenuItem item = commands::menuItem(id, kind);
    Q_ASSERT(item.objectName && item.caption);
    QAction *a = menu->addAction(text(item.caption));
    a->setObjectName(QString::fromLatin1(item.objectName));
    a->setCheckable(info.checkable);
    // Only the menu bar's item takes the shortcut. Qt treats one key sequence on several active
    // actions as ambiguous and triggers none of them.
    if (kind == MenuKind::Main && info.shortcut)
        a->setShortcut(QKeySequence(QString::fromLatin1(info.shortcut)));
    m_actions.insert(a->objectName(), a);
    const commands::Origin origin = kind == MenuKind::Popup ? commands::Origin::Popup : commands::Origin::Other;
    // triggered comes only from the user or trigger(), not from setChecked(), so followRunState()
    // can set marks without running commands.
    connect(a, &QAction::triggered, this, [this, id, origin] { m_commands.run(id, origin); });
    return a;
}

// Fills a menu from its layout and calls itself for each sub-menu. It records the sub-menus in
// m_menusOfLayout, but not the menu it was given; buildMenus() does that for the menu bar's top
// level.
void MainWindow::addMenuItems(QMenu *menu, const MenuLayout &layout, MenuKind kind)
{
    for (const MenuEntry &entry : layout.entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Command:
            if (commands::menuItem(entry.id, kind).objectName) // the pop-up's own items are not in the tray
                addItem(menu, entry.id, kind);
            break;
        case MenuEntry::Kind::Separator: menu->addSeparator(); break;
        case MenuEntry::Kind::Menu: {
            const MenuLayout &sub = *entry.menu;
            const char *caption = kind == MenuKind::Tray && sub.trayCaption ? sub.trayCaption : sub.caption;
            QMenu *child = menu->addMenu(text(caption));
            child->setObjectName(kind == MenuKind::Main ? QString::fromLatin1(sub.objectName)
                                                        : menuPrefix(kind) + QLatin1String(sub.suffix));
            // The sub-menu is filled before the test for emptiness, so an inner one that is
            // dropped can leave its parent empty and have it dropped too.
            addMenuItems(child, sub, kind);
            // QMenu::isEmpty() ignores separators and hidden items. A deleted sub-menu takes its
            // entry out of the parent and is not recorded, so menusOf() holds no pointer to it.
            if (child->isEmpty())
                delete child; // a sub-menu of pop-up items only, in the tray
            else
                m_menusOfLayout[QByteArray(sub.suffix)].append(child);
            break;
        }
        // The profile list has a place on the toolbar only; buildToolbar() makes it.
        case MenuEntry::Kind::ProfileList: break;
        }
    }
}

// Gives nullptr when the command has no item in that kind of menu, and also when that menu is not
// built yet.
QAction *MainWindow::action(CommandId id, MenuKind kind) const
{
    const char *name = commands::menuItem(id, kind).objectName;
    return name ? m_actions.value(QString::fromLatin1(name)) : nullptr;
}

QAction *MainWindow::toolButton(CommandId id) const
{
    const char *key = commands::commandInfo(id).toolbar.key;
    return key ? m_actions.value(QStringLiteral("tbr_") + QLatin1String(key)) : nullptr;
}

void MainWindow::buildMenus()
{
    // The engine's own commands and the main window's.
    m_commands.setHandler(CommandId::StartStop, this, [this] { startStopCommand(); });
    m_commands.setHandler(CommandId::StopShow, this, [this] { m_engine.stopShow(); });
    m_commands.setHandler(CommandId::Pause, this, [this] {
        // The model is asked at each call, so one command serves both ways for the menus and the
        // toolbar button alike.
        if (m_engine.model().has(core::Paused))
            m_engine.resumeShow();
        else
            m_engine.pauseShow();
    });
    m_commands.setHandler(CommandId::Nonestop, this, [this] { m_engine.toggleNonestop(); });
    m_commands.setHandler(CommandId::Reverse, this, [this] { m_engine.toggleReverse(); });
    m_commands.setHandler(CommandId::Hide, this, [this] {
        if (m_engine.model().has(core::Hidden))
            m_engine.unhideViewer();
        else
            m_engine.hideViewer(false);
    });
    m_commands.setHandler(CommandId::FirstFile, this, [this] { m_engine.moveFirst(); });
    m_commands.setHandler(CommandId::LastFile, this, [this] { m_engine.moveLast(); });
    m_commands.setHandler(CommandId::NextFile, this, [this] { m_engine.moveNext(); });
    m_commands.setHandler(CommandId::PreviousFile, this, [this] { m_engine.movePrevious(); });
    m_commands.setHandler(CommandId::RemoveFromList, this, [this] { m_engine.removeCurrentFile(); });
    m_commands.setHandler(CommandId::SaveBookmark, this, [this] {
        // An empty play list ends the command here, before it matters whether a bookmark file is
        // open.
        if (m_engine.model().playList.isEmpty()) {
            m_prompt.message(QStringLiteral("データがないため、しおりを作れません。"), platform::PromptIcon::Error);
            return;
        }
        if (m_engine.model().bookmarkFile.isEmpty())
            m_commands.run(CommandId::SaveBookmarkAs);
        else
            Q_EMIT overwriteBookmarkRequested();
    });
    // Quitting goes through the window's close event, the same way as closing the window itself.
    m_commands.setHandler(CommandId::QuitProgram, this, [this] { close(); });
    m_commands.setHandler(CommandId::ShowSettingsWindow, this, [this] { showSettingsWindow(); });
    // A checked View item toggles its own mark before its command runs.
    m_commands.setHandler(CommandId::ViewMovieBar, this,
                          [this] { setLayoutLevel(action(CommandId::ViewMovieBar)->isChecked() ? 2 : 1); });
    // Each View item switches between two neighbouring levels: checking this one gives 3,
    // unchecking it gives 2. Unchecking it at level 4 therefore takes the settings pages away as
    // well.
    m_commands.setHandler(CommandId::ViewPlayer, this,
                          [this] { setLayoutLevel(action(CommandId::ViewPlayer)->isChecked() ? 3 : 2); });
    m_commands.setHandler(CommandId::ViewSettings, this,
                          [this] { setLayoutLevel(action(CommandId::ViewSettings)->isChecked() ? 4 : 3); });
    m_commands.setHandler(CommandId::MainOnTop, this, [this] { applyMainTopmost(); });
    m_commands.setHandler(CommandId::HelpContents, this, [this] { openHelp(); });
    m_commands.setHandler(CommandId::WhatsThis, this, [] { QWhatsThis::enterWhatsThisMode(); });
    m_commands.setHandler(CommandId::About, this, [this] { showAbout(); });

    for (const MenuLayout &layout : menuBarLayout()) {
        QMenu *menu = menuBar()->addMenu(text(layout.caption));
        menu->setObjectName(QString::fromLatin1(layout.objectName));
        addMenuItems(menu, layout, MenuKind::Main);
        m_menusOfLayout[QByteArray(layout.suffix)].append(menu);
    }
}

void MainWindow::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("tbrMain"));
    m_toolbar->setObjectName(QStringLiteral("tbrMain"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Without this, a right click would reach the main window's own menu, from which the toolbar
    // can be hidden.
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    for (const MenuEntry &entry : toolbarLayout()) {
        if (entry.kind == MenuEntry::Kind::Separator) {
            m_toolbar->addSeparator();
            continue;
        }
        // followRunState() uses m_cmbSetting without a test, so the toolbar layout must hold this
        // entry.
        if (entry.kind == MenuEntry::Kind::ProfileList) {
            m_cmbSetting = new QComboBox(m_toolbar);
            m_cmbSetting->setObjectName(QStringLiteral("cmbSetting"));
            m_cmbSetting->addItem(QStringLiteral("（標準）"));
            // Integer division: 133 pixels.
            m_cmbSetting->setFixedWidth(2000 / 15);
            m_cmbSetting->setWhatsThis(whatsThisText(m_cmbSetting->objectName()));
            // The combo box owns the filter, so both go together.
            m_cmbSetting->installEventFilter(new ComboLock(m_cmbSetting));
            // In a toolbar a widget is shown and hidden through the action that holds it, so that
            // action is the one filed in m_actions.
            QAction *holder = m_toolbar->addWidget(m_cmbSetting);
            holder->setObjectName(QStringLiteral("tbr_setting"));
            m_actions.insert(holder->objectName(), holder);
            continue;
        }
        Q_ASSERT(entry.kind == MenuEntry::Kind::Command);
        const commands::ToolButton &b = commands::commandInfo(entry.id).toolbar;
        Q_ASSERT(b.key);
        const QString key = QString::fromLatin1(b.key);
        QAction *a = m_toolbar->addAction(commandIcon(key), text(b.tip));
        a->setObjectName(QStringLiteral("tbr_") + key);
        a->setToolTip(text(b.tip));
        a->setCheckable(b.checkable);
        a->setWhatsThis(whatsThisWithLink(text(b.whatsThis), a->objectName()));
        // Buttons share m_actions with the menu items; toolButton() builds the same "tbr_" name to
        // find them.
        m_actions.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this, id = entry.id, a] { toolButtonClicked(id, a); });
    }
}

// Qt has already flipped a checkable button's mark when this runs. The cases for start and pause
// put the mark back in line with the engine, whatever the click did to it.
void MainWindow::toolButtonClicked(CommandId id, QAction *button)
{
    switch (id) {
    case CommandId::StartStop:
        if (m_engine.model().has(core::Running)) {
            button->setChecked(true); // stays pressed during a run; nothing else
            return;
        }
        // The start can still come to nothing, for instance when the user cancels building the
        // play list, so the button is released first; followRunState() presses it once a run is
        // on.
        button->setChecked(false);
        m_commands.run(id);
        return;
    case CommandId::Pause:
        button->setChecked(false);
        m_commands.run(id);
        // The mark is taken from the engine after the command, so a pause that did not take effect
        // leaves the button up.
        button->setChecked(m_engine.model().has(core::Paused));
        return;
    case CommandId::StopShow:
        if (m_engine.model().has(core::Running))
            m_commands.run(id);
        return;
    case CommandId::ViewSettings: {
        // The button works the View item: its mark toggles, then its command runs.
        QAction *item = action(id);
        // setChecked() does not emit triggered, so the command runs once, on the next line. Its
        // handler reads the new mark: a checked item becomes unchecked and the level goes to 3.
        item->setChecked(!item->isChecked());
        m_commands.run(id);
        return;
    }
    default: m_commands.run(id); return;
    }
}

QMenu *MainWindow::buildCommandMenu(MenuKind kind)
{
    const MenuLayout &layout = commandMenuLayout();
    const char *caption = kind == MenuKind::Tray && layout.trayCaption ? layout.trayCaption : layout.caption;
    auto *menu = new QMenu(text(caption), this);
    menu->setObjectName(menuPrefix(kind));
    addMenuItems(menu, layout, kind);
    if (kind == MenuKind::Tray) {
        // The tray's default item, drawn in bold.
        QAction *settings = action(CommandId::ShowSettingsWindow, kind);
        // font() returns a copy, so the bold font has to be set back on the item.
        QFont bold = settings->font();
        bold.setBold(true);
        settings->setFont(bold);
    }
    return menu;
}

void MainWindow::buildPopupMenus()
{
    m_popup = buildCommandMenu(MenuKind::Popup);
    // Over the viewer, "隠す" is the default item (drawn in bold).
    m_popup->setDefaultAction(action(CommandId::Hide, MenuKind::Popup));
    // Keys and file functions are worked out afresh at each opening, so changed settings show the
    // next time.
    connect(m_popup, &QMenu::aboutToShow, this, &MainWindow::preparePopup);
    // Hidden only after the menu is built: hidden any earlier, they would make their sub-menu
    // count as empty and addMenuItems() would delete it.
    for (int n = 0; n <= 9; ++n)
        action(commands::fileFunction(n), MenuKind::Popup)->setVisible(false);
    m_trayMenu = buildCommandMenu(MenuKind::Tray);
}

// The pop-up shows the keys the viewer runs its commands by (while they are
// on) and the file functions that are set up, with their targets.
void MainWindow::preparePopup()
{
    const bool keys = m_engine.options().isChecked(opt::chkViewerKeys);
    for (const commands::CommandInfo &info : commands::commandTable()) {
        QAction *a = action(info.id, MenuKind::Popup);
        if (!a)
            continue;
        const QList<QKeyCombination> viewerKeys = core::viewerKeysOf(info.id);
        a->setShortcutContext(Qt::WidgetShortcut); // shown; the viewer itself handles the key
        // Only the first of a command's viewer keys is shown. The empty sequence clears a key left
        // from an earlier opening.
        a->setShortcut(keys && !viewerKeys.isEmpty() ? QKeySequence(viewerKeys.first()) : QKeySequence());
    }
    const QStringList functions = m_popupFunctions ? m_popupFunctions() : QStringList();
    bool any = false;
    for (int n = 0; n <= 9; ++n) {
        QAction *a = action(commands::fileFunction(n), MenuKind::Popup);
        // value() gives an empty text past the end of the list: with three texts, items 3 to 9 are
        // hidden, and with no supplier all ten are.
        const QString text = functions.value(n);
        a->setText(text);
        a->setVisible(!text.isEmpty());
        any = any || !text.isEmpty();
    }
    // Hiding the menu's action removes its entry from the parent menu, so no empty sub-menu is
    // offered.
    for (QMenu *sub : menusOf(functionMenuLayout()))
        sub->menuAction()->setVisible(any);
}

// Sets everything from the engine's present state, so it can run any number of times. The toolbar
// and all three kinds of menu must be built before, as the items are used without a test.
void MainWindow::followRunState()
{
    const core::RunModel &m = m_engine.model();
    const bool running = m.has(core::Running);
    // Once set it stays set, which is how a stop is told from a program that has not run yet.
    m_everRan = m_everRan || running;
    for (const MenuKind kind : {MenuKind::Main, MenuKind::Popup, MenuKind::Tray}) {
        // The captions that change with the run (Start/Stop): before the
        // first run an item keeps its designed caption.
        for (const commands::CommandInfo &c : commands::commandTable()) {
            const commands::MenuItem item = commands::menuItem(c.id, kind);
            // Skips commands without an item in this menu, which also keeps the action() call
            // below from giving nullptr.
            if (!item.objectName || !item.runningCaption)
                continue;
            // An item goes from caption to runningCaption during the first run, then to
            // stoppedCaption after it; without a stoppedCaption it returns to caption.
            const char *caption = running          ? item.runningCaption
                : m_everRan && item.stoppedCaption ? item.stoppedCaption
                                                   : item.caption;
            action(c.id, kind)->setText(text(caption));
        }
        action(CommandId::Pause, kind)->setChecked(m.has(core::Paused));
        action(CommandId::Nonestop, kind)->setChecked(m.has(core::Nonestop));
        action(CommandId::Reverse, kind)->setChecked(m.has(core::Reverse));
        action(CommandId::Hide, kind)->setChecked(m.has(core::Hidden));
    }
    toolButton(CommandId::StartStop)->setChecked(running);
    toolButton(CommandId::Pause)->setChecked(m.has(core::Paused));
    // Locked during a run, not greyed: the profile in use stays readable.
    m_cmbSetting->setProperty("locked", running);
    // The movie menus, the movie bar and the exit items follow the movie on
    // display through the movie bar (MovieBar), not the run state.
}

} // namespace soramine::ui
