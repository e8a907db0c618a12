// The first start of the host for Windows plug-ins makes the Wine prefix,
// which takes a while: the kit reports it (begin, a wait about every 100 ms
// while it lasts, the end) on the calling thread, only for a new prefix, also
// when the start fails; a kit call from inside the report fails at once
// instead of waiting for itself. A stand-in for Wine takes the time.
#include "fake_wine.h"
#include "plugins/manager/kit.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace soramine;
using namespace soramine::plugins;

TEST(KitPreparation, ReportsWhileANewPrefixIsMade)
{
    struct Case {
        const char *name;
        fakes::FakeWine::Start start;
        bool prefixMade;
        bool reported;
    };
    const Case cases[] = {
        {"a new prefix", fakes::FakeWine::Start::Ready, false, true},
        {"a Wine that ends silently", fakes::FakeWine::Start::Silent, false, true},
        {"a prefix made before", fakes::FakeWine::Start::Ready, true, false},
    };
    for (const Case &c : cases) {
        fakes::FakeWine wine(QStringLiteral(SORAMINE_TEST_KIT), c.start, c.prefixMade);
        if (!c.reported)
            wine.go(); // nobody would let it go on
        std::unique_ptr<Kit> kit = Kit::load(QFile::encodeName(wine.kit()));
        ASSERT_NE(kit, nullptr) << c.name;
        kit->functions().setTimeout(10000);
        const QByteArray plugin = QFile::encodeName(wine.plugin());
        std::vector<Preparation> states;
        bool otherThread = false;
        intptr_t nested = -1;
        const std::thread::id caller = std::this_thread::get_id();
        kit->setPreparation([&](Preparation state) {
            otherThread |= std::this_thread::get_id() != caller;
            if (state == Preparation::Wait && (states.empty() || states.back() != Preparation::Wait)) {
                nested = kit->functions().load(plugin.constData());
                wine.go(); // the kit is waiting: the stand-in may finish
            }
            states.push_back(state);
        });
        EXPECT_EQ(kit->functions().load(plugin.constData()), 0) << c.name << ": the stand-in refuses it";
        EXPECT_FALSE(otherThread) << c.name;
        if (!c.reported) {
            EXPECT_TRUE(states.empty()) << c.name;
        } else {
            ASSERT_GE(states.size(), 3u) << c.name;
            EXPECT_EQ(states.front(), Preparation::Begin) << c.name;
            EXPECT_EQ(states.back(), Preparation::End) << c.name;
            for (std::size_t i = 1; i + 1 < states.size(); ++i)
                EXPECT_EQ(states[i], Preparation::Wait) << c.name << " at " << i;
            EXPECT_EQ(nested, 0) << c.name << ": a call from inside the report fails";
        }
        EXPECT_EQ(wine.environment(), (QStringList{wine.prefix(), QStringLiteral("win32"), QStringLiteral("-all")}))
            << c.name;
        states.clear();
        // The session does not try a failed Wine again, and a running one needs no preparation.
        EXPECT_EQ(kit->functions().load(plugin.constData()), 0) << c.name;
        EXPECT_TRUE(states.empty()) << c.name;
        kit->setPreparation({});
    }
}
