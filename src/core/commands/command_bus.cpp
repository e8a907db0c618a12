/*
 * Keeps one handler slot per command, indexed by id, and runs a handler only after the deferral
 * and then the gate have had the chance to take the command.
 */
#include "command_bus.h"

namespace soramine::core::commands {

CommandBus::CommandBus(QObject *parent) : QObject(parent), m_handlers(commandTable().size()) {}

CommandBus::~CommandBus() = default;

void CommandBus::setHandler(CommandId id, const QObject *owner, std::function<void()> handler)
{
    // A destroyed owner reads as null, so the flag is needed to tell it from a handler set without
    // one.
    m_handlers[static_cast<std::size_t>(id)] = Slot{std::move(handler), owner != nullptr, owner};
}

const std::function<void()> *CommandBus::handler(CommandId id) const
{
    const Slot &slot = m_handlers[static_cast<std::size_t>(id)];
    if (!slot.run || (slot.owned && !slot.owner))
        return nullptr;
    return &slot.run;
}

bool CommandBus::hasHandler(CommandId id) const { return handler(id) != nullptr; }

bool CommandBus::run(CommandId id, Origin origin)
{
    // A copy: the handler may replace itself while it runs.
    const std::function<void()> *found = handler(id);
    if (!found)
        return false;
    const std::function<void()> run = *found;
    // True here means taken, not yet carried out; the gate is then not asked.
    if (origin == Origin::Popup && commandInfo(id).deferredOverRealPlayer && m_deferral && m_deferral(id))
        return true;
    if (m_gate && m_gate(id))
        return true;
    run();
    return true;
}

} // namespace soramine::core::commands
