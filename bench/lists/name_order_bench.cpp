// Puts the names of one folder of 100,000 files in name order (the order a
// folder plays in as listed: case ignored, digits as numbers) and compares
// it with sort -f -V (GNU's version sort) on the same lines.
//   bench_name_order [COUNT]
#include "bench_util.h"

#include "platform/fs/name_order.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace soramine;

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::mt19937 gen(20270103);
    static const char *stems[] = {"IMG_", "img_", "DSC", "p", "写真", "Scan "};
    static const char *exts[] = {".jpg", ".JPG", ".png", ".heic", ".gif", ".mp4"};
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back(stems[gen() % 6] + std::to_string(gen() % 1000000) + exts[gen() % 6]);
    const std::string file = "/tmp/soramine-name-order-bench.txt";
    {
        std::ofstream out(file);
        for (const std::string &n : names)
            out << n << '\n';
    }
    std::vector<int> order;
    // Alternating runs, so that a change of machine load hits both alike.
    double ours = 1e9, theirs = 1e9;
    for (int i = 0; i < 4; ++i) {
        ours = std::min(ours, bench::best(1, [&] {
                            order =
                                platform::nameOrder(names.size(), [&](size_t k) { return std::string_view(names[k]); });
                        }));
        theirs = std::min(theirs, bench::bestCommand(1, "sort -f -V " + file + " > /dev/null"));
    }
    std::printf("name order: %d names: soramine %.0f ms, sort -f -V %.0f ms, ratio %.2f (goal < 1.0)\n", count,
                ours * 1e3, theirs * 1e3, ours / theirs);
    std::remove(file.c_str());
    return order.size() == names.size() ? 0 : 1;
}
