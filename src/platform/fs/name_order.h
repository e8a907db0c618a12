#pragma once
// The order in which a folder's files are listed: the file manager's. Names
// compare as people read them: letter case ignored, a run of digits as the
// number it writes ("w8", "w10", "w100"), Japanese by the Japanese
// collation. Each name's collation key is made once (on several threads for
// many names) and the keys are compared, so the cost stays near linear.
#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace soramine::platform {

// The Japanese collator, letter case ignored, digits as numbers or not. Always
// the Japanese locale: the C locale's collator treats case unevenly.
QCollator japaneseCollator(bool numeric);

// The collation keys of the texts 0 … n-1, each made once; many texts are
// split over several threads, each with a collator of its own.
std::vector<QCollatorSortKey> collationKeys(size_t n, const std::function<QString(size_t)> &textOf, bool numeric);

// The positions 0 … n-1 in name order. Names whose keys are equal (two that
// differ only in letter case) are ordered by their bytes, so the order never
// depends on the order the file system returned them in.
std::vector<int> nameOrder(size_t n, const std::function<std::string_view(size_t)> &nameOf);

} // namespace soramine::platform
