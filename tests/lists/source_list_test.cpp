/*
 * Checks the list of picture sources: how rows are added, dropped, moved, edited, removed, and
 * stored. A row holds a path, a property text, a check mark and a selection flag. The property
 * text is more than a caption, as the kind of source, the file mask and the subfolder setting are
 * read back out of it. Saving writes a numbered pair of values per row and loading rebuilds the
 * rows from those pairs. Row positions count from 1 throughout.
 */
#include "lists/source_list.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::lists;
using soramine::testing::TempTree;

namespace {

TEST(SourceProperty, KindsByExtension)
{
    // Only the four extensions sml, txt, lst and m3u make a file list, in any case. The match is
    // on the whole extension of the last path part: ".text" and ".t" do not count as txt, and
    // neither does the dot in the folder name "/p.txt".
    const struct {
        const char *path;
        const char *property;
    } cases[] = {
        {"/p/a.SML", "ﾌｧｲﾙﾘｽﾄ"},
        {"/p/a.txt", "ﾌｧｲﾙﾘｽﾄ"},
        {"/p/a.Lst", "ﾌｧｲﾙﾘｽﾄ"},
        {"/p/a.m3u", "ﾌｧｲﾙﾘｽﾄ"},
        {"/p/a.text", "画像/動画ﾌｧｲﾙ"},
        {"/p/a.t", "画像/動画ﾌｧｲﾙ"},
        {"/p/noextension", "画像/動画ﾌｧｲﾙ"},
        {"/p.txt/a", "画像/動画ﾌｧｲﾙ"},
        {"/p/a.jpg", "画像/動画ﾌｧｲﾙ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(filePropertyText(QString::fromUtf8(c.path)), QString::fromUtf8(c.property)) << c.path;
}

TEST(SourceProperty, FolderTextsAndHowTheyAreRead)
{
    EXPECT_EQ(folderPropertyText(QStringLiteral("*.*"), false), QStringLiteral("ﾌｫﾙﾀﾞ(*.*)"));
    EXPECT_EQ(folderPropertyText(QStringLiteral("*.jpg;*.png"), true),
              QStringLiteral("ﾌｫﾙﾀﾞ(*.jpg;*.png) ｻﾌﾞﾌｫﾙﾀﾞを検索"));
    // The mask goes into the text unescaped, so its own ')' cuts it short when read back:
    // "a)b*.jpg" returns as "a". The subfolder setting and the kind are still recognised.
    const QString withParen = folderPropertyText(QStringLiteral("a)b*.jpg"), true);
    EXPECT_EQ(maskOfProperty(withParen), QStringLiteral("a")) << "the mask ends at the first ')'";
    EXPECT_TRUE(hasSubFolders(withParen));
    EXPECT_EQ(kindOfProperty(withParen), SourceKind::Folder);
    EXPECT_EQ(kindOfProperty(QStringLiteral("画像/動画ﾌｧｲﾙ")), SourceKind::File);
    EXPECT_EQ(kindOfProperty(QStringLiteral("ﾌｧｲﾙﾘｽﾄ")), SourceKind::FileList);
    EXPECT_EQ(kindOfProperty(QStringLiteral("何か")), SourceKind::Folder) << "anything else is a folder";
    EXPECT_FALSE(isFolderProperty(QStringLiteral("ﾌｧｲﾙﾘｽﾄ")));
    // An empty mask between the parentheses still counts as a folder text.
    EXPECT_TRUE(isFolderProperty(QStringLiteral("ﾌｫﾙﾀﾞ()")));
    EXPECT_EQ(maskOfProperty(QStringLiteral("ﾌｫﾙﾀﾞ()")), QString());
}

// GoogleTest builds a new fixture for each test, so the folder tree, the prompt record and the
// settings store start afresh every time.
class SourceListTest : public ::testing::Test {
protected:
    // Makes checked, unselected rows. They all carry the property of a plain file, whatever the
    // path looks like, so tests of order and selection need nothing on disk.
    static SourceList rows(std::initializer_list<const char *> paths)
    {
        SourceList list;
        for (const char *p : paths)
            list.append(SourceEntry{QString::fromUtf8(p), kFilePropertyText, true, false});
        return list;
    }
    static QStringList paths(const SourceList &list)
    {
        QStringList result;
        for (const SourceEntry &e : list.rows())
            result.append(e.path);
        return result;
    }
    // Gives row positions counted from 1, as row() takes them, and not list indexes.
    static QList<int> selected(const SourceList &list)
    {
        QList<int> result;
        for (int i = 1; i <= list.count(); ++i)
            if (list.row(i).selected)
                result.append(i);
        return result;
    }
    TempTree tree;
    platform::ScriptedPrompt prompt;
    settings::MemorySettingsStore store;
};

TEST_F(SourceListTest, StoredListRoundTrip)
{
    SourceList list;
    // The tree returns the folder with a closing slash, which is cut off here. The stored File1
    // value below has it again, so adding a folder entry supplies the slash.
    const QString folder = tree.folder(QStringLiteral("pictures")).chopped(1);
    ASSERT_TRUE(list.addFolderEntry(folder, true, QStringLiteral("*.jpg"), 1));
    ASSERT_TRUE(list.addFileEntry(QStringLiteral("/x.txt"), 2));
    // The check mark is stored in front of the property text, so this row is written with "F "
    // where the first one has "T ".
    list.row(2).checked = false;
    saveSourceList(store, QStringLiteral("（標準）"), list);
    EXPECT_EQ(store.getSection(QStringLiteral("List")),
              (QList<settings::KeyValue>{{QStringLiteral("File1"), folder + QLatin1Char('/')},
                                         {QStringLiteral("Describe1"), QStringLiteral("T ﾌｫﾙﾀﾞ(*.jpg) ｻﾌﾞﾌｫﾙﾀﾞを検索")},
                                         {QStringLiteral("File2"), QStringLiteral("/x.txt")},
                                         {QStringLiteral("Describe2"), QStringLiteral("F ﾌｧｲﾙﾘｽﾄ")}}));
    // The list starts with a row of its own to show that loading replaces the contents and does
    // not append to them.
    SourceList back = rows({"old"});
    loadSourceList(store, QStringLiteral("（標準）"), back);
    EXPECT_EQ(back.rows(), list.rows());

    // The list named （標準） goes to the plain section "List"; any other name is appended after
    // "List_", as here.
    saveSourceList(store, QStringLiteral("旅行"), list);
    EXPECT_TRUE(store.hasSection(QStringLiteral("List_旅行")));
}

TEST_F(SourceListTest, LoadingStopsAtTheFirstIncompleteRow)
{
    const QString s = QStringLiteral("List_p");
    // Row 3 gets a path but no description. Row 4 is complete, yet it is not loaded, because
    // reading ends at the gap and does not skip it.
    for (int i = 1; i <= 4; ++i) {
        store.setValue(s, QStringLiteral("File%1").arg(i), QStringLiteral("/f%1.jpg").arg(i));
        if (i != 3)
            store.setValue(s, QStringLiteral("Describe%1").arg(i), QStringLiteral("T 画像/動画ﾌｧｲﾙ"));
    }
    SourceList list;
    loadSourceList(store, QStringLiteral("p"), list);
    EXPECT_EQ(paths(list), (QStringList{QStringLiteral("/f1.jpg"), QStringLiteral("/f2.jpg")}));
}

TEST_F(SourceListTest, SavingRemovesOldRowsFirst)
{
    const QString s = QStringLiteral("List_p");
    store.setValue(s, QStringLiteral("File1"), QStringLiteral("/a"));
    store.setValue(s, QStringLiteral("Describe1"), QStringLiteral("T 画像/動画ﾌｧｲﾙ"));
    store.setValue(s, QStringLiteral("File2"), QStringLiteral("/b"));
    store.setValue(s, QStringLiteral("Describe2"), QStringLiteral("T 画像/動画ﾌｧｲﾙ"));
    // Going from two rows to one would leave File2 and Describe2 behind if saving only overwrote
    // values, and the next load would bring the old row back. The two values left are the pair for
    // row 1.
    saveSourceList(store, QStringLiteral("p"), rows({"/c"}));
    EXPECT_EQ(store.getSection(s).size(), 2) << "row 2 is gone";
    saveSourceList(store, QStringLiteral("p"), SourceList());
    EXPECT_FALSE(store.hasSection(s)) << "an empty list leaves no section behind";
}

TEST_F(SourceListTest, AddingFilesAndFolders)
{
    SourceList list;
    const QString file = tree.file(QStringLiteral("a.jpg"));
    const QString folder = tree.folder(QStringLiteral("f"));
    const QString missing = tree.path(QStringLiteral("missing"));
    EXPECT_FALSE(list.addFileEntry(QString(), 1));
    EXPECT_FALSE(list.addFileEntry(folder, 1));
    EXPECT_TRUE(list.addFileEntry(missing + QStringLiteral(".jpg"), 1)) << "the file need not exist";
    EXPECT_FALSE(list.addFolderEntry(file, false, QStringLiteral("*.*"), 1)) << "an existing file is no folder";
    EXPECT_FALSE(list.addFolderEntry(QString(), false, QStringLiteral("*.*"), 1));
    // Inserted at position 1, so it pushes the earlier ".jpg" entry down to row 2. A folder that
    // does not exist is accepted and gets its closing slash.
    EXPECT_TRUE(list.addFolderEntry(missing, false, QStringLiteral("*.*"), 1));
    EXPECT_TRUE(list.addFolderEntry(folder, false, QStringLiteral("*.*"), 99)) << "beyond the end: appended";
    // The last folder was passed with its slash and keeps just the one. Position 99 put it at the
    // end, and the refused calls left no rows.
    EXPECT_EQ(paths(list), (QStringList{missing + QLatin1Char('/'), missing + QStringLiteral(".jpg"), folder}));
    for (const SourceEntry &e : list.rows())
        EXPECT_TRUE(e.checked);
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

TEST_F(SourceListTest, DroppedPathsLandOnTopInReverseOrder)
{
    SourceList list = rows({"/old"});
    const QString a = tree.file(QStringLiteral("A.jpg")), b = tree.file(QStringLiteral("B.lst"));
    const QString c = tree.folder(QStringLiteral("C")).chopped(1);
    // Each path goes in at row 1, so a later one lands above an earlier one: first A, then B.lst
    // above it, then C above both. The missing path adds no row and causes one message, and the
    // paths after it are still handled.
    list.dropSources({a, tree.path(QStringLiteral("gone.jpg")), b, c}, prompt);
    EXPECT_EQ(paths(list), (QStringList{c + QLatin1Char('/'), b, a, QStringLiteral("/old")}));
    EXPECT_EQ(list.row(1).property, QStringLiteral("ﾌｫﾙﾀﾞ(*.*)"));
    EXPECT_EQ(list.row(2).property, QStringLiteral("ﾌｧｲﾙﾘｽﾄ"));
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("指定されたファイル又はフォルダは存在しません。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::None);
    EXPECT_EQ(prompt.boxes()[0].buttons, platform::PromptButtons::Ok);
}

TEST_F(SourceListTest, MovingTheSelection)
{
    struct Case {
        const char *what;
        bool up;
        QList<int> select;
        QStringList order;
        QList<int> selectedAfter;
    };
    const QString r1 = QStringLiteral("/1"), r2 = QStringLiteral("/2"), r3 = QStringLiteral("/3"),
                  r4 = QStringLiteral("/4"), r5 = QStringLiteral("/5");
    // Rows at the edge have nowhere to go, and a block touching it is not kept together. With rows
    // 1 and 2 moved up, "/2" passes "/1" and only row 1 is selected afterwards. The block 3-4 is
    // free to move: both rise one place, "/2" drops below them, and both stay selected.
    const Case cases[] = {
        {"first row up", true, {1}, {r1, r2, r3, r4, r5}, {1}},
        {"rows 1 and 2 up", true, {1, 2}, {r2, r1, r3, r4, r5}, {1}},
        {"block 3-4 up", true, {3, 4}, {r1, r3, r4, r2, r5}, {2, 3}},
        {"last row down", false, {5}, {r1, r2, r3, r4, r5}, {5}},
        {"last two down", false, {4, 5}, {r1, r2, r3, r5, r4}, {5}},
        {"block 2-3 down", false, {2, 3}, {r1, r4, r2, r3, r5}, {3, 4}},
    };
    for (const Case &c : cases) {
        SourceList list = rows({"/1", "/2", "/3", "/4", "/5"});
        // One row is unchecked so that its mark can be followed through every move.
        list.row(3).checked = false;
        for (int i : c.select)
            list.row(i).selected = true;
        c.up ? list.moveSelectedUp() : list.moveSelectedDown();
        EXPECT_EQ(paths(list), c.order) << c.what;
        EXPECT_EQ(selected(list), c.selectedAfter) << c.what;
        for (const SourceEntry &e : list.rows())
            EXPECT_EQ(e.checked, e.path != r3) << c.what << ": the check mark travels with its row";
    }
}

TEST_F(SourceListTest, EditingReplacesTheRow)
{
    SourceList list = rows({"/1", "/2", "/3"});
    const QString file = tree.file(QStringLiteral("exists.jpg"));
    // An existing file cannot become a folder entry; the call fails and leaves row 2 untouched.
    EXPECT_FALSE(list.replaceWithFolder(2, file, false, QStringLiteral("*.*")));
    EXPECT_EQ(paths(list), (QStringList{QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3")}));
    const QString missing = tree.path(QStringLiteral("new-folder"));
    EXPECT_TRUE(list.replaceWithFolder(2, missing, true, QStringLiteral("*.png")));
    EXPECT_EQ(paths(list), (QStringList{QStringLiteral("/1"), missing + QLatin1Char('/'), QStringLiteral("/3")}));
    EXPECT_EQ(list.row(2).property, QStringLiteral("ﾌｫﾙﾀﾞ(*.png) ｻﾌﾞﾌｫﾙﾀﾞを検索"));

    // Row 3 gives way to the two files, in the order chosen, so three rows become four.
    list.replaceWithFiles(3, {QStringLiteral("/a.jpg"), tree.root(), QStringLiteral("/b.txt")});
    EXPECT_EQ(paths(list),
              (QStringList{QStringLiteral("/1"), missing + QLatin1Char('/'), QStringLiteral("/a.jpg"),
                           QStringLiteral("/b.txt")}))
        << "the folder among the chosen paths is skipped and the old row removed once";
    list.replaceWithFiles(1, {});
    EXPECT_EQ(list.count(), 4) << "nothing chosen: nothing changes";
}

TEST_F(SourceListTest, RemovingAndColumnsByKey)
{
    SourceList list = rows({"/1", "/2", "/3"});
    // Rows 1 and 3 are not neighbours. Removing row 1 moves the old row 3 to position 2, so this
    // fails if positions are not adjusted during the removal.
    list.row(1).selected = list.row(3).selected = true;
    list.removeSelected();
    EXPECT_EQ(paths(list), QStringList{QStringLiteral("/2")});
    list.setEntryProperty(1, kPropertyColumn, QStringLiteral("ﾌｧｲﾙﾘｽﾄ"));
    // The name column can't be set through this call, and it reads back as empty text. The path of
    // the row stays as it was.
    list.setEntryProperty(1, kNameColumn, QStringLiteral("ignored"));
    EXPECT_EQ(list.getEntryProperty(1, kPropertyColumn), QStringLiteral("ﾌｧｲﾙﾘｽﾄ"));
    EXPECT_EQ(list.getEntryProperty(1, kNameColumn), QString());
    EXPECT_EQ(list.row(1).path, QStringLiteral("/2"));
}

} // namespace
