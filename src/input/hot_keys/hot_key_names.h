#pragma once
// The program's table of hot-key identifiers. Each bound command gets a
// 16-bit identifier, which the hot-key message carries; the command is
// looked up from it when the key is pressed. A command is in the table at
// most once.
#include "core/commands/command_table.h"

#include <QHash>

#include <optional>

namespace soramine::input {

class HotKeyNameTable {
public:
    using CommandId = core::commands::CommandId;
    // Identifiers are 0xC000 … 0xFFFF; 0 is none.
    static constexpr int kFirstId = 0xC000;
    static constexpr int kLastId = 0xFFFF;

    // Adds the command; 0 when it is already there or the table is full.
    int add(CommandId command);
    int find(CommandId command) const { return m_ids.value(command, 0); }
    std::optional<CommandId> command(int id) const;
    bool remove(int id);
    int count() const { return int(m_ids.size()); }

private:
    QHash<CommandId, int> m_ids;
    QHash<int, CommandId> m_commands;
    int m_next = kFirstId;
};

} // namespace soramine::input
