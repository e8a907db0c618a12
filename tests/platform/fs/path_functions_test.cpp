/*
 * Checks the helpers that take paths apart, fix their trailing slash, quote them and look them up
 * on disk. The text helpers work on the string alone, so their paths need not exist. The others
 * run against a temporary tree with files, folders and links.
 */
#include "platform/fs/path_functions.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

using namespace soramine::platform;
using soramine::testing::TempTree;

namespace {

struct TextCase {
    const char *path;
    const char *fileName;
    const char *folderName;
    const char *extension;
};

TEST(PathFunctions, NamePartsOfAPath)
{
    // The folder part keeps its slash, so "/p/" and "a.jpg" join to the whole path again. The
    // extension is looked for separately and is found even in a text without a separator.
    const TextCase cases[] = {
        {"/p/a.jpg", "a.jpg", "/p/", "jpg"},
        {"/p/A.JPEG", "A.JPEG", "/p/", "JPEG"}, // the extension keeps its case
        {"/p.d/name", "name", "/p.d/", ""},     // the only dot is in a folder name
        {"/p/archive.tar.gz", "archive.tar.gz", "/p/", "gz"},
        {"/p/", "", "/p/", ""},
        {"noslash.txt", "", "", "txt"}, // no separator: no name and no folder
        {"", "", "", ""},
        {"/p/.hidden", ".hidden", "/p/", "hidden"},
    };
    for (const TextCase &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(getFileName(path), QString::fromUtf8(c.fileName)) << c.path;
        EXPECT_EQ(getFolderName(path), QString::fromUtf8(c.folderName)) << c.path;
        EXPECT_EQ(getExtension(path), QString::fromUtf8(c.extension)) << c.path;
    }
}

TEST(PathFunctions, TrailingSeparatorIsAddedOnceAndRemovedOnce)
{
    QString empty;
    // Both slash helpers change the string passed in as well as returning it, so a caller who
    // needs the old text must copy it first.
    EXPECT_EQ(ensureTrailingSlash(empty), QStringLiteral("/"));
    EXPECT_EQ(empty, QStringLiteral("/")) << "the caller's text is rewritten too";
    QString folder = QStringLiteral("/p");
    EXPECT_EQ(ensureTrailingSlash(folder), QStringLiteral("/p/"));
    EXPECT_EQ(ensureTrailingSlash(folder), QStringLiteral("/p/"));
    QString twice = QStringLiteral("/p//");
    // One slash goes per call: "/p//" becomes "/p/", not "/p".
    EXPECT_EQ(dropTrailingSlash(twice), QStringLiteral("/p/"));
    EXPECT_EQ(twice, QStringLiteral("/p/"));
}

TEST(PathFunctions, QuotesOnlyTextsWithCommasOrBlanks)
{
    EXPECT_EQ(quoteIfNeeded(QStringLiteral("/p/a.jpg")), QStringLiteral("/p/a.jpg"));
    EXPECT_EQ(quoteIfNeeded(QStringLiteral("/p/a b.jpg")), QStringLiteral("\"/p/a b.jpg\""));
    // A text that gets quoted has its inner quotes doubled, so that they cannot be taken for its
    // end: a,"b" becomes "a,""b""".
    EXPECT_EQ(quoteIfNeeded(QStringLiteral("a,\"b\"")), QStringLiteral("\"a,\"\"b\"\"\""));
}

TEST(PathFunctions, FolderAndExistenceTests)
{
    TempTree tree;
    const QString file = tree.file(QStringLiteral("a.jpg"));
    const QString folder = tree.folder(QStringLiteral("sub"));
    tree.link(file, QStringLiteral("link-to-file"));
    tree.link(folder, QStringLiteral("link-to-folder"));
    tree.link(tree.path(QStringLiteral("missing")), QStringLiteral("dangling"));

    EXPECT_FALSE(isFolder(QString()));
    EXPECT_FALSE(fileExists(QString()));
    EXPECT_TRUE(isFolder(folder));
    EXPECT_FALSE(isFolder(file));
    EXPECT_TRUE(fileExists(file));
    // Despite its name, fileExists also accepts a folder. Use isFolder to tell them apart.
    EXPECT_TRUE(fileExists(folder));
    EXPECT_TRUE(isFolder(tree.path(QStringLiteral("link-to-folder"))));
    EXPECT_FALSE(isFolder(tree.path(QStringLiteral("link-to-file"))));
    // The test follows the link, so a link whose target is missing counts as missing, though the
    // link itself is there.
    EXPECT_FALSE(fileExists(tree.path(QStringLiteral("dangling"))));
    EXPECT_FALSE(fileExists(tree.path(QStringLiteral("missing"))));
}

TEST(PathFunctions, SearchFileLooksAlongThePath)
{
    EXPECT_TRUE(searchFile(QStringLiteral("sh")));
    EXPECT_FALSE(searchFile(QStringLiteral("no-such-program-here-4711")));
    EXPECT_FALSE(searchFile(QString()));
    TempTree tree;
    // A full path is found too, although its temporary folder is not on the search path. A folder
    // given the same way is refused.
    EXPECT_TRUE(searchFile(tree.file(QStringLiteral("lib.so"))));
    EXPECT_FALSE(searchFile(tree.root()));
}

TEST(PathFunctions, AbsolutePathOfAnExistingPathOnly)
{
    TempTree tree;
    const QString file = tree.file(QStringLiteral("a.jpg"));
    // The root ends in a slash, so the text holds "/./a.jpg", and the result must have the dot
    // step removed.
    EXPECT_EQ(existingAbsolutePath(tree.root() + QStringLiteral("./a.jpg")), file);
    // Qt treats a null and an empty QString as equal, so this checks for empty text, not for null.
    EXPECT_EQ(existingAbsolutePath(tree.path(QStringLiteral("b.jpg"))), QString());
}

} // namespace
