// Sorting: the quicksorts over collation keys return a permutation of their
// input, ordered by the Japanese comparison, both ways, for string lists and
// play lists; a part of a list sorts that part only.
#include "core/play_list.h"
#include "fuzz_support.h"
#include "lists/sorting.h"

#include <algorithm>

using namespace soramine;

namespace {

void expectOrdered(const char *what, const QStringList &list, int lo, int hi, lists::SortOrder order)
{
    for (int i = lo; i < hi; ++i) {
        const int c = lists::compareText(list[i - 1], list[i]);
        FUZZ_CHECK(order == lists::kAscending ? c <= 0 : c >= 0, "%s: entries %d \"%s\" and %d \"%s\" are out of order",
                   what, i, fuzz::show(list[i - 1]).c_str(), i + 1, fuzz::show(list[i]).c_str());
    }
}

QStringList sortedCopy(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const lists::SortOrder order = (data[0] & 1) ? lists::kDescending : lists::kAscending;
    QStringList input = fuzz::pieces(data + 1, size - 1);
    if (input.size() > 2000)
        return 0;
    const int n = static_cast<int>(input.size());

    QStringList strings = input; // string lists count from 0, play lists from 1
    lists::quickSortStrings(strings, 0, n - 1, order);
    FUZZ_CHECK(sortedCopy(strings) == sortedCopy(input), "the string sort is not a permutation");
    expectOrdered("strings", strings, 1, n, order);

    core::PlayList list; // which takes no empty path
    QStringList kept;
    for (const QString &s : input) {
        list.add(s);
        if (!s.isEmpty())
            kept << s;
    }
    FUZZ_CHECK(list.count() == kept.size(), "the play list took %d of %lld paths", list.count(),
               static_cast<long long>(kept.size()));
    lists::quickSortPlayList(list, 1, list.count(), order);
    QStringList fromList;
    for (int i = 1; i <= list.count(); ++i)
        fromList << list.path(i);
    FUZZ_CHECK(sortedCopy(fromList) == sortedCopy(kept), "the play-list sort is not a permutation");
    expectOrdered("play list", fromList, 1, list.count(), order);

    if (n >= 3) { // only the middle
        QStringList part = input;
        lists::quickSortStrings(part, 1, n - 2, order);
        FUZZ_CHECK(part.first() == input.first() && part.last() == input.last(), "a part sort moved the ends");
        expectOrdered("part", part, 2, n - 1, order);
    }
    return 0;
}
