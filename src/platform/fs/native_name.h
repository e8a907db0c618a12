#pragma once
// File names are bytes. The program holds them as text without losing any:
// valid UTF-8 is decoded, and every byte that is not part of a valid UTF-8
// sequence becomes the lone surrogate U+DC00 + byte (U+DC80 … U+DCFF; bytes
// below 0x80 are always valid). Encoding turns such a surrogate back into
// its byte, so decodeName and encodeName are exact inverses for every name
// the file system can hold. (QFile::decodeName turns such bytes into
// U+FFFD, which no longer opens the file.)
//
// In the text files the program writes (file lists, bookmarks), a name's
// raw byte is written as the three-byte form of its surrogate (ED B2 80 …
// ED B3 BF). Valid UTF-8 never holds that form, so such an entry cannot be
// mistaken for any real file name, and the reader turns it back into the
// byte.
#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <optional>

class QFile;

namespace soramine::platform {

// The text of a name as the file system holds it.
QString decodeName(std::string_view bytes);
inline QString decodeName(const QByteArray &bytes)
{
    return decodeName(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
// The file system's bytes of a name's text.
QByteArray encodeName(QStringView name);
void appendEncodedName(std::string &out, QStringView name);
// Whether the text holds bytes that are not UTF-8.
bool holdsRawBytes(QStringView name);
// The name as it is shown: every raw byte as U+FFFD.
QString displayName(const QString &name);

// A file list's or bookmark's text: UTF-8, raw bytes of names in their
// three-byte form. Decoding gives nothing when the bytes are not such text.
QByteArray encodeListText(QStringView text);
void appendListTextOfName(QByteArray &out, std::string_view nameBytes);
std::optional<QString> decodeListText(std::string_view bytes);

// Opens a regular file (after following links) for reading, never blocking:
// a FIFO, a device, a socket or a folder is refused. Returns the descriptor,
// or -1 with errno set (EISDIR for a folder, EINVAL for any other kind that
// is not a regular file).
int openRegularFile(const QString &path);
// The same into a QFile, which then owns the descriptor.
bool openRegularFile(const QString &path, QFile &file);

} // namespace soramine::platform
