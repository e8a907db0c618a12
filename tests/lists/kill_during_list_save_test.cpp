// Kills a process at random moments while it writes a file list: the file
// must always read back as one whole generation of lines, never an older one
// than a generation already seen, and never a mixture.
#include "lists/file_list_file.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
    const QByteArray file = QFile::encodeName(path);
    QRandomGenerator rng(1147);
    int lastGeneration = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            execl(LIST_SAVE_LOOP_HELPER, LIST_SAVE_LOOP_HELPER, file.constData(), static_cast<char *>(nullptr));
            _exit(127);
        }
        ::close(pipeFds[1]);
        // Mostly killed during the writes after the first; every fifth round
        // wherever it is, the first write included.
        if (round % 5 != 4) {
            pollfd p{pipeFds[0], POLLIN, 0};
            ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the helper did not start writing";
        }
        ::close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng.bounded(0, 30000)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended by itself, status " << status;

        if (!QFileInfo::exists(path) && lastGeneration == 0)
            continue; // killed before its first write
        QStringList lines;
        ASSERT_TRUE(soramine::lists::ReadFileListLines(path, lines)) << "round " << round;
        int generation = 0;
        ASSERT_TRUE(isWholeGeneration(lines, &generation)) << "round " << round;
        EXPECT_GE(generation, lastGeneration) << "a written list was lost";
        lastGeneration = generation;
    }
    EXPECT_GT(lastGeneration, 0);
}

} // namespace
