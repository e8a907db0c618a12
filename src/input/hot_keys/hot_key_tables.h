#pragma once
// The keys the hot-key page offers (its functions are the command table's
// hotKeyFunctions()).
#include <QList>
#include <QString>
#include <QStringList>

namespace soramine::input {

struct HotKeyChoice {
    QString caption;
    int virtualKey; // the key's code as stored
};
// "（未登録）" first, then F1 … F12, A … Z, 1 … 9 and the named keys.
QList<HotKeyChoice> hotKeyChoices();

// Modifier bits as stored.
enum HotKeyModifier { ModAlt = 1, ModCtrl = 2, ModShift = 4, ModWindows = 8 };

} // namespace soramine::input
