/*
 * Keeps two hashes that mirror each other, command to identifier and identifier to command, so add
 * and remove change both together.
 */
#include "hot_key_names.h"

namespace soramine::input {

int HotKeyNameTable::add(CommandId command)
{
    if (m_ids.contains(command))
        return 0;
    // The range holds 16384 identifiers. Refusing when all are taken is also what lets the search
    // below end.
    if (m_commands.size() > kLastId - kFirstId)
        return 0;
    // The next free identifier, going round the range.
    while (m_commands.contains(m_next))
        m_next = m_next == kLastId ? kFirstId : m_next + 1;
    const int id = m_next;
    // The next search starts past this identifier, so a removed one is not given out again until
    // the search has gone round.
    m_next = m_next == kLastId ? kFirstId : m_next + 1;
    m_ids.insert(command, id);
    m_commands.insert(id, command);
    return id;
}

std::optional<HotKeyNameTable::CommandId> HotKeyNameTable::command(int id) const
{
    const auto it = m_commands.find(id);
    if (it == m_commands.end())
        return std::nullopt;
    return *it;
}

bool HotKeyNameTable::remove(int id)
{
    const auto it = m_commands.find(id);
    if (it == m_commands.end())
        return false;
    // The command is read through the iterator, so this comes before the erase.
    m_ids.remove(*it);
    m_commands.erase(it);
    return true;
}

} // namespace soramine::input
