/*
 * Ties the call hold and the busy cursor to one flag, so repeated begin or end calls take and
 * release them just once, and destruction ends a wait still running.
 */
#include "busy_wait.h"

#include "core/call_hold.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace soramine::ui {

BusyWait::BusyWait(core::CallHold &hold) : m_hold(hold) {}

BusyWait::~BusyWait() { end(); }

void BusyWait::begin()
{
    if (m_waiting)
        return;
    m_waiting = true;
    // The hold is taken before tick runs events, so their handlers already find it in force.
    m_hold.begin();
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    tick();
}

void BusyWait::tick()
{
    if (m_waiting)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyWait::end()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    QGuiApplication::restoreOverrideCursor();
    m_hold.end();
}

} // namespace soramine::ui
