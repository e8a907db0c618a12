#include "jump.h"

#include "core/engine.h"
#include "platform/prompt.h"
#include "settings/settings_store.h"
#include "shiori_format.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>

namespace soramine::bookmarks {

namespace {

const QString kJumpOptionsKey = QStringLiteral("chkJumpOptions");
const QString kNotCloseKey = QStringLiteral("chkNotClose");
const QString kLastFileKey = QStringLiteral("LastFile");
QString wordsKey(int n) { return QStringLiteral("Words") + QString::number(n); }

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
    return (bits & 0x8080808080808080ull) == 0;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string_view view(const QByteArray &b) { return std::string_view(b.constData(), static_cast<size_t>(b.size())); }

} // namespace

QString FoldForSearch(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

std::vector<int> SearchPlayList(const core::PlayList &playList, const QString &text, bool exact)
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
            if (playList.pathUtf8(i).find(n) != std::string_view::npos)
                found.push_back(i);
        return found;
    }

    // Case and width do not count. A path of plain ASCII is its own
    // normalised form, and folding it is lowering its letters, so those
    // paths are searched as bytes; the others go through the full folding.
    const QString folded = FoldForSearch(text);
    const QByteArray needle = folded.toUtf8();
    const std::string_view n = view(needle);
    const bool needleAscii = isAscii(n);
    std::string lowered;
    for (int i = 1; i <= count; ++i) {
        const std::string_view p = playList.pathUtf8(i);
        if (isAscii(p)) {
            if (!needleAscii || p.size() < n.size())
                continue;
            lowered.resize(p.size());
            for (size_t k = 0; k < p.size(); ++k)
                lowered[k] = asciiLower(p[k]);
            if (std::string_view(lowered).find(n) != std::string_view::npos)
                found.push_back(i);
            continue;
        }
        const QString path = QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size()));
        if (FoldForSearch(path).contains(folded))
            found.push_back(i);
    }
    return found;
}

void StoreLastFile(const core::RunModel &model, settings::SettingsStore &store)
{
    if (model.page < 1 || model.page > model.playList.count())
        return;
    store.setValue(kJumpSection, kLastFileKey, model.playList.path(model.page));
}

JumpState::JumpState(core::Engine &engine, Prompt &prompt, settings::SettingsStore &store)
    : m_engine(engine), m_prompt(prompt), m_store(store)
{
}

void JumpState::load()
{
    matchExactly = m_store.getValue(kJumpSection, kJumpOptionsKey, QStringLiteral("0")).trimmed() == QLatin1String("1");
    keepOpen = m_store.getValue(kJumpSection, kNotCloseKey, QStringLiteral("0")).trimmed() == QLatin1String("1");

    const QList<settings::KeyValue> section = m_store.getSection(kJumpSection);
    history.clear();
    for (int n = 0; n < kJumpHistorySize; ++n) {
        const QString key = wordsKey(n);
        const auto it = std::find_if(section.begin(), section.end(),
                                     [&](const settings::KeyValue &kv) { return kv.first == key; });
        if (it == section.end())
            break;
        history.append(it->second);
    }
    if (!history.isEmpty())
        text = history.first();
}

void JumpState::AddJumpHistory()
{
    history.prepend(text);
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
    if (!keepOpen) {
        close();
        if (closeWindow)
            closeWindow();
    }
    m_engine.showNextFile();
}

void JumpState::jump()
{
    core::RunModel &m = m_engine.model();
    if (selectedResult >= 0 && selectedResult < static_cast<int>(results.size())) {
        m.nextPage = results[static_cast<size_t>(selectedResult)];
        finishJump();
        return;
    }
    // Full-width digits and signs count as their plain forms.
    const QString typed = text.normalized(QString::NormalizationForm_KC).trimmed();
    const std::optional<qint32> number = ParseNumber(typed);
    if (!number) {
        m_prompt.message(kCannotJump, PromptIcon::Exclamation);
        return;
    }
    AddJumpHistory();
    if (typed.startsWith(QLatin1Char('+')) || typed.startsWith(QLatin1Char('-'))) {
        const qint64 target = static_cast<qint64>(m.page) + *number;
        m.nextPage = static_cast<qint32>(std::clamp<qint64>(target, INT32_MIN, INT32_MAX));
    } else {
        m.nextPage = *number;
    }
    finishJump();
}

void JumpState::search()
{
    results.clear();
    selectedResult = -1;
    results = SearchPlayList(m_engine.model().playList, text, matchExactly);
    AddJumpHistory();
    if (results.empty())
        m_prompt.message(kNothingFound, PromptIcon::Exclamation);
}

void JumpState::jumpToEndingPosition()
{
    const QString last = m_store.getValue(kJumpSection, kLastFileKey);
    if (last.isEmpty()) {
        m_prompt.message(kNoLastFileInfo, PromptIcon::None);
        return;
    }
    core::RunModel &m = m_engine.model();
    const int count = m.playList.count();
    for (int i = 1; i <= count; ++i) {
        if (m.playList.path(i).compare(last, Qt::CaseInsensitive) == 0) {
            m.nextPage = i;
            finishJump();
            return;
        }
    }
    m_prompt.message(kLastFileNotFound, PromptIcon::Exclamation);
}

void JumpState::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (!m_historyChanged)
        return;
    m_store.setValue(kJumpSection, kJumpOptionsKey, matchExactly ? QStringLiteral("1") : QStringLiteral("0"));
    m_store.setValue(kJumpSection, kNotCloseKey, keepOpen ? QStringLiteral("1") : QStringLiteral("0"));
    for (qsizetype n = 0; n < history.size(); ++n)
        m_store.setValue(kJumpSection, wordsKey(static_cast<int>(n)), history[n]);
}

} // namespace soramine::bookmarks
