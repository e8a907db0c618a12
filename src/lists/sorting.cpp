#include "sorting.h"

#include "core/play_list.h"
#include "platform/services.h"
#include "settings/options_model.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <cmath>
#include <utility>
#include <vector>

namespace soramine::lists {

static QCollator &collator()
{
    static QCollator c = [] {
        QCollator x{QLocale(QLocale::Japanese, QLocale::Japan)};
        x.setCaseSensitivity(Qt::CaseInsensitive);
        x.setNumericMode(false);
        return x;
    }();
    return c;
}

static int sign(int v) { return (v > 0) - (v < 0); }

int CompareText(const QString &a, const QString &b)
{
    return sign(collator().compare(a, b));
}

// The quicksort as one algorithm over any element type: `cmp(i, j)` compares
// elements i and j, `exchange(i, j)` swaps them. Both recursive halves are
// disjoint, so an explicit stack gives the same result without deep recursion.
template <typename Cmp, typename Exchange>
static void quickSort(int lo, int hi, SortOrder order, Cmp cmp, Exchange exchange)
{
    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(lo, hi);
    while (!stack.empty()) {
        auto [l, h] = stack.back();
        stack.pop_back();
        if (l >= h)
            continue;
        const int mid = static_cast<int>(std::floor((static_cast<double>(l) + h) / 2));
        exchange(l, mid);
        int last = l;
        for (int i = l + 1; i <= h; ++i) {
            if (cmp(i, l) == order) {
                ++last;
                exchange(last, i);
            }
        }
        exchange(l, last);
        stack.emplace_back(last + 1, h);
        stack.emplace_back(l, last - 1);
    }
}

void QuickSortPlayList(core::PlayList &list, int lo, int hi, SortOrder order)
{
    if (lo >= hi)
        return;
    // Keys computed once; the sort then moves indices and compares keys.
    const int n = hi - lo + 1;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(n));
    for (int p = lo; p <= hi; ++p)
        keys.push_back(collator().sortKey(list.path(p)));
    std::vector<int> index(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        index[static_cast<size_t>(i)] = i;
    quickSort(
        0, n - 1, order,
        [&](int a, int b) { return sign(keys[static_cast<size_t>(index[static_cast<size_t>(a)])].compare(
                                keys[static_cast<size_t>(index[static_cast<size_t>(b)])])); },
        [&](int a, int b) { std::swap(index[static_cast<size_t>(a)], index[static_cast<size_t>(b)]); });
    std::vector<int> order0(static_cast<size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i)
        order0[static_cast<size_t>(i)] = i;
    for (int i = 0; i < n; ++i)
        order0[static_cast<size_t>(lo - 1 + i)] = lo - 1 + index[static_cast<size_t>(i)];
    list.permute(order0);
}

void QuickSortStrings(QStringList &list, int lo, int hi, SortOrder order)
{
    quickSort(
        lo, hi, order, [&](int a, int b) { return CompareText(list[a], list[b]); },
        [&](int a, int b) { list.swapItemsAt(a, b); });
}

void ShufflePlayList(core::PlayList &list, Random &random, const Clock &clock)
{
    random.seedFromClock(clock);
    // Draw k from the remaining entries, as removing entry k and appending it
    // to a new list does; the remaining ones are kept in their order.
    std::vector<int> remaining(static_cast<size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i)
        remaining[static_cast<size_t>(i)] = i;
    std::vector<int> order;
    order.reserve(remaining.size());
    while (!remaining.empty()) {
        const int count = static_cast<int>(remaining.size());
        int k = static_cast<int>(std::floor(random.next() * count));
        if (k >= count)
            k = count - 1;
        order.push_back(remaining[static_cast<size_t>(k)]);
        remaining.erase(remaining.begin() + k);
    }
    list.permute(order);
}

SortOrder SortOrderOf(const settings::OptionsModel &options)
{
    return options.checkState(QStringLiteral("chkSortDescending")) > 0 ? kDescending : kAscending;
}

void OrderPlayList(core::PlayList &list, const settings::OptionsModel &options, Random &random, const Clock &clock)
{
    if (options.isSelected(QStringLiteral("optSortByFileName"))
        && options.checkState(QStringLiteral("chkSortFolderDepth")) == 0)
        QuickSortPlayList(list, 1, list.count(), SortOrderOf(options));
    else if (options.isSelected(QStringLiteral("optSortRandom"))
             && options.checkState(QStringLiteral("chkSortRandom")) != 0)
        ShufflePlayList(list, random, clock);
}

} // namespace soramine::lists
