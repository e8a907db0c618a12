// The command bus runs the handler of a command, and nothing for a command
// without one.
#include "core/commands/command_bus.h"

#include <gtest/gtest.h>

using namespace soramine::core::commands;

namespace {

// Drives a CommandBus through setHandler, hasHandler and run, with handlers that write to locals
// captured by reference, so a case can compare the returned bool with what really ran. run gives
// true when the command had a handler and false when it had none. Setting a handler for an id that
// has one takes the old one's place.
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
    bus.setHandler(CommandId::Pause, [&] { ++second; });
    EXPECT_TRUE(bus.run(CommandId::Pause));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A null handler empties the entry: run goes back to false and second stays at 1.
    bus.setHandler(CommandId::Pause, nullptr);
    EXPECT_FALSE(bus.run(CommandId::Pause));
    EXPECT_EQ(second, 1);
}

TEST(CommandBus, AHandlerMayReplaceItselfOrRunAnotherCommand)
{
    CommandBus bus;
    int saveAs = 0, replaced = 0;
    bus.setHandler(CommandId::SaveBookmarkAs, [&] { ++saveAs; });
    // This handler changes its own entry while it is running, so run has to keep working when the
    // stored function is replaced under it. The first run leaves saveAs at 1 and replaced at 0;
    // the second reaches the new handler alone, so saveAs stays at 1.
    bus.setHandler(CommandId::SaveBookmark, [&] {
        bus.run(CommandId::SaveBookmarkAs);
        bus.setHandler(CommandId::SaveBookmark, [&] { ++replaced; });
    });
    EXPECT_TRUE(bus.run(CommandId::SaveBookmark));
    EXPECT_EQ(saveAs, 1);
    EXPECT_TRUE(bus.run(CommandId::SaveBookmark));
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(saveAs, 1);
}

} // namespace
