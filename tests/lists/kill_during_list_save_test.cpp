// Kills a process at random moments while it writes a file list: the file
// must always read back as one whole generation of lines, never an older one
// than a generation already seen, and never a mixture.
#include "lists/file_list_file.h"

#include "support/kill_during_save.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

::testing::AssertionResult isWholeGeneration(const QStringList &lines, int *generation)
{
    if (lines.isEmpty())
        return ::testing::AssertionFailure() << "an empty list";
    const QStringList head = lines.first().split(QLatin1Char(' '));
    if (head.size() != 3 || head[0] != QLatin1String("generation"))
        return ::testing::AssertionFailure() << "no generation line";
    *generation = head[1].toInt();
    const int rows = head[2].toInt();
    if (lines.size() != rows + 1)
        return ::testing::AssertionFailure() << lines.size() - 1 << " rows instead of " << rows;
    for (int n = 1; n <= rows; ++n)
        if (lines[n] != QStringLiteral("/写真/g%1-%2.jpg").arg(*generation).arg(n))
            return ::testing::AssertionFailure() << "row " << n << " is " << lines[n].toStdString();
    return ::testing::AssertionSuccess();
}

TEST(KillDuringListSave, FileIsAlwaysOneWholeGeneration)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/list.txt");
    int lastGeneration = 0;
    soramine::testing::killAtRandomMomentsDuringSave(
        LIST_SAVE_LOOP_HELPER, QFile::encodeName(path), 40, 1147, [&](int round) {
            if (!QFileInfo::exists(path) && lastGeneration == 0)
                return; // killed before its first write
            QStringList lines;
            ASSERT_TRUE(soramine::lists::readFileListLines(path, lines)) << "round " << round;
            int generation = 0;
            ASSERT_TRUE(isWholeGeneration(lines, &generation)) << "round " << round;
            EXPECT_GE(generation, lastGeneration) << "a written list was lost";
            lastGeneration = generation;
        });
    EXPECT_GT(lastGeneration, 0);
}

} // namespace
