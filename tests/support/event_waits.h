#pragma once
// Waiting on what the event loop brings: a condition that comes to hold, a
// modal dialog that a command opens. Qt only, so the tool that draws the
// manual's pictures shares it with the tests.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace soramine::testing {

// Runs events until done() holds; false when timeoutMs ran out first (a
// loaded machine may be slow, and the wait ends as soon as it holds).
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 8000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Runs command, which opens a modal Dialog (and its own event loop), and
// hands the dialog to use() as soon as it is shown, then cancels it. False
// when the command opened no such dialog.
template <class Dialog>
bool withModalDialog(const std::function<void()> &command, const std::function<void(Dialog &)> &use)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        seen = true;
        use(*dialog);
        dialog->reject();
    });
    poll.start(5);
    command();
    return seen;
}

} // namespace soramine::testing
