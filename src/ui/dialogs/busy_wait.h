#pragma once
// What the windows do while a call into a plug-in takes long (the kit
// reports it: a large picture, a plug-in that hangs until the time-out, the
// start of its host). From the begin to the end the busy cursor shows, the
// hold keeps the run from moving (no step, no command, no exit inside the
// call), and at every report the pending events other than user input run,
// so the windows are drawn; what the user types or clicks meanwhile waits
// in the queue and is handled once the call has returned.
namespace soramine::core {
class CallHold;
}

namespace soramine::ui {

class BusyWait {
public:
    explicit BusyWait(core::CallHold &hold);
    ~BusyWait();
    BusyWait(const BusyWait &) = delete;
    BusyWait &operator=(const BusyWait &) = delete;

    void begin();
    void tick();
    void end();
    bool isWaiting() const { return m_waiting; }

private:
    core::CallHold &m_hold;
    bool m_waiting = false;
};

} // namespace soramine::ui
