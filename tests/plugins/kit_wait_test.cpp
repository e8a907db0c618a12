// A kit call that waits long for its plug-in (one that hangs until the
// time-out, the start of the host for Windows plug-ins) reports that on the
// calling thread: the begin only once it has waited the delay, a tick about
// every 100 ms while it lasts, the end as it returns; a call that answers
// sooner reports nothing, and a kit call from inside the report fails at
// once. The first preparation of a Wine prefix goes to its own report.
#include "fake_wine.h"
#include "plugins/manager/kit.h"
#include "support/plugin_kit.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>
#include <vector>

using namespace soramine;
using namespace soramine::plugins;

namespace {

QByteArray spi(const char *name) { return QFile::encodeName(soramine::testing::spi(name)); }

struct Recorded {
    std::vector<CallWait> states;
    std::chrono::milliseconds beganAfter{-1};
    bool otherThread = false;
    intptr_t nested = -1;
};

} // namespace

TEST(KitCallWaits, ALongCallReportsItsWaitAndAShortOneNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.good"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GOOD picture");
    }
    const QByteArray path = QFile::encodeName(file);
    struct Case {
        const char *plugin;
        int delayMs;
        bool reported;
    };
    // The short call's delay is far longer than any machine takes for it.
    const Case cases[] = {{"hang", 200, true}, {"good", 20000, false}};
    for (const Case &c : cases) {
        // A copy of the kit: its own state, its own host.
        fakes::FakeWine copy(QStringLiteral(SORAMINE_TEST_KIT), fakes::FakeWine::Start::Ready, true);
        std::unique_ptr<Kit> kit = Kit::load(QFile::encodeName(copy.kit()));
        ASSERT_NE(kit, nullptr);
        kit->functions().setTimeout(1500);
        const intptr_t handle = kit->functions().load(spi(c.plugin).constData());
        ASSERT_NE(handle, 0) << c.plugin;
        Recorded r;
        const std::thread::id caller = std::this_thread::get_id();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(kit->setCallWaits(
            [&](CallWait state) {
                r.otherThread |= std::this_thread::get_id() != caller;
                if (state == CallWait::Begin) {
                    r.beganAfter =
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
                    r.nested = kit->functions().load(spi("good").constData());
                }
                r.states.push_back(state);
            },
            c.delayMs));
        void *info = nullptr;
        void *bits = nullptr;
        const int32_t result = kit->functions().picture(handle, path.constData(), 0, 0, &info, &bits, nullptr, 0);
        EXPECT_FALSE(r.otherThread) << c.plugin;
        if (!c.reported) {
            EXPECT_EQ(result, SPI_ALL_RIGHT) << c.plugin;
            EXPECT_TRUE(r.states.empty()) << c.plugin;
            kit->functions().freePicture(info);
            kit->functions().freePicture(bits);
            continue;
        }
        EXPECT_EQ(result, SPI_OTHER_ERROR) << c.plugin << ": the time-out ends it";
        ASSERT_GE(r.states.size(), 3u) << c.plugin;
        EXPECT_EQ(r.states.front(), CallWait::Begin) << c.plugin;
        EXPECT_EQ(r.states.back(), CallWait::End) << c.plugin;
        for (std::size_t i = 1; i + 1 < r.states.size(); ++i)
            EXPECT_EQ(r.states[i], CallWait::Tick) << c.plugin << " at " << i;
        EXPECT_GE(r.beganAfter.count(), c.delayMs) << c.plugin << ": not before the delay";
        EXPECT_EQ(r.nested, 0) << c.plugin << ": a call from inside the report fails";
        // The next call starts a new host and answers at once: no report.
        r.states.clear();
        const intptr_t again = kit->functions().load(spi("good").constData());
        EXPECT_NE(again, 0);
        EXPECT_TRUE(r.states.empty());
        kit->setCallWaits({}, 0);
    }
}

TEST(KitCallWaits, TheStartOfTheWindowsHostIsAWaitItsFirstPreparationIsNot)
{
    for (const bool prefixMade : {true, false}) {
        const char *name = prefixMade ? "a prefix made before" : "a new prefix";
        fakes::FakeWine wine(QStringLiteral(SORAMINE_TEST_KIT), fakes::FakeWine::Start::Ready, prefixMade);
        std::unique_ptr<Kit> kit = Kit::load(QFile::encodeName(wine.kit()));
        ASSERT_NE(kit, nullptr);
        kit->functions().setTimeout(10000);
        // What was heard, in order: the waits, and the preparation in brackets.
        std::string heard;
        int ticks = 0;
        ASSERT_TRUE(kit->setCallWaits(
            [&](CallWait state) {
                heard += "BTE"[int(state)];
                if (state == CallWait::Tick && ++ticks == 1)
                    wine.go(); // the kit is waiting: the stand-in may start
            },
            50));
        kit->setPreparation([&](Preparation state) {
            heard += "[.]"[int(state)];
            if (state == Preparation::Wait && ++ticks == 3) // longer than the waits' delay
                wine.go();
        });
        EXPECT_EQ(kit->functions().load(QFile::encodeName(wine.plugin()).constData()), 0)
            << name << ": the stand-in refuses it";
        const std::size_t open = heard.find('['), close = heard.find(']');
        if (prefixMade) {
            EXPECT_EQ(open, std::string::npos) << name << ": " << heard;
            EXPECT_EQ(heard.front(), 'B') << name << ": " << heard;
            EXPECT_NE(heard.find('T'), std::string::npos) << name << ": " << heard;
            EXPECT_EQ(heard.back(), 'E') << name << ": " << heard;
        } else {
            ASSERT_EQ(open, 0u) << name << ": " << heard;
            ASSERT_NE(close, std::string::npos) << name << ": " << heard;
            EXPECT_EQ(heard.substr(1, close - 1), std::string(close - 1, '.')) << name << ": " << heard;
            // After it, the request itself may still be slow enough to be reported, as a whole wait.
            const std::string after = heard.substr(close + 1);
            EXPECT_TRUE(after.empty() || (after.front() == 'B' && after.back() == 'E')) << name << ": " << heard;
        }
        kit->setCallWaits({}, 0);
        kit->setPreparation({});
    }
}
