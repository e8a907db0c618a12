#include "file_list_file.h"

#include "core/play_list.h"
#include "platform/fs/path_functions.h"
#include "platform/fs/native_name.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <optional>

namespace soramine::lists {

namespace {

// Collects a file list's entry lines from its bytes as they are read, so
// that what a file holds besides its entries costs no memory: only the entry
// lines' bytes are kept, and a line that can be no path is let go of as it
// is read. The text is UTF-8 when every kept line is (a line end never falls
// inside a UTF-8 or Shift_JIS character, so the lines are decoded one by one).
class EntryCollector {
public:
    void feed(const char *data, qsizetype size)
    {
        while (size > 0) {
            const char *lf = static_cast<const char *>(std::memchr(data, '\n', static_cast<size_t>(size)));
            const qsizetype part = lf ? lf - data : size;
            take(data, part);
            if (!lf)
                return;
            endLine(true);
            data += part + 1;
            size -= part + 1;
        }
    }
    // The file's end: a last line without a line end counts (when the file
    // was read whole).
    void finish(bool whole)
    {
        if (whole && (!m_line.isEmpty() || m_dropped))
            endLine(false);
        m_line.clear();
        m_dropped = false;
    }
    QStringList entries() const
    {
        QStringList out;
        out.reserve(m_entries.size());
        // Each line is decoded with the line feed that ended it (kept for
        // this), so that a character cut off at a line's end decodes as it
        // does in the whole text.
        QStringDecoder sjis;
        if (!m_utf8)
            sjis = QStringDecoder("Shift_JIS");
        for (const QByteArray &line : m_entries) {
            QString text;
            if (m_utf8) {
                text = *platform::decodeListText(std::string_view(line.constData(), static_cast<size_t>(line.size())));
            } else if (sjis.isValid()) {
                sjis.resetState();
                text = sjis.decode(line);
            } else {
                text = QString::fromLatin1(line);
            }
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            if (!text.isEmpty())
                out.append(std::move(text));
        }
        return out;
    }

private:
    void take(const char *data, qsizetype size)
    {
        if (m_dropped || size == 0)
            return;
        // A NUL byte is in no path, and no path is near this long: such a
        // line is no entry, and its bytes are not kept (a sparse or zeroed
        // file of gigabytes reads as such a line).
        if (std::memchr(data, '\0', static_cast<size_t>(size)) || m_line.size() + size > kMaxLineBytes) {
            m_dropped = true;
            m_line.clear();
            m_line.squeeze();
            return;
        }
        m_line.append(data, size);
    }
    void endLine(bool byLineFeed)
    {
        const bool first = m_first;
        m_first = false;
        if (m_dropped) {
            m_dropped = false;
            return;
        }
        QByteArrayView line(m_line);
        // One byte-order mark at the start of the file is dropped; a U+FEFF
        // anywhere else is part of its line.
        if (first && line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
        if (byLineFeed && line.endsWith('\r'))
            line.chop(1); // CR LF; a CR anywhere else is part of the line
        if (m_utf8 && !platform::decodeListText(std::string_view(line.data(), static_cast<size_t>(line.size()))))
            m_utf8 = false;
        if (!line.isEmpty() && line.front() != ';')
            m_entries.append(byLineFeed ? line.toByteArray() + '\n' : line.toByteArray());
        m_line.clear();
    }

    static constexpr qsizetype kMaxLineBytes = qsizetype(1) << 20;
    QByteArray m_line;
    bool m_dropped = false;
    bool m_first = true;
    bool m_utf8 = true;
    QByteArrayList m_entries;
};

} // namespace

QByteArray fileListBytes(const QStringList &lines)
{
    QByteArray bytes;
    // A first line that starts with U+FEFF would lose it to the reader, which
    // drops a byte-order mark at the start: a mark of its own goes before it.
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        bytes += "\xEF\xBB\xBF";
    for (const QString &line : lines) {
        bytes += platform::encodeListText(line);
        bytes += "\r\n";
    }
    return bytes;
}

QStringList fileListEntries(const QByteArray &bytes)
{
    EntryCollector collector;
    collector.feed(bytes.constData(), bytes.size());
    collector.finish(true);
    return collector.entries();
}

// The error of a file that could not be opened, in the program's numbers.
static platform::RuntimeError openError(const QString &path, int err)
{
    switch (err) {
    case ENOENT:
        return platform::RuntimeError::fromNumber(
            platform::isFolder(platform::getFolderName(path)) ? platform::ErrFileNotFound : platform::ErrPathNotFound);
    case ENOTDIR: return platform::RuntimeError::fromNumber(platform::ErrPathNotFound);
    case EISDIR: return platform::RuntimeError(75, QStringLiteral("パス名が無効です。"));
    case EACCES:
    case EPERM: return platform::RuntimeError::fromNumber(platform::ErrPermissionDenied);
    case EINVAL: return platform::RuntimeError(75, QStringLiteral("通常のファイルではありません。"));
    default: return platform::RuntimeError(57, QString::fromLocal8Bit(std::strerror(err)));
    }
}

// Reads to the end, keeping only the entry lines. A read that fails keeps
// the whole lines read before it.
static bool readEntries(QIODevice &device, QStringList &lines, platform::RuntimeError *error)
{
    EntryCollector collector;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const qint64 n = device.read(chunk.data(), chunk.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (error)
                *error =
                    platform::RuntimeError(57,
                                           device.errorString().isEmpty() ? QStringLiteral("デバイス I/O エラーです。")
                                                                          : device.errorString());
            ok = false;
            break;
        }
        collector.feed(chunk.constData(), n);
    }
    collector.finish(ok);
    lines.append(collector.entries());
    return ok;
}

bool readFileListLines(QIODevice &device, QStringList &lines, platform::RuntimeError *error)
{
    return readEntries(device, lines, error);
}

bool readFileListLines(const QString &path, QStringList &lines, platform::RuntimeError *error)
{
    QFile file;
    if (!platform::openRegularFile(path, file)) {
        if (error)
            *error = openError(path, errno);
        return false;
    }
    return readEntries(file, lines, error);
}

int appendFileListEntries(const QString &path, core::PlayList &list)
{
    QStringList entries;
    readFileListLines(path, entries); // what was read before an error stays
    for (const QString &e : std::as_const(entries))
        list.add(e);
    return static_cast<int>(entries.size());
}

bool writeFileList(const QString &path, const QStringList &lines, platform::RuntimeError *error)
{
    // Always a new file beside the old one, renamed over it once it is whole:
    // where no new file can be made (a folder the user may not write, even
    // when the list itself may be written) the save fails and the old list
    // stays as it was, rather than being rewritten in place.
    const QFileInfo info(path);
    QSaveFile file(path);
    if (info.isDir() || !file.open(QIODevice::WriteOnly)) {
        if (error) {
            if (!info.absoluteDir().exists())
                *error = platform::RuntimeError::fromNumber(platform::ErrPathNotFound);
            else if (info.isDir())
                *error = platform::RuntimeError(75, QStringLiteral("パス名が無効です。"));
            else if (info.exists() && info.isWritable())
                *error = platform::RuntimeError(platform::ErrPermissionDenied,
                                                QStringLiteral("フォルダに書き込めないため保存できません。"
                                                               "元のファイルはそのまま残っています。"));
            else
                *error = platform::RuntimeError::fromNumber(platform::ErrPermissionDenied);
        }
        return false;
    }
    const QByteArray bytes = fileListBytes(lines);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = platform::RuntimeError(57, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

platform::PromptBox fileListErrorBox(const platform::RuntimeError &error)
{
    platform::PromptBox box = platform::runtimeErrorBox(error);
    box.icon = platform::PromptIcon::Error;
    return box;
}

} // namespace soramine::lists
