#pragma once
// File-list files: one path per line. Lines end in CR LF or in LF alone; a
// last line without a line end counts. Empty lines and lines whose first
// character is ";" are skipped; every other line is an entry exactly as
// written (blanks, quotes and "#" lines included). The bytes are read as
// UTF-8 and, when they are not valid UTF-8, as Shift_JIS, so lists written
// on Japanese Windows systems open too. A UTF-8 byte-order mark is dropped
// only as the file's first character; a line starting with U+FEFF keeps it.
// Written files are UTF-8 with CR LF after every line; bytes of a path that
// are not UTF-8 are written and read in the form of platform::encodeListText.
// A line holding a NUL byte or longer than a megabyte is no path: it is no
// entry and takes no part in choosing the encoding. Files are read as a
// stream keeping only the entry lines, so a large file that holds no entries
// (sparse, zeroed, binary) costs no memory.
// Files are opened only when they are regular files (never blocking on a FIFO).
#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace soramine {
namespace platform {
struct PromptBox;
struct RuntimeError;
} // namespace platform
namespace core {
class PlayList;
}
} // namespace soramine

namespace soramine::lists {

// The entry lines of a file list's bytes.
QStringList fileListEntries(const QByteArray &bytes);
// The bytes writeFileList writes for these lines (UTF-8, CR LF after each).
QByteArray fileListBytes(const QStringList &lines);
// Appends the entry lines of the file to `lines`. On failure fills `error`
// (when given) and returns false; the whole lines read before a read error
// are appended all the same (a file that cannot be opened adds nothing).
bool readFileListLines(const QString &path, QStringList &lines, platform::RuntimeError *error = nullptr);
// The same from an open device.
bool readFileListLines(QIODevice &device, QStringList &lines, platform::RuntimeError *error = nullptr);
// Appends the entry lines of the file to the play list, without a message;
// a read error ends the reading and the lines read before it stay. Returns
// the number added.
int appendFileListEntries(const QString &path, core::PlayList &list);
// Writes every line followed by CR LF into a new file in the same folder,
// renamed over the old one only when all of it was written: a folder where
// no new file can be made refuses the save (the old file stays whole). On
// failure fills `error` and returns false.
bool writeFileList(const QString &path, const QStringList &lines, platform::RuntimeError *error = nullptr);

// The message of a failed open or save in the editor: "Error", the number,
// a line break and the description, the error icon, titled "Error-" and the
// error's source.
platform::PromptBox fileListErrorBox(const platform::RuntimeError &error);

} // namespace soramine::lists
