#pragma once
// Orderings of the file lists: the quicksort over a range of a string list
// or of the play list (middle element as pivot, moved to the front), the
// shuffle, the editor's sort of its lines, and which of them a build applies.
//
// Every comparison is the Japanese collation with letter case ignored. Each
// sort computes the collation keys of its range once (on several threads
// for large ranges) and then compares keys, so a comparison is a byte
// comparison.
#include <QString>
#include <QStringList>

namespace soramine {
namespace platform {
class Random;
class Clock;
} // namespace platform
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

// The text comparison every sort uses: -1, 0 or 1.
int compareText(const QString &a, const QString &b);

// Sorts positions lo … hi (1-based) of the play list in place. Elements that
// compare equal end in the order the partition scheme leaves them.
void quickSortPlayList(core::PlayList &list, int lo, int hi, SortOrder order);
// Sorts entries lo … hi (0-based) of a string list in place, likewise.
void quickSortStrings(QStringList &list, int lo, int hi, SortOrder order);
// Replaces the play list by the same entries in a uniformly random order
// (the generator is reseeded from the clock first).
void shufflePlayList(core::PlayList &list, platform::Random &random, const platform::Clock &clock);

// What shows the busy pointer while the editor sorts.
class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    virtual void setBusy(bool busy) = 0;
};
// Sorts the lines ascending; `window` (may be null) shows the busy pointer
// meanwhile. Lines that compare equal stay next to each other.
void sortListBox(QStringList &lines, BusyPointer *window);

// The ordering policy.
SortOrder sortOrderOf(const settings::OptionsModel &options);
// Sorting by file name with "always shallow folders first": each folder's
// subfolders and files are sorted as the folder is walked.
bool isFolderDepthMode(const settings::OptionsModel &options);
// Whether orderPlayList replaces the order of the whole list (it sorts or
// shuffles it): the folders' own order is then not needed.
bool reordersWholeList(const settings::OptionsModel &options);
// The final ordering of a build, also used when one folder is started from
// the command line: the whole-list sort, the shuffle, or nothing.
void orderPlayList(core::PlayList &list, const settings::OptionsModel &options, platform::Random &random,
                   const platform::Clock &clock);

} // namespace soramine::lists
