// Masks: the pattern matcher (with its ASCII fast path and its UTF-8 entry)
// agrees with a plain recursive matcher over case-folded characters, for any
// pattern and name; "*.*" also matches names without a dot.
#include "fuzz_support.h"
#include "lists/folder_scan.h"

#include <string>

using namespace soramine;

namespace {

std::u32string folded(const QString &text)
{
    const QList<uint> ucs4 = text.toCaseFolded().toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

bool reference(std::u32string_view p, std::u32string_view s)
{
    if (p.empty())
        return s.empty();
    if (p[0] == U'*')
        return reference(p.substr(1), s) || (!s.empty() && reference(p, s.substr(1)));
    if (s.empty())
        return false;
    return (p[0] == U'?' || p[0] == s[0]) && reference(p.substr(1), s.substr(1));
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
    if (size > 256)
        return 0; // the reference matcher is exponential in the stars
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype cut = input.indexOf('\0');
    if (cut < 0)
        return 0;
    const QString pattern = QString::fromUtf8(input.left(cut));
    const QByteArray nameBytes = input.mid(cut + 1);
    const QString name = QString::fromUtf8(nameBytes);
    if (pattern.count(QLatin1Char('*')) > 6)
        return 0;
    const lists::NamePattern matcher(pattern);
    const bool expected = referenceMatch(pattern, name);
    FUZZ_CHECK(matcher.matches(name) == expected, "pattern \"%s\", name \"%s\": %d, expected %d",
               fuzz::show(pattern).c_str(), fuzz::show(name).c_str(), matcher.matches(name), expected);
    if (!nameBytes.contains('\0'))
        FUZZ_CHECK(matcher.matches(std::string_view(nameBytes.constData(), static_cast<size_t>(nameBytes.size()))) ==
                       expected,
                   "the UTF-8 entry disagrees for \"%s\"", fuzz::show(name).c_str());
    // The mask splits at every ";", in order, empty pieces kept.
    const QStringList parts = lists::SplitMask(pattern);
    FUZZ_CHECK(pattern.isEmpty() ? parts.isEmpty() : parts.join(QLatin1Char(';')) == pattern, "the mask split lost text");
    return 0;
}
