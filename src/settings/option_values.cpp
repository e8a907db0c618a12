/*
 * Reads texts, buttons and list positions out of an OptionsModel and returns them as numbers and
 * enum values. Nothing is kept between calls, so each result reflects the model at that moment.
 * Number texts take one of two ways: straight through a platform conversion, or through
 * fieldNumber, whose empty result becomes a fallback or is passed on to the caller.
 */
#include "settings/option_values.h"

#include "platform/units.h"
#include "settings/field_validation.h"

namespace soramine::settings {

float showSeconds(const OptionsModel &options) { return platform::toSingle(options.text(opt::txtMinutes)); }

ShowOrder showOrderOf(const OptionsModel &options)
{
    if (options.isSelected(opt::optSortByFileName))
        return ShowOrder::ByFileName;
    if (options.isSelected(opt::optSortRandom))
        return ShowOrder::Random;
    // Also reached when no button of the group is selected, so optNoSort itself needs no test.
    return ShowOrder::AsListed;
}

BookmarkAtExit bookmarkAtExitOf(const OptionsModel &options)
{
    return options.isSelected(opt::optOverWrite) ? BookmarkAtExit::OverWrite : BookmarkAtExit::NotSave;
}

FixedLocation fixedLocationOf(const OptionsModel &options)
{
    const int index = options.comboIndex(opt::cmbFixFormLocation);
    // The enumerators run from None at -1 to BottomRight at 4, so an index of 5 would name none of
    // them and reads as None.
    if (index < 0 || index > static_cast<int>(FixedLocation::BottomRight))
        return FixedLocation::None;
    return static_cast<FixedLocation>(index);
}

double zoomFactorIn(const QString &text) { return platform::toDouble(text); }

qint32 pixelsIn(const QString &text) { return platform::toInt32(text); }

namespace {

// The field's number while its check accepts the text; whole-number fields
// only accept whole numbers within 16 bits, so the cast keeps the value.
int wholeNumberOr(const OptionsModel &options, TextKey field, int fallback)
{
    const std::optional<double> n = fieldNumber(field, options.text(field));
    return n ? static_cast<int>(*n) : fallback;
}

} // namespace

int bgmPlayCount(const OptionsModel &options) { return wholeNumberOr(options, opt::txtBGM_PlayCount, 1); }

int bgmStartingEntry(const OptionsModel &options) { return wholeNumberOr(options, opt::txtBGM_StartingEntry, 1); }

std::optional<double> fastForwardRate(const OptionsModel &options)
{
    return fieldNumber(opt::txtMp_FastForward, options.text(opt::txtMp_FastForward));
}

std::optional<double> fastReverseRate(const OptionsModel &options)
{
    return fieldNumber(opt::txtMp_FastReverse, options.text(opt::txtMp_FastReverse));
}

} // namespace soramine::settings
