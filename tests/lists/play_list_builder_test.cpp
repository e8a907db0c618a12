/*
 * Runs PlayListBuilder over rows of single files, folders and file lists, and checks the resulting
 * play list, the progress texts and the number of event runs. The fixture wires one builder to a
 * real list and options and to test versions of progress, events, random numbers and clock. A test
 * fills sources, sets options, calls buildPlayList and reads the list back through built or names.
 * Cancelling and changes on disk are injected through events.hook, which runs when the builder
 * lets events run, so those tests depend on where the builder does that.
 */
#include "core/play_list.h"
#include "platform/fs/path_functions.h"
#include "lists/play_list_builder.h"
#include "lists/source_list.h"
#include "platform/services.h"
#include "settings/options_model.h"
#include "support/hostile_files.h"
#include "support/temp_tree.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace soramine;
using namespace soramine::lists;
using namespace soramine::platform;
using soramine::testing::TempTree;

namespace {

// Keeps the texts in the order they were set, so tests can compare the whole sequence. Setting
// cancelled, usually from an event hook, plays the part of the user's click.
class RecordingProgress : public ProgressView {
public:
    void setStatusText(const QString &text) override { statusTexts.append(text); }
    void setCountText(const QString &text) override { countTexts.append(text); }
    bool isCancelled() const override { return cancelled; }
    QStringList statusTexts, countTexts;
    bool cancelled = false;
};

class BuilderTest : public ::testing::Test {
protected:
    BuilderTest() : builder(list, options, progress, events, random, clock) {}

    QStringList built() const
    {
        // The play list counts from 1, so the loop runs from 1 up to and including count().
        QStringList result;
        for (int i = 1; i <= list.count(); ++i)
            result.append(list.path(i));
        return result;
    }
    // The built paths relative to the tree.
    QStringList names() const
    {
        // Paths outside the tree, such as /zz/single.jpg, keep their absolute form, so one
        // expected list can hold both kinds.
        QStringList result = built();
        for (QString &p : result)
            if (p.startsWith(tree.root()))
                p = p.mid(tree.root().size());
        return result;
    }
    void addFolder(const QString &relative, const QString &mask, bool subFolders)
    {
        // The added slash makes this the same folder form that folderList and the progress texts
        // use, so call this with a relative path that has no slash at its end.
        sources.append(
            SourceEntry{tree.path(relative) + QLatin1Char('/'), folderPropertyText(mask, subFolders), true, false});
    }
    void addFile(const QString &path, bool checked = true)
    {
        sources.append(SourceEntry{path, filePropertyText(path), checked, false});
    }
    void sortByName(bool folderDepth, bool descending = false)
    {
        // Both check boxes are set on each call, so a second call in the same test leaves nothing
        // over from the first.
        options.setSelected(opt::optSortByFileName, true);
        options.setChecked(opt::chkSortFolderDepth, folderDepth);
        options.setChecked(opt::chkSortDescending, descending);
    }

    TempTree tree;
    core::PlayList list;
    settings::OptionsModel options;
    RecordingProgress progress;
    platform::TestEventPump events;
    platform::SequenceRandom random{{0.5}};
    platform::TestClock clock;
    SourceList sources;
    // Members are constructed in the order they are declared, so the builder has to stay below the
    // list, options, progress, events, random and clock that its constructor receives.
    PlayListBuilder builder;
};

TEST_F(BuilderTest, TextsAreExact)
{
    EXPECT_EQ(preparingText(), QStringLiteral("準備中です。"));
    EXPECT_EQ(countText(0), QStringLiteral("0枚の画像ファイルを追加しました。"));
    EXPECT_EQ(countText(1234), QStringLiteral("1234枚の画像ファイルを追加しました。"));
    EXPECT_EQ(walkingFolderText(QStringLiteral("/p/")), QStringLiteral("フォルダ\n/p/\nのサブフォルダを検索中です。"));
    EXPECT_EQ(searchingFolderText(QStringLiteral("/p/")),
              QStringLiteral("フォルダ\n/p/\n内の画像ファイルを追加中です。"));
    EXPECT_EQ(readingFileListText(QStringLiteral("/l.txt")),
              QStringLiteral("ファイルリスト\n/l.txt\n内の画像ファイルを追加中です。"));
    EXPECT_EQ(sortingText(), QStringLiteral("並び替えています。"));
}

TEST_F(BuilderTest, NoCheckedRowBuildsAnEmptyList)
{
    // An entry from before the build shows that building replaces the list even when no row adds
    // anything.
    list.add(QStringLiteral("/left/over.jpg"));
    const QString fileList = tree.bytes(QStringLiteral("l.txt"), "/x.jpg\r\n");
    sources.append(SourceEntry{fileList, kFileListPropertyText, false, false});
    addFile(tree.path(QStringLiteral("a.jpg")), false);
    EXPECT_TRUE(builder.buildPlayList(sources));
    EXPECT_TRUE(list.isEmpty()) << "the list is replaced";
    // Compared as a set because only the text matters here: however often the count is shown, it
    // must stay at 0.
    EXPECT_EQ(QSet<QString>(progress.countTexts.begin(), progress.countTexts.end()),
              QSet<QString>{QStringLiteral("0枚の画像ファイルを追加しました。")});
    EXPECT_EQ(progress.statusTexts, (QStringList{preparingText(), sortingText()}))
        << "an unchecked file list is not read";
    EXPECT_EQ(events.calls, 3) << "after each row and before the ordering";
}

TEST_F(BuilderTest, SourcesInListOrderAndPatternsPerFolder)
{
    tree.file(QStringLiteral("f/a.png"));
    tree.file(QStringLiteral("f/b.jpg"));
    tree.file(QStringLiteral("f/c.JPG"));
    tree.file(QStringLiteral("f/sub/d.jpg"));
    // The line starting with a semicolon adds no entry, and the path is taken without its line
    // ending, so this list adds exactly one picture.
    tree.bytes(QStringLiteral("l.lst"), ";c\r\n/from/list.jpg\r\n");
    addFile(QStringLiteral("/single/missing.jpg")); // taken whether it exists or not
    addFolder(QStringLiteral("f"), QStringLiteral("*.jpg;*.png"), false);
    sources.append(SourceEntry{tree.path(QStringLiteral("l.lst")), kFileListPropertyText, true, false});
    sources.append(SourceEntry{tree.path(QStringLiteral("missing.lst")), kFileListPropertyText, true, false});
    // This folder does not exist and adds no picture, yet it still becomes the folder list of the
    // last folder row, which is checked below.
    addFolder(QStringLiteral("nowhere"), QStringLiteral("*.*"), true);
    EXPECT_TRUE(builder.buildPlayList(sources));
    const QStringList got = names();
    ASSERT_EQ(got.size(), 5) << got.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(got[0], QStringLiteral("/single/missing.jpg"));
    // Positions 1 and 2 hold the two JPEG files, compared without regard to order. c.JPG is there
    // because patterns ignore letter case; sub/d.jpg is missing because the row does not ask for
    // subfolders.
    EXPECT_EQ(QSet<QString>(got.begin() + 1, got.begin() + 3),
              (QSet<QString>{QStringLiteral("f/b.jpg"), QStringLiteral("f/c.JPG")}));
    EXPECT_EQ(got[3], QStringLiteral("f/a.png")) << "JPEG files first, then PNG files";
    EXPECT_EQ(got[4], QStringLiteral("/from/list.jpg"));
    EXPECT_EQ(builder.folderList(), QStringList{tree.path(QStringLiteral("nowhere/"))});
    EXPECT_EQ(progress.countTexts.last(), countText(5));
    EXPECT_TRUE(progress.statusTexts.contains(readingFileListText(tree.path(QStringLiteral("missing.lst")))));
    EXPECT_EQ(progress.statusTexts.last(), sortingText());
}

// "As listed": every folder of a walk in name order, digits as numbers,
// whatever order the file system returns them in.
TEST_F(BuilderTest, AsListedIsNameOrderInEveryFolderOfTheWalk)
{
    // The names mix case, digit lengths and kanji at both levels. The files directly in f come
    // first, then those of D1, d2 and d10, since folders follow the same name order.
    for (const char *n : {"w100.jpg", "W8.jpg", "w10.jpg", "a.jpg", "写真2.jpg", "写真10.jpg", "d2/x10.jpg",
                          "d2/x9.jpg", "d10/y.jpg", "D1/z2.jpg", "D1/Z1.jpg"})
        tree.file(QStringLiteral("f/") + QString::fromUtf8(n));
    addFolder(QStringLiteral("f"), QStringLiteral("*.jpg"), true);
    ASSERT_TRUE(options.isSelected(opt::optNoSort)) << "as listed by design";
    EXPECT_TRUE(builder.buildPlayList(sources));
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("f/a.jpg"), QStringLiteral("f/W8.jpg"), QStringLiteral("f/w10.jpg"),
                           QStringLiteral("f/w100.jpg"), QStringLiteral("f/写真2.jpg"), QStringLiteral("f/写真10.jpg"),
                           QStringLiteral("f/D1/Z1.jpg"), QStringLiteral("f/D1/z2.jpg"), QStringLiteral("f/d2/x9.jpg"),
                           QStringLiteral("f/d2/x10.jpg"), QStringLiteral("f/d10/y.jpg")}));
}

TEST_F(BuilderTest, NamesThatAreNotUtf8ReachThePlayListAndOpen)
{
    using namespace soramine::testing;
    const QString folder = tree.folder(QStringLiteral("archive"));
    const QByteArray sjisFolder = "\x89\xe6\x91\x9c"; // "画像" in Shift_JIS
    // The folder is made with raw bytes because its name is not valid UTF-8. No separator is added
    // between the parts, so folder has to end in a slash for the new one to lie inside the walk.
    ASSERT_EQ(::mkdir((encodeName(folder) + sjisFolder).constData(), 0755), 0);
    const QString latin1 = rawNamedFile(folder, kLatin1Name, "latin-1");
    const QString sjis = rawNamedFile(decodeName(encodeName(folder) + sjisFolder + "/"), kShiftJisName, "shift_jis");
    addFolder(QStringLiteral("archive"), QStringLiteral("*.png"), true);
    ASSERT_TRUE(builder.buildPlayList(sources));
    ASSERT_EQ(list.count(), 2);
    const QStringList got = built();
    EXPECT_EQ(QSet<QString>(got.begin(), got.end()), (QSet<QString>{latin1, sjis}));
    for (int i = 1; i <= list.count(); ++i) {
        // The file system's bytes, unchanged, and they open.
        const std::string_view native = list.pathNative(i);
        EXPECT_EQ(decodeName(native), list.path(i));
        QFile file;
        ASSERT_TRUE(openRegularFile(list.path(i), file)) << i;
        // The two files hold different bytes, so a path that opened the wrong one would be
        // noticed.
        EXPECT_EQ(file.readAll(), list.path(i) == latin1 ? QByteArray("latin-1") : QByteArray("shift_jis"));
    }
}

TEST_F(BuilderTest, EmptyMaskAndLoneSemicolonAddNothing)
{
    tree.file(QStringLiteral("f/a.jpg"));
    addFolder(QStringLiteral("f"), QString(), false);
    addFolder(QStringLiteral("f"), QStringLiteral(";"), false);
    // Both patterns match a.jpg because case is ignored, and the builder does not remove
    // duplicates. With nothing from the two rows above, the list holds two entries.
    addFolder(QStringLiteral("f"), QStringLiteral("*.jpg;*.JPG"), false);
    EXPECT_TRUE(builder.buildPlayList(sources));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("f/a.jpg"), QStringLiteral("f/a.jpg")}))
        << "the pattern twice takes the file twice";
}

TEST_F(BuilderTest, WalkTextsAndEventsBeforeEachFolder)
{
    tree.file(QStringLiteral("r/x.jpg"));
    tree.file(QStringLiteral("r/A/y.jpg"));
    addFolder(QStringLiteral("r"), QStringLiteral("*.jpg"), true);
    EXPECT_TRUE(builder.buildPlayList(sources));
    const QString r = tree.path(QStringLiteral("r/")), a = tree.path(QStringLiteral("r/A/"));
    // The walk finishes before the search starts: both folders are announced as walked, and only
    // then is each searched in the same order.
    EXPECT_EQ(progress.statusTexts,
              (QStringList{preparingText(), walkingFolderText(r), walkingFolderText(a), searchingFolderText(r),
                           searchingFolderText(a), sortingText()}));
    // Each folder holds one picture, so the count goes to 1 after r and to 2 after A.
    EXPECT_EQ(progress.countTexts, (QStringList{countText(0), countText(0), countText(1), countText(2)}));
    // Two runs for the folders walked, two for the folders searched, one after the row and one
    // before the ordering: six in all.
    EXPECT_EQ(events.calls, 2 + 2 + 1 + 1);
}

TEST_F(BuilderTest, WholeListSortMixesSources)
{
    tree.file(QStringLiteral("p/b.jpg"));
    tree.file(QStringLiteral("p/a/z.jpg"));
    // The second path has no line ending, so this also checks that an unfinished last line is
    // read.
    const QString listFile = tree.bytes(
        QStringLiteral("l.txt"),
        (tree.path(QStringLiteral("p/a/m.jpg")) + QStringLiteral("\r\n") + tree.path(QStringLiteral("p/c.jpg")))
            .toUtf8());
    addFolder(QStringLiteral("p"), QStringLiteral("*.jpg"), true);
    sources.append(SourceEntry{listFile, kFileListPropertyText, true, false});
    addFile(tree.path(QStringLiteral("p/D.jpg")));
    sortByName(false);
    EXPECT_TRUE(builder.buildPlayList(sources));
    // The rows no longer matter: m.jpg from the file list comes before z.jpg from the folder row,
    // and D.jpg follows c.jpg because case is ignored.
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("p/a/m.jpg"), QStringLiteral("p/a/z.jpg"), QStringLiteral("p/b.jpg"),
                           QStringLiteral("p/c.jpg"), QStringLiteral("p/D.jpg")}));
}

TEST_F(BuilderTest, FolderDepthModeVisitsShallowFoldersFirstWithSortedSiblings)
{
    tree.file(QStringLiteral("root/B/y.jpg"));
    tree.file(QStringLiteral("root/B/x.jpg"));
    tree.file(QStringLiteral("root/A/z.jpg"));
    tree.file(QStringLiteral("root/A/Deep/d.jpg"));
    tree.file(QStringLiteral("root/r2.jpg"));
    tree.file(QStringLiteral("root/R1.jpg"));
    tree.file(QStringLiteral("root/C/c.jpg"));
    addFile(QStringLiteral("/zz/single.jpg"));
    addFolder(QStringLiteral("root"), QStringLiteral("*.jpg"), true);
    addFile(QStringLiteral("/aa/single.jpg"));
    sortByName(true);
    EXPECT_TRUE(builder.buildPlayList(sources));
    // Depth decides first, then the name: the pictures in root, those in A, B and C, and last the
    // one in A/Deep. The rows themselves are not reordered, so /zz stays ahead of /aa.
    EXPECT_EQ(
        names(),
        (QStringList{QStringLiteral("/zz/single.jpg"), QStringLiteral("root/R1.jpg"), QStringLiteral("root/r2.jpg"),
                     QStringLiteral("root/A/z.jpg"), QStringLiteral("root/B/x.jpg"), QStringLiteral("root/B/y.jpg"),
                     QStringLiteral("root/C/c.jpg"), QStringLiteral("root/A/Deep/d.jpg"),
                     QStringLiteral("/aa/single.jpg")}))
        << "single files keep their places";

    sortByName(true, true);
    EXPECT_TRUE(builder.buildPlayList(sources));
    // Descending turns the names around within a depth, C before B before A, but not the depths:
    // A/Deep still comes last.
    EXPECT_EQ(
        names(),
        (QStringList{QStringLiteral("/zz/single.jpg"), QStringLiteral("root/r2.jpg"), QStringLiteral("root/R1.jpg"),
                     QStringLiteral("root/C/c.jpg"), QStringLiteral("root/B/y.jpg"), QStringLiteral("root/B/x.jpg"),
                     QStringLiteral("root/A/z.jpg"), QStringLiteral("root/A/Deep/d.jpg"),
                     QStringLiteral("/aa/single.jpg")}));
}

TEST_F(BuilderTest, RandomOrderShufflesOnlyWithTheOnceOption)
{
    for (int i = 0; i < 6; ++i)
        addFile(QStringLiteral("/f%1.jpg").arg(i));
    // Choosing the random order alone leaves the built list in row order and does not seed the
    // generator. The check box below makes the build shuffle, with exactly one seeding.
    options.setSelected(opt::optSortRandom, true);
    EXPECT_TRUE(builder.buildPlayList(sources));
    const QStringList inOrder = built();
    EXPECT_EQ(inOrder.size(), 6);
    EXPECT_EQ(random.seeds, 0);
    options.setChecked(opt::chkSortRandom, true);
    EXPECT_TRUE(builder.buildPlayList(sources));
    QStringList shuffled = built();
    EXPECT_EQ(random.seeds, 1);
    EXPECT_NE(shuffled, inOrder);
    // Sorting by text restores the row order only because the numbers have one digit; with ten or
    // more files, f10 would come before f2.
    shuffled.sort();
    EXPECT_EQ(shuffled, inOrder);
}

TEST_F(BuilderTest, CancelDuringALargeFolderLetsItFinish)
{
    for (int i = 0; i < 3000; ++i)
        tree.file(QStringLiteral("big/f%1.jpg").arg(i));
    tree.file(QStringLiteral("big/next/n.jpg"));
    tree.file(QStringLiteral("later/l.jpg"));
    addFolder(QStringLiteral("big"), QStringLiteral("*.jpg"), true);
    addFolder(QStringLiteral("later"), QStringLiteral("*.jpg"), false);
    sortByName(false, true);
    // The click arrives while "big" is searched; it is handled when events
    // next run, before the folder after it.
    bool clickQueued = false;
    // The click takes two event runs. The run after big is announced only queues it; the next run,
    // before big/next is searched, sets cancelled. If events also ran within the search of big,
    // the cancel would arrive there instead.
    events.hook = [&] {
        if (clickQueued)
            progress.cancelled = true;
        if (progress.statusTexts.last() == searchingFolderText(tree.path(QStringLiteral("big/"))))
            clickQueued = true;
    };
    EXPECT_FALSE(builder.buildPlayList(sources));
    // The 3000 pictures directly in big are kept although the build returns false; n.jpg in
    // big/next and the whole later row are left out.
    EXPECT_EQ(list.count(), 3000) << "the large folder is complete, the next one not searched";
    EXPECT_NE(progress.statusTexts.last(), sortingText()) << "nothing is sorted after a cancel";
    QStringList got = names();
    QStringList sorted = got;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_NE(got, sorted) << "the descending sort did not run";
}

TEST_F(BuilderTest, CancelBetweenSources)
{
    addFile(QStringLiteral("/1.jpg"));
    addFile(QStringLiteral("/2.jpg"));
    // The first event run comes after the first row, so /1.jpg is already in the list when the
    // cancel is seen and /2.jpg is not added.
    events.hook = [&] { progress.cancelled = true; };
    EXPECT_FALSE(builder.buildPlayList(sources));
    EXPECT_EQ(built(), QStringList{QStringLiteral("/1.jpg")});
}

TEST_F(BuilderTest, AFolderThatVanishesIsSkippedAndTheNextOneSearched)
{
    tree.file(QStringLiteral("r/A/a.jpg"));
    tree.file(QStringLiteral("r/B/b.jpg"));
    tree.file(QStringLiteral("r/C/c.jpg"));
    // Walking and searching are called separately here, so the folder to remove can be picked from
    // the finished folder list before any search begins.
    builder.collectFolders(tree.path(QStringLiteral("r")));
    ASSERT_EQ(builder.folderList().size(), 4);
    // The four entries are r, A, B and C in walk order, so index 2 is B, with one folder before it
    // and one after it.
    const QString victim = builder.folderList().at(2);
    // The folder is deleted after its search is announced but before it is read, so it is in the
    // folder list and gone from disk when its turn comes.
    events.hook = [&] {
        if (progress.statusTexts.last() == searchingFolderText(victim))
            QDir(victim).removeRecursively();
    };
    builder.addFiles2List(QStringLiteral("*.jpg"));
    EXPECT_EQ(list.count(), 2);
    for (const QString &p : built())
        EXPECT_FALSE(p.startsWith(victim));
}

TEST_F(BuilderTest, ALinkLoopEndsTheWalk)
{
    tree.file(QStringLiteral("r/A/a.jpg"));
    // r/A/up leads back to r. Following it would give r/A/up/A/up and so on, so the walk must stop
    // at r and r/A, the two folders expected below.
    tree.link(tree.path(QStringLiteral("r")), QStringLiteral("r/A/up"));
    // A link to a file is taken under its own path, so the same picture appears twice in the list.
    tree.link(tree.path(QStringLiteral("r/A/a.jpg")), QStringLiteral("r/link.jpg"));
    addFolder(QStringLiteral("r"), QStringLiteral("*.jpg"), true);
    sortByName(false);
    EXPECT_TRUE(builder.buildPlayList(sources));
    EXPECT_EQ(builder.folderList().size(), 2);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("r/A/a.jpg"), QStringLiteral("r/link.jpg")}));
}

} // namespace
