/*
 * Drives the file-list editor window through its commands while the outside world is scripted:
 * settings live in memory, message boxes are recorded, and the dialogs are callbacks that answer
 * from fixture fields. A test sets nextPath or folderAnswer, runs a command, then compares the
 * editor's lines, the recorded dialog requests and the stored values. Editors built from the same
 * services share the store and the answers, so a second editor can open what the first one saved
 * or take over the placement it left. Files are really written and read, inside a temporary
 * folder.
 */
#include "platform/fs/native_name.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "support/qt_printers.h"
#include "ui/lists/file_list_editor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QAbstractItemDelegate>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::ui;

namespace {

class FileListEditorTest : public ::testing::Test {
protected:
    // The callbacks capture this and read nextPath and folderAnswer when they are called, so a
    // test may change an answer after its editor has been built.
    FileListEditorTest()
    {
        services.store = &store;
        services.prompt = &prompt;
        // The request is recorded before the answer is given, so a cancelled dialog is counted
        // too. An empty nextPath plays the part of a cancel.
        services.openDialog = [this](QWidget *, const FileDialogRequest &r) {
            requests.append(r);
            return nextPath;
        };
        // Save requests land in the same list as open requests and get the same nextPath. A save
        // followed by an open therefore works on one file without setting the path again.
        services.saveDialog = services.openDialog;
        // Records the folder offered as the default even when the answer is a refusal, so an empty
        // folderDefaults proves that the dialog was not asked for.
        services.folderDialog = [this](QWidget *, const QString &def, QString &folder, bool &sub, QString &mask,
                                       lists::FileFilter &) {
            folderDefaults.append(def);
            // With no scripted answer the dialog counts as cancelled, and the output arguments
            // stay untouched.
            if (folderAnswer.isEmpty())
                return false;
            // An accepted answer means subfolders included and *.jpg as the mask; the folder scan
            // test relies on both.
            folder = folderAnswer;
            sub = true;
            mask = QStringLiteral("*.jpg");
            return true;
        };
    }
    // Writes a file below the temporary folder and returns its full path. A subfolder in the name
    // must exist already, since opening a file does not create it. The QFile closes when the
    // function returns, so the content is on disk for the caller.
    QString file(const QString &name, const QByteArray &content = QByteArray())
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    static void select(FileListEditor &editor, std::initializer_list<int> rows)
    {
        // Clearing first makes the selection exactly the rows given. Each row must exist, because
        // the item is used without a null check.
        editor.list()->clearSelection();
        for (int r : rows)
            editor.list()->item(r)->setSelected(true);
    }
    // Collects the selected rows from top to bottom, so the expected lists are written in
    // ascending order.
    static QList<int> selected(FileListEditor &editor)
    {
        QList<int> rows;
        for (int i = 0; i < editor.list()->count(); ++i)
            if (editor.list()->item(i)->isSelected())
                rows.append(i);
        return rows;
    }

    settings::MemorySettingsStore store;
    platform::ScriptedPrompt prompt;
    FileListEditorServices services;
    QTemporaryDir dir;
    QList<FileDialogRequest> requests;
    QString nextPath;
    QStringList folderDefaults;
    QString folderAnswer;
};

TEST_F(FileListEditorTest, MenusAndToolbar)
{
    FileListEditor editor(services);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("ﾌｧｲﾙﾘｽﾄの作成"));
    QStringList captions;
    for (QAction *menu : editor.menuBar()->actions()) {
        captions.append(menu->text());
        // Each menu's caption is followed directly by its entries, with "-" for a separator, so a
        // single comparison covers texts, order and grouping.
        for (QAction *item : menu->menu()->actions())
            captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(
        captions,
        (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("ﾌｧｲﾙを追加(&F)..."),
                     QStringLiteral("ﾌｫﾙﾀﾞ内のﾌｧｲﾙを追加(&D)..."), QStringLiteral("-"),
                     QStringLiteral("ﾌｧｲﾙﾘｽﾄを開く(&O)"), QStringLiteral("ﾌｧｲﾙﾘｽﾄを保存(&S)"), QStringLiteral("-"),
                     QStringLiteral("閉じる(&C)"), QStringLiteral("編集(&E)"), QStringLiteral("リストをクリア(&C)"),
                     QStringLiteral("削除(&R)"), QStringLiteral("１つ上に(&U)"), QStringLiteral("１つ下に(&D)"),
                     QStringLiteral("名前順に並び替え(&S)")}));
    QStringList tools;
    for (QAction *a : editor.toolBar()->actions()) {
        if (a->isSeparator()) {
            tools.append(QStringLiteral("|"));
        } else if (auto *button = qobject_cast<QToolButton *>(editor.toolBar()->widgetForAction(a));
                   button && button->menu()) {
            // A button with a drop-down menu becomes one string: its name and tooltip, then
            // name=text for each entry. An entry that moved to another button would change two of
            // these strings.
            QString entry = button->objectName() + QLatin1Char(':') + button->toolTip();
            for (QAction *item : button->menu()->actions())
                entry += QLatin1Char(' ') + item->objectName() + QLatin1Char('=') + item->text();
            tools.append(entry);
        } else {
            tools.append(a->objectName() + QLatin1Char(':') + a->toolTip());
        }
    }
    EXPECT_EQ(
        tools,
        (QStringList{
            QStringLiteral("|"), QStringLiteral("open:開く"), QStringLiteral("save:保存"), QStringLiteral("|"),
            QStringLiteral("add:追加 add_file=ファイルを追加(&F)... open_folder=フォルダ内のファイルを追加(&D)..."),
            QStringLiteral("|"),
            QStringLiteral("delete:削除 delete_select=リストから削除(&D) delete_all=すべて削除(&A)"),
            QStringLiteral("move:移動 move_up=一つ上に移動(&U) move_down=一つ下に移動(&U)"), QStringLiteral("|"),
            QStringLiteral("sort:並び替え sort_fullpath=フルパスで並び替える(&F)"), QStringLiteral("|"),
            QStringLiteral("pophelp:ポップヘルプ")}));

    editor.list()->addItems({QStringLiteral("/1"), QStringLiteral("/2")});
    select(editor, {1});
    // Row 1 is selected and could move up, so unchanged lines show that the click had no effect,
    // not that there was nothing to move.
    editor.findChild<QToolButton *>(QStringLiteral("move"))->click();
    EXPECT_EQ(editor.lines(), (QStringList{QStringLiteral("/1"), QStringLiteral("/2")}))
        << "the move button itself does nothing";
    editor.findChild<QAction *>(QStringLiteral("move_up"))->trigger();
    EXPECT_EQ(editor.lines(), (QStringList{QStringLiteral("/2"), QStringLiteral("/1")}));
}

// At the size it opens with when nothing is stored, every button of the
// toolbar is on the bar itself, none in its overflow menu.
TEST_F(FileListEditorTest, EveryToolbarButtonFitsTheDefaultWidth)
{
    FileListEditor editor(services);
    editor.show();
    // Button positions mean something only after the window has been laid out and shown, hence the
    // wait before geometry is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QApplication::processEvents();
    // Sizes are kept in twips at 15 to the pixel: 6000 / 15 = 400 pixels.
    EXPECT_EQ(editor.width(), 6000 / 15);
    QToolBar *bar = editor.toolBar();
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget *button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << qPrintable(a->objectName());
        EXPECT_TRUE(button->isVisible()) << qPrintable(button->objectName());
        auto *tool = qobject_cast<QToolButton *>(button);
        ASSERT_NE(tool, nullptr) << qPrintable(a->objectName());
        EXPECT_FALSE(tool->icon().isNull()) << qPrintable(tool->objectName());
        // A button's geometry is relative to its parent, the bar, so both right edges are in the
        // same coordinates.
        EXPECT_LE(button->geometry().right(), bar->contentsRect().right()) << qPrintable(a->objectName());
    }
    EXPECT_TRUE(bar->widgetForAction(editor.findChild<QAction *>(QStringLiteral("pophelp")))->isVisible());
    // The picture is an optional by-product, saved when the variable names a folder that exists or
    // can be made; no check depends on it.
    const QString out = qEnvironmentVariable("SORAMINE_ARTIFACTS");
    if (!out.isEmpty() && QDir().mkpath(out))
        editor.grab().save(out + QStringLiteral("/file-list-editor.png"));
}

TEST_F(FileListEditorTest, OpenAppendsAndRemembersTheFolder)
{
    FileListEditor editor(services);
    // The file has CRLF line ends and one line starting with a semicolon, which is skipped. Each
    // open therefore adds two lines, and the second open appends instead of replacing.
    nextPath = file(QStringLiteral("a.txt"), "/x.jpg\r\n;c\r\n/y.jpg");
    editor.openFileList();
    editor.openFileList();
    EXPECT_EQ(editor.lines(),
              (QStringList{QStringLiteral("/x.jpg"), QStringLiteral("/y.jpg"), QStringLiteral("/x.jpg"),
                           QStringLiteral("/y.jpg")}));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].title, QStringLiteral("ファイルリストを開く"));
    EXPECT_EQ(requests[0].folder, QString());
    // The first request had no stored folder to offer; the second offers the folder of the file
    // just read, with a trailing slash.
    EXPECT_EQ(requests[1].folder, dir.path() + QLatin1Char('/'));
    ASSERT_EQ(requests[0].filters.size(), 3);

    nextPath = dir.filePath(QStringLiteral("missing.txt"));
    // A marker value: if the failed open stored its folder, "/before/" would be overwritten.
    store.setValue(QStringLiteral("InitDir"), QStringLiteral("Filelist_Open"), QStringLiteral("/before/"));
    editor.openFileList();
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("Error53\nファイルが見つかりません。"));
    EXPECT_EQ(prompt.boxes()[0].title, QStringLiteral("Error-ソラミネ"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Filelist_Open")), QStringLiteral("/before/"));

    nextPath.clear();
    editor.openFileList();
    EXPECT_EQ(editor.list()->count(), 4) << "a cancel changes nothing";
}

TEST_F(FileListEditorTest, SaveWritesEveryLineAndOpensBackTheSame)
{
    FileListEditor editor(services);
    // A leading space, an inner space and non-ASCII letters must come back unchanged, so neither
    // trimming nor a lossy encoding would pass.
    const QStringList lines{QStringLiteral("/b.jpg"), QStringLiteral(" /a b.jpg"), QStringLiteral("/写真.png")};
    editor.list()->addItems(lines);
    nextPath = dir.filePath(QStringLiteral("out.m3u"));
    editor.saveFileList();
    EXPECT_EQ(requests.last().title, QStringLiteral("ファイルリストの保存"));
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Filelist_Save")),
              dir.path() + QLatin1Char('/'));
    FileListEditor other(services);
    // nextPath still names out.m3u, so this editor reads what the first one wrote.
    other.openFileList();
    EXPECT_EQ(other.lines(), lines);

    // The parent folder does not exist, so writing fails with error 76, and the remembered folder
    // stays the one from the successful save.
    nextPath = dir.filePath(QStringLiteral("no/folder/out.txt"));
    editor.saveFileList();
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_TRUE(prompt.boxes()[0].text.startsWith(QStringLiteral("Error76\n")));
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("Filelist_Save")),
              dir.path() + QLatin1Char('/'));

    // Saving an empty list still creates the file, with zero bytes and not even a line end.
    editor.clearList();
    nextPath = dir.filePath(QStringLiteral("empty.txt"));
    editor.saveFileList();
    EXPECT_EQ(QFileInfo(nextPath).size(), 0);
}

TEST_F(FileListEditorTest, APathThatIsNotUtf8IsShownReadablyAndSavedAsItIs)
{
    FileListEditor editor(services);
    // The byte E9 followed by a dot is not valid UTF-8. The decoded name has to keep that byte
    // recoverable, or the saved path would no longer match.
    const QString raw = platform::decodeName(QByteArray("/p/caf\xe9.png"));
    editor.list()->addItems({raw});
    auto *delegate = qobject_cast<QStyledItemDelegate *>(editor.list()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The replacement character appears only in the text the delegate paints; the item itself
    // keeps the raw name, which is what gets saved.
    EXPECT_EQ(delegate->displayText(editor.list()->item(0)->text(), QLocale()), QStringLiteral("/p/caf\uFFFD.png"));
    nextPath = dir.filePath(QStringLiteral("out.txt"));
    editor.saveFileList();
    FileListEditor other(services);
    other.openFileList();
    EXPECT_EQ(other.lines(), QStringList{raw});
}

TEST_F(FileListEditorTest, MovingAndSortingLines)
{
    FileListEditor editor(services);
    editor.list()->addItems({QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3")});
    // The top row has nowhere to go, so the order stays as it is.
    select(editor, {0});
    editor.moveSelectedUp();
    EXPECT_EQ(editor.lines(), (QStringList{QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3")}));
    // With two rows selected a single line moves: /2 goes from row 1 to row 0, and it alone stays
    // selected.
    select(editor, {0, 1});
    editor.moveSelectedUp();
    EXPECT_EQ(editor.lines(), (QStringList{QStringLiteral("/2"), QStringLiteral("/1"), QStringLiteral("/3")}));
    EXPECT_EQ(selected(editor), QList<int>{0});
    // Downwards likewise: /1 goes from row 1 to row 2 and is the one line left selected.
    select(editor, {1, 2});
    editor.moveSelectedDown();
    EXPECT_EQ(editor.lines(), (QStringList{QStringLiteral("/2"), QStringLiteral("/3"), QStringLiteral("/1")}));
    EXPECT_EQ(selected(editor), QList<int>{2});
    select(editor, {0, 2});
    editor.removeSelectedItems();
    EXPECT_EQ(editor.lines(), QStringList{QStringLiteral("/3")});

    editor.clearList();
    editor.list()->addItems(
        {QStringLiteral("/p/b"), QStringLiteral("/p/A"), QStringLiteral("/p/c"), QStringLiteral("/p/a")});
    editor.sortList();
    const QStringList sorted = editor.lines();
    // The order of "A" and "a" between themselves is left open, so the first two lines are
    // compared as a set; b and c must follow in that order.
    EXPECT_EQ(QSet<QString>(sorted.begin(), sorted.begin() + 2),
              (QSet<QString>{QStringLiteral("/p/A"), QStringLiteral("/p/a")}));
    EXPECT_EQ(sorted.mid(2), (QStringList{QStringLiteral("/p/b"), QStringLiteral("/p/c")}));
}

TEST_F(FileListEditorTest, DropsAndFolderScans)
{
    // Creates f and f/sub in one go, which the file calls below need.
    QDir(dir.path()).mkpath(QStringLiteral("f/sub"));
    file(QStringLiteral("f/a.jpg"));
    file(QStringLiteral("f/sub/b.jpg"));
    file(QStringLiteral("f/c.png"));
    const QString one = file(QStringLiteral("one.jpg"));
    FileListEditor editor(services);

    editor.dropPaths({dir.filePath(QStringLiteral("f")), dir.path()});
    EXPECT_TRUE(folderDefaults.isEmpty()) << "several folders: nothing";
    EXPECT_EQ(editor.list()->count(), 0);
    // Files dropped together with a folder are added, the repeated one twice, while the folder is
    // passed over.
    editor.dropPaths({one, dir.filePath(QStringLiteral("f")), one});
    EXPECT_EQ(editor.lines(), (QStringList{one, one}));

    folderAnswer = dir.filePath(QStringLiteral("f"));
    editor.dropPaths({dir.filePath(QStringLiteral("f"))});
    // One entry in total, so the mixed drop above did not bring up the dialog either.
    EXPECT_EQ(folderDefaults, QStringList{dir.filePath(QStringLiteral("f"))});
    EXPECT_EQ(
        editor.lines(),
        (QStringList{one, one, dir.filePath(QStringLiteral("f/a.jpg")), dir.filePath(QStringLiteral("f/sub/b.jpg"))}));
}

TEST_F(FileListEditorTest, PlacementIsKeptAndTheListStartsEmpty)
{
    int height = 0;
    {
        FileListEditor editor(services);
        EXPECT_EQ(editor.width(), 400) << "6000 twips";
        editor.list()->addItem(QStringLiteral("/x"));
        editor.show();
        // The editor may adjust the height to a whole number of lines, so the actual height is
        // read back for the later comparisons instead of assuming 300.
        editor.resize(450, 300);
        QApplication::processEvents();
        // Only whole lines show: the list's space is a number of lines.
        const int space = editor.centralWidget()->height() - 2 * editor.list()->frameWidth();
        EXPECT_EQ(space % editor.lineHeight(), 0) << space << " / " << editor.lineHeight();
        EXPECT_LE(std::abs(editor.height() - 300), editor.lineHeight());
        height = editor.height();
        editor.close();
    }
    // Stored in twips: 450 * 15 = 6750.
    EXPECT_EQ(store.getValue(QStringLiteral("FileListEditor"), QStringLiteral("Width")), QStringLiteral("6750"));
    EXPECT_EQ(store.getValue(QStringLiteral("FileListEditor"), QStringLiteral("Height")), QString::number(height * 15));
    FileListEditor again(services);
    EXPECT_EQ(again.list()->count(), 0);
    EXPECT_EQ(again.size(), QSize(450, height));
}

} // namespace
