#include "sorting.h"

#include "core/play_list.h"
#include "settings/option_values.h"
#include "platform/fs/name_order.h"
#include "platform/fs/native_name.h"
#include "platform/services.h"
#include "settings/options_model.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace soramine::lists {

// Made ready at once, so that later uses only read it.
static const QCollator &sharedCollator()
{
    static const QCollator c = [] {
        QCollator x = platform::japaneseCollator(false);
        x.compare(QStringLiteral("a"), QStringLiteral("b"));
        return x;
    }();
    return c;
}

static int sign(int v) { return (v > 0) - (v < 0); }

// By the collation keys, as the sorts compare: QCollator::compare puts an
// empty text before any other, also before one the keys find equal to it
// (a text of control characters only).
int compareText(const QString &a, const QString &b)
{
    const QCollator &c = sharedCollator();
    return sign(c.sortKey(a).compare(c.sortKey(b)));
}

namespace {

unsigned workerCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : std::min(n, 32u);
}

// A text's collation key with the index of its text.
struct Item {
    QCollatorSortKey key;
    int original;
};

std::vector<Item> makeItems(size_t n, const std::function<QString(size_t)> &textOf)
{
    const std::vector<QCollatorSortKey> keys = platform::collationKeys(n, textOf, false);
    std::vector<Item> items;
    items.reserve(n);
    int i = 0;
    for (const QCollatorSortKey &k : keys)
        items.push_back(Item{k, i++});
    return items;
}

// The quicksort over the items. Both parts of a partition are disjoint, so
// the order in which they are sorted does not change the result: the smaller
// part is sorted by recursion (or on another thread when it is large and a
// thread is free), the larger one by the loop, so the stack stays shallow.
class QuickSorter {
public:
    QuickSorter(std::vector<Item> &items, SortOrder order) : m_items(items), m_order(order) {}

    void sort(int lo, int hi) { sortRange(lo, hi); }

private:
    static constexpr int kParallelMinimum = 8192;

    Item &at(int position) { return m_items[static_cast<size_t>(position)]; }
    void exchange(int a, int b)
    {
        if (a == b)
            return;
        Item &x = at(a);
        Item &y = at(b);
        x.key.swap(y.key);
        std::swap(x.original, y.original);
    }
    bool takeThread()
    {
        int active = m_active.load();
        while (active < m_limit)
            if (m_active.compare_exchange_weak(active, active + 1))
                return true;
        return false;
    }

    void sortRange(int lo, int hi)
    {
        std::vector<std::thread> helpers;
        while (lo < hi) {
            exchange(lo, lo + (hi - lo) / 2);
            const QCollatorSortKey &pivot = at(lo).key;
            int last = lo;
            int equal = 0;
            for (int i = lo + 1; i <= hi; ++i) {
                const int c = sign(at(i).key.compare(pivot));
                if (c == m_order) {
                    ++last;
                    exchange(last, i);
                } else if (c == 0) {
                    ++equal;
                }
            }
            exchange(lo, last);
            if (equal == hi - lo) {
                // Every key equals the pivot: each further step only moves
                // the middle of the rest to its front, with no element
                // moving in front of it.
                for (int l = lo + 1; l < hi; ++l)
                    exchange(l, l + (hi - l) / 2);
                break;
            }
            int sLo = lo, sHi = last - 1, bLo = last + 1, bHi = hi;
            if (sHi - sLo > bHi - bLo) {
                std::swap(sLo, bLo);
                std::swap(sHi, bHi);
            }
            if (sHi - sLo >= kParallelMinimum && takeThread()) {
                helpers.emplace_back([this, sLo, sHi] {
                    sortRange(sLo, sHi);
                    m_active.fetch_sub(1);
                });
            } else {
                sortRange(sLo, sHi);
            }
            lo = bLo;
            hi = bHi;
        }
        for (std::thread &t : helpers)
            t.join();
    }

    std::vector<Item> &m_items;
    SortOrder m_order;
    std::atomic<int> m_active{0};
    const int m_limit = static_cast<int>(workerCount()) - 1;
};

std::vector<int> sortedIndex(size_t n, const std::function<QString(size_t)> &textOf, SortOrder order)
{
    std::vector<Item> items = makeItems(n, textOf);
    QuickSorter(items, order).sort(0, static_cast<int>(n) - 1);
    std::vector<int> index;
    index.reserve(n);
    for (const Item &item : items)
        index.push_back(item.original);
    return index;
}

} // namespace

namespace {

// The length of the folder part all paths of positions lo … hi share (up to
// and with its last "/"). Two paths that share it compare as what follows
// it does: the keys of the rest are shorter and quicker to make.
size_t sharedFolderLength(const core::PlayList &list, int lo, int hi)
{
    std::string_view shared = list.pathNative(lo);
    for (int i = lo + 1; i <= hi && !shared.empty(); ++i) {
        const std::string_view p = list.pathNative(i);
        size_t k = 0;
        const size_t most = std::min(shared.size(), p.size());
        while (k < most && shared[k] == p[k])
            ++k;
        shared = shared.substr(0, k);
    }
    const size_t slash = shared.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

void quickSortPlayList(core::PlayList &list, int lo, int hi, SortOrder order)
{
    lo = std::max(lo, 1);
    hi = std::min(hi, list.count());
    if (lo >= hi)
        return;
    const int n = hi - lo + 1;
    const size_t folder = sharedFolderLength(list, lo, hi);
    const std::vector<int> index = sortedIndex(
        static_cast<size_t>(n),
        [&](size_t i) { return platform::decodeName(list.pathNative(lo + static_cast<int>(i)).substr(folder)); },
        order);
    if (n == list.count()) {
        list.permute(index);
        return;
    }
    // Put each element in its place with exchanges, touching only the range.
    std::vector<int> at(static_cast<size_t>(n)), where(static_cast<size_t>(n));
    std::iota(at.begin(), at.end(), 0);
    std::iota(where.begin(), where.end(), 0);
    for (int i = 0; i < n; ++i) {
        const int element = index[static_cast<size_t>(i)];
        const int j = where[static_cast<size_t>(element)];
        if (j == i)
            continue;
        list.swap(lo + i, lo + j);
        const int displaced = at[static_cast<size_t>(i)];
        at[static_cast<size_t>(j)] = displaced;
        where[static_cast<size_t>(displaced)] = j;
        at[static_cast<size_t>(i)] = element;
        where[static_cast<size_t>(element)] = i;
    }
}

void quickSortStrings(QStringList &list, int lo, int hi, SortOrder order)
{
    lo = std::max(lo, 0);
    hi = std::min(hi, static_cast<int>(list.size()) - 1);
    if (lo >= hi)
        return;
    const int n = hi - lo + 1;
    const std::vector<int> index = sortedIndex(
        static_cast<size_t>(n), [&](size_t i) { return list.at(lo + static_cast<qsizetype>(i)); }, order);
    QStringList sorted;
    sorted.reserve(n);
    for (int i : index)
        sorted.append(list.at(lo + i));
    for (int i = 0; i < n; ++i)
        list[lo + i] = std::move(sorted[i]);
}

void shufflePlayList(core::PlayList &list, platform::Random &random, const platform::Clock &clock)
{
    random.seedFromClock(clock);
    const int n = list.count();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Each place takes a uniformly drawn one of the entries not yet placed.
    for (int i = 0; i + 1 < n; ++i) {
        const int remaining = n - i;
        int k = static_cast<int>(std::floor(random.next() * remaining));
        k = std::clamp(k, 0, remaining - 1);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(i) + static_cast<size_t>(k)]);
    }
    list.permute(order);
}

void sortListBox(QStringList &lines, BusyPointer *window)
{
    if (window)
        window->setBusy(true);
    const size_t n = static_cast<size_t>(lines.size());
    if (n > 1) {
        std::vector<Item> items = makeItems(n, [&](size_t i) { return lines.at(static_cast<qsizetype>(i)); });
        std::stable_sort(items.begin(), items.end(),
                         [](const Item &a, const Item &b) { return a.key.compare(b.key) < 0; });
        QStringList sorted;
        sorted.reserve(static_cast<qsizetype>(n));
        for (const Item &item : items)
            sorted.append(lines.at(item.original));
        lines = std::move(sorted);
    }
    if (window)
        window->setBusy(false);
}

SortOrder sortOrderOf(const settings::OptionsModel &options)
{
    return options.checkState(opt::chkSortDescending) > 0 ? kDescending : kAscending;
}

bool isFolderDepthMode(const settings::OptionsModel &options)
{
    return options.checkState(opt::chkSortFolderDepth) > 0
        && settings::showOrderOf(options) == settings::ShowOrder::ByFileName;
}

bool reordersWholeList(const settings::OptionsModel &options)
{
    return (options.checkState(opt::chkSortFolderDepth) == 0
            && settings::showOrderOf(options) == settings::ShowOrder::ByFileName)
        || (settings::showOrderOf(options) == settings::ShowOrder::Random
            && options.checkState(opt::chkSortRandom) != 0);
}

void orderPlayList(core::PlayList &list, const settings::OptionsModel &options, platform::Random &random,
                   const platform::Clock &clock)
{
    if (options.checkState(opt::chkSortFolderDepth) == 0
        && settings::showOrderOf(options) == settings::ShowOrder::ByFileName)
        quickSortPlayList(list, 1, list.count(), sortOrderOf(options));
    else if (settings::showOrderOf(options) == settings::ShowOrder::Random
             && options.checkState(opt::chkSortRandom) != 0)
        shufflePlayList(list, random, clock);
}

} // namespace soramine::lists
