// The command bus runs the handler of a command, and nothing for a command
// without one.
#include "core/commands/command_bus.h"

#include <gtest/gtest.h>
#include <memory>

using namespace soramine::core::commands;

namespace {

// Sends commands through a CommandBus and records which callbacks were reached. A pop-up move of a
// deferred row goes first to the deferral, then to the gate, then to its handler; other commands
// start at the gate. The result of run() is false when the command has no handler. Handlers can be
// replaced or removed at any time, also from inside a running handler, and one set with an owner
// disappears with it.
TEST(CommandBus, RunsTheHandlerOfTheCommandOnly)
{
    CommandBus bus;
    QList<CommandId> ran;
    for (const CommandInfo &c : commandTable())
        EXPECT_FALSE(bus.run(c.id)); // no handler: false, nothing happens
    bus.setHandler(CommandId::NextFile, [&] { ran << CommandId::NextFile; });
    bus.setHandler(CommandId::FileFunction9, [&] { ran << CommandId::FileFunction9; });
    EXPECT_TRUE(bus.hasHandler(CommandId::NextFile));
    EXPECT_FALSE(bus.hasHandler(CommandId::PreviousFile));
    EXPECT_TRUE(bus.run(CommandId::NextFile));
    EXPECT_FALSE(bus.run(CommandId::PreviousFile));
    EXPECT_TRUE(bus.run(CommandId::FileFunction9));
    EXPECT_TRUE(bus.run(CommandId::NextFile));
    EXPECT_EQ(ran, (QList<CommandId>{CommandId::NextFile, CommandId::FileFunction9, CommandId::NextFile}));
}

TEST(CommandBus, AHandlerCanBeReplacedAndRemoved)
{
    CommandBus bus;
    int first = 0, second = 0;
    bus.setHandler(CommandId::Pause, [&] { ++first; });
    // A command has one handler: setting a second replaces the first instead of adding to it.
    bus.setHandler(CommandId::Pause, [&] { ++second; });
    EXPECT_TRUE(bus.run(CommandId::Pause));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A null handler removes the entry, so run() reports false again.
    bus.setHandler(CommandId::Pause, nullptr);
    EXPECT_FALSE(bus.run(CommandId::Pause));
    EXPECT_EQ(second, 1);
}

TEST(CommandBus, AHandlerMayReplaceItselfOrRunAnotherCommand)
{
    CommandBus bus;
    int saveAs = 0, replaced = 0;
    bus.setHandler(CommandId::SaveBookmarkAs, [&] { ++saveAs; });
    bus.setHandler(CommandId::SaveBookmark, [&] {
        bus.run(CommandId::SaveBookmarkAs);
        // Replaces the function that is executing at this moment, so the bus must keep the running
        // one alive until it returns. The new one takes effect from the next run.
        bus.setHandler(CommandId::SaveBookmark, [&] { ++replaced; });
    });
    EXPECT_TRUE(bus.run(CommandId::SaveBookmark));
    EXPECT_EQ(saveAs, 1);
    EXPECT_TRUE(bus.run(CommandId::SaveBookmark));
    EXPECT_EQ(replaced, 1);
    // Still 1, because the second run reached only the replacement.
    EXPECT_EQ(saveAs, 1);
}

TEST(CommandBus, AnOwnedHandlerGoesWithItsOwner)
{
    CommandBus bus;
    int runs = 0;
    auto owner = std::make_unique<QObject>();
    bus.setHandler(CommandId::Hide, owner.get(), [&] { ++runs; });
    EXPECT_TRUE(bus.run(CommandId::Hide));
    // Destroying the owner must drop the entry itself, not just skip the call, so hasHandler()
    // turns false as well.
    owner.reset();
    EXPECT_FALSE(bus.hasHandler(CommandId::Hide));
    EXPECT_FALSE(bus.run(CommandId::Hide));
    EXPECT_EQ(runs, 1);
}

// Only a pop-up move of a deferred row is offered to the deferral; what it
// does not take runs (or waits at the gate) as any other command.
TEST(CommandBus, ThePopUpsMovesAreOfferedToTheDeferralFirst)
{
    CommandBus bus;
    QList<CommandId> ran, deferred, gated;
    // The id is captured by value since the loop variable is gone by the time the handler runs.
    for (const CommandId id : {CommandId::NextFile, CommandId::Pause})
        bus.setHandler(id, [&ran, id] { ran << id; });
    // The callbacks read these by reference, so each case below can switch the answers without
    // setting the callbacks again.
    bool take = true, hold = false;
    // Returning true means the deferral has taken the command, and neither the gate nor the
    // handler sees it.
    bus.setDeferral([&](CommandId id) {
        deferred << id;
        return take;
    });
    // Returning true holds the command back from its handler.
    bus.setGate([&](CommandId id) {
        if (hold)
            gated << id;
        return hold;
    });
    const struct {
        CommandId id;
        Origin origin;
        // Inputs: the answers of the deferral and the gate. The next three fields are what must
        // have happened.
        bool take, hold;
        bool offered, ran, gated;
    } cases[] = {
        {CommandId::NextFile, Origin::Popup, true, false, true, false, false},
        {CommandId::NextFile, Origin::Popup, true, true, true, false, false}, // taken before the gate
        {CommandId::NextFile, Origin::Popup, false, false, true, true, false},
        {CommandId::NextFile, Origin::Popup, false, true, true, false, true},
        {CommandId::NextFile, Origin::Other, true, false, false, true, false},
        {CommandId::Pause, Origin::Popup, true, false, false, true, false}, // not a deferred row
    };
    for (const auto &c : cases) {
        ran.clear(), deferred.clear(), gated.clear();
        take = c.take, hold = c.hold;
        // True in each case, also when the command was deferred or held: the caller learns that it
        // was accepted, not that it has run.
        EXPECT_TRUE(bus.run(c.id, c.origin));
        EXPECT_EQ(deferred.size(), c.offered ? 1 : 0) << static_cast<int>(c.id);
        EXPECT_EQ(ran.size(), c.ran ? 1 : 0) << static_cast<int>(c.id);
        EXPECT_EQ(gated.size(), c.gated ? 1 : 0) << static_cast<int>(c.id);
    }
}

} // namespace
