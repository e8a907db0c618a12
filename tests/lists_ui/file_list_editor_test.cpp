// The file-list editor: menus and toolbar, the edit commands with their
// selection rules, open and save with their errors, adding files and folder
// scans, drops, the window's place, what's-this help.
#include "platform/prompt.h"
#include "platform/units.h"
#include "settings/settings_store.h"
#include "ui/add_folder_dialog.h"
#include "ui/file_list_editor.h"
#include "widget_app.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>
#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::ui;
using soramine::testing::TempTree;
using soramine::testing::child;

namespace {

const QChar nul(0);

// Gives each test an open editor whose surroundings are scripted: settings live in memory, prompts
// are recorded, and file dialogs are answered from a queue. Helpers count list rows from 1, as the
// case tables do.
class FileListEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before the first widget is created.
        soramine::testing::app();
        open();
    }
    // Closing the editor may already have destroyed it. The QPointer is null by then, and deleting
    // null does nothing.
    void TearDown() override { delete editor.data(); }
    // Can be called again within a test to reopen the window on the same store. The previous
    // editor must be gone by then, because the QPointer does not own it and is simply overwritten.
    void open()
    {
        editor = new FileListEditor(store, prompt);
        editor->setOpenDialogRunner([this](QWidget *, const OpenDialogRequest &r) {
            requests << r;
            // Answers are used up from the front, one for each dialog. With an empty queue the
            // default answer has no selection, which the editor takes as a cancel.
            return answers.isEmpty() ? OpenDialogAnswer{} : answers.takeFirst();
        });
        editor->show();
    }
    // Fills the widget directly, without going through the editor's commands, so a test starts
    // from known lines whatever those commands do.
    void setLines(const QStringList &lines)
    {
        editor->list()->clear();
        editor->list()->addItems(lines);
    }
    // Rows are counted from 1 and must exist, since item() returns null outside the list.
    // Selecting adds to what is already selected, so the old selection is cleared first.
    void select(const QList<int> &rows)
    {
        editor->list()->clearSelection();
        for (int r : rows)
            editor->list()->item(r - 1)->setSelected(true);
    }
    // Walks the rows from top to bottom, so the result is in ascending order however the selection
    // came about.
    QList<int> selected() const
    {
        QList<int> rows;
        for (int i = 0; i < editor->list()->count(); ++i)
            if (editor->list()->item(i)->isSelected())
                rows << i + 1;
        return rows;
    }
    // Looks up a drop-down entry by the object name of its action and returns null if the menu has
    // no such entry. The checks are EXPECT because the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    QAction *dropItem(const char *button, const char *key) const
    {
        QToolButton *b = editor->toolButton(QString::fromLatin1(button));
        EXPECT_NE(b, nullptr) << button;
        EXPECT_NE(b->menu(), nullptr) << button;
        return b->menu()->findChild<QAction *>(QString::fromLatin1(key));
    }
    void drop(const QStringList &paths)
    {
        // The mime data stays ours, as the drag events only point to it. sendEvent() delivers
        // synchronously, so it can be deleted once both events have been sent.
        QMimeData *data = soramine::testing::uriList(paths);
        // Item views receive their drag events through the viewport, not through the list widget
        // itself.
        QWidget *target = editor->list()->viewport();
        // The enter event has to come first, as in a real drag, where a widget gets a drop only
        // after it has accepted the drag.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        delete data;
    }

    // The store belongs to the fixture and not to the window, so an editor opened later in a test
    // finds what an earlier one wrote. TearDown deletes the editor while the store and the prompt
    // still exist.
    settings::MemorySettingsStore store;
    ScriptedPrompt prompt;
    TempTree tree;
    QPointer<FileListEditor> editor;
    QList<OpenDialogRequest> requests;
    QList<OpenDialogAnswer> answers;
};

TEST_F(FileListEditorTest, MenusAndToolbar)
{
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("ﾌｧｲﾙﾘｽﾄの作成"));
    EXPECT_EQ(editor->objectName(), QStringLiteral("frmFileList"));
    struct Item {
        const char *name;
        const char *caption;
    };
    // The names are the keys that action() looks up, so "mnuFileSaveas" has to stay without the
    // underscore that its neighbours have.
    for (const Item &i : {Item{"mnuFile_Add", "ﾌｧｲﾙを追加(&F)..."}, Item{"mnuFile_AddFolder", "ﾌｫﾙﾀﾞ内のﾌｧｲﾙを追加(&D)..."},
                          Item{"mnuFile_Open", "ﾌｧｲﾙﾘｽﾄを開く(&O)"}, Item{"mnuFileSaveas", "ﾌｧｲﾙﾘｽﾄを保存(&S)"},
                          Item{"mnuFile_Close", "閉じる(&C)"}, Item{"mnuEdit_Clear", "リストをクリア(&C)"},
                          Item{"mnuEdit_Remove", "削除(&R)"}, Item{"mnuEdit_Up", "１つ上に(&U)"},
                          Item{"mnuEdit_Down", "１つ下に(&D)"}, Item{"mnuEdit_Sort", "名前順に並び替え(&S)"}}) {
        ASSERT_NE(editor->action(QString::fromLatin1(i.name)), nullptr) << i.name;
        EXPECT_EQ(editor->action(QString::fromLatin1(i.name))->text(), QString::fromUtf8(i.caption));
    }
    const QList<QAction *> menus = editor->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("ﾌｧｲﾙ(&F)"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("編集(&E)"));
    // File menu: add, add folder, separator, open, save, separator, close.
    QStringList fileItems;
    for (QAction *a : menus[0]->menu()->actions())
        fileItems << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(fileItems, (QStringList{QStringLiteral("mnuFile_Add"), QStringLiteral("mnuFile_AddFolder"), QStringLiteral("-"),
                                      QStringLiteral("mnuFile_Open"), QStringLiteral("mnuFileSaveas"), QStringLiteral("-"),
                                      QStringLiteral("mnuFile_Close")}));

    // The toolbar, left to right, separators included.
    QStringList layout;
    // Toolbar actions are named "tbr_" plus the key, while toolButton() takes the bare key:
    // "tbr_open" here is "open" below.
    for (QAction *a : editor->toolBar()->actions())
        layout << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(layout, (QStringList{QStringLiteral("-"), QStringLiteral("tbr_open"), QStringLiteral("tbr_save"), QStringLiteral("-"),
                                   QStringLiteral("tbr_add"), QStringLiteral("-"), QStringLiteral("tbr_delete"),
                                   QStringLiteral("tbr_move"), QStringLiteral("-"), QStringLiteral("tbr_sort"),
                                   QStringLiteral("-"), QStringLiteral("tbr_pophelp")}));
    struct Button {
        const char *key;
        const char *tip;
        bool dropDown;
    };
    for (const Button &b : {Button{"open", "開く", false}, Button{"save", "保存", false}, Button{"add", "追加", true},
                            Button{"delete", "削除", true}, Button{"move", "移動", true}, Button{"sort", "並び替え", true},
                            Button{"pophelp", "ポップヘルプ", false}}) {
        QToolButton *t = editor->toolButton(QString::fromLatin1(b.key));
        ASSERT_NE(t, nullptr) << b.key;
        EXPECT_EQ(t->toolTip(), QString::fromUtf8(b.tip)) << b.key;
        EXPECT_EQ(t->menu() != nullptr, b.dropDown) << b.key;
        // This mode splits the button: the main part runs its own command and only the arrow opens
        // the menu. Other tests click the main part and rely on that.
        if (b.dropDown)
            EXPECT_EQ(t->popupMode(), QToolButton::MenuButtonPopup) << b.key;
        EXPECT_FALSE(t->whatsThis().isEmpty()) << b.key;
        EXPECT_FALSE(t->icon().isNull()) << b.key;
    }
    struct Drop {
        const char *button, *key, *caption;
    };
    for (const Drop &d : {Drop{"add", "add_file", "ファイルを追加(&F)..."}, Drop{"add", "open_folder", "フォルダ内のファイルを追加(&D)..."},
                          Drop{"delete", "delete_select", "リストから削除(&D)"}, Drop{"delete", "delete_all", "すべて削除(&A)"},
                          Drop{"move", "move_up", "一つ上に移動(&U)"}, Drop{"move", "move_down", "一つ下に移動(&U)"},
                          Drop{"sort", "sort_fullpath", "フルパスで並び替える(&F)"}}) {
        QAction *a = dropItem(d.button, d.key);
        ASSERT_NE(a, nullptr) << d.key;
        EXPECT_EQ(a->text(), QString::fromUtf8(d.caption)) << d.key;
    }
    EXPECT_FALSE(editor->list()->whatsThis().isEmpty());
}

// Runs one table of commands against the same five lines and compares both the new order and the
// rows left selected.
TEST_F(FileListEditorTest, MovesAndRemovalsFollowTheSelection)
{
    struct Case {
        const char *what;
        const char *action; // a menu item or "button:key" of a drop-down item
        QList<int> selected;
        QString order;
        QList<int> after;
    };
    const Case cases[] = {
        {"only line 1 up does nothing", "mnuEdit_Up", {1}, QStringLiteral("12345"), {1}},
        {"lines 1 and 2 up: exchanged, only line 1 selected", "mnuEdit_Up", {1, 2}, QStringLiteral("21345"), {1}},
        {"lines 3 and 4 up through the move menu", "move:move_up", {3, 4}, QStringLiteral("13425"), {2, 3}},
        {"lines 4 and 5 down: only line 5 selected", "mnuEdit_Down", {4, 5}, QStringLiteral("12354"), {5}},
        {"line 2 down through the move menu", "move:move_down", {2}, QStringLiteral("13245"), {3}},
        {"remove lines 1, 3 and 5", "mnuEdit_Remove", {1, 3, 5}, QStringLiteral("24"), {}},
        {"remove through the delete menu", "delete:delete_select", {2}, QStringLiteral("1345"), {}},
        {"remove all through the delete menu", "delete:delete_all", {2}, QString(), {}},
        {"clear the list", "mnuEdit_Clear", {}, QString(), {}},
    };
    for (const Case &c : cases) {
        // Refilled for each case, because the previous command has changed both the lines and the
        // selection.
        setLines({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
        select(c.selected);
        const QString action = QString::fromLatin1(c.action);
        // A colon marks a drop-down entry: "move:move_up" is split into the button "move" and the
        // entry "move_up". Without a colon the text is the name of a menu action.
        if (action.contains(QLatin1Char(':')))
            dropItem(action.section(QLatin1Char(':'), 0, 0).toLatin1().constData(),
                     action.section(QLatin1Char(':'), 1).toLatin1().constData())->trigger();
        else
            editor->action(action)->trigger();
        // The lines are single digits, so joining them gives the order as one short string.
        EXPECT_EQ(editor->lines().join(QString()), c.order) << c.what;
        EXPECT_EQ(selected(), c.after) << c.what;
    }
    // The main part of the "move" button does nothing.
    setLines({QStringLiteral("1"), QStringLiteral("2")});
    // Both clicks below work on this selection. The move click must leave row 2 selected, as the
    // delete click then takes out "2" and leaves "1".
    select({2});
    editor->toolButton(QStringLiteral("move"))->click();
    EXPECT_EQ(editor->lines().join(QString()), QStringLiteral("12"));
    // The main part of "delete" removes the selection.
    editor->toolButton(QStringLiteral("delete"))->click();
    EXPECT_EQ(editor->lines().join(QString()), QStringLiteral("1"));
}

TEST_F(FileListEditorTest, SortByFullPathKeepsCaseVariantsTogether)
{
    setLines({QStringLiteral("/p/b.jpg"), QStringLiteral("/p/A.jpg"), QStringLiteral("/q/a.jpg"), QStringLiteral("/p/a.jpg"),
              QStringLiteral("/p/B.JPG"), QStringLiteral("/p/a/z.jpg")});
    editor->toolButton(QStringLiteral("sort"))->click();
    // Paths that differ only in case may come in either order, so the lines are lowered before
    // comparing. What counts is that "/p/A.jpg" and "/p/a.jpg" end up side by side.
    QStringList lower;
    for (const QString &l : editor->lines())
        lower << l.toLower();
    // The dot sorts before the slash, so "/p/a.jpg" comes ahead of "/p/a/z.jpg".
    EXPECT_EQ(lower, (QStringList{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/a.jpg"), QStringLiteral("/p/a/z.jpg"),
                                  QStringLiteral("/p/b.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/q/a.jpg")}));
    EXPECT_EQ(editor->cursor().shape(), Qt::ArrowCursor) << "the hourglass is gone afterwards";
}

TEST_F(FileListEditorTest, OpenAppendsAndSaveWritesEveryLine)
{
    // Covers the reading rules in one file. Lines starting with a semicolon and empty lines are
    // dropped, but a line of two blanks is kept, and so is a leading blank. Both CR LF and a lone
    // LF end a line, and the last line counts without any line end. Six lines in the file thus
    // leave four entries.
    const QString list = tree.bytes(QStringLiteral("lists/a.txt"), QByteArray("/x/1.jpg\r\n;comment\r\n\r\n  \r\n /x/2.jpg\n/x/3.jpg"));
    // One answer for the toolbar button and one for the menu item, which must lead to the same
    // command.
    answers << OpenDialogAnswer{list, 1} << OpenDialogAnswer{list, 1};
    store.setValue(kInitDirSection, QStringLiteral("Filelist_Open"), QStringLiteral("/start/"));
    editor->toolButton(QStringLiteral("open"))->click();
    editor->action(QStringLiteral("mnuFile_Open"))->trigger();
    const QStringList once = {QStringLiteral("/x/1.jpg"), QStringLiteral("  "), QStringLiteral(" /x/2.jpg"), QStringLiteral("/x/3.jpg")};
    EXPECT_EQ(editor->lines(), once + once) << "opening twice appends twice";
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].title, QStringLiteral("ファイルリストを開く"));
    EXPECT_EQ(requests[0].folder, QStringLiteral("/start/"));
    EXPECT_EQ(requests[0].nameFilters, QtNameFilters(kFileListFilter));
    EXPECT_EQ(requests[0].nameFilters.size(), 3);
    EXPECT_FALSE(requests[0].multiple);
    EXPECT_FALSE(requests[0].save);
    // Only the folder of the opened file is remembered, with its closing separator.
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("Filelist_Open")), tree.path(QStringLiteral("lists/")));

    // Saving writes UTF-8 lines with CR LF, the name as typed.
    setLines({QStringLiteral("/写真/a.jpg"), QStringLiteral(" b ")});
    // The name has no extension and must stay that way, whichever filter the dialog returns.
    const QString saved = tree.path(QStringLiteral("out/list"));
    tree.folder(QStringLiteral("out"));
    answers << OpenDialogAnswer{saved, 2};
    editor->toolButton(QStringLiteral("save"))->click();
    EXPECT_EQ(requests.last().title, QStringLiteral("ファイルリストの保存"));
    EXPECT_TRUE(requests.last().save);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Blanks around a name are written unchanged, and the last line gets its CR LF as well.
    EXPECT_EQ(f.readAll(), QStringLiteral("/写真/a.jpg\r\n b \r\n").toUtf8());
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("Filelist_Save")), tree.path(QStringLiteral("out/")));

    // An empty list makes an empty file; a cancelled dialog changes nothing.
    editor->action(QStringLiteral("mnuEdit_Clear"))->trigger();
    // The file still holds the two lines saved above, so a size of zero shows that saving
    // truncates it.
    answers << OpenDialogAnswer{saved, 1};
    editor->action(QStringLiteral("mnuFileSaveas"))->trigger();
    EXPECT_EQ(QFileInfo(saved).size(), 0);
    // The answer queue is empty from here on, so this save and the open after it are both
    // cancelled.
    editor->action(QStringLiteral("mnuFileSaveas"))->trigger();
    editor->action(QStringLiteral("mnuFile_Open"))->trigger();
    EXPECT_TRUE(editor->lines().isEmpty());
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(FileListEditorTest, OpenAndSaveErrorsAreReportedAndRememberNothing)
{
    // Folders that differ from the ones the dialogs answer with, so that a store written in spite
    // of the error would be noticed.
    store.setValue(kInitDirSection, QStringLiteral("Filelist_Open"), QStringLiteral("/o/"));
    store.setValue(kInitDirSection, QStringLiteral("Filelist_Save"), QStringLiteral("/s/"));
    setLines({QStringLiteral("kept")});
    // The dialog answers with a path that was never created, so the failure comes from reading the
    // file and not from the choice.
    answers << OpenDialogAnswer{tree.path(QStringLiteral("missing.txt")), 1};
    editor->action(QStringLiteral("mnuFile_Open"))->trigger();
    // A folder cannot be written as a file.
    answers << OpenDialogAnswer{tree.folder(QStringLiteral("dir")).chopped(1), 1};
    // The folder path was given without its closing separator, so it looks like an ordinary file
    // name until the write is tried.
    editor->action(QStringLiteral("mnuFileSaveas"))->trigger();
    // One box per failed command. The count has to be right before the loop, which would pass
    // unnoticed on an empty list.
    ASSERT_EQ(prompt.boxes().size(), 2);
    for (const PromptBox &box : prompt.boxes()) {
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QLatin1Char(0x0a))) << box.text.toStdString();
        EXPECT_TRUE(box.title.startsWith(QStringLiteral("Error-"))) << box.title.toStdString();
        EXPECT_EQ(box.icon, PromptIcon::Error);
    }
    // A failed open must not have cleared or extended the list.
    EXPECT_EQ(editor->lines(), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("Filelist_Open")), QStringLiteral("/o/"));
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("Filelist_Save")), QStringLiteral("/s/"));
}

TEST_F(FileListEditorTest, AddFilesAndFolderScans)
{
    setLines({QStringLiteral("first")});
    // The names are deliberately out of order: added files keep the order of the selection and go
    // after the existing line.
    answers << OpenDialogAnswer{QStringLiteral("/g") + nul + "b.jpg" + nul + "a.jpg", 1};
    editor->toolButton(QStringLiteral("add"))->click();
    EXPECT_EQ(editor->lines(), (QStringList{QStringLiteral("first"), QStringLiteral("/g/b.jpg"), QStringLiteral("/g/a.jpg")}));
    EXPECT_EQ(store.getValue(kInitDirSection, QStringLiteral("Filelist_Add")), QStringLiteral("/g/"));

    // Folder paths from the tree end in a separator, which is why the expected lines simply append
    // "x.jpg" or "sub/z.jpg" to this one.
    const QString root = tree.folder(QStringLiteral("scan"));
    // Each file tests a different rule of the first scan: x.jpg passes, .hidden.jpg has to stay
    // out, y.png fails the mask, and z.jpg is reached only through the subfolder option.
    tree.file(QStringLiteral("scan/x.jpg"), 10);
    tree.file(QStringLiteral("scan/.hidden.jpg"), 10);
    tree.file(QStringLiteral("scan/y.png"), 10);
    tree.file(QStringLiteral("scan/sub/z.jpg"), 5000);
    // Stands in for the user while the add-folder dialog is open. It stays set for later dialogs
    // until it is replaced, and the dialog has to be confirmed with clickOk() for the scan to run.
    editor->setFolderDialogInteraction([&](AddFolderDialog &d) {
        EXPECT_EQ(d.tabs()->count(), 2) << "the extended form";
        child<QLineEdit>(&d, "txtFolderName")->setText(root);
        child<QLineEdit>(&d, "txtMask")->setText(QStringLiteral("*.jpg"));
        child<QCheckBox>(&d, "chkSubFolder")->setChecked(true);
        child<QCheckBox>(&d, "chkAttribute")->setChecked(true);
        child<QCheckBox>(&d, "chkAttribute_Hiden")->setChecked(true);
        d.clickOk();
    });
    dropItem("add", "open_folder")->trigger();
    // The first three lines come from the steps above and are skipped. Files of the folder itself
    // come before those of its subfolder.
    EXPECT_EQ(editor->lines().mid(3), (QStringList{root + QStringLiteral("x.jpg"), root + QStringLiteral("sub/z.jpg")}));

    // The size filter applies too.
    editor->setFolderDialogInteraction([&](AddFolderDialog &d) {
        child<QLineEdit>(&d, "txtFolderName")->setText(root);
        child<QCheckBox>(&d, "chkSubFolder")->setChecked(true);
        child<QCheckBox>(&d, "chkFileSize")->setChecked(true);
        // The minimum lies between the two sizes used, 10 and 5000, so only sub/z.jpg is large
        // enough. The files of size 10 drop out whatever their name.
        child<QLineEdit>(&d, "txtFileSize_Min")->setText(QStringLiteral("1000"));
        d.clickOk();
    });
    // Empties the list so that the comparison below sees nothing but the second scan.
    editor->clearList();
    editor->action(QStringLiteral("mnuFile_AddFolder"))->trigger();
    EXPECT_EQ(editor->lines(), QStringList{root + QStringLiteral("sub/z.jpg")});
}

TEST_F(FileListEditorTest, Drops)
{
    const QString a = tree.file(QStringLiteral("a.jpg"));
    const QString b = tree.file(QStringLiteral("b.jpg"));
    const QString f1 = tree.folder(QStringLiteral("f1"));
    const QString f2 = tree.folder(QStringLiteral("f2"));
    tree.file(QStringLiteral("f1/in.jpg"));
    QString offered;
    int dialogs = 0;
    // Counts the dialogs and notes the folder each one offers, then accepts it unchanged. The
    // counter runs across all the drops below.
    editor->setFolderDialogInteraction([&](AddFolderDialog &d) {
        ++dialogs;
        offered = child<QLineEdit>(&d, "txtFolderName")->text();
        d.clickOk();
    });
    drop({b, a});
    EXPECT_EQ(editor->lines(), (QStringList{b, a})) << "appended in the order of the drop";
    // Folders are dropped without their closing separator, so the editor has to recognise them on
    // disk and not by the spelling of the path.
    drop({f1.chopped(1), f2.chopped(1)});
    EXPECT_EQ(dialogs, 0) << "two folders add nothing";
    drop({a, f1.chopped(1), b});
    // The list held b and a from the first drop, and this one adds a and b around the skipped
    // folder. Duplicates are kept.
    EXPECT_EQ(editor->lines(), (QStringList{b, a, a, b})) << "folders among several items are skipped";
    drop({f1.chopped(1)});
    EXPECT_EQ(dialogs, 1) << "one folder opens the add-folder dialog";
    EXPECT_EQ(offered, f1.chopped(1));
    // Accepting the dialog as it opens is enough to add the file inside the folder.
    EXPECT_EQ(editor->lines().last(), f1 + QStringLiteral("in.jpg"));
}

TEST_F(FileListEditorTest, PlaceIsRememberedAndTheListStartsEmpty)
{
    // The store is still empty here, so these are the defaults for a window that has never been
    // closed.
    EXPECT_EQ(editor->pos(), QPoint(0, 0));
    EXPECT_EQ(editor->width(), 400);
    editor->list()->addItem(QStringLiteral("gone"));
    editor->move(150, 90);
    editor->resize(520, 330);
    // Read back after resizing, so the checks hold whatever size the window settled on for the
    // requested 520 by 330.
    const QSize size = editor->size();
    editor->action(QStringLiteral("mnuFile_Close"))->trigger();
    // Objects released with deleteLater() go away only when their deferred delete event is
    // handled. No event loop runs here, so these events are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull()) << "closing unloads the window";
    // The place is stored in twips, not pixels, so each value is the pixel count times
    // kTwipsPerPixel.
    EXPECT_EQ(store.getValue(kFileListEditorSection, QStringLiteral("Left")), QString::number(150 * kTwipsPerPixel));
    EXPECT_EQ(store.getValue(kFileListEditorSection, QStringLiteral("Top")), QString::number(90 * kTwipsPerPixel));
    EXPECT_EQ(store.getValue(kFileListEditorSection, QStringLiteral("Width")), QString::number(size.width() * kTwipsPerPixel));
    // The new window reads the same store. It has to turn the twips back into the same pixels, and
    // the line added before closing must not come back.
    open();
    EXPECT_EQ(editor->pos(), QPoint(150, 90));
    EXPECT_EQ(editor->size(), size);
    EXPECT_EQ(editor->list()->count(), 0);
}

TEST_F(FileListEditorTest, ListShowsWholeLinesOnly)
{
    editor->list()->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The row height is the divisor below, so it must be positive. It can only be measured once
    // the list has a row.
    const int row = editor->list()->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    // Heights that are not neat multiples of each other, so that at least some of them force the
    // list to round.
    for (int h : {300, 301, 307, 333}) {
        editor->resize(400, h);
        QListWidget *l = editor->list();
        // Whatever the list needs around its viewport is taken off first, because only the rest
        // shows rows. With rows of 16 pixels, a rest of 288 is 18 whole lines and passes, while
        // 290 would cut into a nineteenth.
        const int frame = l->height() - l->viewport()->height();
        EXPECT_EQ((l->height() - frame) % row, 0) << h;
    }
}

TEST_F(FileListEditorTest, PopHelpEntersWhatsThisMode)
{
    editor->toolButton(QStringLiteral("pophelp"))->click();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // The mode applies to the whole application, so it is left here to keep it from swallowing
    // clicks in tests that run later.
    QWhatsThis::leaveWhatsThisMode();
}

} // namespace
