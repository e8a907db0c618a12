#include "settings/option_values.h"

#include "platform/units.h"

namespace soramine::settings {

float ShowSeconds(const OptionsModel &options) { return toSingle(options.text(opt::txtMinutes)); }

} // namespace soramine::settings
