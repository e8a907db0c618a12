#pragma once
// Kills a process at random moments while it saves a file again and again.
// The helper program (`helper FILE`) writes a whole new generation each
// time and prints one line once its first save is done; each round it is
// killed with SIGKILL, mostly during the saves after the first, every fifth
// round wherever it is (the first save included), and the test then checks
// the file. Used by the settings-file, file-list and bookmark tests.
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace soramine::testing {

// Runs the helper `rounds` times on `file`, each time calling `check(round)`
// once it is dead. Stops at the first fatal failure (of its own or of `check`).
inline void killAtRandomMomentsDuringSave(const char *helper, const QByteArray &file, int rounds, quint32 seed,
                                          const std::function<void(int round)> &check)
{
    QRandomGenerator rng(seed);
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            ::execl(helper, helper, file.constData(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // The helper starts slowly in the sanitizer build: wait for its first
        // save, except in every fifth round.
        if (round % 5 != 4) {
            pollfd p{pipeFds[0], POLLIN, 0};
            const int ready = ::poll(&p, 1, 20000);
            if (ready != 1)
                ::kill(child, SIGKILL);
            ASSERT_EQ(ready, 1) << "the helper did not start saving";
        }
        ::close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng.bounded(0, 30000)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended by itself, status " << status;
        check(round);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

} // namespace soramine::testing
