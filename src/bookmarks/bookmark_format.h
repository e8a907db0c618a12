#pragma once
// The bookmark file format: the four head lines and one path per line.
// Written as UTF-8 with CR LF after every line; read as UTF-8, or as
// Shift_JIS when the bytes are not valid UTF-8. A path's bytes that are not
// UTF-8 are written and read in the three-byte form of platform::encodeListText.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace soramine::core {
class PlayList;
}

namespace soramine::bookmarks {

inline const QString kFilesMarker = QStringLiteral("[Files]");
inline const QString kPageMarker = QStringLiteral("Page=");
inline const QString kSettingNameMarker = QStringLiteral("SettingName=");
// A bookmark's "[Files]" line lies within this head of the file; a file
// without it there is no bookmark, and is not read further.
inline constexpr qint64 kBookmarkHeadBytes = 64 * 1024;

// The bytes of a bookmark file for this position, profile and play list.
QByteArray formatBookmark(qint32 page, const QString &settingName, const core::PlayList &playList);

// The first position whose path holds a line feed (such a path would come
// back as two entries); 0 when every path can be written.
int findUnwritablePath(const core::PlayList &playList);

// The text of a bookmark file's bytes: UTF-8 when they are valid UTF-8 (a
// leading byte-order mark is dropped), else Shift_JIS.
QString decodeBookmarkText(const QByteArray &bytes);

struct BookmarkContents {
    qint32 page = 1;
    std::optional<QString> settingName; // absent when the file names no profile
    QStringList paths;
};

enum class ParseResult {
    Ok,
    NoFilesMarker, // not a bookmark: nothing may change
    BadPage,       // "Page=" holds no number or has no line end after it
};

// Finds the markers anywhere in the text: "[Files]" is required and the
// list starts after the line end that follows it; "Page=" and
// "SettingName=" count only when their first occurrence lies before it.
// Lines end with CR LF or LF alone; empty lines are skipped and a last line
// without a line end is taken.
ParseResult parseBookmark(const QString &text, BookmarkContents *contents);

// A number as the bookmark and the jump dialog accept it: blanks around it
// allowed, an optional sign, decimal digits, optionally a fraction (rounded
// to the nearest integer, halves to even). Empty when it is not a number or
// does not fit in 32 bits.
std::optional<qint32> parseNumber(const QString &text);

} // namespace soramine::bookmarks
