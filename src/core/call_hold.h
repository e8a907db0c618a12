#pragma once
// While the program waits for a call into foreign code (a picture plug-in
// that takes long or hangs), pending events other than user input run, so
// its windows are drawn. What such an event would start (a step of the run,
// a command from the tray, the exit) must not run inside that call: the hold,
// held for the wait, keeps it until the call has returned.
#include <QObject>

#include <functional>
#include <vector>

namespace soramine::core {

class CallHold : public QObject {
    Q_OBJECT
public:
    explicit CallHold(QObject *parent = nullptr);
    ~CallHold() override;

    // A wait begins and ends; waits may nest.
    void begin();
    void end();
    bool isHeld() const { return m_depth > 0; }

    // Runs the action now when nothing holds. Otherwise keeps it: once the
    // last wait has ended, the kept actions run in the order they came, from
    // the event loop (so after the call that waited has returned).
    void runOrDefer(std::function<void()> action);
    // How many actions are kept.
    int deferred() const { return static_cast<int>(m_deferred.size()); }

private:
    void post();
    void runDeferred();

    int m_depth = 0;
    bool m_posted = false;
    std::vector<std::function<void()>> m_deferred;
};

} // namespace soramine::core
