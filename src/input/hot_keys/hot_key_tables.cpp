/*
 * Builds the list in its display order, pairing each caption with the code that gets stored. The
 * first entry's code 0 is the value saveHotKey takes as clearing the binding.
 */
#include "input/hot_keys/hot_key_tables.h"

namespace soramine::input {

QList<HotKeyChoice> hotKeyChoices()
{
    QList<HotKeyChoice> k{{QStringLiteral("（未登録）"), 0}};
    // The function keys have consecutive codes: F1 is 112 and F12 is 123.
    for (int i = 1; i <= 12; ++i)
        k.append({QStringLiteral("F") + QString::number(i), 111 + i});
    // For letters and digits the character's own code is the key code, so A is 65 and 1 is 49;
    // this holds for capitals only.
    for (char ch = 'A'; ch <= 'Z'; ++ch)
        k.append({QString(QLatin1Char(ch)), ch});
    for (char ch = '1'; ch <= '9'; ++ch)
        k.append({QString(QLatin1Char(ch)), ch});
    const QList<HotKeyChoice> named{
        {QStringLiteral("BackSpace"), 8},  {QStringLiteral("Tab"), 9},          {QStringLiteral("Pause"), 19},
        {QStringLiteral("Esc"), 27},       {QStringLiteral("Space"), 32},       {QStringLiteral("Page Up"), 33},
        {QStringLiteral("Page Down"), 34}, {QStringLiteral("End"), 35},         {QStringLiteral("Home"), 36},
        {QStringLiteral("←"), 37},         {QStringLiteral("↑"), 38},           {QStringLiteral("→"), 39},
        {QStringLiteral("↓"), 40},         {QStringLiteral("PrintScreen"), 42}, {QStringLiteral("Insert"), 45},
        {QStringLiteral("Delete"), 46},    {QStringLiteral("Num Lock"), 144},   {QStringLiteral("Scroll Lock"), 145}};
    k.append(named);
    return k;
}

} // namespace soramine::input
