// Kills a process at random moments while it saves a bookmark: the file must
// always read back as one whole bookmark (position, profile and every path
// of one generation), never an older one than a generation already seen,
// and never a mixture.
#include "bookmarks/bookmark_format.h"
#include "support/kill_during_save.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace soramine::bookmarks;

namespace {

::testing::AssertionResult isWholeGeneration(const QByteArray &bytes, int *generation)
{
    BookmarkContents contents;
    if (parseBookmark(decodeBookmarkText(bytes), &contents) != ParseResult::Ok)
        return ::testing::AssertionFailure() << "not a bookmark (" << bytes.size() << " bytes)";
    *generation = contents.page;
    const QStringList head = contents.settingName.value_or(QString()).split(QLatin1Char(' '));
    if (head.size() != 3 || head[1].toInt() != *generation)
        return ::testing::AssertionFailure() << "the profile name is not of position " << *generation;
    const int rows = head[2].toInt();
    if (rows != 2000 + *generation % 500 || contents.paths.size() != rows)
        return ::testing::AssertionFailure() << contents.paths.size() << " paths instead of " << rows;
    for (int n = 1; n <= rows; ++n)
        if (contents.paths[n - 1] != QStringLiteral("/写真/g%1-%2.jpg").arg(*generation).arg(n))
            return ::testing::AssertionFailure() << "path " << n << " is " << contents.paths[n - 1].toStdString();
    return ::testing::AssertionSuccess();
}

TEST(KillDuringBookmarkSave, FileIsAlwaysOneWholeBookmark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/run.smb");
    int lastGeneration = 0;
    soramine::testing::killAtRandomMomentsDuringSave(
        BOOKMARK_SAVE_LOOP_HELPER, QFile::encodeName(path), 40, 2203, [&](int round) {
            QFile file(path);
            if (!file.exists() && lastGeneration == 0)
                return; // killed before its first save
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "round " << round;
            int generation = 0;
            ASSERT_TRUE(isWholeGeneration(file.readAll(), &generation)) << "round " << round;
            EXPECT_GE(generation, lastGeneration) << "a saved bookmark was lost";
            lastGeneration = generation;
        });
    EXPECT_GT(lastGeneration, 0);
    // What a killed save leaves is never under a bookmark's name.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.smb")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("run.smb")});
}

} // namespace
