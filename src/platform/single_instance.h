#pragma once
// One running program per user. The first start takes a per-user lock and
// listens on a socket beside it in $XDG_RUNTIME_DIR (mode 0600); a later
// start hands its command line to it there and ends. The running program
// takes a message only from a peer of its own user (SO_PEERCRED) and
// answers at once, before it acts on it.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;
class QSocketNotifier;

namespace soramine::platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString lockPath = defaultLockPath(), QString socketPath = defaultSocketPath());
    ~SingleInstance() override;
    // True when this is the one running program: the lock is taken (a lock
    // left behind by a process that no longer runs is taken over) and the
    // socket listens (when it cannot, the program still runs, alone).
    bool acquire();
    bool listening() const { return m_listenFd >= 0; }
    // Asked before each message is taken: a program that is ending gives no
    // answer, so the later start says it could not hand over instead of
    // ending as if it had.
    void setWilling(std::function<bool()> willing) { m_willing = std::move(willing); }

    static QString defaultLockPath();
    static QString defaultSocketPath();

    // A later start: sends the message to the running program at that
    // socket and waits up to timeoutMs for its answer. False when nobody
    // answered (no program listens, it is of another user, or it is stuck).
    static bool handOver(const QString &socketPath, const QByteArray &message, int timeoutMs = 10000);

Q_SIGNALS:
    // A message from a later start of the same user.
    void received(const QByteArray &message);

private:
    void acceptOne();
    bool listenAt(const QByteArray &path);

    QString m_path;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    int m_listenFd = -1;
    QByteArray m_boundPath; // the socket this program made, removed when it ends
    QSocketNotifier *m_notifier = nullptr;
    std::function<bool()> m_willing;
    unsigned m_uid = 0; // this program's user, as it was when it began to listen
};

// The longest message taken (a command line: one path and a folder).
inline constexpr int kMaxHandOverBytes = 1 << 20;

} // namespace soramine::platform
