// Bookmark files: any bytes decode and parse without harm; a bookmark that
// parses is written again (when every path can be written) and reads back
// with the same page, profile and paths.
#include "bookmarks/bookmark_format.h"
#include "core/play_list.h"
#include "fuzz_support.h"
#include "platform/fs/native_name.h"

using namespace soramine;

namespace {

QByteArray fileSystemBytes(const QStringList &paths)
{
    QByteArray out;
    for (const QString &p : paths)
        out += platform::encodeName(p) + '\n';
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = bookmarks::decodeBookmarkText(fuzz::bytes(data, size));
    bookmarks::BookmarkContents contents;
    if (bookmarks::parseBookmark(text, &contents) != bookmarks::ParseResult::Ok)
        return 0;
    for (const QString &path : contents.paths)
        FUZZ_CHECK(!path.isEmpty(), "an empty path was taken");

    core::PlayList list;
    for (const QString &path : contents.paths)
        list.add(path);
    FUZZ_CHECK(list.count() == contents.paths.size(), "the play list lost paths");
    if (bookmarks::findUnwritablePath(list) != 0)
        return 0;
    const QString profile = contents.settingName.value_or(QString());
    if (profile.contains(QLatin1Char('\n')) || profile.contains(QLatin1Char('\r')))
        return 0; // a profile name is one line; the profile page refuses others
    if (profile.contains(bookmarks::kFilesMarker))
        return 0; // the list starts after the first "[Files]" anywhere: such a name cannot be written
    const QByteArray written = bookmarks::formatBookmark(contents.page, profile, list);
    bookmarks::BookmarkContents again;
    FUZZ_CHECK(bookmarks::parseBookmark(bookmarks::decodeBookmarkText(written), &again) == bookmarks::ParseResult::Ok,
               "a written bookmark does not parse:\n%s", written.constData());
    FUZZ_CHECK(again.page == contents.page, "page %d came back as %d", contents.page, again.page);
    FUZZ_CHECK(again.settingName.value_or(QString()) == profile, "the profile name changed");
    // The same files: the same bytes (a raw byte written in its escaped form
    // where it is part of valid UTF-8 comes back as that character).
    FUZZ_CHECK(fileSystemBytes(again.paths) == fileSystemBytes(contents.paths), "the paths changed: %s came back as %s",
               fileSystemBytes(contents.paths).toHex(' ').constData(),
               fileSystemBytes(again.paths).toHex(' ').constData());
    return 0;
}
