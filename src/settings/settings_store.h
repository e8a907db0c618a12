#pragma once
// The per-user store of string values, addressed by section and key (the
// application is always this program). Sections and keys keep the order in
// which they were created. Values live in memory; save() writes them out.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "settings/store_keys.h"

namespace soramine {
namespace platform {
class Prompt;
} // namespace platform
} // namespace soramine

namespace soramine::settings {

using KeyValue = QPair<QString, QString>;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or the default when the key or section is absent.
    virtual QString getValue(const QString &section, const QString &key,
                             const QString &defaultText = QString()) const = 0;
    // Creates the section and key when needed and replaces the old text.
    virtual void setValue(const QString &section, const QString &key, const QString &text) = 0;
    // A missing key or section is no error.
    virtual void deleteKey(const QString &section, const QString &key) = 0;
    virtual void deleteSection(const QString &section) = 0;
    // All pairs of the section in store order; empty when it is absent.
    virtual QList<KeyValue> getSection(const QString &section) const = 0;
    virtual bool hasSection(const QString &section) const = 0;
    // Writes the values to their lasting place. Returns false when that failed
    // (the values stay in memory, the old file stays whole).
    virtual bool save() = 0;
    // Why the last save failed (empty when it did not).
    virtual QString saveError() const { return QString(); }

    // The declared keys (settings/store_keys.h), read and written by name.
    QString read(const StoreKey &key, const QString &defaultText = QString()) const
    {
        return getValue(key.section(), key.key(), defaultText);
    }
    void write(const StoreKey &key, const QString &text) { setValue(key.section(), key.key(), text); }
};

// A store that keeps everything in memory, for tests and as the base of the
// file store. Every operation on one key costs O(1) on average: each section
// keeps its pairs in creation order with a hash from key to slot; deleted
// pairs are left as holes and squeezed out once they are the majority.
class MemorySettingsStore : public SettingsStore {
public:
    QString getValue(const QString &section, const QString &key, const QString &defaultText = QString()) const override;
    void setValue(const QString &section, const QString &key, const QString &text) override;
    void deleteKey(const QString &section, const QString &key) override;
    void deleteSection(const QString &section) override;
    QList<KeyValue> getSection(const QString &section) const override;
    bool hasSection(const QString &section) const override;
    bool save() override
    {
        ++saves;
        return true;
    }
    // Section names in store order.
    QStringList sections() const;
    // Removes every section.
    void clear();
    int saves = 0;

protected:
    struct Section {
        QString name;
        std::vector<std::optional<KeyValue>> pairs; // creation order; empty pairs are deleted keys
        QHash<QString, qsizetype> index;            // key -> slot
        qsizetype live = 0;
    };
    const Section *find(const QString &section) const;
    Section *find(const QString &section);
    Section &findOrCreate(const QString &section);
    // Sections in store order; deleted ones are holes, as with the keys.
    std::vector<std::optional<Section>> m_sections;
    QHash<QString, qsizetype> m_sectionIndex;
    qsizetype m_liveSections = 0;

private:
    static void compact(Section &s);
    void compactSections();
};

// Tells the user that the settings could not be written and why.
void warnSettingsNotSaved(const SettingsStore &store, platform::Prompt &prompt);

// Booleans as the settings file keeps them: "True" / "False".
QString booleanText(bool on);
// A stored Boolean: "True"/"False" (any case), or a number that is False
// when 0; anything else counts as absent.
std::optional<bool> parseStoredBoolean(const QString &text);

} // namespace soramine::settings
