// Saving and loading the settings file of a profile whose source list has
// the most rows a list holds (32767). Goal: under 0.2 s each.
#include "settings/ini_settings_store.h"
#include "settings/options_model.h"
#include "settings/profiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace soramine::settings;

namespace {

// The load benchmark looks up the last row by the literal "File32767", so a new count here has to
// be carried over there as well.
constexpr int kRows = 32767;

// Takes the in-memory type so that one fill serves the stores with a file behind them and the
// plain one alike.
void fillProfile(MemorySettingsStore &store)
{
    OptionsModel options;
    const QString name = QStringLiteral("旅行の写真");
    store.setValue(QStringLiteral("Main"), QStringLiteral("SettingList"), kDefaultProfile + QStringLiteral("|") + name);
    store.setValue(QStringLiteral("Main"), QStringLiteral("SettingName"), name);
    saveOptions(store, optionsSection(name), options, {QStringLiteral("/usr/lib/susie/ifjpeg.spi")});
    const QString list = listSection(name);
    for (int n = 1; n <= kRows; ++n) {
        // The division is whole, so a folder takes at most a hundred rows: row 250 becomes "旅行
        // 2/IMG_250.JPG" and the last row "旅行 327/IMG_32767.JPG".
        store.setValue(list, QStringLiteral("File%1").arg(n),
                       QStringLiteral("/home/user/ピクチャ/2026年/旅行 %1/IMG_%2.JPG").arg(n / 100).arg(n));
        store.setValue(list, QStringLiteral("Describe%1").arg(n), QStringLiteral("T 画像/動画ﾌｧｲﾙ"));
    }
}

void BM_SaveProfile32767Rows(benchmark::State &state)
{
    QTemporaryDir dir;
    IniSettingsStore store(dir.path() + QStringLiteral("/settings.ini"));
    fillProfile(store);
    // The store is filled before the loop, so the time is that of save() alone.
    for (auto _ : state) {
        if (!store.save())
            state.SkipWithError("save failed");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(store.path()).size());
}
BENCHMARK(BM_SaveProfile32767Rows)->Unit(benchmark::kMillisecond);

void BM_LoadProfile32767Rows(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/settings.ini");
    {
        // The writing store ends with this block; the timed one below starts with nothing but the
        // path and has to get its rows from the file.
        IniSettingsStore store(path);
        fillProfile(store);
        store.save();
    }
    IniSettingsStore store(path);
    for (auto _ : state) {
        if (store.load().status != IniSettingsStore::LoadStatus::Loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store.getValue(QStringLiteral("List_旅行の写真"), QStringLiteral("File32767")));
    }
}
BENCHMARK(BM_LoadProfile32767Rows)->Unit(benchmark::kMillisecond);

// Reading a whole source list back key by key, as the list loader does.
void BM_ReadListKeyByKey32767Rows(benchmark::State &state)
{
    MemorySettingsStore store;
    fillProfile(store);
    const QString list = listSection(QStringLiteral("旅行の写真"));
    for (auto _ : state) {
        // Summing the lengths uses each value, and handing the sum to DoNotOptimize keeps the
        // reads from being dropped. One pass makes 65534 lookups, and building their keys counts
        // in the time.
        qsizetype total = 0;
        for (int n = 1; n <= kRows; ++n) {
            total += store.getValue(list, QStringLiteral("File%1").arg(n)).size();
            total += store.getValue(list, QStringLiteral("Describe%1").arg(n)).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadListKeyByKey32767Rows)->Unit(benchmark::kMillisecond);

} // namespace
