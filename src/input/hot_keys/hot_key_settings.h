#pragma once
// The hot-key bindings as the settings file keeps them (section "HotKey",
// one key per bound function, named by its hot-key caption; the value is the
// key's code, a comma and the modifier bits, "65,3" for Ctrl+Alt+A), and the
// page's operations on them. Inside the program a binding is of a command:
// the caption is the name only in the file.
#include "core/commands/command_table.h"

#include <QString>

namespace soramine::settings {
class SettingsStore;
}

namespace soramine::input {

class HotKeyRegistry;

struct HotKeyBinding {
    int virtualKey = 0;
    int modifiers = 0;
    bool operator==(const HotKeyBinding &) const = default;
};

// "65,3" → {65, 3}. The text is split at its first comma; a part that is not
// a decimal number counts as 0, as does a missing part.
HotKeyBinding parseHotKeyValue(const QString &text);
QString hotKeyValueText(const HotKeyBinding &binding);

// The stored binding of a function; "0,0" when it has none.
HotKeyBinding storedHotKey(const settings::SettingsStore &store, core::commands::CommandId function);

// Registers every binding of the section; one that fails is silently not
// active, and a key that names no hot-key function is left alone.
void registerStoredHotKeys(const settings::SettingsStore &store, HotKeyRegistry &registry);

// Binds a function to a key, or clears its binding when virtualKey is 0 (which
// always succeeds). The new binding is stored only when its registration
// succeeded; otherwise the stored one stays (and the function has no active
// hot key until the next start).
bool saveHotKey(settings::SettingsStore &store, HotKeyRegistry &registry, core::commands::CommandId function,
                const HotKeyBinding &binding);

} // namespace soramine::input
