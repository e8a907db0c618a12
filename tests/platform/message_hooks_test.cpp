// The per-window message registry: hooking and unhooking, the order of the
// handlers, answered, the child entries, the re-entry guard, and the word
// helpers.
#include "platform/message_hooks.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soramine;

namespace {

// The registry is looked up by window id across the whole process, so tests that share this number
// must remove their handlers before they end, or the next test would find the window still hooked.
constexpr platform::WindowId kWindow = 4711;
constexpr platform::WindowId kOther = 4712;
// Neither a command nor a notification to the registry: sent with a child's id in lParam, it still
// reaches the window's handlers alone.
constexpr quint32 kSomeMessage = 0x200;

// A window whose own procedure records what reaches it.
struct Window {
    explicit Window(platform::WindowId id) : id(id)
    {
        // The procedure captures this, so a Window must stay where it was built for as long as it
        // is registered; the destructor takes the procedure out again.
        platform::setWindowProcedure(id,
                                     [this](platform::WindowId, quint32 m, platform::MessageParam,
                                            platform::MessageParam) -> platform::MessageParam {
                                         own.push_back(m);
                                         // Differs from 0, the result a Handler gives unless told
                                         // otherwise, so the value that comes back shows whether
                                         // the window or a handler answered.
                                         return 7;
                                     });
    }
    // The tests declare the Window before the handlers and the registry, so it is destroyed after
    // them and its procedure is there for as long as they are.
    ~Window() { platform::setWindowProcedure(id, nullptr); }
    platform::WindowId id;
    std::vector<quint32> own;
};

// A handler that does as its fields say: it logs its name, runs onCall, marks the message
// answered, then throws or returns result. The log belongs to the test and is shared by several
// handlers, which is how their order shows.
struct Handler : platform::MessageHandler {
    Handler(std::string name, std::vector<std::string> &log) : name(std::move(name)), log(log) {}
    platform::MessageParam callBackWindow(platform::WindowId &, quint32 &message, platform::MessageParam &,
                                          platform::MessageParam &, bool &answered) override
    {
        log.push_back(name);
        // The name is logged before this runs, so the log counts the call even when onCall sends a
        // message itself or unhooks the handler.
        if (onCall)
            onCall(message);
        // Answered is set to true but never put back to false, so a handler that stays silent
        // leaves an earlier handler's answer standing.
        if (answers)
            answered = true;
        // The throw comes last, after the log entry, so a failing handler can still be seen to
        // have run.
        if (throws)
            throw std::runtime_error("handler failed");
        return result;
    }
    std::string name;
    // A reference: the log must outlive the handler.
    std::vector<std::string> &log;
    bool answers = false;
    bool throws = false;
    platform::MessageParam result = 0;
    std::function<void(quint32)> onCall;
};

TEST(MessageHooks, WordAndByteHelpers)
{
    const struct {
        // Words are signed 16 bit halves and the bytes are the unsigned halves of the low word.
        // 0x8000 has low word -32768 and bytes 0x80 and 0; 0xFFFF7FFF has high word -1, low word
        // 32767 and bytes 0x7F and 0xFF.
        qint32 value;
        qint32 hiWord, loWord;
        quint8 hiByte, loByte;
    } cases[] = {
        {0x12345678, 0x1234, 0x5678, 0x56, 0x78},
        {qint32(0x80000000u), -32768, 0, 0, 0},
        {0x8000, 0, -32768, 0x80, 0},
        {qint32(0xFFFF7FFFu), -1, 32767, 0x7F, 0xFF},
        {-1, -1, -1, 0xFF, 0xFF},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(platform::hiWord(c.value), c.hiWord) << std::hex << c.value;
        EXPECT_EQ(platform::loWord(c.value), c.loWord) << std::hex << c.value;
        EXPECT_EQ(platform::hiByte(c.value), c.hiByte) << std::hex << c.value;
        EXPECT_EQ(platform::loByte(c.value), c.loByte) << std::hex << c.value;
    }
    // The low part is the first argument here and in makeLong.
    EXPECT_EQ(platform::makeWord(0x34, 0x12), 0x1234);
    EXPECT_EQ(platform::makeLong(0x5678, 0x1234), 0x12345678);
    // Only the low word of the low part counts.
    EXPECT_EQ(platform::makeLong(-1, 1), 0x1FFFF);
    EXPECT_EQ(platform::loWord(platform::makeLong(3, 65)), 3);
    EXPECT_EQ(platform::hiWord(platform::makeLong(3, 65)), 65);
}

TEST(MessageHooks, TheFirstHandlerHooksAndTheLastOneUnhooks)
{
    Window window(kWindow);
    std::vector<std::string> log;
    Handler a("a", log);
    platform::MessageHooks hooks;
    EXPECT_EQ(platform::MessageHooks::messageClass(kWindow), nullptr);
    // An assertion that ends the test, since the checks below mean nothing when the window is not
    // hooked.
    ASSERT_TRUE(hooks.addMessage(&a, kWindow, true));
    EXPECT_EQ(platform::MessageHooks::messageClass(kWindow), &hooks);
    EXPECT_EQ(hooks.hookedWindow(), kWindow);

    // The handler runs but does not answer, so the message goes on to the window's procedure and
    // its 7 comes back.
    EXPECT_EQ(platform::sendWindowMessage(kWindow, kSomeMessage, 0, 0), 7); // the window's own answer
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_EQ(window.own, std::vector<quint32>{kSomeMessage});

    EXPECT_TRUE(hooks.deleteMessage(&a, kWindow));
    // No entry is left for this handler, which is reported as false.
    EXPECT_FALSE(hooks.deleteMessage(&a, kWindow));
    EXPECT_EQ(platform::MessageHooks::messageClass(kWindow), nullptr);
    EXPECT_EQ(hooks.hookedWindow(), 0u);
    // The window's own procedure is back in place: the handler sees nothing.
    platform::sendWindowMessage(kWindow, kSomeMessage, 0, 0);
    EXPECT_EQ(log.size(), 1u);
    // One message while hooked and one after: the window's procedure got both, the handler the
    // first alone.
    EXPECT_EQ(window.own.size(), 2u);
}

TEST(MessageHooks, RegistrationRules)
{
    Window window(kWindow);
    std::vector<std::string> log;
    Handler a("a", log), b("b", log);
    platform::MessageHooks hooks;
    ASSERT_TRUE(hooks.addMessage(&a, kWindow, true));
    // One registry serves one window.
    EXPECT_FALSE(hooks.addMessage(&b, kOther, true));
    // The same handler may come twice, and one that takes no messages gets none.
    EXPECT_TRUE(hooks.addMessage(&a, kWindow, true));
    EXPECT_TRUE(hooks.addMessage(&b, kWindow, false));
    // Two entries for a and the inactive one for b: inactive entries count as well.
    EXPECT_EQ(hooks.messageCount(), 3);
    platform::sendWindowMessage(kWindow, kSomeMessage, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
    // Deleting a handler removes all of its entries; the others stay hooked.
    EXPECT_TRUE(hooks.deleteMessage(&a, kWindow));
    EXPECT_EQ(hooks.messageCount(), 1);
    // The inactive entry of b is enough to keep the window hooked; the hook ends with the last
    // entry of either kind.
    EXPECT_EQ(platform::MessageHooks::messageClass(kWindow), &hooks);
    EXPECT_TRUE(hooks.deleteMessage(&b, kWindow));
    EXPECT_EQ(platform::MessageHooks::messageClass(kWindow), nullptr);
}

TEST(MessageHooks, BooReturnDecidesWhetherTheWindowsOwnProcedureRuns)
{
    const struct {
        bool firstAnswers, secondAnswers;
        // In the row where the first handler alone answers, a gives 1 and b then gives 2 without
        // answering. The message counts as answered and the later result replaces the earlier, so
        // 2 comes back.
        platform::MessageParam result;
        size_t ownCalls;
    } cases[] = {
        {false, false, 7, 1}, // nobody answers: the window's own procedure does
        {true, false, 2, 0},  // an answer is the last handler's result
        {false, true, 2, 0},
        {true, true, 2, 0},
    };
    for (const auto &c : cases) {
        // Window, handlers and registry are made anew for each row, so calls counted in one row do
        // not carry over to the next.
        Window window(kWindow);
        std::vector<std::string> log;
        Handler a("a", log), b("b", log);
        a.answers = c.firstAnswers;
        a.result = 1;
        b.answers = c.secondAnswers;
        b.result = 2;
        platform::MessageHooks hooks;
        hooks.addMessage(&a, kWindow, true);
        hooks.addMessage(&b, kWindow, true);
        EXPECT_EQ(platform::sendWindowMessage(kWindow, kSomeMessage, 0, 0), c.result);
        EXPECT_EQ(window.own.size(), c.ownCalls);
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b"})) << "every handler runs, in order";
        // Both entries go before the row ends, because the next row hooks the same window id with
        // a new registry.
        hooks.deleteMessage(&a, kWindow);
        hooks.deleteMessage(&b, kWindow);
    }
}

TEST(MessageHooks, ChildEntriesComeFirstForCommandsAndNotifications)
{
    Window window(kWindow);
    std::vector<std::string> log;
    Handler a("a", log), child("child", log), silent("silent", log), second("second", log);
    platform::MessageHooks hooks;
    hooks.addMessage(&a, kWindow, true);
    constexpr platform::WindowId kButton = 99, kList = 100;
    // A child's entry is found by the control's id. A command carries that id in lParam; a
    // notification carries a pointer to a header that names the control.
    EXPECT_TRUE(hooks.addChildMessage(&child, kButton, true));
    EXPECT_FALSE(hooks.addChildMessage(&second, kButton, true)) << "one entry per child";
    EXPECT_TRUE(hooks.addChildMessage(&silent, kList, false));
    // The inactive entry for kList is counted here although it is passed over when a message
    // comes.
    EXPECT_EQ(hooks.childMessageCount(), 2);

    const struct {
        quint32 message;
        platform::MessageParam lParam;
        std::vector<std::string> expected;
    } cases[] = {
        {platform::kWmCommand, platform::MessageParam(kButton), {"child", "a"}},
        {platform::kWmCommand, platform::MessageParam(kList), {"a"}}, // active false
        {platform::kWmCommand, 12345, {"a"}},                         // no entry for that control
        {kSomeMessage, platform::MessageParam(kButton), {"a"}},
    };
    for (const auto &c : cases) {
        log.clear();
        platform::sendWindowMessage(kWindow, c.message, 0, c.lParam);
        EXPECT_EQ(log, c.expected) << c.message << " " << c.lParam;
    }
    // The message carries the address of this local, so it has to live until the send returns.
    // Sending is a direct call, as the log read right after it shows.
    platform::NotifyHeader header{kButton, 1, 2};
    log.clear();
    platform::sendWindowMessage(kWindow, platform::kWmNotify, 0, reinterpret_cast<platform::MessageParam>(&header));
    EXPECT_EQ(log, (std::vector<std::string>{"child", "a"}));
    log.clear();
    platform::sendWindowMessage(kWindow, platform::kWmNotify, 0, 0); // no header: only the window's handlers
    EXPECT_EQ(log, std::vector<std::string>{"a"});

    // Deleting a child's entry does so whichever handler it names.
    EXPECT_TRUE(hooks.deleteChildMessage(&a, kButton));
    EXPECT_FALSE(hooks.deleteChildMessage(&a, kButton));
    EXPECT_EQ(hooks.childMessageCount(), 1);
    hooks.deleteMessage(&a, kWindow);
}

TEST(MessageHooks, MessagesSentWhileHandlersRunAreNotDispatchedAgain)
{
    Window window(kWindow);
    std::vector<std::string> log;
    Handler a("a", log);
    // Sends a second message from inside the handler. The check on the number keeps the later
    // kSomeMessage + 2 from causing another inner send.
    a.onCall = [](quint32 m) {
        if (m == kSomeMessage)
            platform::sendWindowMessage(kWindow, kSomeMessage + 1, 0, 0);
    };
    platform::MessageHooks hooks;
    hooks.addMessage(&a, kWindow, true);
    platform::sendWindowMessage(kWindow, kSomeMessage, 0, 0);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    // The inner message went straight to the window's own procedure.
    EXPECT_EQ(window.own, (std::vector<quint32>{kSomeMessage + 1, kSomeMessage}));
    // And the guard is lifted afterwards.
    platform::sendWindowMessage(kWindow, kSomeMessage + 2, 0, 0);
    // One entry for the outer message and one for the last; the inner message added none.
    EXPECT_EQ(log.size(), 2u);
    hooks.deleteMessage(&a, kWindow);
}

TEST(MessageHooks, AFailingHandlerDoesNotStopTheOthers)
{
    Window window(kWindow);
    std::vector<std::string> log;
    Handler a("a", log), b("b", log);
    a.throws = true;
    platform::MessageHooks hooks;
    hooks.addMessage(&a, kWindow, true);
    hooks.addMessage(&b, kWindow, true);
    // The exception stays inside the dispatch. Neither handler answered, so the window's procedure
    // still runs and gives its 7.
    EXPECT_EQ(platform::sendWindowMessage(kWindow, kSomeMessage, 0, 0), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    hooks.deleteMessage(&a, kWindow);
    hooks.deleteMessage(&b, kWindow);
}

TEST(MessageHooks, AWindowWithoutAProcedureCanStillBeHooked)
{
    std::vector<std::string> log;
    Handler a("a", log);
    platform::MessageHooks hooks;
    EXPECT_TRUE(hooks.addMessage(&a, kOther, true));
    // No procedure was set for kOther, so an unanswered message comes back as 0, both while hooked
    // and after unhooking.
    EXPECT_EQ(platform::sendWindowMessage(kOther, kSomeMessage, 0, 0), 0);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    hooks.deleteMessage(&a, kOther);
    EXPECT_EQ(platform::sendWindowMessage(kOther, kSomeMessage, 0, 0), 0);
    EXPECT_EQ(log.size(), 1u);
}

TEST(MessageHooks, HookWindowMakesARegistryThatEndsWithItsLastEntry)
{
    Window window(kWindow);
    std::vector<std::string> log;
    Handler a("a", log), b("b", log);
    ASSERT_TRUE(platform::hookWindow(&a, kWindow));
    // Borrowed from the registry lookup: hookWindow made the object, and the pointer must not be
    // followed once the last entry is gone.
    platform::MessageHooks *hooks = platform::MessageHooks::messageClass(kWindow);
    ASSERT_NE(hooks, nullptr);
    ASSERT_TRUE(platform::hookWindow(&b, kWindow));
    EXPECT_EQ(platform::MessageHooks::messageClass(kWindow), hooks) << "the second handler joins the same registry";
    EXPECT_EQ(hooks->messageCount(), 2);
    platform::unhookWindow(&a, kWindow);
    EXPECT_EQ(platform::MessageHooks::messageClass(kWindow), hooks);
    // A handler that unhooks itself while it runs ends the registry safely.
    b.onCall = [&b](quint32) { platform::unhookWindow(&b, kWindow); };
    // The dispatch must still finish after the registry has ended: b gave no answer, so the
    // message goes on to the window's procedure.
    EXPECT_EQ(platform::sendWindowMessage(kWindow, kSomeMessage, 0, 0), 7);
    EXPECT_EQ(platform::MessageHooks::messageClass(kWindow), nullptr);
    EXPECT_EQ(window.own.size(), 1u);
    platform::unhookWindow(&b, kWindow); // nothing left: no error
}

} // namespace
