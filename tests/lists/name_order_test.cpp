/*
 * Checks name ordering at two levels: the index order NameOrder yields for plain strings, and the
 * order that SearchFolder and CollectSubFolders give for real folders in a temporary tree. The
 * helper ordered turns indices back into names, so the first tests compare whole vectors. The
 * folder tests share a fixture that creates its files in reverse and reads the folder raw through
 * readOrder, which gives them an unsorted listing to compare with.
 */
#include "lists/folder_scan.h"
#include "platform/fs/name_order.h"
#include "platform/fs/path_functions.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace soramine::lists;
using namespace soramine::platform;
using soramine::testing::TempTree;

namespace {

std::vector<std::string> ordered(const std::vector<std::string> &names)
{
    std::vector<std::string> out;
    // NameOrder yields positions in the input, not names, and reads the names through
    // string_views, so the vector must stay alive and unchanged during the loop.
    for (int i : NameOrder(names.size(), [&](size_t k) { return std::string_view(names[k]); }))
        out.push_back(names[static_cast<size_t>(i)]);
    return out;
}

TEST(NameOrder, NamesAsPeopleReadThem)
{
    struct Case {
        const char *what;
        std::vector<std::string> given, expected;
    };
    // In the second case p01a.jpg falls between p1.jpg and p9.jpg: 01 counts as 1, and after that
    // tie the dot sorts before the a.
    const Case cases[] = {
        {"digits as numbers", {"w100", "w8", "w10"}, {"w8", "w10", "w100"}},
        {"digits inside a name",
         {"p10.jpg", "p9.jpg", "p1.jpg", "p01a.jpg"},
         {"p1.jpg", "p01a.jpg", "p9.jpg", "p10.jpg"}},
        {"letter case ignored", {"b.jpg", "C.jpg", "a.jpg"}, {"a.jpg", "b.jpg", "C.jpg"}},
        {"case only: by bytes, whatever came first", {"a.jpg", "A.jpg"}, {"A.jpg", "a.jpg"}},
        {"case only, the other way in", {"A.jpg", "a.jpg"}, {"A.jpg", "a.jpg"}},
        {"case and digits", {"IMG10.png", "img9.png", "Img1.png"}, {"Img1.png", "img9.png", "IMG10.png"}},
        {"Japanese: kana before kanji, numbers in them",
         {"写真10.jpg", "写真2.jpg", "しゃしん.jpg", "カメラ.jpg"},
         {"カメラ.jpg", "しゃしん.jpg", "写真2.jpg", "写真10.jpg"}},
        {"bytes that are not UTF-8 keep a place", {"b", "\xff", "a"}, {"a", "b", "\xff"}},
        {"one name", {"x"}, {"x"}},
        {"none", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ordered(c.given), c.expected) << c.what;
}

// Enough names that the keys are made on several threads: the pieces join
// in order.
TEST(NameOrder, ManyNamesInOrder)
{
    // The names go in from 20000 down to 1, so position i must end up holding number i + 1. An
    // order by bytes would put p10.jpg before p2.jpg and fail.
    std::vector<std::string> names;
    for (int i = 20000; i >= 1; --i)
        names.push_back("p" + std::to_string(i) + ".jpg");
    const std::vector<std::string> got = ordered(names);
    ASSERT_EQ(got.size(), names.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], "p" + std::to_string(i + 1) + ".jpg") << i;
}

// The names of a folder's entries in the order the file system lists them.
QStringList readOrder(const QString &folder, bool folders)
{
    QList<FolderEntry> entries;
    ReadFolder(folder, &entries);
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
        // If the raw listing already matched, ByName and AsRead would look the same and the tests
        // would prove nothing. A fatal failure here keeps the test body from running.
        ASSERT_NE(readOrder(folder, false), kNameOrder) << "the file system lists them in name order already";
    }
    QStringList search(Listing listing) const
    {
        QStringList names;
        SearchFolder(
            folder, MakePatterns({QStringLiteral("*.*")}), [&](const FileMatch &m) { names.append(m.nameText()); },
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
    const QStringList walked = CollectSubFolders(folder);
    // The walk goes level by level: the start folder, its four children in name order, then their
    // x folders in the order of the parents. Walked paths end in a slash.
    QStringList expected{folder};
    for (const char *n : {"d1", "D9", "d10", "写真2"})
        expected.append(folder + QString::fromUtf8(n) + QLatin1Char('/'));
    for (const char *n : {"d1", "D9", "d10", "写真2"})
        expected.append(folder + QString::fromUtf8(n) + QStringLiteral("/x/"));
    EXPECT_EQ(walked, expected);
}

} // namespace
