// Masks: the pattern matcher (with its ASCII fast path and its UTF-8 entry)
// agrees with a plain recursive matcher over case-folded characters, for any
// pattern and name; "*.*" also matches names without a dot.
#include "fuzz_support.h"
#include "lists/folder_scan.h"
#include "platform/fs/native_name.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace soramine;

namespace {

std::u32string folded(const QString &text)
{
    const QList<uint> ucs4 = text.toCaseFolded().toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// The plain matcher, by the table of which pattern prefix matches which name
// prefix (quadratic, so that long names and many stars stay quick).
bool reference(std::u32string_view p, std::u32string_view s)
{
    std::vector<char> row(s.size() + 1, 0), next(s.size() + 1, 0);
    row[0] = 1; // the empty pattern matches the empty name
    for (char32_t c : p) {
        std::fill(next.begin(), next.end(), 0);
        if (c == U'*') {
            next[0] = row[0];
            for (size_t j = 1; j <= s.size(); ++j)
                next[j] = row[j] || next[j - 1];
        } else {
            for (size_t j = 1; j <= s.size(); ++j)
                next[j] = row[j - 1] && (c == U'?' || c == s[j - 1]);
        }
        row.swap(next);
    }
    return row[s.size()] != 0;
}

bool referenceMatch(const QString &pattern, const QString &name)
{
    if (pattern.isEmpty() || name.isEmpty())
        return false;
    const std::u32string p = folded(pattern), s = folded(name);
    if (reference(p, s))
        return true;
    return pattern.endsWith(QLatin1String(".*")) && reference(std::u32string_view(p).substr(0, p.size() - 2), s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype cut = input.indexOf('\0');
    if (cut < 0)
        return 0;
    const QString pattern = QString::fromUtf8(input.left(cut));
    const QByteArray nameBytes = input.mid(cut + 1);
    const QString name = platform::decodeName(nameBytes); // as a folder entry's name reads
    const lists::NamePattern matcher(pattern);
    const bool expected = referenceMatch(pattern, name);
    FUZZ_CHECK(matcher.matches(name) == expected, "pattern \"%s\", name \"%s\": %d, expected %d",
               fuzz::show(pattern).c_str(), fuzz::show(name).c_str(), matcher.matches(name), expected);
    if (!nameBytes.contains('\0'))
        FUZZ_CHECK(matcher.matches(std::string_view(nameBytes.constData(), static_cast<size_t>(nameBytes.size())))
                       == expected,
                   "the UTF-8 entry disagrees for \"%s\"", fuzz::show(name).c_str());
    // The mask splits at every ";", in order, empty pieces kept.
    const QStringList parts = lists::splitMask(pattern);
    FUZZ_CHECK(pattern.isEmpty() ? parts.isEmpty() : parts.join(QLatin1Char(';')) == pattern,
               "the mask split lost text");
    return 0;
}
