// The short texts the program reads: date-times of the add-folder dialog,
// colours of the background setting, numbers of bookmarks and the jump
// dialog. What one of them accepts, written in its own form, is read back
// as the same value.
#include "bookmarks/bookmark_format.h"
#include "core/colour_text.h"
#include "fuzz_support.h"
#include "lists/date_text.h"

using namespace soramine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));

    QDateTime when;
    if (lists::parseDateText(text, &when)) {
        FUZZ_CHECK(when.isValid(), "an accepted date is not valid: %s", fuzz::show(text).c_str());
        const QString shown = lists::dateText(when);
        QDateTime again;
        FUZZ_CHECK(lists::parseDateText(shown, &again), "\"%s\" (from \"%s\") does not read back",
                   fuzz::show(shown).c_str(), fuzz::show(text).c_str());
        FUZZ_CHECK(again == when, "\"%s\" reads back as another time", fuzz::show(shown).c_str());
    }

    if (const auto colour = core::hexToColor(text)) {
        const QString hex = core::colorToHex(*colour);
        const auto again = core::hexToColor(hex);
        FUZZ_CHECK(again && *again == *colour, "colour \"%s\" does not read back", fuzz::show(hex).c_str());
    }

    if (const auto number = bookmarks::parseNumber(text)) {
        const auto again = bookmarks::parseNumber(QString::number(*number));
        FUZZ_CHECK(again && *again == *number, "%d does not read back", *number);
    }
    return 0;
}
