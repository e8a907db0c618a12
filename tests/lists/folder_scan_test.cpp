#include "lists/folder_scan.h"
#include "platform/fs/path_functions.h"
#include "platform/prompt.h"
#include "support/temp_tree.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

using namespace soramine;
using namespace soramine::lists;
using namespace soramine::platform;
using soramine::testing::AsUnprivilegedUser;
using soramine::testing::TempTree;

namespace {

QStringList search(const QString &folder, const QString &mask)
{
    QStringList found;
    searchFolder(folder, makePatterns(splitMask(mask)), [&](const FileMatch &m) { found.append(m.nameText()); });
    return found;
}

TEST(Mask, SplitsAtEverySemicolonWithoutTrimming)
{
    EXPECT_EQ(splitMask(QString()), QStringList());
    EXPECT_EQ(splitMask(QStringLiteral("*.*")), QStringList{QStringLiteral("*.*")});
    EXPECT_EQ(splitMask(QStringLiteral("*.jpg; *.bmp;")),
              (QStringList{QStringLiteral("*.jpg"), QStringLiteral(" *.bmp"), QString()}));
    EXPECT_EQ(splitMask(QStringLiteral(";")), (QStringList{QString(), QString()}));
}

struct MatchCase {
    const char *pattern;
    const char *name;
    bool matches;
};

TEST(Mask, WildcardsIgnoreLetterCase)
{
    // A final ".*" also fits a name that ends before the dot, so "img.*" takes "img" but not
    // "image". "*a*a" against "banana" needs a matcher that can extend a star: stopping at the
    // second "a" would leave "na" over, so the second star has to take "nan".
    const MatchCase cases[] = {
        {"*.*", "a.jpg", true},
        {"*.*", "noextension", true}, // "*.*" takes names without a dot too
        {"img.*", "img", true},
        {"img.*", "img.png", true},
        {"img.*", "image", false},
        {"*", "anything.at.all", true},
        {"*.jpg", "A.JPG", true},
        {"*.JPG", "a.jpg", true},
        {"*.jpg", "a.jpeg", false},
        {"*.jpg", "a.jpg.txt", false},
        {"?.jpg", "a.jpg", true},
        {"?.jpg", "ab.jpg", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*a*a", "banana", true},
        {" *.jpg", "a.jpg", false}, // a leading blank is part of the pattern
        {" *.jpg", " a.jpg", true},
        {"", "a.jpg", false}, // an empty piece matches nothing
        {"写真*.JPG", "写真01.jpg", true},
        {"*.jpg", "写真01.JPG", true},
        {"*É.png", "café.PNG", true},
        {"?.png", "写.png", true}, // "?" is one character, not one byte
        {"*.jpg", ".jpg", true},
    };
    for (const MatchCase &c : cases) {
        // Each case runs through both overloads of matches(), UTF-8 bytes and QString, which must
        // agree. The byte form is the harder one for "?.png", since "写" takes three bytes there.
        const NamePattern pattern(QString::fromUtf8(c.pattern));
        const QByteArray name(c.name);
        EXPECT_EQ(pattern.matches(std::string_view(name.constData(), static_cast<size_t>(name.size()))), c.matches)
            << "'" << c.pattern << "' against '" << c.name << "'";
        EXPECT_EQ(pattern.matches(QString::fromUtf8(c.name)), c.matches) << c.pattern << " / " << c.name;
    }
}

// GoogleTest makes a new fixture object for each test, so files made in one test are not seen by
// the next.
class FolderSearchTest : public ::testing::Test {
protected:
    TempTree tree;
};

TEST_F(FolderSearchTest, PatternsInWrittenOrderAndDuplicatesKept)
{
    tree.file(QStringLiteral("a.jpg"));
    tree.file(QStringLiteral("b.JPG"));
    tree.file(QStringLiteral("c.png"));
    tree.folder(QStringLiteral("d.jpg")); // a folder is never a match
    const QString root = tree.root();
    const QStringList jpegs = search(root, QStringLiteral("*.jpg"));
    // The set checks the content without assuming an order, and the size shows that no name came
    // twice. jpegs keeps the order of the listing and serves as the reference for the checks
    // below.
    EXPECT_EQ(QSet<QString>(jpegs.begin(), jpegs.end()),
              (QSet<QString>{QStringLiteral("a.jpg"), QStringLiteral("b.JPG")}));
    EXPECT_EQ(jpegs.size(), 2);

    // Results are grouped by pattern, not by file: if the listing gives a, b, the result is a, b,
    // a, b and not a, a, b, b.
    EXPECT_EQ(search(root, QStringLiteral("*.jpg;*.JPG")), jpegs + jpegs) << "each JPEG file twice";
    EXPECT_EQ(search(root, QStringLiteral("*.jpg;")), jpegs) << "the empty piece adds nothing";
    EXPECT_EQ(search(root, QStringLiteral(";")), QStringList());
    EXPECT_EQ(search(root, QString()), QStringList());
    EXPECT_EQ(search(root, QStringLiteral("*.png;*.jpg")), QStringList{QStringLiteral("c.png")} + jpegs);
    EXPECT_EQ(search(root, QStringLiteral(" *.jpg")), QStringList());
    const QStringList all = search(root, QStringLiteral("*.*"));
    EXPECT_EQ(all.size(), 3) << "no '.', '..' or folder";
}

TEST_F(FolderSearchTest, LinksToFilesAreFilesLinksToFoldersAreNot)
{
    // The targets lie outside the scanned folder, so a match can only come from a link. A link
    // counts as what it leads to, and one that leads nowhere counts as neither file nor folder.
    const QString target = tree.file(QStringLiteral("data/real.jpg"));
    tree.folder(QStringLiteral("data/inner.jpg"));
    const QString root = tree.folder(QStringLiteral("scan"));
    tree.link(target, QStringLiteral("scan/link.jpg"));
    tree.link(tree.path(QStringLiteral("data/inner.jpg")), QStringLiteral("scan/folderlink.jpg"));
    tree.link(tree.path(QStringLiteral("nowhere.jpg")), QStringLiteral("scan/dangling.jpg"));
    EXPECT_EQ(search(root, QStringLiteral("*.jpg")), QStringList{QStringLiteral("link.jpg")});
}

TEST_F(FolderSearchTest, AFolderThatCannotBeReadGivesNothing)
{
    EXPECT_FALSE(searchFolder(tree.path(QStringLiteral("missing/")), makePatterns({QStringLiteral("*.*")}),
                              [](const FileMatch &) { ADD_FAILURE(); }));
    const QString file = tree.file(QStringLiteral("plain.jpg"));
    EXPECT_FALSE(searchFolder(file + QLatin1Char('/'), makePatterns({QStringLiteral("*.*")}),
                              [](const FileMatch &) { ADD_FAILURE(); }));
}

TEST_F(FolderSearchTest, SubfolderWalksAreBreadthFirst)
{
    tree.folder(QStringLiteral("root/A/X"));
    tree.folder(QStringLiteral("root/B"));
    tree.folder(QStringLiteral("root/A/Y"));
    tree.file(QStringLiteral("root/A/f.jpg"));
    const QString root = tree.path(QStringLiteral("root"));
    const QString r = root + QLatin1Char('/');

    const QStringList expected{r, r + QStringLiteral("A/"), r + QStringLiteral("B/"), r + QStringLiteral("A/X/"),
                               r + QStringLiteral("A/Y/")};
    EXPECT_EQ(collectSubFolders(root), expected) << "without the trailing '/'";
    EXPECT_EQ(collectSubFolders(r), expected) << "with it: no doubled '/'";
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(expected.last().count(QLatin1Char('/')), r.count(QLatin1Char('/')) + 2) << "the deeper ones come last";

    QStringList list{r};
    EXPECT_EQ(appendSubFolders(r, list), 3);
    EXPECT_EQ(appendSubFolders(tree.path(QStringLiteral("none/")), list), 3) << "unchanged length for a missing folder";
}

TEST_F(FolderSearchTest, ALinkLoopIsWalkedOnce)
{
    tree.folder(QStringLiteral("root/A"));
    tree.link(tree.path(QStringLiteral("root")), QStringLiteral("root/A/back"));  // back to the root
    tree.link(tree.path(QStringLiteral("root/A")), QStringLiteral("root/alsoA")); // a second way into A
    tree.folder(QStringLiteral("outside/O"));
    tree.link(tree.path(QStringLiteral("outside")), QStringLiteral("root/out")); // a link to a new folder is walked
    const QStringList folders = collectSubFolders(tree.path(QStringLiteral("root")));
    EXPECT_EQ(folders.size(), 4) << folders.join(QLatin1Char(' ')).toStdString(); // root, A (once), out, out/O
    EXPECT_EQ(folders.first(), tree.path(QStringLiteral("root/")));
    EXPECT_TRUE(folders.last().endsWith(QStringLiteral("/out/O/")));
}

TEST_F(FolderSearchTest, AnUnreadableSubfolderIsSkippedAndTheWalkGoesOn)
{
    tree.file(QStringLiteral("root/A/a.jpg"));
    tree.file(QStringLiteral("root/A/deep/d.jpg"));
    tree.file(QStringLiteral("root/B/b.jpg"));
    tree.file(QStringLiteral("root/r.jpg"));
    ASSERT_EQ(::chmod(QFile::encodeName(tree.path(QStringLiteral("root/A"))).constData(), 0), 0);
    platform::ScriptedPrompt prompt;
    QStringList lines;
    {
        AsUnprivilegedUser user;
        if (!user.permissionsApply())
            GTEST_SKIP() << "running with every permission; the builder test covers a folder that vanishes";
        addFolderFiles(tree.path(QStringLiteral("root")), QStringLiteral("*.jpg"), true, FileFilter(), lines, prompt);
    }
    lines.sort();
    EXPECT_EQ(lines, (QStringList{tree.path(QStringLiteral("root/B/b.jpg")), tree.path(QStringLiteral("root/r.jpg"))}));
    EXPECT_TRUE(prompt.boxes().isEmpty());
}

// ---- the editor's scan with its filter

class FilterTest : public ::testing::Test {
protected:
    QStringList scan(const FileFilter &filter, const QString &mask = QStringLiteral("*.*"))
    {
        QStringList lines;
        addFolderFiles(tree.root(), mask, false, filter, lines, prompt);
        for (QString &l : lines)
            l = getFileName(l);
        lines.sort();
        return lines;
    }
    static void setModified(const QString &path, const QDateTime &time)
    {
        const qint64 ms = time.toMSecsSinceEpoch();
        struct timespec ts[2];
        ts[0].tv_sec = ts[1].tv_sec = ms / 1000;
        ts[0].tv_nsec = ts[1].tv_nsec = (ms % 1000) * 1000000;
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ts, 0), 0);
    }
    TempTree tree;
    platform::ScriptedPrompt prompt;
};

TEST_F(FilterTest, AnEmptyMaskIsReportedAndAddsNothing)
{
    tree.file(QStringLiteral("a.jpg"));
    QStringList lines{QStringLiteral("kept")};
    EXPECT_EQ(addFolderFiles(tree.root(), QString(), false, FileFilter(), lines, prompt), 0);
    EXPECT_EQ(lines, QStringList{QStringLiteral("kept")});
    ASSERT_EQ(prompt.boxes().size(), 1);
    EXPECT_EQ(prompt.boxes()[0].text, QStringLiteral("マスクの指定が正しくありません。"));
    EXPECT_EQ(prompt.boxes()[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(prompt.boxes()[0].title, QStringLiteral("ソラミネ"));
}

TEST_F(FilterTest, WithoutSubfoldersOnlyTheFolderItself)
{
    tree.file(QStringLiteral("a.jpg"));
    tree.file(QStringLiteral("sub/b.jpg"));
    QStringList lines;
    addFolderFiles(tree.root().chopped(1), QStringLiteral("*.jpg"), false, FileFilter(), lines, prompt);
    EXPECT_EQ(lines, QStringList{tree.path(QStringLiteral("a.jpg"))});
    lines.clear();
    addFolderFiles(tree.root(), QStringLiteral("*.jpg"), true, FileFilter(), lines, prompt);
    EXPECT_EQ(lines, (QStringList{tree.path(QStringLiteral("a.jpg")), tree.path(QStringLiteral("sub/b.jpg"))}));
}

TEST_F(FilterTest, HiddenSystemAndArchiveAttributes)
{
    tree.file(QStringLiteral("plain.jpg"));
    tree.file(QStringLiteral(".hidden.jpg"));
    // A FIFO is listed like a file, since only folders are left out, but it is not a regular file.
    // That makes it the one entry the system attribute applies to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path(QStringLiteral("pipe.jpg"))).constData(), 0644), 0);
    tree.link(tree.path(QStringLiteral("plain.jpg")), QStringLiteral("link.jpg"));
    const QString plain = QStringLiteral("plain.jpg"), hidden = QStringLiteral(".hidden.jpg"),
                  pipe = QStringLiteral("pipe.jpg"), link = QStringLiteral("link.jpg");
    struct Case {
        // A set bit excludes the files that have the attribute, and 0 excludes nothing. Bits add
        // up: hidden and system together remove .hidden.jpg and pipe.jpg.
        qint32 attribute;
        QStringList expected;
    };
    const Case cases[] = {
        {0, {hidden, link, pipe, plain}},
        {AttributeHidden, {link, pipe, plain}},
        {AttributeSystem, {hidden, link, plain}}, // a pipe is no regular file
        {AttributeArchive, {pipe}},               // every regular file, also behind a link
        {AttributeHidden | AttributeSystem, {link, plain}},
    };
    for (const Case &c : cases) {
        FileFilter filter;
        filter.attribute = c.attribute;
        EXPECT_EQ(scan(filter), c.expected) << "attribute " << c.attribute;
    }
}

TEST_F(FilterTest, ReadOnlyMeansTheUserMayNotWrite)
{
    const QString mine = tree.file(QStringLiteral("mine.jpg"));
    const QString locked = tree.file(QStringLiteral("locked.jpg"));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    if (::geteuid() == 0) {
        // Root may write anything: the files go to the unprivileged user,
        // and the scan runs as that user.
        ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chown(QFile::encodeName(locked).constData(), 65534, 65534), 0);
    }
    FileFilter filter;
    filter.attribute = AttributeReadOnly;
    // Created after the chmod and chown calls, since giving files to another user needs root. It
    // lives to the end of the test, so both scans run under it.
    AsUnprivilegedUser user;
    if (!user.permissionsApply())
        GTEST_SKIP() << "running with every permission";
    EXPECT_EQ(scan(filter), QStringList{QStringLiteral("mine.jpg")});
    // With the bit cleared the locked file is back, which shows that the filter and not the file's
    // mode kept it out.
    filter.attribute = 0;
    EXPECT_EQ(scan(filter), (QStringList{QStringLiteral("locked.jpg"), QStringLiteral("mine.jpg")}));
}

TEST_F(FilterTest, SizeRangeBoundsAndThe32BitSize)
{
    tree.file(QStringLiteral("zero"), 0);
    tree.file(QStringLiteral("max"), 1000000);
    tree.file(QStringLiteral("over"), 1000001);
    tree.file(QStringLiteral("three-gib"), 3LL << 30);           // low part negative
    tree.file(QStringLiteral("four-gib-ten"), (4LL << 30) + 10); // judged as 10 bytes
    struct Case {
        qint32 min, max;
        QStringList expected;
    };
    // Sizes are compared as signed 32-bit numbers, with both bounds included. 3 GiB is 3221225472
    // and wraps to -1073741824, so it is missing even from 0 to 2147483647 and appears only with a
    // negative range or with the filter off. The lowest value is written as a subtraction because
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {0, 1000000, {QStringLiteral("four-gib-ten"), QStringLiteral("max"), QStringLiteral("zero")}},
        {11, 1000001, {QStringLiteral("max"), QStringLiteral("over")}},
        {10, 10, {QStringLiteral("four-gib-ten")}},
        {0,
         2147483647,
         {QStringLiteral("four-gib-ten"), QStringLiteral("max"), QStringLiteral("over"), QStringLiteral("zero")}},
        {1000000,
         0,
         {QStringLiteral("four-gib-ten"), QStringLiteral("max"), QStringLiteral("over"), QStringLiteral("three-gib"),
          QStringLiteral("zero")}}, // minimum above maximum: off
        {-2147483647 - 1, -1, {QStringLiteral("three-gib")}},
    };
    for (const Case &c : cases) {
        FileFilter filter;
        filter.fileSizeMin = c.min;
        filter.fileSizeMax = c.max;
        EXPECT_EQ(scan(filter), c.expected) << c.min << " .. " << c.max;
    }
}

TEST_F(FilterTest, TimeRangeIsInclusiveAndCarriesNoMilliseconds)
{
    const QDateTime min(QDate(2000, 1, 1), QTime(0, 0, 0), Qt::LocalTime);
    const QDateTime max(QDate(2001, 12, 31), QTime(23, 59, 59), Qt::LocalTime);
    setModified(tree.file(QStringLiteral("first")), min);
    setModified(tree.file(QStringLiteral("last")), max);
    // File times keep their fraction: 23:59:59.5 lies past a maximum of 23:59:59 and is left out.
    // Only the bounds lose theirs, so "first" at exactly 0:00:00 still passes a minimum given with
    // 900 ms.
    setModified(tree.file(QStringLiteral("half-second-late")), max.addMSecs(500));
    setModified(tree.file(QStringLiteral("before")), min.addSecs(-1));
    setModified(tree.file(QStringLiteral("summer")), QDateTime(QDate(2001, 7, 1), QTime(12, 0), Qt::LocalTime));

    FileFilter filter;
    filter.fileDateMin = QDateTime(min.date(), min.time().addMSecs(900), Qt::LocalTime); // milliseconds dropped
    filter.fileDateMax = max;
    EXPECT_EQ(scan(filter), (QStringList{QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("summer")}));

    filter.fileDateMin = max;
    filter.fileDateMax = min; // minimum later than maximum: off
    // All five files come back, including "before" and "half-second-late", so a reversed range
    // does not mean an empty one.
    EXPECT_EQ(scan(filter).size(), 5);
    EXPECT_EQ(scan(FileFilter()).size(), 5) << "the dialog's 0 and -1 switch the filter off";
}

TEST(DateConversion, FileTimesAndDayNumbers)
{
    EXPECT_EQ(dateFromDayNumber(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(dateFromDayNumber(-1), QDateTime(QDate(1899, 12, 29), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(dateFromDayNumber(36526.5), QDateTime(QDate(2000, 1, 1), QTime(12, 0), Qt::LocalTime));
    EXPECT_EQ(unixTimeToFileTime(0, 0), 116444736000000000LL);
    EXPECT_EQ(unixTimeToFileTime(1, 999), 116444736010000009LL);
    const QDateTime local(QDate(2001, 12, 31), QTime(23, 59, 59, 500), Qt::LocalTime);
    EXPECT_EQ(dateToFileTime(local), unixTimeToFileTime(local.toSecsSinceEpoch(), 0));
    EXPECT_EQ(dateToFileTime(QDateTime()), 0);
}

} // namespace
