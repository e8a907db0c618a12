// Saves the bookmark again and again through the program's writer, each time
// a whole new generation (its position, profile name and paths), until it is
// killed. The kill test checks that the file always holds one whole
// generation, never an older one than it saw last.
#include "bookmarks/bookmarks.h"
#include "bookmarks/bookmark_format.h"
#include "settings/settings_store.h"
#include "support/engine_rig.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace soramine;

namespace {

class NamedProfile : public bookmarks::ProfilePort {
public:
    bool setSetting(const QString &, bool) override { return true; }
    QString selectedProfileName() const override { return name; }
    QString name;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <bookmark file>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    fakes::EngineRig rig;
    NamedProfile profile;
    settings::MemorySettingsStore store;
    bookmarks::Bookmarks writer(
        bookmarks::BookmarkServices{rig.engine.get(), &rig.main, &profile, nullptr, &store, &rig.prompt});
    int generation = 0;
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        bookmarks::BookmarkContents contents;
        if (bookmarks::parseBookmark(bookmarks::decodeBookmarkText(old.readAll()), &contents)
            == bookmarks::ParseResult::Ok)
            generation = contents.page;
    }
    const int first = generation + 1;
    for (;;) {
        ++generation;
        rig.model.playList.clear();
        const int rows = 2000 + generation % 500;
        for (int n = 1; n <= rows; ++n)
            rig.model.playList.add(QStringLiteral("/写真/g%1-%2.jpg").arg(generation).arg(n));
        rig.model.page = generation;
        profile.name = QStringLiteral("世代 %1 %2").arg(generation).arg(rows);
        if (writer.writeBookmark(path) != 0) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(rig.prompt.texts().join(QLatin1Char('\n'))));
            return 1;
        }
        if (generation == first) {
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}
