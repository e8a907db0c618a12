#pragma once
// The profile options as the program uses them: each option that carries a
// meaning beyond its text is read by one typed accessor here, parsed once by
// its rule, so no two parts read the same text two ways.
#include "settings/options_model.h"

namespace soramine::settings {

// txtMinutes: how long a file stays on show, in seconds, read as a
// single-precision number (toSingle: blanks around it, a decimal point, an
// exponent, a sign). Throws the conversion's error (type mismatch, overflow)
// for a text that is not one; the fields are checked before a run starts.
float ShowSeconds(const OptionsModel &options);

// The sort group (optNoSort, optSortByFileName, optSortRandom): the order the
// files are shown in. No button selected reads as the list's own order.
enum class ShowOrder { AsListed, ByFileName, Random };
ShowOrder ShowOrderOf(const OptionsModel &options);

// The bookmark group (optNotSave, optOverWrite): what leaving the program
// without asking does with the open bookmark.
enum class BookmarkAtExit { NotSave, OverWrite };
BookmarkAtExit BookmarkAtExitOf(const OptionsModel &options);

} // namespace soramine::settings
