// The settings file: any text either reads, or is refused with an empty
// store; what reads is written again and reads back the same, and the second
// writing is byte for byte the first. Names and values of any characters
// survive writing and reading.
#include "fuzz_support.h"
#include "settings/ini_settings_store.h"

using soramine::settings::IniSettingsStore;

namespace {

void expectSame(const IniSettingsStore &a, const IniSettingsStore &b)
{
    FUZZ_CHECK(a.sections() == b.sections(), "sections differ");
    for (const QString &section : a.sections())
        FUZZ_CHECK(a.getSection(section) == b.getSection(section), "section [%s] differs",
                   section.toUtf8().constData());
}

void readBack(const IniSettingsStore &store)
{
    const QByteArray text = store.toText();
    IniSettingsStore again{QString()};
    QString error;
    FUZZ_CHECK(again.fromText(text, &error), "written text does not read: %s\n%s", error.toUtf8().constData(),
               text.constData());
    expectSame(store, again);
    FUZZ_CHECK(again.toText() == text, "the second writing differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace soramine::fuzz;
    IniSettingsStore store{QString()};
    QString error;
    if (store.fromText(bytes(data, size), &error)) {
        readBack(store);
    } else {
        FUZZ_CHECK(store.sections().isEmpty(), "a refused text left sections behind");
        FUZZ_CHECK(!error.isEmpty(), "a refused text without a reason");
    }

    // The same bytes as names and values.
    const QStringList parts = pieces(data, size);
    IniSettingsStore built{QString()};
    for (qsizetype i = 0; i + 2 < parts.size(); i += 3)
        built.setValue(parts[i], parts[i + 1], parts[i + 2]);
    readBack(built);
    return 0;
}
