/*
 * Keeps two hashes in step, name to identifier and back, and hands out identifiers in a circle.
 */
#include "hot_key_names.h"

namespace soramine::input {

int HotKeyNameTable::add(const QString &name)
{
    if (name.isEmpty() || name.size() > 255 || m_ids.contains(name))
        return 0;
    // The range holds 16384 identifiers; stopping when all are taken guarantees that the search
    // below ends.
    if (m_names.size() > kLastId - kFirstId)
        return 0;
    // The next free identifier, going round the range.
    while (m_names.contains(m_next))
        m_next = m_next == kLastId ? kFirstId : m_next + 1;
    const int id = m_next;
    // Moving on delays the reuse of an identifier that was just removed.
    m_next = m_next == kLastId ? kFirstId : m_next + 1;
    m_ids.insert(name, id);
    m_names.insert(id, name);
    return id;
}

bool HotKeyNameTable::remove(int id)
{
    const auto it = m_names.find(id);
    if (it == m_names.end())
        return false;
    m_ids.remove(*it);
    m_names.erase(it);
    return true;
}

} // namespace soramine::input
