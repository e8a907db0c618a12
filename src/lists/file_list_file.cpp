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

static QString decodeFileListText(QByteArrayView bytes)
{
    // One byte-order mark at the start of the file is dropped; a U+FEFF
    // anywhere else is part of its line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (std::optional<QString> text = DecodeListText(std::string_view(bytes.data(), static_cast<size_t>(bytes.size()))))
        return *std::move(text);
    QStringDecoder sjis("Shift_JIS");
    if (!sjis.isValid())
        return QString::fromLatin1(bytes);
    return sjis.decode(bytes);
}

QByteArray FileListBytes(const QStringList &lines)
{
    QByteArray bytes;
    // A first line that starts with U+FEFF would lose it to the reader, which
    // drops a byte-order mark at the start: a mark of its own goes before it.
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        bytes += "\xEF\xBB\xBF";
    for (const QString &line : lines) {
        bytes += EncodeListText(line);
        bytes += "\r\n";
    }
    return bytes;
}

QStringList FileListEntries(const QByteArray &bytes)
{
    const QString text = decodeFileListText(bytes);
    QStringList entries;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (end < text.size() && stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop; // CR LF; a CR anywhere else is part of the line
        if (stop > start && text.at(start) != QLatin1Char(';'))
            entries.append(text.mid(start, stop - start));
        start = next;
    }
    return entries;
}

// The error of a file that could not be opened, in the program's numbers.
static RuntimeError openError(const QString &path, int err)
{
    switch (err) {
    case ENOENT: return RuntimeError::fromNumber(IsFolder(GetFolderName(path)) ? ErrFileNotFound : ErrPathNotFound);
    case ENOTDIR: return RuntimeError::fromNumber(ErrPathNotFound);
    case EISDIR: return RuntimeError(75, QStringLiteral("パス名が無効です。"));
    case EACCES:
    case EPERM: return RuntimeError::fromNumber(ErrPermissionDenied);
    case EINVAL: return RuntimeError(75, QStringLiteral("通常のファイルではありません。"));
    default: return RuntimeError(57, QString::fromLocal8Bit(std::strerror(err)));
    }
}

// Reads to the end. A read that fails keeps the whole lines read before it.
static bool readLines(QIODevice &device, QByteArray &bytes, RuntimeError *error)
{
    bytes.clear();
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(chunk.data(), chunk.size());
        if (n == 0)
            return true;
        if (n < 0) {
            bytes.truncate(bytes.lastIndexOf('\n') + 1);
            if (error)
                *error = RuntimeError(57,
                                      device.errorString().isEmpty() ? QStringLiteral("デバイス I/O エラーです。")
                                                                     : device.errorString());
            return false;
        }
        bytes.append(chunk.constData(), n);
    }
}

static bool readAll(const QString &path, QByteArray &bytes, RuntimeError *error)
{
    QFile file;
    if (!OpenRegularFile(path, file)) {
        if (error)
            *error = openError(path, errno);
        return false;
    }
    return readLines(file, bytes, error);
}

bool ReadFileListLines(QIODevice &device, QStringList &lines, RuntimeError *error)
{
    QByteArray bytes;
    const bool ok = readLines(device, bytes, error);
    lines.append(FileListEntries(bytes));
    return ok;
}

bool ReadFileListLines(const QString &path, QStringList &lines, RuntimeError *error)
{
    QByteArray bytes;
    const bool ok = readAll(path, bytes, error);
    lines.append(FileListEntries(bytes));
    return ok;
}

int AppendFileListEntries(const QString &path, core::PlayList &list)
{
    QByteArray bytes;
    readAll(path, bytes, nullptr); // what was read before an error stays
    const QStringList entries = FileListEntries(bytes);
    for (const QString &e : entries)
        list.add(e);
    return static_cast<int>(entries.size());
}

bool WriteFileList(const QString &path, const QStringList &lines, RuntimeError *error)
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
                *error = RuntimeError::fromNumber(ErrPathNotFound);
            else if (info.isDir())
                *error = RuntimeError(75, QStringLiteral("パス名が無効です。"));
            else if (info.exists() && info.isWritable())
                *error = RuntimeError(ErrPermissionDenied,
                                      QStringLiteral("フォルダに書き込めないため保存できません。"
                                                     "元のファイルはそのまま残っています。"));
            else
                *error = RuntimeError::fromNumber(ErrPermissionDenied);
        }
        return false;
    }
    const QByteArray bytes = FileListBytes(lines);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = RuntimeError(57, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

PromptBox FileListErrorBox(const RuntimeError &error)
{
    PromptBox box = runtimeErrorBox(error);
    box.icon = PromptIcon::Error;
    return box;
}

} // namespace soramine::lists
