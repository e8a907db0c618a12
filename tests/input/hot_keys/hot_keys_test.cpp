// The hot-key registry over a fake grabber: the name table's rules, the
// target, a failed grab that leaves nothing behind, the hot-key message,
// release when the registry ends; the stored form of the bindings and the
// dispatch's refusal to enter a step under way.
#include "fake_grabber.h"
#include "input/hot_keys/hot_key_dispatch.h"
#include "input/hot_keys/hot_key_names.h"
#include "input/hot_keys/hot_key_registry.h"
#include "input/hot_keys/hot_key_settings.h"
#include "settings/settings_store.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace soramine;
using input::HotKeyBinding;

namespace {

constexpr platform::WindowId kMain = 0x5001;
using core::commands::CommandId;
constexpr CommandId kNext = CommandId::NextFile;
constexpr CommandId kPrevious = CommandId::PreviousFile;
// Their key names in the stored "HotKey" section.
const QString kNextKey = QStringLiteral("次の画像へ");
const QString kPreviousKey = QStringLiteral("前の画像へ");

struct RegistryTest : ::testing::Test {
    RegistryTest()
    {
        platform::setWindowProcedure(kMain,
                                     [this](platform::WindowId, quint32 m, platform::MessageParam,
                                            platform::MessageParam) -> platform::MessageParam {
                                         own.append(m);
                                         return 0;
                                     });
    }
    ~RegistryTest() override { platform::setWindowProcedure(kMain, nullptr); }
    fakes::FakeGrabber grabber;
    input::HotKeyNameTable names;
    QList<quint32> own; // what reaches the main window's own procedure
};

TEST(HotKeyNameTable, CommandsAreUniqueAndIdentifiersComeBack)
{
    input::HotKeyNameTable t;
    const int a = t.add(kNext);
    const int b = t.add(kPrevious);
    EXPECT_GE(a, input::HotKeyNameTable::kFirstId);
    EXPECT_NE(a, b);
    EXPECT_EQ(t.add(kNext), 0) << "a command already there is refused";
    EXPECT_EQ(t.find(kNext), a);
    EXPECT_EQ(t.command(b), kPrevious);
    EXPECT_EQ(t.command(0x1234), std::nullopt);
    EXPECT_TRUE(t.remove(a));
    EXPECT_FALSE(t.remove(a));
    EXPECT_EQ(t.find(kNext), 0);
    EXPECT_NE(t.add(kNext), b) << "a new identifier never collides with one in use";
}

TEST_F(RegistryTest, AHotKeyNeedsATargetSetOnce)
{
    input::HotKeyRegistry r(grabber, names);
    EXPECT_FALSE(r.addHotKey(kNext, 65, 3));
    EXPECT_EQ(names.count(), 0);
    r.setTarget(kMain);
    r.setTarget(0x9999); // ignored
    EXPECT_EQ(r.target(), kMain);
    EXPECT_EQ(platform::MessageHooks::messageClass(kMain)->messageCount(), 1);
    ASSERT_TRUE(r.addHotKey(kNext, 65, 3));
    ASSERT_EQ(grabber.grabs.size(), 1u);
    EXPECT_EQ(grabber.grabs.begin()->second.target, kMain);
    EXPECT_EQ(grabber.grabs.begin()->first, names.find(kNext));
}

TEST_F(RegistryTest, ANameAlreadyRegisteredIsRefused)
{
    input::HotKeyRegistry r(grabber, names), other(grabber, names);
    r.setTarget(kMain);
    other.setTarget(kMain);
    ASSERT_TRUE(r.addHotKey(kNext, 65, 3));
    EXPECT_FALSE(r.addHotKey(kNext, 66, 3)) << "the same name again";
    EXPECT_FALSE(other.addHotKey(kNext, 67, 3)) << "the table is shared by every registry";
    EXPECT_EQ(grabber.grabs.size(), 1u);
    // Deleting it in one registry that does not own it changes nothing.
    EXPECT_FALSE(other.deleteHotKey(kNext));
    EXPECT_EQ(names.count(), 1);
}

TEST_F(RegistryTest, AFailedGrabLeavesNoNameBehind)
{
    grabber.held.insert({65, 3});
    input::HotKeyRegistry r(grabber, names);
    r.setTarget(kMain);
    EXPECT_FALSE(r.addHotKey(kNext, 65, 3));
    EXPECT_EQ(names.count(), 0);
    EXPECT_TRUE(r.commands().isEmpty());
    grabber.held.clear();
    EXPECT_TRUE(r.addHotKey(kNext, 65, 3)) << "the name is free again";
    // A combination this program holds under another name is taken too.
    EXPECT_FALSE(r.addHotKey(kPrevious, 65, 3));
    EXPECT_EQ(names.find(kPrevious), 0);
}

TEST_F(RegistryTest, DeletingKeepsTheOthersInOrder)
{
    input::HotKeyRegistry r(grabber, names);
    r.setTarget(kMain);
    const CommandId third = CommandId::FirstFile;
    ASSERT_TRUE(r.addHotKey(kNext, 65, 3));
    ASSERT_TRUE(r.addHotKey(kPrevious, 66, 3));
    ASSERT_TRUE(r.addHotKey(third, 67, 3));
    EXPECT_TRUE(r.deleteHotKey(kPrevious));
    EXPECT_FALSE(r.deleteHotKey(kPrevious));
    EXPECT_FALSE(r.deleteHotKey(CommandId::StartStop));
    EXPECT_EQ(r.commands(), (QList<CommandId>{kNext, third}));
    EXPECT_EQ(grabber.grabs.size(), 2u);
    EXPECT_EQ(names.find(kPrevious), 0);
}

TEST_F(RegistryTest, APressRaisesHotKeyAndStillReachesTheWindow)
{
    input::HotKeyRegistry r(grabber, names);
    r.setTarget(kMain);
    ASSERT_TRUE(r.addHotKey(kNext, 65, 3));
    QSignalSpy spy(&r, &input::HotKeyRegistry::hotKey);
    ASSERT_TRUE(grabber.press(65, 3));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<CommandId>(), kNext);
    EXPECT_EQ(spy[0][1].toInt(), 3);
    EXPECT_EQ(spy[0][2].toInt(), 65);
    EXPECT_EQ(own, QList<quint32>{platform::kWmHotKey}) << "the registry never answers in the window's place";
    // An identifier without a name, and other messages, raise nothing.
    platform::sendWindowMessage(kMain, platform::kWmHotKey, 0x1234, platform::makeLong(3, 65));
    platform::sendWindowMessage(kMain, platform::kWmCommand, names.find(kNext), platform::makeLong(3, 65));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(own.size(), 3);
}

TEST_F(RegistryTest, EverythingIsReleasedWhenTheRegistryEnds)
{
    auto r = std::make_unique<input::HotKeyRegistry>(grabber, names);
    r->setTarget(kMain);
    ASSERT_TRUE(r->addHotKey(kNext, 65, 3));
    ASSERT_TRUE(r->addHotKey(kPrevious, 112, 0));
    const int next = names.find(kNext), previous = names.find(kPrevious);
    r.reset();
    EXPECT_TRUE(grabber.grabs.empty());
    EXPECT_EQ(grabber.released, (QList<int>{next, previous}));
    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(platform::MessageHooks::messageClass(kMain), nullptr) << "the main window is unhooked";
    grabber.press(65, 3); // nothing left to hear it: no crash
}

TEST(HotKeyStoredForm, ValuesAreReadAndWritten)
{
    const struct {
        const char *text;
        HotKeyBinding binding;
    } cases[] = {
        {"65,3", {65, 3}}, {"0,0", {0, 0}}, {"112,15", {112, 15}}, {"65", {65, 0}},      {"x,3", {0, 3}},
        {"65,y", {65, 0}}, {"", {0, 0}},    {"65,3,1", {65, 0}},   {" 66 , 2", {66, 2}}, {"-5,-1", {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(input::parseHotKeyValue(QString::fromUtf8(c.text)), c.binding) << c.text;
    EXPECT_EQ(input::hotKeyValueText({65, 3}), QStringLiteral("65,3"));
    settings::MemorySettingsStore store;
    EXPECT_EQ(input::storedHotKey(store, kNext), (HotKeyBinding{0, 0})) << "missing: 0,0";
}

TEST_F(RegistryTest, SavingABindingStoresItOnlyWhenItIsRegistered)
{
    settings::MemorySettingsStore store;
    input::HotKeyRegistry r(grabber, names);
    r.setTarget(kMain);
    ASSERT_TRUE(input::saveHotKey(store, r, kNext, {65, 3}));
    EXPECT_EQ(store.getValue(settings::key::HotKeys.name(), kNextKey), QStringLiteral("65,3"));

    // Another program holds Ctrl+Alt+B: the old value stays stored, and the
    // function has no active hot key now.
    grabber.held.insert({66, 3});
    EXPECT_FALSE(input::saveHotKey(store, r, kNext, {66, 3}));
    EXPECT_EQ(store.getValue(settings::key::HotKeys.name(), kNextKey), QStringLiteral("65,3"));
    EXPECT_TRUE(r.commands().isEmpty());
    EXPECT_TRUE(grabber.grabs.empty());

    // Clearing always succeeds and removes the entry.
    EXPECT_TRUE(input::saveHotKey(store, r, kNext, {0, 0}));
    EXPECT_FALSE(store.getSection(settings::key::HotKeys.name()).size() > 0);
    EXPECT_TRUE(input::saveHotKey(store, r, kNext, {0, 0})) << "a missing entry is no error";
    EXPECT_FALSE(input::saveHotKey(store, r, CommandId::About, {65, 3})) << "not a hot-key function";
    EXPECT_TRUE(store.getSection(settings::key::HotKeys.name()).empty());
}

TEST_F(RegistryTest, StoredBindingsAreRegisteredSilently)
{
    settings::MemorySettingsStore store;
    store.setValue(settings::key::HotKeys.name(), kNextKey, QStringLiteral("65,3"));
    store.setValue(settings::key::HotKeys.name(), kPreviousKey, QStringLiteral("66,3")); // held elsewhere
    store.setValue(settings::key::HotKeys.name(), QStringLiteral("開始"), QStringLiteral("nonsense"));
    store.setValue(settings::key::HotKeys.name(), QStringLiteral("機能3"), QStringLiteral("112,0"));
    // A key that names no function takes no key from other programs.
    store.setValue(settings::key::HotKeys.name(), QStringLiteral("ほかの名前"), QStringLiteral("113,0"));
    grabber.held.insert({66, 3});
    input::HotKeyRegistry r(grabber, names);
    r.setTarget(kMain);
    input::registerStoredHotKeys(store, r);
    EXPECT_EQ(r.commands(), (QList<CommandId>{kNext, CommandId::FileFunction3}));
    EXPECT_EQ(grabber.grabs.size(), 2u);
    // The stored binding of a function is found by its caption.
    EXPECT_EQ(input::storedHotKey(store, CommandId::FileFunction3), (HotKeyBinding{112, 0}));
}

struct RecordingFunctions : input::HotKeyFunctions {
    bool runHotKeyFunction(CommandId command) override
    {
        ran.append(command);
        if (inside)
            inside();
        return true;
    }
    QList<CommandId> ran;
    std::function<void()> inside;
};

TEST(HotKeyDispatch, AKeyDuringAStepUnderWayIsDropped)
{
    RecordingFunctions functions;
    bool busy = false;
    input::HotKeyDispatch dispatch(functions, [&busy] { return busy; });
    EXPECT_TRUE(dispatch.dispatch(kNext));
    busy = true; // a message box, a menu or the progress dialog is open
    EXPECT_FALSE(dispatch.dispatch(kNext));
    busy = false;
    // A hot key that arrives while another one's function runs (its step
    // lets events run) does not enter it. Tried once only, so that a missing
    // guard fails here rather than recursing without end.
    int tries = 0;
    functions.inside = [&] {
        if (tries++ == 0) {
            EXPECT_FALSE(dispatch.dispatch(kPrevious));
        }
    };
    EXPECT_TRUE(dispatch.dispatch(kNext));
    functions.inside = nullptr;
    EXPECT_EQ(functions.ran, (QList<CommandId>{kNext, kNext}));
    EXPECT_EQ(dispatch.dropped(), 2);
    EXPECT_TRUE(dispatch.dispatch(kPrevious)) << "nothing is left blocked";
}

} // namespace
