/*
 * Finds the files of a folder that fit a mask and a filter. The mask becomes a list of prepared
 * patterns; FolderSearch reads a folder once into a single name buffer, tries the patterns on it
 * and passes every match to a callback as a FileMatch, which looks up attributes, size and time on
 * demand. addFolderFiles joins this search to a breadth-first folder walk and to FilterTest. A
 * FileMatch points into the search's buffer and open folder, so a callback must copy what it
 * keeps.
 */
#include "folder_scan.h"

#include "platform/fs/name_order.h"
#include "platform/fs/path_functions.h"
#include "platform/fs/native_name.h"
#include "platform/prompt.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>

namespace soramine::lists {

QStringList splitMask(const QString &mask)
{
    // Splitting an empty string with KeepEmptyParts would give one empty piece, so the empty mask
    // is answered here with no pattern.
    if (mask.isEmpty())
        return {};
    return mask.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

// "*" and "?" over any character type; `fold` maps a name character to the
// pattern's case.
template <typename P, typename S, typename Fold>
static bool wildcardMatch(const P *p, size_t pn, const S *s, size_t sn, Fold fold)
{
    constexpr size_t none = static_cast<size_t>(-1);
    size_t pi = 0, si = 0, starP = none, starS = 0;
    while (si < sn) {
        // The star is tested before the literal: otherwise a "*" in the name itself would use up
        // the pattern's star as a plain character, and "*" would fail on the name "*x".
        if (pi < pn && p[pi] == P('*')) {
            starP = pi++;
            starS = si;
        } else if (pi < pn && (p[pi] == P('?') || p[pi] == fold(s[si]))) {
            ++pi;
            ++si;
        } else if (starP != none) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // "a*b" on "axbb": the star first takes nothing, then "x", then "xb", after which "b"
            // ends both strings. Going back to the last star is enough, as an earlier one taking
            // more could not help.
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest: "ab*" fits "ab".
    while (pi < pn && p[pi] == P('*'))
        ++pi;
    return pi == pn;
}

static std::u32string foldedUcs4(const QString &text)
{
    // UCS-4 holds one code point per element, so "?" takes a whole character even where UTF-16
    // needs a surrogate pair.
    const QList<uint> ucs4 = text.toCaseFolded().toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

static bool isAscii(std::string_view s)
{
    // Read as unsigned: where char is signed, a byte of 0x80 or more would be negative and pass
    // for ASCII.
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

static char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

NamePattern::NamePattern(const QString &pattern) : m_text(pattern)
{
    for (QChar c : pattern)
        if (c.unicode() >= 0x80)
            m_ascii = false;
    if (m_ascii) {
        m_lowerAscii.reserve(static_cast<size_t>(pattern.size()));
        for (QChar c : pattern)
            m_lowerAscii.push_back(lowerAscii(static_cast<char>(c.unicode())));
    }
    // Needed for ASCII patterns too, since a name with other characters is compared in this form.
    m_folded = foldedUcs4(pattern);
    // Matching may then drop the last two characters: "read.*" is also tried as "read". The ending
    // guarantees that the length minus 2 cannot wrap below zero.
    m_optionalDotStar = pattern.endsWith(QLatin1String(".*"));
}

bool NamePattern::matchFolded(const std::u32string &name) const
{
    auto same = [](char32_t c) { return c; };
    if (wildcardMatch(m_folded.data(), m_folded.size(), name.data(), name.size(), same))
        return true;
    return m_optionalDotStar && wildcardMatch(m_folded.data(), m_folded.size() - 2, name.data(), name.size(), same);
}

bool NamePattern::matches(std::string_view name) const
{
    if (m_text.isEmpty() || name.empty())
        return false;
    // Plain ASCII on both sides is compared byte by byte, without decoding the name or building a
    // folded copy.
    if (m_ascii && isAscii(name)) {
        const char *p = m_lowerAscii.data();
        const size_t pn = m_lowerAscii.size();
        if (wildcardMatch(p, pn, name.data(), name.size(), lowerAscii))
            return true;
        return m_optionalDotStar && wildcardMatch(p, pn - 2, name.data(), name.size(), lowerAscii);
    }
    return matchFolded(foldedUcs4(platform::decodeName(name)));
}

bool NamePattern::matches(const QString &name) const
{
    if (m_text.isEmpty() || name.isEmpty())
        return false;
    return matchFolded(foldedUcs4(name));
}

std::vector<NamePattern> makePatterns(const QStringList &patterns)
{
    std::vector<NamePattern> result;
    result.reserve(static_cast<size_t>(patterns.size()));
    for (const QString &p : patterns)
        result.emplace_back(p);
    return result;
}

// ---- FileMatch

QString FileMatch::nameText() const { return platform::decodeName(m_name); }

bool FileMatch::statOnce() const
{
    if (!m_statDone) {
        // Set before the result is known, so a failed stat is not tried again for this file.
        m_statDone = true;
        // The flags of 0 follow links, so a link reports its target's size, time and kind.
        m_statOk = ::fstatat(m_dirFd, m_cname, &m_stat, 0) == 0;
    }
    return m_statOk;
}

qint32 FileMatch::attributes(qint32 wanted) const
{
    qint32 bits = 0;
    if ((wanted & AttributeHidden) && !m_name.empty() && m_name[0] == '.')
        bits |= AttributeHidden;
    if ((wanted & AttributeReadOnly) && ::faccessat(m_dirFd, m_cname, W_OK, AT_EACCESS) != 0)
        bits |= AttributeReadOnly;
    if (wanted & (AttributeSystem | AttributeArchive)) {
        bool regular;
        // The type from readdir settles most kinds without a stat. A link or an unknown type needs
        // one, and if it fails the entry counts as not regular.
        if (m_type == DT_REG)
            regular = true;
        else if (m_type == DT_LNK || m_type == DT_UNKNOWN)
            regular = statOnce() && S_ISREG(m_stat.st_mode);
        else
            regular = false;
        // Masked because the bit found may not be the one asked for: a device queried for archive
        // alone gives 4 & 32, which is 0.
        bits |= (regular ? AttributeArchive : AttributeSystem) & wanted;
    }
    return bits;
}

qint32 FileMatch::size32() const
{
    if (!statOnce())
        return 0;
    // A file of 3 GiB (3221225472 bytes) comes out as -1073741824, and one of 5 GiB as 1073741824.
    return static_cast<qint32>(static_cast<uint32_t>(static_cast<uint64_t>(m_stat.st_size)));
}

qint64 FileMatch::lastWriteFileTime() const
{
    if (!statOnce())
        return 0;
    return unixTimeToFileTime(m_stat.st_mtim.tv_sec, m_stat.st_mtim.tv_nsec);
}

// ---- searching one folder

class FolderSearch {
public:
    static bool run(const QString &folder, const std::vector<NamePattern> &patterns, const MatchHandler &onMatch,
                    Listing listing)
    {
        if (patterns.empty())
            return true;
        const QByteArray native = platform::encodeName(folder);
        DIR *dir = ::opendir(native.constData());
        if (!dir)
            return false;
        // Holds offsets instead of pointers, because the name buffer may move while it grows.
        struct Raw {
            size_t offset;
            size_t length;
            unsigned char type;
        };
        std::string names;
        std::vector<Raw> entries;
        while (struct dirent *e = ::readdir(dir)) {
            const char *n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            if (e->d_type == DT_DIR)
                continue;
            const size_t len = std::char_traits<char>::length(n);
            entries.push_back(Raw{names.size(), len, e->d_type});
            // The terminating NUL is copied too, so that an entry can later be passed to fstatat
            // and faccessat in place.
            names.append(n, len + 1);
        }
        if (listing == Listing::ByName) {
            const auto nameAt = [&](size_t i) {
                return std::string_view(names.data() + entries[i].offset, entries[i].length);
            };
            const std::vector<int> order = platform::nameOrder(entries.size(), nameAt);
            std::vector<Raw> sorted;
            sorted.reserve(entries.size());
            for (int i : order)
                sorted.push_back(entries[static_cast<size_t>(i)]);
            entries = std::move(sorted);
        }
        FileMatch match;
        // The descriptor belongs to `dir`, which therefore stays open until the last callback has
        // returned.
        match.m_dirFd = ::dirfd(dir);
        // Patterns form the outer loop, so "*.png;a*" on a.png and b.png reports a.png, b.png,
        // a.png.
        for (const NamePattern &pattern : patterns) {
            for (const Raw &r : entries) {
                const std::string_view name(names.data() + r.offset, r.length);
                if (!pattern.matches(name))
                    continue;
                match.m_name = name;
                match.m_cname = names.data() + r.offset;
                match.m_type = r.type;
                // The one FileMatch is reused for all entries; without this reset it would report
                // the previous file's size and time.
                match.m_statDone = false;
                if (r.type == DT_LNK || r.type == DT_UNKNOWN) {
                    // Only now is the kind of a link needed: a folder is no
                    // match, and a link that leads nowhere is no file.
                    if (!match.statOnce() || S_ISDIR(match.m_stat.st_mode))
                        continue;
                }
                onMatch(match);
            }
        }
        ::closedir(dir);
        return true;
    }
};

bool searchFolder(const QString &folder, const std::vector<NamePattern> &patterns, const MatchHandler &onMatch,
                  Listing listing)
{
    return FolderSearch::run(folder, patterns, onMatch, listing);
}

// ---- folder walks

bool VisitedFolders::firstVisit(const struct stat &st) { return m_seen.emplace(st.st_dev, st.st_ino).second; }

bool VisitedFolders::firstVisit(const QString &folder)
{
    struct stat st;
    if (::stat(platform::encodeName(folder).constData(), &st) != 0)
        return true;
    return firstVisit(st);
}

int appendSubFolders(const QString &folder, QStringList &list, VisitedFolders *visited)
{
    DIR *dir = ::opendir(platform::encodeName(folder).constData());
    if (!dir)
        return static_cast<int>(list.size());
    std::vector<std::string> found;
    const int fd = ::dirfd(dir);
    while (struct dirent *e = ::readdir(dir)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        struct stat st;
        bool haveStat = false;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            haveStat = ::fstatat(fd, n, &st, 0) == 0;
            isDir = haveStat && S_ISDIR(st.st_mode);
        }
        if (!isDir)
            continue;
        if (visited) {
            if (!haveStat)
                haveStat = ::fstatat(fd, n, &st, 0) == 0;
            // Folders are marked as visited in the order readdir returns them, before the sort by
            // name. Of two entries leading to one folder, the first one read is kept. If stat
            // fails the folder stays in.
            if (haveStat && !visited->firstVisit(st))
                continue;
        }
        found.emplace_back(n);
    }
    ::closedir(dir);
    for (int i : platform::nameOrder(found.size(), [&](size_t i) { return std::string_view(found[i]); })) {
        QString child = folder;
        child += platform::decodeName(std::string_view(found[static_cast<size_t>(i)]));
        child += platform::kSeparator;
        list.append(std::move(child));
    }
    // This is the length of the whole list, not the number added, and an unreadable folder returns
    // it unchanged.
    return static_cast<int>(list.size());
}

QStringList collectSubFolders(const QString &root)
{
    QString first = root;
    platform::ensureTrailingSlash(first);
    QStringList list{first};
    VisitedFolders visited;
    // Marks the root first, so a link below that leads back to it is left out.
    visited.firstVisit(first);
    // The list doubles as the queue, its size read afresh on each pass. With a and b in the root
    // and c in a, the order becomes root, a, b, a/c.
    for (qsizetype i = 0; i < list.size(); ++i) {
        // A copy, because appendSubFolders grows the list this name is stored in and a reference
        // could dangle.
        const QString folder = list.at(i);
        appendSubFolders(folder, list, &visited);
    }
    return list;
}

// ---- dates and the filter

static constexpr qint64 kSecondsFrom1601To1970 = 11644473600LL;

qint64 unixTimeToFileTime(qint64 seconds, qint64 nanoseconds)
{
    // Second 0 of 1970 gives 116444736000000000; nanoseconds below a full 100 are cut off.
    return (seconds + kSecondsFrom1601To1970) * 10000000LL + nanoseconds / 100;
}

QDateTime dateFromDayNumber(double days)
{
    // The integer part counts days from 1899-12-30; the fraction, taken
    // without its sign, is the time of that day.
    const double whole = std::trunc(days);
    // For -1.25 the whole part is -1 and the fraction 0.25, which gives 1899-12-29 06:00.
    const double fraction = std::fabs(days - whole);
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    const int seconds = static_cast<int>(std::lround(fraction * 86400.0));
    // A fraction close to 1 can round to 86400 seconds, which addSecs would wrap to midnight at
    // the start of the same day; the cap keeps it at 23:59:59.
    return QDateTime(date, QTime(0, 0).addSecs(qMin(seconds, 86399)), Qt::LocalTime);
}

qint64 dateToFileTime(const QDateTime &localTime)
{
    if (!localTime.isValid())
        return 0;
    const QTime t = localTime.time();
    const QDateTime whole(localTime.date(), QTime(t.hour(), t.minute(), t.second()), Qt::LocalTime);
    if (!whole.isValid())
        return 0;
    return unixTimeToFileTime(whole.toSecsSinceEpoch(), 0);
}

// The minimum lies a day after the maximum, which switches the date range off, as 0 and -1 do for
// sizes.
FileFilter::FileFilter() : fileDateMin(dateFromDayNumber(0)), fileDateMax(dateFromDayNumber(-1)) {}

// Date values compare as the wall-clock times they hold.
static bool notLater(const QDateTime &a, const QDateTime &b)
{
    if (a.date() != b.date())
        return a.date() < b.date();
    return a.time() <= b.time();
}

FilterTest::FilterTest(const FileFilter &filter)
    : m_attribute(filter.attribute), m_sizeOn(filter.fileSizeMin <= filter.fileSizeMax), m_sizeMin(filter.fileSizeMin),
      m_sizeMax(filter.fileSizeMax), m_timeOn(notLater(filter.fileDateMin, filter.fileDateMax)),
      m_timeMin(dateToFileTime(filter.fileDateMin)), m_timeMax(dateToFileTime(filter.fileDateMax))
{}

bool FilterTest::passes(const FileMatch &match) const
{
    // One shared bit is enough to exclude: a filter of 3 drops files that are hidden, read-only or
    // both. Coming first, this test can spare the stat that size and time need.
    if (m_attribute != 0 && (match.attributes(m_attribute) & m_attribute) != 0)
        return false;
    if (m_sizeOn) {
        const qint32 size = match.size32();
        if (size < m_sizeMin || size > m_sizeMax)
            return false;
    }
    if (m_timeOn) {
        const qint64 time = match.lastWriteFileTime();
        if (time < m_timeMin || time > m_timeMax)
            return false;
    }
    return true;
}

int addFolderFiles(const QString &folder, const QString &mask, bool subFolders, const FileFilter &filter,
                   QStringList &lines, platform::Prompt &prompt)
{
    // Concerns the empty mask alone: ";" gets past it, yields two empty patterns and adds nothing,
    // without a message.
    if (mask.isEmpty()) {
        prompt.message(kBadMaskMessage, platform::PromptIcon::Error);
        return 0;
    }
    const FilterTest test(filter);
    const std::vector<NamePattern> patterns = makePatterns(splitMask(mask));
    QStringList folders;
    if (subFolders) {
        folders = collectSubFolders(folder);
    } else {
        QString single = folder;
        folders.append(platform::ensureTrailingSlash(single));
    }
    const qsizetype before = lines.size();
    for (const QString &f : folders) {
        searchFolder(f, patterns, [&](const FileMatch &m) {
            // The folder already ends in a slash, and nameText makes a string of its own that
            // outlasts the search.
            if (test.passes(m))
                lines.append(f + m.nameText());
        });
    }
    return static_cast<int>(lines.size() - before);
}

} // namespace soramine::lists
