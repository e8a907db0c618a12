#include "settings_store.h"

#include <QStringList>

namespace soramine::settings {

const MemorySettingsStore::Section *MemorySettingsStore::find(const QString &section) const
{
    for (const Section &s : m_sections)
        if (s.name == section)
            return &s;
    return nullptr;
}

MemorySettingsStore::Section *MemorySettingsStore::find(const QString &section)
{
    return const_cast<Section *>(static_cast<const MemorySettingsStore *>(this)->find(section));
}

QString MemorySettingsStore::getValue(const QString &section, const QString &key, const QString &defaultText) const
{
    if (const Section *s = find(section))
        for (const KeyValue &kv : s->keys)
            if (kv.first == key)
                return kv.second;
    return defaultText;
}

void MemorySettingsStore::setValue(const QString &section, const QString &key, const QString &text)
{
    Section *s = find(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (KeyValue &kv : s->keys)
        if (kv.first == key) {
            kv.second = text;
            return;
        }
    s->keys.append(KeyValue(key, text));
}

void MemorySettingsStore::deleteKey(const QString &section, const QString &key)
{
    if (Section *s = find(section))
        s->keys.removeIf([&](const KeyValue &kv) { return kv.first == key; });
}

void MemorySettingsStore::deleteSection(const QString &section)
{
    m_sections.removeIf([&](const Section &s) { return s.name == section; });
}

QList<KeyValue> MemorySettingsStore::getSection(const QString &section) const
{
    const Section *s = find(section);
    return s ? s->keys : QList<KeyValue>();
}

bool MemorySettingsStore::hasSection(const QString &section) const { return find(section) != nullptr; }

QStringList MemorySettingsStore::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

} // namespace soramine::settings
