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
        EXPECT_EQ(GetFileName(path), QString::fromUtf8(c.fileName)) << c.path;
        EXPECT_EQ(GetFolderName(path), QString::fromUtf8(c.folderName)) << c.path;
        EXPECT_EQ(GetExtension(path), QString::fromUtf8(c.extension)) << c.path;
    }
}

TEST(PathFunctions, TrailingSeparatorIsAddedOnceAndRemovedOnce)
{
    QString empty;
    EXPECT_EQ(EnsureTrailingSlash(empty), QStringLiteral("/"));
    EXPECT_EQ(empty, QStringLiteral("/")) << "the caller's text is rewritten too";
    QString folder = QStringLiteral("/p");
    EXPECT_EQ(EnsureTrailingSlash(folder), QStringLiteral("/p/"));
    EXPECT_EQ(EnsureTrailingSlash(folder), QStringLiteral("/p/"));
    QString twice = QStringLiteral("/p//");
    EXPECT_EQ(DropTrailingSlash(twice), QStringLiteral("/p/"));
    EXPECT_EQ(twice, QStringLiteral("/p/"));
}

TEST(PathFunctions, QuotesOnlyTextsWithCommasOrBlanks)
{
    EXPECT_EQ(QuoteIfNeeded(QStringLiteral("/p/a.jpg")), QStringLiteral("/p/a.jpg"));
    EXPECT_EQ(QuoteIfNeeded(QStringLiteral("/p/a b.jpg")), QStringLiteral("\"/p/a b.jpg\""));
    EXPECT_EQ(QuoteIfNeeded(QStringLiteral("a,\"b\"")), QStringLiteral("\"a,\"\"b\"\"\""));
}

TEST(PathFunctions, FolderAndExistenceTests)
{
    TempTree tree;
    const QString file = tree.file(QStringLiteral("a.jpg"));
    const QString folder = tree.folder(QStringLiteral("sub"));
    tree.link(file, QStringLiteral("link-to-file"));
    tree.link(folder, QStringLiteral("link-to-folder"));
    tree.link(tree.path(QStringLiteral("missing")), QStringLiteral("dangling"));

    EXPECT_FALSE(IsFolder(QString()));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(folder));
    EXPECT_TRUE(IsFolder(tree.path(QStringLiteral("link-to-folder"))));
    EXPECT_FALSE(IsFolder(tree.path(QStringLiteral("link-to-file"))));
    EXPECT_FALSE(FileExists(tree.path(QStringLiteral("dangling"))));
    EXPECT_FALSE(FileExists(tree.path(QStringLiteral("missing"))));
}

TEST(PathFunctions, SearchFileLooksAlongThePath)
{
    EXPECT_TRUE(SearchFile(QStringLiteral("sh")));
    EXPECT_FALSE(SearchFile(QStringLiteral("no-such-program-here-4711")));
    EXPECT_FALSE(SearchFile(QString()));
    TempTree tree;
    EXPECT_TRUE(SearchFile(tree.file(QStringLiteral("lib.so"))));
    EXPECT_FALSE(SearchFile(tree.root()));
}

TEST(PathFunctions, AbsolutePathOfAnExistingPathOnly)
{
    TempTree tree;
    const QString file = tree.file(QStringLiteral("a.jpg"));
    EXPECT_EQ(ExistingAbsolutePath(tree.root() + QStringLiteral("./a.jpg")), file);
    EXPECT_EQ(ExistingAbsolutePath(tree.path(QStringLiteral("b.jpg"))), QString());
}

} // namespace
