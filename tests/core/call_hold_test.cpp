// The hold over a call that waits: what comes while it is held is kept, in
// order, until the last of nested waits has ended and the event loop comes
// round (the call has returned by then); a wait that begins again before
// that keeps it longer. Without a hold it runs at once.
#include "core/call_hold.h"

#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>

using namespace soramine::core;

TEST(CallHold, KeepsWhatComesWhileHeldUntilTheCallHasReturned)
{
    int argc = 1;
    char arg0[] = "test";
    char *argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    CallHold hold;
    QString ran;
    const auto note = [&ran](char c) { return [&ran, c] { ran += QLatin1Char(c); }; };

    hold.runOrDefer(note('a'));
    EXPECT_EQ(ran, QStringLiteral("a")) << "nothing holds: at once";

    hold.begin();
    hold.begin();
    hold.runOrDefer(note('b'));
    hold.end();
    hold.runOrDefer(note('c'));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringLiteral("a")) << "the outer wait still holds";
    hold.end();
    EXPECT_EQ(ran, QStringLiteral("a")) << "not inside the call that waited";
    EXPECT_EQ(hold.deferred(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringLiteral("abc"));

    // Another wait before the loop comes round keeps them until it ends.
    hold.begin();
    hold.runOrDefer(note('d'));
    hold.end();
    hold.begin();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringLiteral("abc"));
    // One kept action that itself waits: what comes then runs after it.
    hold.runOrDefer([&] {
        ran += QLatin1Char('e');
        hold.begin();
        hold.runOrDefer(note('g'));
        hold.end();
    });
    hold.runOrDefer(note('f'));
    hold.end();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringLiteral("abcdefg"));
    EXPECT_EQ(hold.deferred(), 0);
    hold.end(); // an end without a begin is ignored
    EXPECT_FALSE(hold.isHeld());
}
