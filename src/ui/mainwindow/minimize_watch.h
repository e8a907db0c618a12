#pragma once
// Whose change of window state is it? The program asks the window manager to
// minimise the main window (at the start of a run); some window managers
// refuse, or minimise and put the window straight back (tiling managers keep
// no minimised windows). The window system then reports the window in its
// normal state although nobody restored it (the toolkit may even echo the
// request back as a report of a minimised window first). A restore counts as
// the user's only when the window manager had confirmed the minimise first
// (on X11 it set the window's state to iconic; Wayland has no such word, so
// there the first report after the request is never the user's), or when the
// program did not ask for one.
namespace soramine::ui {

class MinimizeWatch {
public:
    enum class Change { User, Refused };

    // The program asked for the window to be minimised.
    void asked() { m_state = State::Asked; }
    // The window manager holds the window minimised.
    void confirmed();
    // The window system reported the window's state (not the program's own
    // request within the toolkit). A report of a state that is not minimised
    // after an unconfirmed request is the window manager refusing it.
    Change reported(bool minimized);
    // The program itself brought the window back (the tray, the end of a run):
    // any request is over.
    void settled() { m_state = State::Idle; }
    bool waiting() const { return m_state == State::Asked; }

private:
    enum class State { Idle, Asked, Confirmed };
    State m_state = State::Idle;
};

} // namespace soramine::ui
