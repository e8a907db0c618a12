#include "settings/option_values.h"

#include "platform/units.h"

namespace soramine::settings {

float ShowSeconds(const OptionsModel &options) { return platform::toSingle(options.text(opt::txtMinutes)); }

ShowOrder ShowOrderOf(const OptionsModel &options)
{
    if (options.isSelected(opt::optSortByFileName))
        return ShowOrder::ByFileName;
    if (options.isSelected(opt::optSortRandom))
        return ShowOrder::Random;
    return ShowOrder::AsListed;
}

BookmarkAtExit BookmarkAtExitOf(const OptionsModel &options)
{
    return options.isSelected(opt::optOverWrite) ? BookmarkAtExit::OverWrite : BookmarkAtExit::NotSave;
}

} // namespace soramine::settings
