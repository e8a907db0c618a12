// Saves the settings file again and again, each time a whole new generation
// of values, until it is killed. The kill test checks that the file always
// holds one whole generation, never less than the last one it saw.
#include "settings/ini_settings_store.h"

#include <QString>
#include <cstdio>

using soramine::settings::IniSettingsStore;

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <settings file>\n", argv[0]);
        return 2;
    }
    IniSettingsStore store(QString::fromLocal8Bit(argv[1]));
    int generation = 0;
    if (store.load().status == IniSettingsStore::LoadStatus::Loaded)
        generation = store.getValue(QStringLiteral("Meta"), QStringLiteral("Generation")).toInt();
    const int first = generation + 1;
    for (;;) {
        ++generation;
        store.clear();
        store.setValue(QStringLiteral("Meta"), QStringLiteral("Generation"), QString::number(generation));
        const int rows = 2000 + generation % 500;
        store.setValue(QStringLiteral("Meta"), QStringLiteral("Rows"), QString::number(rows));
        for (int n = 1; n <= rows; ++n)
            store.setValue(QStringLiteral("List_a]b=c"), QStringLiteral("File%1").arg(n),
                           QStringLiteral("/写真/g%1-%2.jpg").arg(generation).arg(n));
        if (!store.save()) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(store.saveError()));
            return 1;
        }
        if (generation == first) {
            // Tells the test that the saves are under way.
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}
