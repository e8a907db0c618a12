/*
 * Converts bindings to and from their stored text and carries them between the settings store and
 * the registry. registerStoredHotKeys fills the registry from the store, so the registry's target
 * must be set before it. saveHotKey goes the other way: it changes the registry first and writes
 * the store only after that.
 */
#include "hot_key_settings.h"

#include "hot_key_registry.h"
#include "settings/settings_store.h"

namespace soramine::input {

HotKeyBinding parseHotKeyValue(const QString &text)
{
    // "65" gives {65, 0}. "65,3,1" also gives {65, 0}, because everything after the first comma,
    // "3,1", is read as one number and fails.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const QString left = comma < 0 ? text : text.left(comma);
    const QString right = comma < 0 ? QString() : text.mid(comma + 1);
    bool ok = false;
    HotKeyBinding b;
    b.virtualKey = left.trimmed().toInt(&ok);
    // toInt accepts a minus sign, so negative numbers are turned into 0 here.
    if (!ok || b.virtualKey < 0)
        b.virtualKey = 0;
    b.modifiers = right.trimmed().toInt(&ok);
    if (!ok || b.modifiers < 0)
        b.modifiers = 0;
    return b;
}

QString hotKeyValueText(const HotKeyBinding &binding)
{
    return QString::number(binding.virtualKey) + QLatin1Char(',') + QString::number(binding.modifiers);
}

HotKeyBinding storedHotKey(const settings::SettingsStore &store, core::commands::CommandId function)
{
    const QString key = core::commands::hotKeyCaption(function);
    if (key.isEmpty())
        return {};
    // A function with no stored value reads the default, which parses to the same {0, 0} as a
    // function without a caption.
    return parseHotKeyValue(store.getValue(settings::key::HotKeys.name(), key, QStringLiteral("0,0")));
}

void registerStoredHotKeys(const settings::SettingsStore &store, HotKeyRegistry &registry)
{
    for (const settings::KeyValue &kv : store.getSection(settings::key::HotKeys.name())) {
        const std::optional<core::commands::CommandId> function = core::commands::commandByHotKeyCaption(kv.first);
        if (!function)
            continue;
        const HotKeyBinding b = parseHotKeyValue(kv.second);
        registry.addHotKey(*function, b.virtualKey, b.modifiers);
    }
}

bool saveHotKey(settings::SettingsStore &store, HotKeyRegistry &registry, core::commands::CommandId function,
                const HotKeyBinding &binding)
{
    const QString key = core::commands::hotKeyCaption(function);
    if (key.isEmpty())
        return false;
    // addHotKey refuses a command that is still in the table, so the old key goes first. The
    // result is ignored because having had no key is fine.
    registry.deleteHotKey(function);
    if (binding.virtualKey == 0) {
        store.deleteKey(settings::key::HotKeys.name(), key);
        return true;
    }
    if (!registry.addHotKey(function, binding.virtualKey, binding.modifiers))
        return false;
    store.setValue(settings::key::HotKeys.name(), key, hotKeyValueText(binding));
    return true;
}

} // namespace soramine::input
