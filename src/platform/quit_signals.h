#pragma once
// The signals with which the desktop or the shell asks the program to end
// (SIGTERM at logout, SIGINT, SIGHUP), turned into an ordinary event of the
// user-interface thread: the handler only writes a byte into a pipe, and a
// socket notifier reads it there.
#include <QObject>

class QSocketNotifier;

namespace soramine::platform {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Catches the three signals while the object lives, except one that is
    // ignored when it is made (that one stays ignored); at most one object
    // at a time. Returns with the signals left as they were when the pipe
    // cannot be made (isActive() is then false).
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // One of the signals arrived (its number); emitted on the thread that
    // created the object, once per signal.
    void received(int signal);

private:
    void readPipe();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace soramine::platform
