#include "settings_store.h"

#include "platform/prompt.h"
#include "platform/units.h"

namespace soramine::settings {

const MemorySettingsStore::Section *MemorySettingsStore::find(const QString &section) const
{
    const auto it = m_sectionIndex.constFind(section);
    if (it == m_sectionIndex.constEnd())
        return nullptr;
    // Dereferenced without a test because the index holds no entry for an emptied slot.
    return &*m_sections[*it];
}

MemorySettingsStore::Section *MemorySettingsStore::find(const QString &section)
{
    return const_cast<Section *>(static_cast<const MemorySettingsStore *>(this)->find(section));
}

// The reference lasts until m_sections grows or is compacted, so it should not be kept across
// other calls that change the store.
MemorySettingsStore::Section &MemorySettingsStore::findOrCreate(const QString &section)
{
    if (Section *s = find(section))
        return *s;
    m_sectionIndex.insert(section, static_cast<qsizetype>(m_sections.size()));
    m_sections.emplace_back(Section{section, {}, {}, 0});
    ++m_liveSections;
    return *m_sections.back();
}

QString MemorySettingsStore::getValue(const QString &section, const QString &key, const QString &defaultText) const
{
    if (const Section *s = find(section)) {
        const auto it = s->index.constFind(key);
        if (it != s->index.constEnd())
            return s->pairs[*it]->second;
    }
    // Returned for a missing section or key, but not for a stored empty text; SaveOptions relies
    // on that difference.
    return defaultText;
}

void MemorySettingsStore::setValue(const QString &section, const QString &key, const QString &text)
{
    Section &s = findOrCreate(section);
    const auto it = s.index.constFind(key);
    if (it != s.index.constEnd()) {
        // Overwriting keeps the key's place in the order, whereas a key that was deleted and set
        // again goes to the end.
        s.pairs[*it]->second = text;
        return;
    }
    s.index.insert(key, static_cast<qsizetype>(s.pairs.size()));
    s.pairs.emplace_back(KeyValue(key, text));
    ++s.live;
}

void MemorySettingsStore::compact(Section &s)
{
    std::vector<std::optional<KeyValue>> kept;
    kept.reserve(static_cast<size_t>(s.live));
    s.index.clear();
    for (auto &slot : s.pairs) {
        if (!slot)
            continue;
        // Reads the key before the slot is moved; the size of kept is the pair's new position.
        s.index.insert(slot->first, static_cast<qsizetype>(kept.size()));
        kept.push_back(std::move(slot));
    }
    s.pairs = std::move(kept);
}

void MemorySettingsStore::deleteKey(const QString &section, const QString &key)
{
    Section *s = find(section);
    if (!s)
        return;
    const auto it = s->index.constFind(key);
    if (it == s->index.constEnd())
        return;
    // The slot is emptied first because erasing the index entry would invalidate the iterator that
    // gives its position.
    s->pairs[*it].reset();
    s->index.erase(it);
    // With 17 slots, nine live keys leave the holes alone, while eight (16 < 17) trigger compact.
    // Up to 16 slots nothing is compacted.
    --s->live;
    // A section stays, even when its last key is gone, as the registry keeps
    // an empty key; holes are squeezed out once they are the majority.
    if (s->pairs.size() > 16 && static_cast<size_t>(s->live) * 2 < s->pairs.size())
        compact(*s);
}

// Sections move whole, so the key positions inside them stay right, but pointers obtained from
// find do not survive.
void MemorySettingsStore::compactSections()
{
    std::vector<std::optional<Section>> kept;
    kept.reserve(static_cast<size_t>(m_liveSections));
    m_sectionIndex.clear();
    for (auto &slot : m_sections) {
        if (!slot)
            continue;
        m_sectionIndex.insert(slot->name, static_cast<qsizetype>(kept.size()));
        kept.push_back(std::move(slot));
    }
    m_sections = std::move(kept);
}

void MemorySettingsStore::deleteSection(const QString &section)
{
    const auto it = m_sectionIndex.constFind(section);
    if (it == m_sectionIndex.constEnd())
        return;
    m_sections[*it].reset();
    m_sectionIndex.erase(it);
    --m_liveSections;
    if (m_sections.size() > 16 && static_cast<size_t>(m_liveSections) * 2 < m_sections.size())
        compactSections();
}

// Returns copies in slot order, so the caller can change the store while walking the list. A
// missing section and one without keys both give an empty list; hasSection tells them apart.
QList<KeyValue> MemorySettingsStore::getSection(const QString &section) const
{
    QList<KeyValue> out;
    if (const Section *s = find(section)) {
        out.reserve(s->live);
        for (const auto &slot : s->pairs)
            if (slot)
                out.append(*slot);
    }
    return out;
}

bool MemorySettingsStore::hasSection(const QString &section) const { return find(section) != nullptr; }

QStringList MemorySettingsStore::sections() const
{
    QStringList out;
    for (const auto &s : m_sections)
        if (s)
            out << s->name;
    return out;
}

void MemorySettingsStore::clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
    m_liveSections = 0;
}

void warnSettingsNotSaved(const SettingsStore &store, platform::Prompt &prompt)
{
    QString text = QStringLiteral("設定を保存できませんでした。");
    if (!store.saveError().isEmpty())
        text += QLatin1Char('\n') + store.saveError();
    prompt.message(text, platform::PromptIcon::Exclamation);
}

QString booleanText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

std::optional<bool> parseStoredBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double v = 0;
    if (platform::tryToDouble(t, &v))
        return v != 0;
    return std::nullopt;
}

} // namespace soramine::settings
