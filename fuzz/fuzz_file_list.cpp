// File-list files: any bytes give entry lines (never an empty one, never one
// starting with ";"), and the lines written as the editor writes them (UTF-8,
// CR LF) read back the same, whether the input was UTF-8, Shift_JIS, with a
// byte-order mark or with LF line ends.
#include "fuzz_support.h"
#include "lists/file_list_file.h"

using namespace soramine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList entries = lists::fileListEntries(fuzz::bytes(data, size));
    for (const QString &line : entries) {
        FUZZ_CHECK(!line.isEmpty(), "an empty entry");
        FUZZ_CHECK(!line.startsWith(QLatin1Char(';')), "a comment taken as an entry");
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')), "an entry holds a line feed");
    }
    const QByteArray written = lists::fileListBytes(entries);
    const QStringList again = lists::fileListEntries(written);
    FUZZ_CHECK(again.size() == entries.size(), "%lld entries came back as %lld", static_cast<long long>(entries.size()),
               static_cast<long long>(again.size()));
    // The same bytes again: a raw byte written in its escaped form where it
    // is part of valid UTF-8 comes back as that character, naming the same file.
    FUZZ_CHECK(lists::fileListBytes(again) == written, "the entries changed on the way back");
    return 0;
}
