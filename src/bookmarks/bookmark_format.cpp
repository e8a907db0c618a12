/*
 * Converts between a bookmark file's bytes and a position, a profile name and a list of paths. For
 * writing, findUnwritablePath lets the caller refuse a list that one line per path can't hold, and
 * formatBookmark builds the bytes. For reading, decodeBookmarkText makes text of the bytes and
 * parseBookmark picks the values out of it, with parseNumber for the page. The functions share no
 * state.
 */
#include "bookmark_format.h"

#include "core/play_list.h"
#include "platform/fs/native_name.h"

#include <QStringDecoder>
#include <cmath>

namespace soramine::bookmarks {

QByteArray formatBookmark(qint32 page, const QString &settingName, const core::PlayList &playList)
{
    QByteArray out;
    const QByteArray head = "Page=" + QByteArray::number(page)
        + "\r\nSettingName=" + platform::encodeListText(settingName) + "\r\n\r\n[Files]\r\n";
    // Two bytes per path are for CR LF. Names written in the three-byte form need more than this,
    // and the buffer then simply grows.
    qsizetype size = head.size();
    for (int i = 1; i <= playList.count(); ++i)
        size += static_cast<qsizetype>(playList.pathNative(i).size()) + 2;
    out.reserve(size);
    out.append(head);
    for (int i = 1; i <= playList.count(); ++i) {
        platform::appendListTextOfName(out, playList.pathNative(i));
        out.append("\r\n", 2);
    }
    return out;
}

int findUnwritablePath(const core::PlayList &playList)
{
    for (int i = 1; i <= playList.count(); ++i)
        if (playList.pathNative(i).find('\n') != std::string_view::npos)
            return i;
    return 0;
}

QString decodeBookmarkText(const QByteArray &bytes)
{
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    if (std::optional<QString> text =
            platform::decodeListText(std::string_view(body.data(), static_cast<size_t>(body.size()))))
        return *std::move(text);
    // Tried only after UTF-8 fails. Where Qt has no such decoder, Latin-1 maps each byte to one
    // character, so the ASCII markers can still be found.
    QStringDecoder sjis("Shift_JIS");
    if (sjis.isValid())
        return sjis.decode(bytes);
    return QString::fromLatin1(bytes);
}

std::optional<qint32> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))
        ++i;
    qsizetype digits = 0, fraction = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++fraction;
        }
    }
    // "5." and ".5" pass here; "+" and "." have no digit and don't.
    if (i != t.size() || digits + fraction == 0)
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // 2.5 gives 2 and 3.5 gives 4. The range is tested after rounding, as 2147483647.5 rounds up
    // out of it, and before the cast, which is undefined for values that don't fit.
    const double rounded = std::nearbyint(value); // the default rounding mode: halves to even
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

namespace {

// Position just past the line end that starts at `from` (CR LF or LF), or
// -1 when no line end follows.
qsizetype nextLineEnd(const QString &text, qsizetype from, qsizetype *valueEnd)
{
    // Without a line feed *valueEnd is left untouched, and the caller's preset value stands.
    const qsizetype lf = text.indexOf(QLatin1Char('\n'), from);
    if (lf < 0)
        return -1;
    *valueEnd = (lf > from && text[lf - 1] == QLatin1Char('\r')) ? lf - 1 : lf;
    return lf + 1;
}

} // namespace

ParseResult parseBookmark(const QString &text, BookmarkContents *contents)
{
    const qsizetype files = text.indexOf(kFilesMarker);
    if (files < 0)
        return ParseResult::NoFilesMarker;

    // Filled locally and handed over at the end, so *contents is unchanged on failure.
    BookmarkContents c;
    const qsizetype page = text.indexOf(kPageMarker);
    // Behind "[Files]" the same text may be part of a path.
    if (page >= 0 && page < files) {
        const qsizetype from = page + kPageMarker.size();
        qsizetype end = 0;
        if (nextLineEnd(text, from, &end) < 0)
            return ParseResult::BadPage;
        const std::optional<qint32> n = parseNumber(text.mid(from, end - from));
        if (!n)
            return ParseResult::BadPage;
        c.page = *n;
    }

    const qsizetype name = text.indexOf(kSettingNameMarker);
    if (name >= 0 && name < files) {
        const qsizetype from = name + kSettingNameMarker.size();
        // A name without a line end runs to the end of the text; an empty one is stored as empty,
        // not absent.
        qsizetype end = text.size();
        nextLineEnd(text, from, &end);
        c.settingName = text.mid(from, end - from);
    }

    // The list starts on the line after the marker's line.
    qsizetype end = 0;
    // Without a line end after the marker the list stays empty and the result is still Ok.
    const qsizetype listStart = nextLineEnd(text, files + kFilesMarker.size(), &end);
    if (listStart >= 0) {
        qsizetype pos = listStart;
        while (pos < text.size()) {
            qsizetype lf = text.indexOf(QLatin1Char('\n'), pos);
            qsizetype lineEnd = lf < 0 ? text.size() : lf;
            qsizetype valueEnd = lineEnd;
            // The test against pos keeps to the current line: "a\r\n\r\nb" gives "a" and "b".
            if (valueEnd > pos && text[valueEnd - 1] == QLatin1Char('\r'))
                --valueEnd;
            if (valueEnd > pos)
                c.paths.append(text.mid(pos, valueEnd - pos));
            pos = lf < 0 ? text.size() : lf + 1;
        }
    }
    *contents = std::move(c);
    return ParseResult::Ok;
}

} // namespace soramine::bookmarks
