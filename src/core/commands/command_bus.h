#pragma once
// Runs a command by its id. The composition (app/) owns the bus and hands it
// to the windows. Every part that carries out a command sets its handler
// here (the part the command's row names); everything that starts one
// (menus, toolbar, pop-up, tray, movie bar, hot keys, file functions) calls
// run().
#include "command_table.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace soramine::core::commands {

// Where a command was started from, where that changes how it runs.
enum class Origin {
    Other,
    Popup, // an item of the viewer's pop-up menu
};

class CommandBus : public QObject {
    Q_OBJECT
public:
    explicit CommandBus(QObject *parent = nullptr);
    ~CommandBus() override;

    // Replaces the command's handler; an empty one removes it.
    void setHandler(CommandId id, std::function<void()> handler) { setHandler(id, nullptr, std::move(handler)); }
    // A handler with an owner counts as removed once the owner is destroyed
    // (the bus outlives the windows that carry out its commands).
    void setHandler(CommandId id, const QObject *owner, std::function<void()> handler);
    bool hasHandler(CommandId id) const;
    // False, and nothing happens, when the command has no handler.
    bool run(CommandId id, Origin origin = Origin::Other);
    // Asked before each command with a handler runs: a gate that answers
    // true has taken the command to run it later (through run again, while
    // the program waits for a plug-in). An empty gate takes nothing.
    void setGate(std::function<bool(CommandId)> gate) { m_gate = std::move(gate); }
    // Asked first when a command whose row is deferredOverRealPlayer comes
    // from the pop-up: answering true, it has taken the move to carry out at
    // the next tick (over a RealPlayer clip).
    void setDeferral(std::function<bool(CommandId)> deferral) { m_deferral = std::move(deferral); }

private:
    struct Slot {
        std::function<void()> run;
        bool owned = false;
        QPointer<const QObject> owner;
    };
    const std::function<void()> *handler(CommandId id) const;

    std::vector<Slot> m_handlers; // by CommandId
    std::function<bool(CommandId)> m_gate;
    std::function<bool(CommandId)> m_deferral;
};

} // namespace soramine::core::commands
