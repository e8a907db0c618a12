// The X11 grabber on a private X server: a grabbed combination arrives as
// the hot-key message also with Num Lock, Caps Lock or both on, and after Num
// Lock has moved to another modifier; every key code of a key sym is
// grabbed, and a combination another client holds in any lock variant fails
// and leaves nothing grabbed.
#include "support/event_waits.h"
#include "support/qt_application.h"

#include "platform/x11/x11_key_grabber.h"
#include "platform/x11/x11_keys.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <xcb/xproto.h>

using namespace soramine;
using soramine::testing::waitUntil;

namespace {

constexpr platform::WindowId kTarget = 0x7001;
const QString kHelper = QStringLiteral(SORAMINE_GRAB_HELPER);

void xdotool(const QStringList &args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(QLatin1Char(' ')).toStdString();
}

QStringList probe(const char *keysym, int mask)
{
    QProcess p;
    p.start(kHelper, {QStringLiteral("probe"), QString::fromLatin1(keysym), QString::number(mask)});
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct X11GrabberTest : ::testing::Test {
    void SetUp() override
    {
        grabber = platform::x11::X11KeyGrabber::create();
        ASSERT_TRUE(grabber) << "not on X11";
        platform::setWindowProcedure(kTarget,
                                     [this](platform::WindowId, quint32 m, platform::MessageParam w,
                                            platform::MessageParam l) -> platform::MessageParam {
                                         if (m == platform::kWmHotKey)
                                             presses.append({int(w), int(l)});
                                         return 0;
                                     });
    }
    void TearDown() override
    {
        grabber.reset();
        platform::setWindowProcedure(kTarget, nullptr);
    }
    std::unique_ptr<platform::x11::X11KeyGrabber> grabber;
    QList<QPair<int, int>> presses;
};

TEST_F(X11GrabberTest, AGrabbedCombinationArrivesAlsoWithNumLockOn)
{
    ASSERT_NE(grabber->numLockMask(), 0) << "the server's keyboard has Num Lock on a modifier";
    ASSERT_TRUE(grabber->grab(kTarget, 0xC001, 3, 'A'));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    ASSERT_TRUE(waitUntil([this] { return presses.size() == 1; }));
    EXPECT_EQ(presses[0].first, 0xC001);
    EXPECT_EQ(presses[0].second, platform::makeLong(3, 'A'));

    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    EXPECT_TRUE(waitUntil([this] { return presses.size() == 2; })) << "Num Lock on";
    xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    EXPECT_TRUE(waitUntil([this] { return presses.size() == 3; })) << "Caps Lock with Num Lock";
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    EXPECT_TRUE(waitUntil([this] { return presses.size() == 4; })) << "Caps Lock alone";
    xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});

    // Other modifiers are another combination.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+a")});
    EXPECT_TRUE(grabber->release(kTarget, 0xC001));
    EXPECT_FALSE(grabber->release(kTarget, 0xC001));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    // The server delivers key events in order: once a later grabbed key has
    // arrived, the two before it would have arrived first.
    ASSERT_TRUE(grabber->grab(kTarget, 0xC007, 3, 'C'));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+c")});
    ASSERT_TRUE(waitUntil([this] { return !presses.isEmpty() && presses.last().first == 0xC007; }));
    EXPECT_EQ(presses.size(), 5) << "neither Shift+Ctrl+Alt+A nor a released key arrive";
}

TEST_F(X11GrabberTest, EveryKeyCodeOfTheKeySymIsGrabbed)
{
    ASSERT_TRUE(grabber->grab(kTarget, 0xC002, 0, 42)); // Print
    const QStringList probed = probe("0xff61", 0);
    ASSERT_FALSE(probed.isEmpty());
    for (const QString &line : probed)
        EXPECT_TRUE(line.endsWith(QLatin1String(" busy"))) << line.toStdString();
    EXPECT_TRUE(grabber->release(kTarget, 0xC002));
    for (const QString &line : probe("0xff61", 0))
        EXPECT_TRUE(line.endsWith(QLatin1String(" ok"))) << "released: " << line.toStdString();
}

TEST_F(X11GrabberTest, ACombinationHeldElsewhereFailsAndLeavesNothingGrabbed)
{
    const int ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    // The other client holds only the Num Lock variant of Ctrl+Alt+B.
    QProcess holder;
    holder.start(kHelper,
                 {QStringLiteral("hold"), QStringLiteral("0x62"), QString::number(ctrlAlt | grabber->numLockMask())});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), "ready");

    EXPECT_FALSE(grabber->grab(kTarget, 0xC003, 3, 'B'));
    EXPECT_FALSE(grabber->release(kTarget, 0xC003));
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    // The variants grabbed before the refusal were let go again.
    for (int mask : {ctrlAlt, ctrlAlt | XCB_MOD_MASK_LOCK, ctrlAlt | XCB_MOD_MASK_LOCK | grabber->numLockMask()}) {
        for (const QString &line : probe("0x62", mask))
            EXPECT_TRUE(line.endsWith(QLatin1String(" ok"))) << mask << ": " << line.toStdString();
    }
    // Free now, so it can be grabbed.
    EXPECT_TRUE(grabber->grab(kTarget, 0xC003, 3, 'B'));
}

TEST_F(X11GrabberTest, AfterAKeyboardMappingChangeTheKeyIsGrabbedAgain)
{
    ASSERT_TRUE(grabber->grab(kTarget, 0xC006, 3, 'A'));
    // xdotool maps a spare key code for a key sym the keyboard lacks, and
    // takes it back afterwards: two mapping changes.
    xdotool({QStringLiteral("key"), QStringLiteral("braille_dots_1")});
    ASSERT_TRUE(waitUntil([this] { return grabber->mappingChanges() >= 1; })) << "no mapping change seen";
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    EXPECT_TRUE(waitUntil([this] { return presses.size() == 1; }));
    EXPECT_TRUE(grabber->release(kTarget, 0xC006));
    for (const QString &line : probe("0x61", XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1))
        EXPECT_TRUE(line.endsWith(QLatin1String(" ok"))) << line.toStdString();
}

// Num Lock moved to another modifier while the keys are grabbed (as xmodmap
// does): the grabs follow, and the key arrives with Num Lock on.
TEST_F(X11GrabberTest, NumLockMovedToAnotherModifierStillLetsTheKeyArrive)
{
    const quint16 before = grabber->numLockMask();
    ASSERT_EQ(before, XCB_MOD_MASK_2) << "the server's keyboard has Num Lock on Mod2";
    ASSERT_TRUE(grabber->grab(kTarget, 0xC008, 3, 'A'));
    const auto moveNumLock = [](int index) {
        QProcess p;
        p.start(kHelper, {QStringLiteral("modifier"), QStringLiteral("0xff7f"), QString::number(index)});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    ASSERT_TRUE(moveNumLock(5)); // Mod3
    ASSERT_TRUE(waitUntil([this] { return grabber->numLockMask() == XCB_MOD_MASK_3; }));
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    EXPECT_TRUE(waitUntil([this] { return presses.size() == 1; })) << "Num Lock on, now on Mod3";
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    EXPECT_TRUE(waitUntil([this] { return presses.size() == 2; })) << "Num Lock off";
    EXPECT_TRUE(grabber->release(kTarget, 0xC008));
    // Nothing is left grabbed with the old Num Lock bit or the new one.
    for (int mask : {XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2,
                     XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_3})
        for (const QString &line : probe("0x61", mask))
            EXPECT_TRUE(line.endsWith(QLatin1String(" ok"))) << mask << ": " << line.toStdString();
    ASSERT_TRUE(moveNumLock(4)); // back to Mod2 for the tests after this one
    EXPECT_TRUE(waitUntil([this] { return grabber->numLockMask() == XCB_MOD_MASK_2; }));
}

TEST_F(X11GrabberTest, RefusedGrabs)
{
    EXPECT_FALSE(grabber->grab(kTarget, 0xC004, 3, 0)) << "no key";
    EXPECT_FALSE(grabber->grab(kTarget, 0xC004, 3, 48)) << "the digit 0 is not on the list";
    ASSERT_TRUE(grabber->grab(kTarget, 0xC004, 8, 112)); // Windows+F1
    EXPECT_FALSE(grabber->grab(kTarget, 0xC005, 8, 112)) << "one combination, one identifier";
    EXPECT_FALSE(grabber->grab(kTarget, 0xC004, 0, 113)) << "one identifier, one combination";
}

TEST(X11Keys, KeyCodesAndModifiers)
{
    const struct {
        int virtualKey;
        quint32 keysym;
    } keys[] = {{112, 0xffbe}, {123, 0xffc9}, {'A', 'a'},    {'Z', 'z'},    {'1', '1'},   {'9', '9'},   {8, 0xff08},
                {9, 0xff09},   {19, 0xff13},  {27, 0xff1b},  {32, ' '},     {33, 0xff55}, {34, 0xff56}, {35, 0xff57},
                {36, 0xff50},  {37, 0xff51},  {38, 0xff52},  {39, 0xff53},  {40, 0xff54}, {42, 0xff61}, {44, 0},
                {45, 0xff63},  {46, 0xffff},  {144, 0xff7f}, {145, 0xff14}, {0, 0},       {'0', 0}};
    for (const auto &k : keys)
        EXPECT_EQ(platform::x11::keysymForVirtualKey(k.virtualKey), k.keysym) << k.virtualKey;
    EXPECT_EQ(platform::x11::modifierMaskForBits(1, XCB_MOD_MASK_4), XCB_MOD_MASK_1);
    EXPECT_EQ(platform::x11::modifierMaskForBits(2, XCB_MOD_MASK_4), XCB_MOD_MASK_CONTROL);
    EXPECT_EQ(platform::x11::modifierMaskForBits(4, XCB_MOD_MASK_4), XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(platform::x11::modifierMaskForBits(8, XCB_MOD_MASK_3), XCB_MOD_MASK_3) << "Super where the map puts it";
    // The lock variants, as masks: Caps Lock and Num Lock each alone and both.
    const auto variants = [](quint16 numLock) {
        const QVarLengthArray<quint16, 4> v = platform::x11::lockVariants(numLock);
        QList<quint16> list(v.begin(), v.end());
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(variants(XCB_MOD_MASK_2),
              (QList<quint16>{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2}));
    EXPECT_EQ(variants(XCB_MOD_MASK_3),
              (QList<quint16>{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_3, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_3}));
    EXPECT_EQ(variants(0), (QList<quint16>{0, XCB_MOD_MASK_LOCK})) << "no Num Lock on the keyboard";
}

} // namespace
