#include "lists/folder_scan.h"
#include "platform/fs/path_functions.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

using namespace soramine::lists;
using namespace soramine::platform;
using soramine::testing::TempTree;

namespace {

// The names of a folder's entries in the order the file system lists them.
QStringList readOrder(const QString &folder, bool folders)
{
    QList<FolderEntry> entries;
    readFolder(folder, &entries);
    QStringList names;
    for (const FolderEntry &e : entries)
        if (e.isFolder == folders)
            names.append(e.name);
    return names;
}

const QStringList kNameOrder{QStringLiteral("01.jpg"),    QStringLiteral("2.jpg"),     QStringLiteral("05.jpg"),
                             QStringLiteral("6.jpg"),     QStringLiteral("a8.png"),    QStringLiteral("A10.png"),
                             QStringLiteral("a100.png"),  QStringLiteral("b.jpg"),     QStringLiteral("c.jpg"),
                             QStringLiteral("写真3.jpg"), QStringLiteral("写真20.jpg")};

class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (qsizetype i = kNameOrder.size() - 1; i >= 0; --i)
            tree.file(QStringLiteral("f/") + kNameOrder.at(i));
        folder = tree.path(QStringLiteral("f/"));
        ASSERT_NE(readOrder(folder, false), kNameOrder) << "the file system lists them in name order already";
    }
    QStringList search(Listing listing) const
    {
        QStringList names;
        searchFolder(
            folder, makePatterns({QStringLiteral("*.*")}), [&](const FileMatch &m) { names.append(m.nameText()); },
            listing);
        return names;
    }
    TempTree tree;
    QString folder;
};

TEST_F(FolderListingTest, SearchListsByNameOrAsReadWhenAsked)
{
    EXPECT_EQ(search(Listing::ByName), kNameOrder);
    EXPECT_EQ(search(Listing::AsRead), readOrder(folder, false));
}

TEST_F(FolderListingTest, SubfoldersAreWalkedInNameOrder)
{
    for (const char *n : {"d10", "D9", "d1", "写真2"})
        tree.folder(QStringLiteral("f/") + QString::fromUtf8(n) + QStringLiteral("/x"));
    const QStringList walked = collectSubFolders(folder);
    QStringList expected{folder};
    for (const char *n : {"d1", "D9", "d10", "写真2"})
        expected.append(folder + QString::fromUtf8(n) + QLatin1Char('/'));
    for (const char *n : {"d1", "D9", "d10", "写真2"})
        expected.append(folder + QString::fromUtf8(n) + QStringLiteral("/x/"));
    EXPECT_EQ(walked, expected);
}

} // namespace
