/*
 * Counts nested waits and keeps the actions that arrive meanwhile. The end of the last wait queues
 * one pass over them, and a kept action that begins a new wait stops that pass with the rest still
 * kept.
 */
#include "call_hold.h"

namespace soramine::core {

CallHold::CallHold(QObject *parent) : QObject(parent) {}

CallHold::~CallHold() = default;

void CallHold::begin() { ++m_depth; }

void CallHold::end()
{
    if (m_depth == 0)
        return;
    if (--m_depth == 0)
        post();
}

void CallHold::runOrDefer(std::function<void()> action)
{
    if (!isHeld()) {
        action();
        return;
    }
    m_deferred.push_back(std::move(action));
}

void CallHold::post()
{
    if (m_posted || m_deferred.empty())
        return;
    m_posted = true;
    QMetaObject::invokeMethod(this, &CallHold::runDeferred, Qt::QueuedConnection);
}

void CallHold::runDeferred()
{
    m_posted = false;
    // Another wait began before the loop came round: its end posts again.
    while (!isHeld() && !m_deferred.empty()) {
        std::function<void()> action = std::move(m_deferred.front());
        // The entry leaves the vector before it runs, so an action that calls runOrDefer() itself
        // finds the queue consistent.
        m_deferred.erase(m_deferred.begin());
        action();
    }
}

} // namespace soramine::core
