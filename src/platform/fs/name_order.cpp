/*
 * Sorts names by precomputed collation keys: nameOrder decodes each name, collationKeys builds the
 * keys in parallel chunks, and the sort moves only indices.
 */
#include "platform/fs/name_order.h"

#include "platform/fs/native_name.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <thread>

namespace soramine::platform {

QCollator japaneseCollator(bool numeric)
{
    QCollator c{QLocale(QLocale::Japanese, QLocale::Japan)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(numeric);
    c.setIgnorePunctuation(false);
    return c;
}

// With several threads, textOf is called from them at the same time, so it must allow concurrent
// calls.
std::vector<QCollatorSortKey> collationKeys(size_t n, const std::function<QString(size_t)> &textOf, bool numeric)
{
    constexpr size_t minPerThread = 4096;
    // hardware_concurrency may return 0 when the count is unknown; the outer max keeps at least
    // one.
    const size_t cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 32u));
    const size_t threads = std::max<size_t>(1, std::min(cores, n / minPerThread));
    // Rounded up so that no text is left over: 10001 texts on two threads give chunks of 5001 and
    // 5000.
    const size_t per = (n + threads - 1) / threads;
    std::vector<std::vector<QCollatorSortKey>> chunks(threads);
    auto work = [&](size_t t) {
        const QCollator collator = japaneseCollator(numeric);
        const size_t begin = std::min(n, t * per), end = std::min(n, begin + per);
        chunks[t].reserve(end - begin);
        for (size_t i = begin; i < end; ++i)
            chunks[t].push_back(collator.sortKey(textOf(i)));
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    // The calling thread does chunk 0 itself, hence one thread fewer in the pool.
    work(0);
    for (std::thread &th : pool)
        th.join();
    if (threads == 1)
        return std::move(chunks[0]);
    // Joined in chunk order, so keys[i] still belongs to text i.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (auto &chunk : chunks)
        for (QCollatorSortKey &k : chunk)
            keys.push_back(std::move(k));
    return keys;
}

std::vector<int> nameOrder(size_t n, const std::function<std::string_view(size_t)> &nameOf)
{
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (n < 2)
        return order;
    const std::vector<QCollatorSortKey> keys = collationKeys(
        n, [&](size_t i) { return decodeName(nameOf(i)); }, true);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]);
        if (c != 0)
            return c < 0;
        return nameOf(static_cast<size_t>(a)) < nameOf(static_cast<size_t>(b));
    });
    return order;
}

} // namespace soramine::platform
