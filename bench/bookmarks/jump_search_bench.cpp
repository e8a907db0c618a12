// Searching a play list of 1,000,000 entries, and reading and writing its
// bookmark. Goal: every search under 0.5 s (the jump dialog stays
// responsive); the figures are printed per run in milliseconds.
#include "bookmarks/jump.h"
#include "bookmarks/bookmark_format.h"
#include "core/play_list.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace soramine;

namespace {

constexpr int kEntries = 1000000;

// Half the paths lie in folders with Japanese names, a few have full-width
// letters, the rest are plain ASCII: the mix of a real picture collection.
const core::PlayList &bigList()
{
    // A function-local static is built on the first call and then shared read-only, so only the
    // first benchmark to run pays for the million entries. Each benchmark calls bigList() before
    // its timed loop, which keeps that cost out of the figures.
    static const core::PlayList list = [] {
        core::PlayList l;
        const QStringList folders{QStringLiteral("/home/user/Pictures/2024/trip-to-the-sea/"),
                                  QStringLiteral("/home/user/写真/2023/旅行 北海道/"),
                                  QStringLiteral("/home/user/Pictures/Family/Summer Holidays/"),
                                  QStringLiteral("/home/user/写真/ｽｷｬﾝ/アルバム１/")};
        for (int i = 0; i < kEntries; ++i) {
            // Padding to seven digits gives every number the same width, so a search text can pick
            // a known block: "IMG_0999" occurs in IMG_0999000 to IMG_0999999, which is 1,000
            // paths.
            QString name = QStringLiteral("IMG_%1.JPG").arg(i, 7, 10, QLatin1Char('0'));
            // 97 shares no factor with the 4 folders, so the 10,310 prefixed names are spread over
            // all of them instead of falling into one.
            if (i % 97 == 0)
                name = QStringLiteral("ＤＳＣ") + name;
            l.add(folders[i % folders.size()] + name);
        }
        return l;
    }();
    return list;
}

void search(benchmark::State &state, const QString &text, bool exact)
{
    const core::PlayList &list = bigList();
    size_t found = 0;
    for (auto _ : state) {
        // The result vector is created and freed inside the loop, so its allocations count towards
        // the time of a search.
        const std::vector<int> hits = bookmarks::searchPlayList(list, text, exact);
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    // Shown beside the time, so that a quick run which found nothing is not mistaken for a quick
    // search.
    state.counters["found"] = static_cast<double>(found);
}

void BM_SearchExact(benchmark::State &s) { search(s, QStringLiteral("IMG_0999"), true); }
// Numbers 1200 to 1299 put 25 entries in this folder, but 1261 is a multiple of 97 and has its
// prefix between the slash and IMG, so 24 paths contain this text.
void BM_SearchExactJapanese(benchmark::State &s) { search(s, QStringLiteral("北海道/IMG_00012"), true); }
void BM_SearchFoldedAscii(benchmark::State &s) { search(s, QStringLiteral("img_0999"), false); }
void BM_SearchFoldedFullWidth(benchmark::State &s) { search(s, QStringLiteral("ｄｓｃｉｍｇ_00"), false); }
// Half-width ﾊﾞ is two characters where the folder name has the single バ, so a match here needs
// folding that changes the length of the text, not just a swap of character for character.
void BM_SearchFoldedJapanese(benchmark::State &s) { search(s, QStringLiteral("ｱﾙﾊﾞﾑ1/img_000"), false); }
void BM_SearchNoMatch(benchmark::State &s) { search(s, QStringLiteral("nothing like it"), false); }
void BM_SearchEverything(benchmark::State &s) { search(s, QString(), false); }

void BM_FormatBookmark(benchmark::State &state)
{
    const core::PlayList &list = bigList();
    for (auto _ : state) {
        const QByteArray bytes = bookmarks::formatBookmark(1234, QStringLiteral("（標準）"), list);
        benchmark::DoNotOptimize(bytes.constData());
    }
}

void BM_ReadBookmark(benchmark::State &state)
{
    // Formatted once, ahead of the loop, so that only decoding, parsing and refilling a list are
    // timed.
    const QByteArray bytes = bookmarks::formatBookmark(1234, QStringLiteral("（標準）"), bigList());
    for (auto _ : state) {
        bookmarks::BookmarkContents contents;
        const QString text = bookmarks::decodeBookmarkText(bytes);
        bookmarks::parseBookmark(text, &contents);
        core::PlayList list;
        for (const QString &p : std::as_const(contents.paths))
            list.add(p);
        benchmark::DoNotOptimize(list.count());
    }
}

} // namespace

BENCHMARK(BM_SearchExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchExactJapanese)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFoldedAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFoldedFullWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFoldedJapanese)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEverything)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatBookmark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBookmark)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("play list of %d entries; goal: each search under 500 ms\n", kEntries);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
