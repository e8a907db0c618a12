#include "movie_content.h"

#include "platform/fs/native_name.h"

#include <QFile>

namespace soramine::core {

namespace {

bool isTextByte(unsigned char c)
{
    // Bytes from 0x80 up are text too: UTF-8 and Shift_JIS notes both count.
    return c >= 0x20 ? c != 0x7f : (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == 0x1b);
}

bool namedAsPlayList(const QString &extension)
{
    for (const char *e : {"m3u", "m3u8", "pls", "ram", "rmm"})
        if (extension == QLatin1String(e))
            return true;
    return false;
}

} // namespace

bool isPlainlyNotMovie(QByteArrayView head, qint64 size, const QString &extension)
{
    if (size == 0)
        return true;
    if (head.isEmpty())
        return false;
    for (const char c : head)
        if (!isTextByte(static_cast<unsigned char>(c)))
            return false;
    if (namedAsPlayList(extension))
        return false;
    QByteArrayView text = head;
    if (text.startsWith("\xef\xbb\xbf"))
        text = text.sliced(3);
    while (!text.isEmpty()
           && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'
               || text.front() == '\f'))
        text = text.sliced(1);
    if (!text.isEmpty() && (text.front() == '#' || text.front() == '[' || text.front() == '<'))
        return false;
    // Movies whose header is text: uncompressed YUV frames (their pixels can
    // be text bytes too) and FFmpeg's concatenation lists.
    if (head.startsWith("YUV4MPEG2") || head.startsWith("ffconcat"))
        return false;
    return !head.contains(QByteArrayView("://"));
}

bool isPlainlyNotMovieFile(const QString &path, const QString &extension)
{
    QFile file;
    if (!platform::openRegularFile(path, file))
        return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(kMovieHeadBytes);
    return isPlainlyNotMovie(head, size, extension);
}

} // namespace soramine::core
