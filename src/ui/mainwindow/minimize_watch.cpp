/*
 * Tells a refused minimise from the user's own change by whether a request is still unconfirmed.
 */
#include "ui/mainwindow/minimize_watch.h"

namespace soramine::ui {

void MinimizeWatch::confirmed()
{
    if (m_state == State::Asked)
        m_state = State::Confirmed;
}

MinimizeWatch::Change MinimizeWatch::reported(bool minimized)
{
    // m_state stays as it is, so an echoed minimise does not use up the request.
    if (minimized)
        return Change::User;
    const bool refused = m_state == State::Asked;
    m_state = State::Idle;
    return refused ? Change::Refused : Change::User;
}

} // namespace soramine::ui
