// The portal's grabber end to end over D-Bus, against a fake portal on a
// private session bus: what it offers the desktop (ids, captions, preferred
// triggers), a bound key and its press, a new key in a new session, and the
// answers that leave it without keys (no portal, an empty list, a refusal);
// a binding in the background and its answers that come too late.
#include "platform/message_hooks.h"
#include "platform/portal/portal_key_grabber.h"
#include "support/private_bus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace soramine;
using platform::portal::PortalKeyGrabber;
using platform::portal::PortalShortcut;

namespace {

// The bus comes before the application and anything that uses the bus.
const auto *const g_bus = ::testing::AddGlobalTestEnvironment(new fakes::PrivateBusEnvironment<QCoreApplication>);

constexpr platform::WindowId kTarget = 0x7001;
constexpr int kFirst = 0xC000;

struct Message {
    platform::MessageParam wParam;
    platform::MessageParam lParam;
};

struct PortalGrabberTest : ::testing::Test {
    PortalGrabberTest()
    {
        platform::setWindowProcedure(kTarget,
                                     [this](platform::WindowId, quint32 message, platform::MessageParam w,
                                            platform::MessageParam l) -> platform::MessageParam {
                                         if (message == platform::kWmHotKey)
                                             received.push_back({w, l});
                                         return 0;
                                     });
        grabber.setShortcuts(
            [this] { return offers; },
            [](int id) {
                return id == kFirst ? QStringLiteral("9") : id == kFirst + 1 ? QStringLiteral("10") : QString();
            });
    }
    ~PortalGrabberTest() override { platform::setWindowProcedure(kTarget, nullptr); }
    std::unique_ptr<fakes::FakePortal> start(const QString &answer, const QStringList &more = {})
    {
        auto portal = std::make_unique<fakes::FakePortal>(QStringLiteral(FAKE_PORTAL), answer, more);
        EXPECT_TRUE(portal->owned());
        return portal;
    }
    // Waits for the hot-key messages the portal's presses bring (a press
    // that brings none is shown by a second press that does).
    bool waitForMessages(std::size_t count)
    {
        const QDeadlineTimer deadline(20000);
        while (received.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return received.size() >= count;
    }

    QList<PortalShortcut> offers{{QStringLiteral("9"), QStringLiteral("次の画像へ"), 3, 'A'},
                                 {QStringLiteral("10"), QStringLiteral("前の画像へ"), 0, 0}};
    std::vector<Message> received;
    PortalKeyGrabber grabber;
};

TEST(portalTrigger, ThePortalsTriggerNames)
{
    const struct {
        int modifiers;
        int virtualKey;
        const char *trigger;
    } cases[] = {
        {platform::KeyModCtrl | platform::KeyModAlt, 'A', "CTRL+ALT+a"},
        {0, 119, "F8"},
        {platform::KeyModShift, 33, "SHIFT+Prior"},
        {platform::KeyModWindows, '1', "LOGO+1"},
        {platform::KeyModAlt | platform::KeyModCtrl | platform::KeyModShift | platform::KeyModWindows, 32,
         "CTRL+ALT+SHIFT+LOGO+space"},
        {0, 144, "Num_Lock"},
        {platform::KeyModCtrl, 200, ""},
        {platform::KeyModCtrl, 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::portal::portalTrigger(c.modifiers, c.virtualKey), QString::fromUtf8(c.trigger))
            << c.trigger;
}

TEST_F(PortalGrabberTest, ABoundKeyActsAndANewKeyIsBoundInANewSession)
{
    const auto portal = start(QStringLiteral("all"));
    ASSERT_TRUE(grabber.bindOffers());
    QStringList calls = portal->calls();
    ASSERT_EQ(calls.size(), 2);
    ASSERT_TRUE(calls[0].startsWith(QLatin1String("session /org/freedesktop/portal/desktop/session/")));
    const QString first = calls[0].mid(8);
    EXPECT_EQ(calls[1], QStringLiteral("bind ") + first + QStringLiteral(" 9|次の画像へ|CTRL+ALT+a;10|前の画像へ|"))
        << "every function offered, its caption the description, its stored key the preferred trigger";

    // The stored key is bound already: no second binding.
    ASSERT_TRUE(grabber.grab(kTarget, kFirst, 3, 'A'));
    EXPECT_EQ(grabber.sessionCount(), 1);
    EXPECT_FALSE(grabber.grab(kTarget, kFirst, 3, 'A')) << "once per identifier";
    portal->press(QStringLiteral("10")); // bound by the portal, but not grabbed: nothing
    portal->press(QStringLiteral("9"));
    ASSERT_TRUE(waitForMessages(1));
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].wParam, kFirst);
    EXPECT_EQ(received[0].lParam, platform::makeLong(3, 'A'));

    // A key the last binding did not ask for: the session ends and all are
    // bound again in a new one of the same name, the grabbed one with its key.
    ASSERT_TRUE(grabber.grab(kTarget, kFirst + 1, platform::KeyModCtrl, 'B'));
    EXPECT_EQ(grabber.sessionCount(), 2);
    calls = portal->calls();
    ASSERT_EQ(calls.size(), 5) << qPrintable(calls.join(QLatin1Char('\n')));
    EXPECT_EQ(calls[2], QStringLiteral("close ") + first);
    EXPECT_EQ(calls[3], QStringLiteral("session ") + first);
    EXPECT_TRUE(first.endsWith(QLatin1String("/soramine"))) << "the same name at every start";
    EXPECT_EQ(calls[4],
              QStringLiteral("bind ") + first + QStringLiteral(" 9|次の画像へ|CTRL+ALT+a;10|前の画像へ|CTRL+b"));
    portal->press(QStringLiteral("10"));
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(received[1].wParam, kFirst + 1);
    EXPECT_EQ(received[1].lParam, platform::makeLong(platform::KeyModCtrl, 'B'));

    // Released: a press does nothing, and with nothing grabbed the session ends.
    EXPECT_TRUE(grabber.release(kTarget, kFirst + 1));
    EXPECT_FALSE(grabber.release(kTarget, kFirst + 1));
    EXPECT_TRUE(grabber.release(kTarget, kFirst));
    const QDeadlineTimer deadline(20000);
    while (portal->calls().size() < 6 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(portal->calls().value(5), QStringLiteral("close ") + first);
}

// A portal that binds the shortcuts offered with the session (as KDE's does)
// is not asked to bind them again.
TEST_F(PortalGrabberTest, ShortcutsBoundAtTheSessionsCreationAreTheBinding)
{
    const auto portal = start(QStringLiteral("all"), {QStringLiteral("--bind-at-creation"), QStringLiteral("yes")});
    ASSERT_TRUE(grabber.bindOffers());
    const QStringList calls = portal->calls();
    ASSERT_EQ(calls.size(), 2) << qPrintable(calls.join(QLatin1Char('\n')));
    EXPECT_TRUE(calls[1].startsWith(QLatin1String("create "))) << qPrintable(calls[1]);
    EXPECT_TRUE(calls[1].endsWith(QStringLiteral(" 9|次の画像へ|CTRL+ALT+a;10|前の画像へ|"))) << qPrintable(calls[1]);
    ASSERT_TRUE(grabber.grab(kTarget, kFirst, 3, 'A'));
    portal->press(QStringLiteral("9"));
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(received[0].wParam, kFirst);
}

// Where the desktop gives no keys the grabber binds nothing, and says why.
TEST_F(PortalGrabberTest, NoPortalAnEmptyListOrARefusalBindsNothing)
{
    const struct {
        const char *name;
        const char *answer; // nullptr: no portal on the bus
        QStringList more;
        platform::GrabRefusal refusal;
    } cases[] = {
        {"no portal", nullptr, {}, platform::GrabRefusal::NoAnswer},
        {"no global shortcuts",
         "all",
         {QStringLiteral("--version"), QStringLiteral("0")},
         platform::GrabRefusal::NoAnswer},
        {"an empty list", "empty", {}, platform::GrabRefusal::Declined},
        {"the user said no", "cancel", {}, platform::GrabRefusal::Cancelled},
        {"refused", "refuse", {}, platform::GrabRefusal::Declined},
    };
    for (const auto &c : cases) {
        PortalKeyGrabber g;
        g.setShortcuts([this] { return offers; }, [](int) { return QStringLiteral("9"); });
        const auto portal = c.answer ? start(QString::fromLatin1(c.answer), c.more) : nullptr;
        EXPECT_FALSE(g.bindOffers()) << c.name;
        EXPECT_EQ(g.lastRefusal(), c.refusal) << c.name;
        EXPECT_FALSE(g.grab(kTarget, kFirst, 3, 'A')) << c.name;
        EXPECT_EQ(g.lastRefusal(), c.refusal) << c.name;
        EXPECT_TRUE(g.boundShortcuts().isEmpty()) << c.name;
    }
}

// A shortcut the portal lists without a trigger has no key: its grab fails.
TEST_F(PortalGrabberTest, AShortcutListedWithoutATriggerIsNotBound)
{
    const auto portal = start(QStringLiteral("untriggered"));
    ASSERT_TRUE(grabber.bindOffers()) << "the portal binds this program's shortcuts";
    EXPECT_FALSE(grabber.grab(kTarget, kFirst, 3, 'A'));
    EXPECT_EQ(grabber.lastRefusal(), platform::GrabRefusal::Declined);
}

// A key the desktop does not bind, or that the user says no to, is refused;
// the keys grabbed before stay bound.
TEST_F(PortalGrabberTest, ARefusedKeyLeavesTheGrabbedOnes)
{
    const auto portal = start(QStringLiteral("drop=10"));
    ASSERT_TRUE(grabber.bindOffers());
    ASSERT_TRUE(grabber.grab(kTarget, kFirst, 3, 'A'));
    EXPECT_FALSE(grabber.grab(kTarget, kFirst + 1, 0, 112));
    EXPECT_EQ(grabber.lastRefusal(), platform::GrabRefusal::Declined);

    // Cancelled: the grabbed key is bound again in a session of its own.
    portal->setAnswer(QStringLiteral("once:cancel"));
    EXPECT_FALSE(grabber.grab(kTarget, kFirst + 1, 0, 113));
    EXPECT_EQ(grabber.lastRefusal(), platform::GrabRefusal::Cancelled);
    EXPECT_EQ(grabber.sessionCount(), 4);
    const QStringList calls = portal->calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().endsWith(QStringLiteral(" 9|次の画像へ|CTRL+ALT+a;10|前の画像へ|")))
        << "bound again without the refused key: " << qPrintable(calls.last());
    portal->press(QStringLiteral("9"));
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(received[0].wParam, kFirst);
}

// The start's binding is asked in the background: nothing waits for the
// portal, and its answer, when it comes, is the binding.
TEST_F(PortalGrabberTest, ABindingInTheBackgroundAnswersWhenThePortalDoes)
{
    const auto portal = start(QStringLiteral("all"), {QStringLiteral("--hold"), QStringLiteral("answer")});
    std::optional<bool> answer;
    grabber.bindOffersLater([&answer](bool bound) { answer = bound; });
    EXPECT_TRUE(grabber.bindingUnderWay());
    const QDeadlineTimer deadline(20000);
    while (portal->calls().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(portal->calls().size(), 1) << "the session asked for, its answer held";
    EXPECT_FALSE(answer);
    portal->release();
    while (!answer && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(*answer);
    EXPECT_FALSE(grabber.bindingUnderWay());
    EXPECT_EQ(grabber.boundShortcuts().size(), 2);
    ASSERT_TRUE(grabber.grab(kTarget, kFirst, 3, 'A'));
    EXPECT_EQ(grabber.sessionCount(), 1);
}

// An answer nobody waits for any more is dropped: the grabber ended, the
// binding was abandoned, or a new one was asked meanwhile.
TEST_F(PortalGrabberTest, AStaleAnswerIsDropped)
{
    const auto portal = start(QStringLiteral("all"), {QStringLiteral("--hold"), QStringLiteral("call")});
    int answers = 0;
    const auto settle = [&portal](int calls) {
        const QDeadlineTimer deadline(20000);
        while (portal->calls().size() < calls && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return portal->calls().size() >= calls;
    };
    {
        auto gone = std::make_unique<PortalKeyGrabber>();
        gone->setShortcuts([this] { return offers; }, [](int) { return QStringLiteral("9"); });
        gone->bindOffersLater([&answers](bool) { ++answers; });
        ASSERT_TRUE(settle(1));
        gone.reset(); // the program ends with the call outstanding
    }
    grabber.bindOffersLater([&answers](bool) { ++answers; });
    ASSERT_TRUE(settle(2));
    grabber.abandon();
    EXPECT_FALSE(grabber.bindingUnderWay());
    std::optional<bool> last;
    grabber.bindOffersLater([&last](bool bound) { last = bound; });
    ASSERT_TRUE(settle(3));
    portal->release();
    const QDeadlineTimer deadline(20000);
    while (!last && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(last);
    EXPECT_TRUE(*last) << "the last binding asked is the one that counts";
    EXPECT_EQ(answers, 0);
    // A new binding drops the one under way.
    portal->hold(QStringLiteral("answer"));
    grabber.bindOffersLater([&answers](bool) { ++answers; });
    grabber.bindOffersLater([&last](bool bound) { last = bound; });
    last.reset();
    portal->release();
    while (!last && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(last);
    EXPECT_TRUE(*last);
    EXPECT_EQ(answers, 0);
}

} // namespace
