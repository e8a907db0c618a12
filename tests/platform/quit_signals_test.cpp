// The quit signals reach the program as an ordinary event, after the
// handler has returned; while the object lives the default action (ending
// the process) no longer applies, and it is back afterwards. A signal that
// was ignored when the object was made (nohup, a shell's background job)
// stays ignored.
#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <csignal>
#include <gtest/gtest.h>

using soramine::platform::QuitSignals;

namespace {

void setAction(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(signal, &action, nullptr), 0);
}

void (*currentAction(int signal))(int)
{
    struct sigaction current = {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

TEST(QuitSignals, EachSignalArrivesOnceAsAnEventAndTheStartingActionsComeBack)
{
    int argc = 1;
    char arg0[] = "test";
    char *argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    const struct {
        const char *name;
        int ignored; // ignored before the object is made; 0: none
        QList<int> expected;
    } cases[] = {
        {"all at their defaults", 0, {SIGTERM, SIGINT, SIGHUP, SIGTERM}},
        {"SIGHUP ignored, as under nohup", SIGHUP, {SIGTERM, SIGINT, SIGTERM}},
        {"SIGINT ignored, as in a background job", SIGINT, {SIGTERM, SIGHUP, SIGTERM}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            setAction(s, s == c.ignored ? SIG_IGN : SIG_DFL);
        {
            QuitSignals quit;
            ASSERT_TRUE(quit.isActive());
            QuitSignals second; // only one at a time
            EXPECT_FALSE(second.isActive());
            QList<int> received;
            QObject::connect(&quit, &QuitSignals::received, &app, [&received](int s) { received.append(s); });
            // The process would end here without the handler; the last
            // SIGTERM comes after the others, so once it is in, an ignored
            // signal would have come before it.
            for (int s : {SIGTERM, SIGINT, SIGHUP, SIGTERM})
                ASSERT_EQ(raise(s), 0);
            EXPECT_TRUE(received.isEmpty()) << "nothing happens inside the handler";
            QElapsedTimer t;
            t.start();
            while (received.size() < c.expected.size() && t.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            EXPECT_EQ(received, c.expected);
        }
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            EXPECT_EQ(currentAction(s), s == c.ignored ? SIG_IGN : SIG_DFL) << s;
    }
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        setAction(s, SIG_DFL);
}

} // namespace
