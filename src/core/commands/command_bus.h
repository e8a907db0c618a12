#pragma once
// Runs a command by its id. Every part that carries out a command sets its
// handler here; everything that starts one (menus, toolbar, pop-up, tray,
// movie bar, hot keys, file functions) calls run().
#include "command_table.h"

#include <QObject>

#include <functional>
#include <vector>

namespace soramine::core::commands {

class CommandBus : public QObject {
    Q_OBJECT
public:
    explicit CommandBus(QObject *parent = nullptr);
    ~CommandBus() override;

    // Replaces the command's handler; an empty one removes it.
    void setHandler(CommandId id, std::function<void()> handler);
    bool hasHandler(CommandId id) const;
    // False, and nothing happens, when the command has no handler.
    bool run(CommandId id);
    // Asked before each command with a handler runs: a gate that answers
    // true has taken the command to run it later (through run again, while
    // the program waits for a plug-in). An empty gate takes nothing.
    void setGate(std::function<bool(CommandId)> gate) { m_gate = std::move(gate); }

private:
    std::vector<std::function<void()>> m_handlers; // by CommandId
    std::function<bool(CommandId)> m_gate;
};

} // namespace soramine::core::commands
