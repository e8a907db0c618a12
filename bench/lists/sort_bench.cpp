// Sorts 1,000,000 paths with the play-list quicksort and compares it with
// sort -f on the same lines.
//   bench_sort [COUNT]
#include "bench_util.h"

#include "core/play_list.h"
#include "lists/sorting.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace soramine;

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // The fixed seed gives the same paths on every run of a build, so its figures can be compared
    // from run to run.
    std::mt19937 gen(20261220);
    static const char *tops[] = {"/home/yuki/Pictures", "/home/yuki/ピクチャ", "/mnt/Photos", "/srv/media/Camera"};
    static const char *exts[] = {".jpg", ".JPG", ".png", ".Png", ".mpg", ".avi", ".gif", ".jpeg"};
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string p = tops[gen() % 4];
        p += "/" + std::to_string(2000 + gen() % 26) + "/";
        p += (gen() % 2 ? "Trip_" : "trip_") + std::to_string(gen() % 500) + "/";
        // Two names in three get the upper-case stem and the rest the lower-case one, so the order
        // depends on case being ignored, as sort -f does.
        p += (gen() % 3 ? "IMG_" : "img_") + std::to_string(gen() % 100000) + exts[gen() % 8];
        paths.push_back(std::move(p));
    }
    const std::string file = "/tmp/soramine-sort-bench.txt";
    {
        // The inner block closes the stream, and so flushes it, before sort reads the file.
        std::ofstream out(file);
        for (const std::string &p : paths)
            out << p << '\n';
    }
    core::PlayList list;
    // Handed to best() as its untimed prepare step: the quicksort reorders the list itself, so
    // without a refill every run after the first would be given sorted input.
    auto fill = [&] {
        list.clear();
        for (const std::string &p : paths)
            list.addNative(p);
    };
    // Alternating runs, so that a change of machine load hits both alike.
    double ours = 1e9, theirs = 1e9;
    for (int i = 0; i < 4; ++i) {
        // Positions count from 1, so the range 1 to count() covers the whole list.
        ours = std::min(ours,
                        bench::best(
                            1, [&] { lists::quickSortPlayList(list, 1, list.count(), lists::kAscending); }, fill));
        theirs = std::min(theirs, bench::bestCommand(1, "sort -f " + file + " > /dev/null"));
    }
    std::printf("sort: %d paths: soramine %.0f ms, sort -f %.0f ms, ratio %.2f (goal < 1.0)\n", count, ours * 1e3,
                theirs * 1e3, ours / theirs);
    std::remove(file.c_str());
    return 0;
}
