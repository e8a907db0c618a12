#pragma once
// Orderings of the file lists: the quicksort over a range of the play list
// (middle element as pivot, moved to the front) and the shuffle.
#include <QString>
#include <QStringList>

namespace soramine {
class Random;
class Clock;
namespace core {
class PlayList;
}
namespace settings {
class OptionsModel;
}
} // namespace soramine

namespace soramine::lists {

// -1 sorts ascending, 1 descending.
using SortOrder = int;
constexpr SortOrder kAscending = -1;
constexpr SortOrder kDescending = 1;

// The text comparison every sort uses: locale-aware (Japanese collation),
// letter case ignored; -1, 0 or 1.
int CompareText(const QString &a, const QString &b);

// Sorts positions lo … hi (1-based) of the play list in place.
void QuickSortPlayList(core::PlayList &list, int lo, int hi, SortOrder order);
// Sorts entries lo … hi (0-based) of a string list in place.
void QuickSortStrings(QStringList &list, int lo, int hi, SortOrder order);
// Replaces the play list by the same entries in random order (the generator
// is reseeded from the clock first).
void ShufflePlayList(core::PlayList &list, Random &random, const Clock &clock);

SortOrder SortOrderOf(const settings::OptionsModel &options);
// The final ordering the play-list builder applies, also used when one folder
// is started from the command line.
void OrderPlayList(core::PlayList &list, const settings::OptionsModel &options, Random &random, const Clock &clock);

} // namespace soramine::lists
