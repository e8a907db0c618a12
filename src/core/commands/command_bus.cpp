/*
 * Holds one handler slot per row of the command table, indexed by the id's number.
 */
#include "command_bus.h"

namespace soramine::core::commands {

CommandBus::CommandBus(QObject *parent) : QObject(parent), m_handlers(commandTable().size()) {}

CommandBus::~CommandBus() = default;

void CommandBus::setHandler(CommandId id, std::function<void()> handler)
{
    m_handlers[static_cast<std::size_t>(id)] = std::move(handler);
}

bool CommandBus::hasHandler(CommandId id) const { return static_cast<bool>(m_handlers[static_cast<std::size_t>(id)]); }

bool CommandBus::run(CommandId id)
{
    // A copy: the handler may replace itself while it runs.
    const std::function<void()> handler = m_handlers[static_cast<std::size_t>(id)];
    if (!handler)
        return false;
    // A command the gate takes also gives true, although its handler has not run yet; false is
    // kept for a missing handler.
    if (m_gate && m_gate(id))
        return true;
    handler();
    return true;
}

} // namespace soramine::core::commands
