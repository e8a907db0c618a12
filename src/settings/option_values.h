#pragma once
// The profile options as the program uses them: each option that carries a
// meaning beyond its text is read by one typed accessor here, parsed once by
// its rule, so no two parts read the same text two ways.
#include "settings/options_model.h"

#include <QtGlobal>
#include <optional>

namespace soramine::settings {

// txtMinutes: how long a file stays on show, in seconds, read as a
// single-precision number (toSingle: blanks around it, a decimal point, an
// exponent, a sign). Throws the conversion's error (type mismatch, overflow)
// for a text that is not one; the fields are checked before a run starts.
float showSeconds(const OptionsModel &options);

// The sort group (optNoSort, optSortByFileName, optSortRandom): the order the
// files are shown in. No button selected reads as the list's own order.
enum class ShowOrder { AsListed, ByFileName, Random };
ShowOrder showOrderOf(const OptionsModel &options);

// The bookmark group (optNotSave, optOverWrite): what leaving the program
// without asking does with the open bookmark.
enum class BookmarkAtExit { NotSave, OverWrite };
BookmarkAtExit bookmarkAtExitOf(const OptionsModel &options);

// cmbFixFormLocation: where the viewer is fixed, the list's items in order.
// None is no item chosen (a stored index of -1): the window stays where it
// is, and its size limits are those of a corner.
enum class FixedLocation { None = -1, Coordinates, TopLeft, BottomLeft, TopRight, BottomRight };
FixedLocation fixedLocationOf(const OptionsModel &options);

// The viewer's sizing numbers are read when a sizing rule needs them (a text
// that no rule uses raises nothing), so the sizing options keep the texts and
// read them by these rules:
// txtZoomImage: the zoom factor, a real number. Throws type mismatch for a
// text that is no number.
double zoomFactorIn(const QString &text);
// txtMaxWidth, txtMaxHeight, txtFixX, txtFixY: pixels, a whole number
// (rounded, halves to even). Throws type mismatch for a text that is no
// number, overflow beyond 32 bits.
qint32 pixelsIn(const QString &text);

// txtBGM_PlayCount: how many times the music plays, 0 for continuously. A
// text the field's check refuses plays it once.
int bgmPlayCount(const OptionsModel &options);
// txtBGM_StartingEntry: the piece the music starts with, from 1. A text the
// field's check refuses starts at the first.
int bgmStartingEntry(const OptionsModel &options);

// txtMp_FastForward, txtMp_FastReverse: the movie's rate for the fast
// commands, any number. Nothing for a text the field's check refuses (the
// rate is then left as it is).
std::optional<double> fastForwardRate(const OptionsModel &options);
std::optional<double> fastReverseRate(const OptionsModel &options);

} // namespace soramine::settings
