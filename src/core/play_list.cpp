/*
 * Keeps the paths end to end in one byte buffer, while the entry table alone decides their order.
 * Adding extends both, reordering touches only the table, and a removal leaves dead bytes until
 * the buffer is rewritten.
 */
#include "play_list.h"

#include "platform/fs/native_name.h"

namespace soramine::core {

QString PlayList::path(int position) const { return platform::decodeName(pathNative(position)); }

std::string_view PlayList::pathNative(int position) const
{
    const Entry &e = m_entries.at(static_cast<size_t>(position - 1));
    // The view points into m_text, so it must not be kept across an add, a removal or a clear.
    return std::string_view(m_text.data() + e.offset, e.length);
}

void PlayList::add(const QString &path)
{
    if (path.isEmpty())
        return;
    const QByteArray native = platform::encodeName(path);
    addNative(std::string_view(native.constData(), static_cast<size_t>(native.size())));
}

void PlayList::addNative(std::string_view path)
{
    if (path.empty())
        return;
    // The entry goes in before the append because the old buffer size is the new path's offset.
    m_entries.push_back(Entry{m_text.size(), static_cast<uint32_t>(path.size())});
    m_text.append(path);
    m_liveBytes += path.size();
}

void PlayList::removeAt(int position)
{
    const auto it = m_entries.begin() + (position - 1);
    m_liveBytes -= it->length;
    m_entries.erase(it);
    compactIfWasteful();
}

void PlayList::clear()
{
    // Swapping with a temporary releases the memory, which clear() need not do.
    std::string().swap(m_text);
    std::vector<Entry>().swap(m_entries);
    m_liveBytes = 0;
}

void PlayList::permute(const std::vector<int> &order)
{
    std::vector<Entry> next;
    next.reserve(order.size());
    for (int i : order)
        next.push_back(m_entries[static_cast<size_t>(i)]);
    m_entries.swap(next);
}

// With 10000 bytes in the buffer, 5001 live ones leave it alone and 5000 rewrite it.
void PlayList::compactIfWasteful()
{
    // Removed paths leave their bytes behind; rewrite the buffer when most of it is dead.
    if (m_text.size() < 4096 || m_liveBytes * 2 > m_text.size())
        return;
    std::string text;
    text.reserve(m_liveBytes);
    for (Entry &e : m_entries) {
        const uint64_t offset = text.size();
        text.append(m_text, e.offset, e.length);
        e.offset = offset;
    }
    m_text.swap(text);
}

} // namespace soramine::core
