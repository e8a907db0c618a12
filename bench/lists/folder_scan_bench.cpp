// Times a subfolder scan with the mask "*.jpg;*.png" over a tree of 200,000
// files in 2,000 folders and compares it with find on the same tree.
//   bench_folder_scan [ROOT]   (the tree is made under ROOT when missing)
#include "bench_util.h"

#include "core/play_list.h"
#include "lists/play_list_builder.h"
#include "platform/services.h"
#include "settings/options_model.h"

#include <QDir>
#include <QString>

#include <algorithm>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace soramine;

namespace {

constexpr int kTop = 40, kSub = 49, kFilesPerFolder = 100; // 40 + 40 * 49 = 2,000 folders

void makeFiles(const std::string &folder, int seed)
{
    // Five of the eight endings fit the mask once case is ignored. Since (i + seed) % 8 shifts the
    // cycle by one from folder to folder, the 2,000 folders share them out evenly: 200,000 * 5 / 8
    // = 125,000 matches.
    static const char *exts[] = {".jpg", ".PNG", ".txt", ".Jpg", ".gif", ".png", ".bmp", ".JPG"};
    ::mkdir(folder.c_str(), 0755);
    for (int i = 0; i < kFilesPerFolder; ++i) {
        const std::string path = folder + "/IMG_" + std::to_string(seed * 1000 + i) + exts[(i + seed) % 8];
        // Without O_TRUNC or O_EXCL a file that already exists is simply opened, so a half-made
        // tree can be filled up by running this again.
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

void makeTree(const std::string &root)
{
    ::mkdir(root.c_str(), 0755);
    // Goes up by one for each folder, which gives every folder its own block of numbers: seed 3
    // names IMG_3000 to IMG_3099.
    int seed = 0;
    for (int t = 0; t < kTop; ++t) {
        const std::string top = root + "/album" + std::to_string(t);
        makeFiles(top, seed++);
        for (int s = 0; s < kSub; ++s)
            makeFiles(top + "/part" + std::to_string(s), seed++);
    }
    // Written last, because main takes this file as the sign that the tree can be reused; a run
    // broken off earlier leaves no marker and the next one goes over the tree again.
    const int fd = ::open((root + "/.complete").c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0)
        ::close(fd);
}

// Does nothing and never reports a cancel, so the scan runs to its end and no display work enters
// the timing.
class SilentProgress : public lists::ProgressView {
public:
    void setStatusText(const QString &) override {}
    void setCountText(const QString &) override {}
    bool isCancelled() const override { return false; }
};

class NoEvents : public platform::EventPump {
public:
    void letPendingEventsRun() override {}
};

} // namespace

int main(int argc, char **argv)
{
    const std::string root = argc > 1 ? argv[1] : "/tmp/soramine-scan-bench";
    if (::access((root + "/.complete").c_str(), F_OK) != 0) {
        std::printf("making the tree under %s ...\n", root.c_str());
        makeTree(root);
    }
    settings::OptionsModel options;
    SilentProgress progress;
    NoEvents events;
    platform::StdRandom random;
    platform::SystemClock clock;
    core::PlayList list;
    lists::PlayListBuilder builder(list, options, progress, events, random, clock);
    const QString rootText = QString::fromStdString(root);

    auto scan = [&] {
        // Emptied on each run, so that entries do not pile up and the count printed at the end is
        // that of a single scan.
        list.clear();
        builder.collectFolders(rootText);
        builder.addFiles2List(QStringLiteral("*.jpg;*.png"));
    };
    // The brackets make -type f apply to both patterns, as -o binds more loosely than the implied
    // "and". -iname ignores case, so .PNG and .Jpg are found too.
    const std::string find = "find '" + root + "' -type f \\( -iname '*.jpg' -o -iname '*.png' \\) > /dev/null";
    scan(); // warm the cache
    bench::bestCommand(1, find);
    // Alternating runs, so that a change of machine load hits both alike.
    double ours = 1e9, theirs = 1e9;
    for (int i = 0; i < 9; ++i) {
        ours = std::min(ours, bench::best(1, scan));
        theirs = std::min(theirs, bench::bestCommand(1, find));
    }
    std::printf("scan: %d folders, %d matches\n", static_cast<int>(builder.folderList().size()), list.count());
    std::printf("scan: soramine %.1f ms, find %.1f ms, ratio %.2f (goal <= 1.0)\n", ours * 1e3, theirs * 1e3,
                ours / theirs);
    // The same scan sorting each folder's subfolders and files as it goes.
    options.setSelected(opt::optSortByFileName, true);
    // Switched on only after the comparison, so the runs above keep the default options. The ratio
    // printed next uses the best find time from that loop; find is not run again.
    options.setChecked(opt::chkSortFolderDepth, true);
    const double depth = bench::best(3, scan);
    std::printf("scan with folder-depth sorting: %.1f ms (%.2f x find)\n", depth * 1e3, depth / theirs);
    return 0;
}
