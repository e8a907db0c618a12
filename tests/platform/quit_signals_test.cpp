// The quit signals reach the program as an ordinary event, after the
// handler has returned; while the object lives the default action (ending
// the process) no longer applies, and it is back afterwards.
#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <csignal>
#include <gtest/gtest.h>

using soramine::QuitSignals;

namespace {

bool isDefaultAction(int signal)
{
    struct sigaction current = {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

TEST(QuitSignals, EachSignalArrivesOnceAsAnEventAndTheDefaultsComeBack)
{
    int argc = 1;
    char arg0[] = "test";
    char *argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ASSERT_TRUE(isDefaultAction(s)) << s;
    {
        QuitSignals quit;
        ASSERT_TRUE(quit.isActive());
        QuitSignals second; // only one at a time
        EXPECT_FALSE(second.isActive());
        QList<int> received;
        QObject::connect(&quit, &QuitSignals::received, &app, [&received](int s) { received.append(s); });
        for (int s : {SIGTERM, SIGINT, SIGHUP, SIGTERM})
            ASSERT_EQ(raise(s), 0); // the process would end here without the handler
        EXPECT_TRUE(received.isEmpty()) << "nothing happens inside the handler";
        QElapsedTimer t;
        t.start();
        while (received.size() < 4 && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(received, (QList<int>{SIGTERM, SIGINT, SIGHUP, SIGTERM}));
    }
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_TRUE(isDefaultAction(s)) << s;
}

} // namespace
