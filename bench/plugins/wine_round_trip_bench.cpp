// The round trip of one picture through the host for Windows plug-ins under
// Wine (request, the plug-in's decode, the picture back over the pipe, its
// check) against the native host, for the same trivial format decoded the
// same way, at a few sizes: min and median of each, and the ratio.
//   bench_wine_round_trip [RUNS]
// The Wine prefix is SORAMINE_WINE_PREFIX, else the tests' prefix of the
// build tree (made on the first run).
#include "plugins/manager/kit.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace soramine::plugins;

namespace {

// A 24-bit SWPX picture of width x height.
QByteArray swpx(int width, int height)
{
    QByteArray out("SWPX");
    out += char(width & 0xff);
    out += char(width >> 8);
    out += char(height & 0xff);
    out += char(height >> 8);
    out += char(24);
    QByteArray rows(qsizetype(width) * height * 3, '\0');
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] = char((i * 7 + i / 4099) & 0xff);
    return out + rows;
}

struct Figures {
    double min = 0;
    double median = 0;
};

// Milliseconds a GetPicture round trip takes, over runs (after one untimed).
Figures time(const KitFunctions &kit, intptr_t plugin, const QByteArray &path, int runs)
{
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        void *info = nullptr, *bits = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const int result = kit.picture(plugin, path.constData(), 0, 0, &info, &bits, nullptr, 0);
        kit.freePicture(info);
        kit.freePicture(bits);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (result != SPI_ALL_RIGHT) {
            std::fprintf(stderr, "GetPicture failed (%d) for %s\n", result, path.constData());
            std::exit(1);
        }
        if (i > 0)
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    if (!std::getenv("SORAMINE_WINE_PREFIX"))
        setenv("SORAMINE_WINE_PREFIX", SORAMINE_BENCH_WINE_PREFIX, 1);
    std::unique_ptr<Kit> kit = Kit::load(SORAMINE_BENCH_KIT);
    if (!kit) {
        std::fprintf(stderr, "the plug-in kit cannot be loaded\n");
        return 1;
    }
    const KitFunctions &f = kit->functions();
    f.setTimeout(120000);
    const intptr_t native = f.load(SORAMINE_BENCH_SPI_DIR "/swpx-native.spi");
    const auto firstStart = std::chrono::steady_clock::now();
    const intptr_t windows = f.load(SORAMINE_BENCH_SPI_DIR "/swpx-windows.spi");
    const double startMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstStart).count();
    if (!native || !windows) {
        std::fprintf(stderr, "cannot load the plug-ins (native %s, Windows %s: is Wine installed?)\n",
                     native ? "yes" : "no", windows ? "yes" : "no");
        return 1;
    }
    std::printf("Wine host start and plug-in load: %.0f ms\n", startMs);
    QTemporaryDir dir;
    const struct {
        int width, height;
    } sizes[] = {{640, 480}, {1000, 1000}, {4000, 3000}};
    for (const auto &size : sizes) {
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("picture.swp")));
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(swpx(size.width, size.height)) < 0)
            return 1;
        file.close();
        const int n = size.width * size.height > 4000000 ? std::max(3, runs / 2) : runs;
        const Figures wine = time(f, windows, path, n);
        const Figures own = time(f, native, path, n);
        std::printf("%dx%d 24-bit, %d runs: Wine host min %.1f ms median %.1f ms; native host min %.1f ms median "
                    "%.1f ms; ratio (median) %.2f\n",
                    size.width, size.height, n, wine.min, wine.median, own.min, own.median, wine.median / own.median);
    }
    intptr_t a = native, b = windows;
    f.free(&a);
    f.free(&b);
    return 0;
}
