// Memory and time of a play list of 1,000,000 entries with 60-byte paths.
// Prints the resident memory the list added; the goal is well under 200 MB.
#include "core/play_list.h"

#include <QElapsedTimer>
#include <cstdio>
#include <fstream>
#include <string>

static long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

int main()
{
    const int n = 1000000;
    const long before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    soramine::core::PlayList list;
    for (int i = 0; i < n; ++i) {
        // 60 bytes: a realistic folder and a numbered picture name.
        char path[64];
        std::snprintf(path, sizeof path, "/home/user/Pictures/2024/trip-to-the-sea/IMG_%08d.jpg.x", i);
        list.add(QString::fromLatin1(path, 60));
    }
    const qint64 addMs = timer.elapsed();
    const long after = residentKiB();
    timer.restart();
    qint64 bytes = 0;
    for (int i = 1; i <= n; ++i)
        bytes += list.pathNative(i).size();
    const qint64 readMs = timer.elapsed();
    std::printf("entries: %d, path bytes: %lld\n", list.count(), static_cast<long long>(bytes));
    std::printf("added in %lld ms, read back in %lld ms\n", static_cast<long long>(addMs),
                static_cast<long long>(readMs));
    std::printf("memory: %.1f MB resident for the list (goal: well under 200 MB), %.1f MB by its own count\n",
                (after - before) / 1024.0, list.bytesUsed() / 1048576.0);
    return 0;
}
