// Kills a process at random moments while it saves the settings file: the
// file must always read back as one whole saved state, never an older one
// than a state already seen, and never a mixture.
#include "settings/ini_settings_store.h"

#include "support/kill_during_save.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>

using soramine::settings::IniSettingsStore;

namespace {

// Checks that the store holds exactly the generation it names.
::testing::AssertionResult isWholeGeneration(const IniSettingsStore &s, int *generation)
{
    bool ok = false;
    *generation = s.getValue(QStringLiteral("Meta"), QStringLiteral("Generation")).toInt(&ok);
    if (!ok)
        return ::testing::AssertionFailure() << "no generation";
    const int rows = s.getValue(QStringLiteral("Meta"), QStringLiteral("Rows")).toInt();
    if (rows != 2000 + *generation % 500)
        return ::testing::AssertionFailure() << "row count " << rows << " of generation " << *generation;
    const auto list = s.getSection(QStringLiteral("List_a]b=c"));
    if (list.size() != rows)
        return ::testing::AssertionFailure() << list.size() << " rows instead of " << rows;
    for (int n = 1; n <= rows; ++n) {
        const auto &kv = list[n - 1];
        if (kv.first != QStringLiteral("File%1").arg(n)
            || kv.second != QStringLiteral("/写真/g%1-%2.jpg").arg(*generation).arg(n))
            return ::testing::AssertionFailure() << "row " << n << " is " << kv.second.toStdString();
    }
    if (s.sections().size() != 2)
        return ::testing::AssertionFailure() << "unexpected sections";
    return ::testing::AssertionSuccess();
}

TEST(KillDuringSave, FileIsAlwaysOneWholeState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/settings.ini");
    int lastGeneration = 0;
    int cutShort = 0;
    soramine::testing::killAtRandomMomentsDuringSave(
        SAVE_LOOP_HELPER, QFile::encodeName(path), 60, 4711, [&](int round) {
            if (QFileInfo::exists(path + QStringLiteral(".new")))
                ++cutShort;
            IniSettingsStore s(path);
            const auto r = s.load();
            if (r.status == IniSettingsStore::LoadStatus::Missing && lastGeneration == 0)
                return; // killed before its first save
            ASSERT_EQ(r.status, IniSettingsStore::LoadStatus::Loaded)
                << "round " << round << ": " << r.error.toStdString();
            int generation = 0;
            ASSERT_TRUE(isWholeGeneration(s, &generation)) << "round " << round;
            EXPECT_GE(generation, lastGeneration) << "a saved state was lost";
            lastGeneration = generation;
        });
    EXPECT_GT(lastGeneration, 0);
    RecordProperty("killed_while_writing", cutShort);
    std::printf("kills that left a half-written new file: %d of 60; last generation %d\n", cutShort, lastGeneration);
}

} // namespace
