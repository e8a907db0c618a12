/*
 * Checks how PlayList stores paths: what add and addNative take in, how positions close up on
 * removal, and what permute, swap and clear leave behind. The tests build a list by hand and read
 * it back as text or as native bytes, with positions counted from 1.
 */
#include "core/play_list.h"

#include <QStringList>
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using soramine::core::PlayList;

namespace {

QStringList paths(const PlayList &list)
{
    QStringList out;
    for (int i = 1; i <= list.count(); ++i)
        out << list.path(i);
    return out;
}

TEST(PlayList, AddIgnoresEmptyPathsAndKeepsDuplicates)
{
    PlayList list;
    list.add(QStringLiteral("/a.jpg"));
    list.add(QString());
    list.add(QStringLiteral("/a.jpg"));
    list.add(QStringLiteral("/写真/b.png"));
    EXPECT_EQ(paths(list),
              (QStringList{QStringLiteral("/a.jpg"), QStringLiteral("/a.jpg"), QStringLiteral("/写真/b.png")}));
}

TEST(PlayList, PathsKeepTheirBytesAndEveryCharacter)
{
    PlayList list;
    // The byte 0xE9 followed by a full stop is not valid UTF-8, so a plain text conversion would
    // lose it.
    const QByteArray latin1 = "/p/caf\xe9.png";
    list.addNative(std::string_view(latin1.constData(), latin1.size()));
    list.add(QStringLiteral("\uFEFF/a.jpg"));
    list.add(QStringLiteral("\uFEFF"));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.pathNative(1), std::string_view(latin1.constData(), latin1.size()));
    // The text of a name that is not UTF-8 goes back to the same bytes.
    PlayList copy;
    copy.add(list.path(1));
    EXPECT_EQ(copy.pathNative(1), list.pathNative(1));
    EXPECT_EQ(list.path(2), QStringLiteral("\uFEFF/a.jpg"));
    EXPECT_EQ(list.path(3), QStringLiteral("\uFEFF")) << "U+FEFF is a character of the path, not a byte-order mark";
}

TEST(PlayList, RemoveMovesLaterEntriesDownAndSurvivesCompaction)
{
    PlayList list;
    for (int i = 0; i < 2000; ++i)
        list.add(QStringLiteral("/pictures/%1.jpg").arg(i));
    // Remove every even entry from the front; the buffer is rewritten on the way.
    for (int i = 0; i < 1000; ++i)
        list.removeAt(i + 1);
    ASSERT_EQ(list.count(), 1000);
    // The odd numbers remain in order: position 1 holds 1.jpg and position 1000 holds 1999.jpg.
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(list.path(i), QStringLiteral("/pictures/%1.jpg").arg(2 * i - 1));
}

TEST(PlayList, ClearAndPermute)
{
    PlayList list;
    for (const char *p : {"/a", "/b", "/c"})
        list.add(QString::fromLatin1(p));
    // Each number is the old index, counted from 0, of the entry that comes to that place: 2, 0, 1
    // turns a, b, c into c, a, b.
    list.permute({2, 0, 1});
    EXPECT_EQ(paths(list), (QStringList{QStringLiteral("/c"), QStringLiteral("/a"), QStringLiteral("/b")}));
    // Unlike permute, swap counts from 1, so c, a, b becomes b, a, c.
    list.swap(1, 3);
    EXPECT_EQ(list.path(1), QStringLiteral("/b"));
    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
