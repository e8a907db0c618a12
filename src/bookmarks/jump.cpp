/*
 * Searches the play list and moves the run to a typed page, a found file or the file last shown.
 * An exact search compares UTF-8 bytes; otherwise both sides are folded, each path in the cheapest
 * of three ways that suits it. A jump first gives the engine the next page and then goes through
 * finishJump(), which may close the dialog before the file is shown. load() fills the history that
 * searches and typed jumps extend, and close() stores it once, only if it was extended.
 */
#include "jump.h"

#include "core/engine.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "bookmark_format.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>

namespace soramine::bookmarks {

namespace {

QString wordsKey(int n) { return settings::key::JumpWords.key(n); }

bool isAscii(std::string_view s)
{
    const char *p = s.data();
    size_t n = s.size();
    uint64_t bits = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        bits |= w;
    }
    for (; n > 0; ++p, --n)
        bits |= static_cast<unsigned char>(*p);
    // ASCII bytes are below 0x80, so a top bit in any of the eight lanes betrays other text, such
    // as 0xE3. The tail loop gathers its bytes in the lowest lane, which the mask covers as well.
    return (bits & 0x8080808080808080ull) == 0;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string_view view(const QByteArray &b) { return std::string_view(b.constData(), static_cast<size_t>(b.size())); }

} // namespace

QString foldForSearch(const QString &text) { return text.normalized(QString::NormalizationForm_KC).toCaseFolded(); }

namespace {

// The folded form of every character of the basic plane that folds to one
// character on its own, whatever stands around it; 0 for the others (marks,
// which may join the character before them, conjoining and compatibility
// jamo, surrogates, and characters that unfold into several). A path made
// only of such characters folds character by character.
const std::vector<char16_t> &singleFoldTable()
{
    // Built once, by the first inexact search for a non-empty text. Its 65536 entries cover
    // whatever a three-byte UTF-8 sequence can decode to, so foldByTable() needs no bounds check.
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(0x10000, 0);
        const auto joins = [](char16_t c) {
            const QChar ch(c);
            return ch.isMark() || ch.combiningClass() != 0 || ch.isSurrogate() || (c >= 0x1100 && c <= 0x11FF)
                || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF)
                || (c >= 0xFFA0 && c <= 0xFFDC);
        };
        for (char32_t c = 1; c < 0x10000; ++c) {
            const char16_t u = static_cast<char16_t>(c);
            if (joins(u))
                continue;
            const QString f = foldForSearch(QString(QChar(u)));
            // The folded character is tested too. The half-width sound mark U+FF9E turns into the
            // combining U+3099, which would merge with the kana before it, so it stays 0 and sends
            // the path to the full folding.
            if (f.size() == 1 && !joins(f[0].unicode()))
                t[c] = f[0].unicode();
        }
        return t;
    }();
    return table;
}

// Folds a UTF-8 path of the basic plane through the table. False when a
// character needs the full folding (or the bytes are not plain UTF-8).
bool foldByTable(std::string_view p, const std::vector<char16_t> &table, std::u16string &out)
{
    out.clear();
    const auto *b = reinterpret_cast<const unsigned char *>(p.data());
    const size_t n = p.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = b[i];
        char32_t cp;
        if (c < 0x80) {
            out.push_back(static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0 && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
            cp = (char32_t(c & 0x1F) << 6) | (b[i + 1] & 0x3F);
            // A two-byte form of an ASCII character is not valid UTF-8 and is refused; the
            // three-byte branch does the same below 0x800.
            if (cp < 0x80)
                return false;
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (b[i + 1] & 0xC0) == 0x80 && (b[i + 2] & 0xC0) == 0x80) {
            // The full-width A, bytes EF BC A1, decodes to 0xFF21, and the table turns it into a
            // plain a.
            cp = (char32_t(c & 0x0F) << 12) | (char32_t(b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
            if (cp < 0x800)
                return false;
            i += 3;
        } else {
            // Four-byte characters lie beyond the table, and stray or cut-off bytes end here too.
            // On false, out is only partly filled and must not be used.
            return false;
        }
        const char16_t f = table[cp];
        if (f == 0)
            return false;
        out.push_back(f);
    }
    return true;
}

} // namespace

std::vector<int> searchPlayList(const core::PlayList &playList, const QString &text, bool exact)
{
    std::vector<int> found;
    const int count = playList.count();
    if (text.isEmpty()) {
        found.reserve(static_cast<size_t>(count));
        for (int i = 1; i <= count; ++i)
            found.push_back(i);
        return found;
    }

    if (exact) {
        const QByteArray needle = text.toUtf8();
        const std::string_view n = view(needle);
        for (int i = 1; i <= count; ++i)
            if (playList.pathNative(i).find(n) != std::string_view::npos)
                found.push_back(i);
        return found;
    }

    // Case and width do not count. A path of plain ASCII is its own
    // normalised form, and folding it is lowering its letters, so those
    // paths are searched as bytes; most others fold character by character
    // through a table; the rest go through the full folding.
    const QString folded = foldForSearch(text);
    const QByteArray needle = folded.toUtf8();
    const std::string_view n = view(needle);
    // needle and folded must stay unchanged through the loop, because n and n16 only point into
    // them.
    const std::u16string_view n16(reinterpret_cast<const char16_t *>(folded.utf16()),
                                  static_cast<size_t>(folded.size()));
    const bool needleAscii = isAscii(n);
    const std::vector<char16_t> &table = singleFoldTable();
    std::string lowered;
    std::u16string wide;
    for (int i = 1; i <= count; ++i) {
        const std::string_view p = playList.pathNative(i);
        if (isAscii(p)) {
            // An ASCII path cannot contain a needle that still has other characters after folding.
            // A typed full-width ＡＢＣ folds to abc, so it can be found here.
            if (!needleAscii || p.size() < n.size())
                continue;
            lowered.resize(p.size());
            for (size_t k = 0; k < p.size(); ++k)
                lowered[k] = asciiLower(p[k]);
            if (std::string_view(lowered).find(n) != std::string_view::npos)
                found.push_back(i);
            continue;
        }
        if (foldByTable(p, table, wide)) {
            if (std::u16string_view(wide).find(n16) != std::u16string_view::npos)
                found.push_back(i);
            continue;
        }
        const QString path = QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size()));
        if (foldForSearch(path).contains(folded))
            found.push_back(i);
    }
    return found;
}

JumpState::JumpState(core::Engine &engine, platform::Prompt &prompt, settings::SettingsStore &store)
    : m_engine(engine), m_prompt(prompt), m_store(store)
{}

void JumpState::load()
{
    matchExactly = m_store.read(settings::key::JumpExactly, QStringLiteral("0")).trimmed() == QLatin1String("1");
    keepOpen = m_store.read(settings::key::JumpNotClose, QStringLiteral("0")).trimmed() == QLatin1String("1");

    const QList<settings::KeyValue> section = m_store.getSection(settings::key::JumpWords.section());
    history.clear();
    // Reading stops at the first missing number, so entries after a gap are not loaded.
    for (int n = 0; n < kJumpHistorySize; ++n) {
        const QString key = wordsKey(n);
        const auto it =
            std::find_if(section.begin(), section.end(), [&](const settings::KeyValue &kv) { return kv.first == key; });
        if (it == section.end())
            break;
        history.append(it->second);
    }
    if (!history.isEmpty())
        text = history.first();
}

void JumpState::addJumpHistory()
{
    history.prepend(text);
    // The new entry stands at 0, so the walk stops at 1 and takes out one older copy. A repeated
    // text thus moves to the top, while a new one on top of ten others makes eleven and the oldest
    // is dropped below.
    for (qsizetype i = history.size() - 1; i >= 1; --i) {
        if (history[i] == text) {
            history.removeAt(i);
            break;
        }
    }
    if (history.size() > kJumpHistorySize)
        history.removeAt(kJumpHistorySize);
    m_historyChanged = true;
}

void JumpState::finishJump()
{
    // close() comes before showNextFile(), so the history is stored before the next file is shown.
    // With keepOpen nothing is stored yet.
    if (!keepOpen) {
        close();
        if (closeWindow)
            closeWindow();
    }
    m_engine.showNextFile();
}

void JumpState::jump()
{
    const core::RunModel &m = m_engine.model();
    // A selected result wins over the typed text, which is then neither parsed nor added to the
    // history.
    if (selectedResult >= 0 && selectedResult < static_cast<int>(results.size())) {
        m_engine.setNextPage(results[static_cast<size_t>(selectedResult)]);
        finishJump();
        return;
    }
    // Full-width digits and signs count as their plain forms.
    const QString typed = text.normalized(QString::NormalizationForm_KC).trimmed();
    const std::optional<qint32> number = parseNumber(typed);
    if (!number) {
        m_prompt.message(kCannotJump, platform::PromptIcon::Exclamation);
        return;
    }
    addJumpHistory();
    if (typed.startsWith(QLatin1Char('+')) || typed.startsWith(QLatin1Char('-'))) {
        // The number keeps its sign, so from page 10 a typed +5 leads to 15 and -3 to 7. The sum
        // is made in 64 bits and clamped, since two 32-bit values can overflow.
        const qint64 target = static_cast<qint64>(m.page) + *number;
        m_engine.setNextPage(static_cast<qint32>(std::clamp<qint64>(target, INT32_MIN, INT32_MAX)));
    } else {
        m_engine.setNextPage(*number);
    }
    finishJump();
}

void JumpState::search()
{
    if (setBusy)
        setBusy(true);
    results.clear();
    // The old index would point into the new results and make jump() go to a file nobody chose.
    selectedResult = -1;
    results = searchPlayList(m_engine.model().playList, text, matchExactly);
    addJumpHistory();
    if (setBusy)
        setBusy(false);
    if (results.empty())
        m_prompt.message(kNothingFound, platform::PromptIcon::Exclamation);
}

void JumpState::jumpToEndingPosition()
{
    const QString last = m_store.read(settings::key::JumpLastFile);
    if (last.isEmpty()) {
        m_prompt.message(kNoLastFileInfo, platform::PromptIcon::None);
        return;
    }
    const core::RunModel &m = m_engine.model();
    const int count = m.playList.count();
    for (int i = 1; i <= count; ++i) {
        // Only letter case is ignored here; width counts, unlike in the inexact search. The first
        // match wins if a path is listed twice.
        if (m.playList.path(i).compare(last, Qt::CaseInsensitive) == 0) {
            m_engine.setNextPage(i);
            finishJump();
            return;
        }
    }
    m_prompt.message(kLastFileNotFound, platform::PromptIcon::Exclamation);
}

void JumpState::close()
{
    // finishJump() calls this before closeWindow, so a window that calls it again while closing
    // must find nothing left to do.
    if (m_closed)
        return;
    m_closed = true;
    if (!m_historyChanged)
        return;
    m_store.write(settings::key::JumpExactly, matchExactly ? QStringLiteral("1") : QStringLiteral("0"));
    m_store.write(settings::key::JumpNotClose, keepOpen ? QStringLiteral("1") : QStringLiteral("0"));
    // addJumpHistory() never shortens the list, so the keys written cover all those that load()
    // read.
    for (qsizetype n = 0; n < history.size(); ++n)
        m_store.setValue(settings::key::JumpWords.section(), wordsKey(static_cast<int>(n)), history[n]);
}

} // namespace soramine::bookmarks
