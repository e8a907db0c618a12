/*
 * Drives a SourceListPanel through its buttons, menu actions, double click and drops, then reads
 * the rows back with sourceList(). Everything the panel asks of the outside comes through
 * SourceListServices, which the fixture fills with a memory store, a scripted prompt, two fake
 * dialogs and two counters. The fake dialogs note what the panel passed to them and answer from
 * chosen and folderAnswer, so a test sets those members before it presses anything. SourceList
 * counts its rows from 1, the tree widget from 0.
 */
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "support/qt_printers.h"
#include "ui/lists/source_list_panel.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::ui;

namespace {

class SourceListPanelTest : public ::testing::Test {
protected:
    SourceListPanelTest()
    {
        services.store = &store;
        services.prompt = &prompt;
        // Stands in for the file chooser: it logs the name the panel proposes and answers with
        // chosen. An empty chosen acts as the user cancelling.
        services.chooser = [this](QWidget *, const ChooserRequest &r, ChooserAnswer *a) {
            chooserNames.append(r.fileName);
            if (chosen.isEmpty())
                return false;
            a->paths = chosen;
            return true;
        };
        // Logs what the dialog was opened with as "folder|sub|mask", for example "/pics/|sub|*.a".
        // Unless folderAnswer is empty, which cancels, it answers with that folder, subfolders on
        // and the mask *.png.
        services.folderDialog = [this](QWidget *, const QString &def, QString &folder, bool &sub, QString &mask) {
            folderRequests.append(def + QLatin1Char('|') + (sub ? QStringLiteral("sub") : QString()) + QLatin1Char('|')
                                  + mask);
            if (folderAnswer.isEmpty())
                return false;
            folder = folderAnswer;
            sub = true;
            mask = QStringLiteral("*.png");
            return true;
        };
        services.openFileManager = [this] { ++shells; };
        services.showFileListEditor = [this] { ++editors; };
    }
    // Creates an empty file in the temporary folder and returns its full path, for the tests where
    // it matters that the path exists on disk.
    QString file(const QString &name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }
    QStringList paths(const SourceListPanel &panel) const
    {
        QStringList result;
        const lists::SourceList list = panel.sourceList();
        for (const lists::SourceEntry &e : list.rows())
            result.append(e.path);
        return result;
    }
    // The name must be the object name of a button in the panel; findChild gives null for anything
    // else.
    void press(SourceListPanel &panel, const char *name)
    {
        panel.findChild<QPushButton *>(QString::fromLatin1(name))->click();
    }
    // Makes the selection exactly the given rows, counted from 1 as in SourceList, so row 1 is
    // topLevelItem(0).
    static void select(SourceListPanel &panel, std::initializer_list<int> rows)
    {
        panel.view()->clearSelection();
        for (int r : rows)
            panel.view()->topLevelItem(r - 1)->setSelected(true);
    }

    settings::MemorySettingsStore store;
    platform::ScriptedPrompt prompt;
    SourceListServices services;
    QTemporaryDir dir;
    QStringList chosen;
    QStringList chooserNames;
    QStringList folderRequests;
    QString folderAnswer;
    int shells = 0;
    int editors = 0;
};

TEST_F(SourceListPanelTest, ColumnsButtonsAndMenu)
{
    SourceListPanel panel(services);
    EXPECT_EQ(panel.view()->headerItem()->text(0), QStringLiteral("ﾌｧｲﾙ/ﾌｫﾙﾀﾞ名"));
    EXPECT_EQ(panel.view()->headerItem()->text(1), QStringLiteral("種類"));
    EXPECT_EQ(panel.view()->headerItem()->data(1, Qt::UserRole).toString(), QStringLiteral("property"));
    QStringList captions;
    for (const char *name :
         {"cmdAdd", "cmdEdit", "cmdRemove", "cmdAllRemove", "cmdUp", "cmdDown", "cmdShell", "cmdMakeFileList"})
        captions.append(panel.findChild<QPushButton *>(QString::fromLatin1(name))->text());
    EXPECT_EQ(
        captions,
        (QStringList{QStringLiteral("追加"), QStringLiteral("編集"), QStringLiteral("削除"), QStringLiteral("全削除"),
                     QStringLiteral("↑"), QStringLiteral("↓"), QStringLiteral("ｼｪﾙ"), QStringLiteral("作成")}));
    EXPECT_EQ(panel.addMenu()->title(), QStringLiteral("ﾘｽﾄへの追加"));
    ASSERT_EQ(panel.addMenu()->actions().size(), 2);
    EXPECT_EQ(panel.addMenu()->actions()[0]->text(), QStringLiteral("ﾌｧｲﾙの追加(&F)..."));
    EXPECT_EQ(panel.addMenu()->actions()[1]->text(), QStringLiteral("ﾌｫﾙﾀﾞの追加(&D)..."));
    press(panel, "cmdShell");
    press(panel, "cmdMakeFileList");
    // One press each and one count each: every button reached its own callback, once.
    EXPECT_EQ(shells, 1);
    EXPECT_EQ(editors, 1);
}

TEST_F(SourceListPanelTest, AddedFilesStandOnTopInTheChoosersOrder)
{
    SourceListPanel panel(services);
    lists::SourceList start;
    start.append(lists::SourceEntry{QStringLiteral("/old.jpg"), lists::kFilePropertyText, false, false});
    panel.setSourceList(start);
    // The folder in the middle of the answer gets no row. The upper-case suffix of /b.M3U checks
    // that file lists are recognised whatever the case.
    chosen = {QStringLiteral("/a.jpg"), dir.path(), QStringLiteral("/b.M3U")};
    panel.addMenu()->actions()[0]->trigger();
    // The new rows go in front of the old one as a block and keep the chooser's order, a before b.
    EXPECT_EQ(paths(panel),
              (QStringList{QStringLiteral("/a.jpg"), QStringLiteral("/b.M3U"), QStringLiteral("/old.jpg")}));
    const lists::SourceList list = panel.sourceList();
    EXPECT_EQ(list.row(2).property, QStringLiteral("ﾌｧｲﾙﾘｽﾄ"));
    EXPECT_TRUE(list.row(1).checked);
    EXPECT_FALSE(list.row(3).checked) << "the check mark is the row's";
    // The folder of the chosen files is remembered for the next time; /a.jpg lies in "/".
    EXPECT_EQ(store.getValue(QStringLiteral("InitDir"), QStringLiteral("List_Add")), QStringLiteral("/"));

    folderAnswer = dir.path();
    panel.addMenu()->actions()[1]->trigger();
    EXPECT_EQ(folderRequests, QStringList{QStringLiteral("||")}) << "no default folder, no subfolders, no mask";
    // A folder row is stored with a trailing slash, and its property text carries the mask and the
    // subfolder choice from the fake dialog's answer.
    EXPECT_EQ(panel.sourceList().row(1).path, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(panel.sourceList().row(1).property, QStringLiteral("ﾌｫﾙﾀﾞ(*.png) ｻﾌﾞﾌｫﾙﾀﾞを検索"));
}

TEST_F(SourceListPanelTest, EditingRows)
{
    SourceListPanel panel(services);
    lists::SourceList start;
    // The mask itself holds a ')', the same character that closes the mask in the property text.
    // Reading it back therefore yields "*.a" and not "*.a)b".
    start.append(lists::SourceEntry{QStringLiteral("/pics/"), lists::folderPropertyText(QStringLiteral("*.a)b"), true),
                                    true, false});
    start.append(lists::SourceEntry{QStringLiteral("/x.jpg"), lists::kFilePropertyText, true, false});
    panel.setSourceList(start);

    press(panel, "cmdEdit");
    EXPECT_TRUE(folderRequests.isEmpty()) << "nothing selected: nothing";

    select(panel, {1});
    // An existing file given as the folder must be turned down and leave the row unchanged.
    const QString existing = file(QStringLiteral("exists.jpg"));
    folderAnswer = existing;
    press(panel, "cmdEdit");
    EXPECT_EQ(folderRequests.last(), QStringLiteral("/pics/|sub|*.a")) << "the mask ends at the first ')'";
    EXPECT_EQ(paths(panel), (QStringList{QStringLiteral("/pics/"), QStringLiteral("/x.jpg")})) << "a file is no folder";

    // This path does not exist on disk, yet it is accepted and gets its trailing slash.
    folderAnswer = dir.filePath(QStringLiteral("new"));
    select(panel, {1});
    press(panel, "cmdEdit");
    EXPECT_EQ(paths(panel), (QStringList{folderAnswer + QLatin1Char('/'), QStringLiteral("/x.jpg")}));

    select(panel, {2});
    chosen = {QStringLiteral("/y.jpg"), QStringLiteral("/z.jpg")};
    // The signal is emitted by hand in place of a real double click. Item 1 is row 2, so the
    // chooser opens with /x.jpg, and its two answers take the place of that single row.
    emit panel.view()->itemDoubleClicked(panel.view()->topLevelItem(1), 0);
    EXPECT_EQ(chooserNames.last(), QStringLiteral("/x.jpg"));
    EXPECT_EQ(paths(panel),
              (QStringList{folderAnswer + QLatin1Char('/'), QStringLiteral("/y.jpg"), QStringLiteral("/z.jpg")}));
}

TEST_F(SourceListPanelTest, MovingAndRemovingRows)
{
    SourceListPanel panel(services);
    lists::SourceList start;
    for (const char *p : {"/1", "/2", "/3", "/4"})
        start.append(lists::SourceEntry{QString::fromUtf8(p), lists::kFilePropertyText, true, false});
    panel.setSourceList(start);
    // The two rows move as a block past row 2: 1 2 3 4 becomes 1 3 4 2.
    select(panel, {3, 4});
    press(panel, "cmdUp");
    EXPECT_EQ(paths(panel),
              (QStringList{QStringLiteral("/1"), QStringLiteral("/3"), QStringLiteral("/4"), QStringLiteral("/2")}));
    // The selection travels with the moved rows. The press of cmdDown below relies on it to move
    // the same two back.
    EXPECT_TRUE(panel.view()->topLevelItem(1)->isSelected());
    EXPECT_TRUE(panel.view()->topLevelItem(2)->isSelected());
    press(panel, "cmdDown");
    EXPECT_EQ(paths(panel),
              (QStringList{QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3"), QStringLiteral("/4")}));
    // Rows that are not neighbours: taking out row 1 must not shift which row is meant by 4.
    select(panel, {1, 4});
    press(panel, "cmdRemove");
    EXPECT_EQ(paths(panel), (QStringList{QStringLiteral("/2"), QStringLiteral("/3")}));
    press(panel, "cmdAllRemove");
    EXPECT_EQ(panel.view()->topLevelItemCount(), 0);
}

TEST_F(SourceListPanelTest, DroppedFilesFromTheFileManager)
{
    SourceListPanel panel(services);
    panel.show();
    const QString a = file(QStringLiteral("A.jpg")), b = file(QStringLiteral("B.jpg")),
                  c = file(QStringLiteral("C.txt"));
    QMimeData data;
    // The last path is never created, so it yields the message checked below and no row.
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c),
                  QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone")))});
    panel.dropMimeData(&data);
    // Each dropped file goes on top of the one before, so A, B, C ends up as C, B, A.
    EXPECT_EQ(paths(panel), (QStringList{c, b, a}));
    EXPECT_EQ(panel.sourceList().row(1).property, QStringLiteral("ﾌｧｲﾙﾘｽﾄ"));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("指定されたファイル又はフォルダは存在しません。")});
}

} // namespace
