#pragma once
// Timing helpers shared by the list benchmarks.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace bench {

inline double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of `runs` timings of work; `prepare` runs untimed before each.
inline double best(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    double result = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        result = std::min(result, seconds(work));
    }
    return result;
}

inline double bestCommand(int runs, const std::string &command)
{
    return best(runs, [&] {
        if (std::system(command.c_str()) != 0)
            std::abort();
    });
}

} // namespace bench
