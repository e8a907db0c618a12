/*
 * Holds the program to one running copy per user and carries a later start's message to that copy
 * over a Unix stream socket. acquire takes the lock first and listens only afterwards, because
 * holding the lock is what entitles listenAt to remove a leftover socket. From then on the
 * notifier runs acceptOne for a waiting connection: it checks the peer, reads a length and the
 * bytes, answers "1" and emits received. handOver is the sending side of the same exchange and
 * needs no instance. Both sides work against one monotonic deadline per exchange.
 */
#include "single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace soramine::platform {

namespace {

QString runtimeFolder()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Both starts have to arrive at the same folder, or the later one finds neither lock nor
    // socket. The temporary folder serves when the variable is unset, empty or names a folder that
    // does not exist.
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    return dir;
}

QString userName() { return qEnvironmentVariable("USER", QStringLiteral("user")); }

bool makeAddress(const QByteArray &path, sockaddr_un *address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The path must be shorter than the array, so that the zeroed rest ends it with a null byte:
    // with the 108 bytes of Linux, 107 is the longest path.
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

// Waits until the descriptor is ready for `events`, at most until `deadline`
// (milliseconds of the monotonic clock).
bool waitFor(int fd, short events, qint64 deadline)
{
    // The time left is worked out anew in each round, so a signal that interrupts poll does not
    // lengthen the wait. Once the deadline has passed the answer is false without another poll.
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 left = deadline - (qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        // A hang-up or an error also counts as ready: the caller's next send or recv then meets it
        // and ends.
        if (r > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

// Callers take one deadline and pass it through all their waits, so the steps share the time
// instead of each getting the full amount.
qint64 deadlineIn(int ms)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + ms;
}

bool writeAll(int fd, const char *data, size_t size, qint64 deadline)
{
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has
        // closed into an error here; without it SIGPIPE would end the program.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(QString lockPath, QString socketPath)
    : m_path(std::move(lockPath)), m_socketPath(std::move(socketPath))
{}

SingleInstance::~SingleInstance()
{
    // The notifier goes before the descriptor is closed, so that it never watches a closed one.
    // The lock is a member and is released only after this body.
    delete m_notifier;
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        // Only the socket this program made: it is still the one at the path
        // while the lock is held.
        ::unlink(m_boundPath.constData());
    }
}

QString SingleInstance::defaultLockPath()
{
    return runtimeFolder() + QStringLiteral("/soramine-") + userName() + QStringLiteral(".lock");
}

QString SingleInstance::defaultSocketPath()
{
    return runtimeFolder() + QStringLiteral("/soramine-") + userName() + QStringLiteral(".socket");
}

bool SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
    bool locked = m_lock->tryLock(0);
    if (!locked && m_lock->error() == QLockFile::LockFailedError) {
        // The owner may have died without the lock being judged stale yet.
        m_lock->removeStaleLockFile();
        locked = m_lock->tryLock(0);
    }
    if (!locked)
        return false;
    // An empty socket path means no listening. The result of listenAt is not looked at, since the
    // lock alone decides; listening() tells whether the socket is there.
    if (!m_socketPath.isEmpty())
        listenAt(QFile::encodeName(m_socketPath));
    return true;
}

bool SingleInstance::listenAt(const QByteArray &path)
{
    sockaddr_un address;
    if (!makeAddress(path, &address))
        return false;
    // With the lock held, a socket of this user at the path was left by a
    // program that ended without removing it. Anything else there is not
    // ours and stays.
    struct stat st;
    // lstat judges a symbolic link itself and not its target, so a link at the path is no socket
    // and is left in place.
    if (::lstat(path.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
            return false;
        ::unlink(path.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Made with mode 0600 from the start: no moment in which others may connect.
    const mode_t old = ::umask(0177);
    // bind creates the file with 0777 less the mask: 0777 & ~0177 = 0600. The mask belongs to the
    // whole process, so the old one is put back straight after.
    const int bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::umask(old);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        if (bound == 0)
            ::unlink(path.constData());
        ::close(fd);
        return false;
    }
    // Set only once bind and listen have both succeeded, because the destructor takes m_listenFd
    // >= 0 to mean that m_boundPath is ours to remove.
    m_listenFd = fd;
    m_boundPath = path;
    m_uid = ::geteuid();
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { acceptOne(); });
    return true;
}

void SingleInstance::acceptOne()
{
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    ucred peer{};
    socklen_t length = sizeof peer;
    // Checked before a byte is read. A refused peer gets no answer, only the close, which handOver
    // reads as failure.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != m_uid
        || (m_willing && !m_willing())) {
        ::close(fd);
        return;
    }
    // The message: its length (4 bytes, little-endian) and its bytes. A
    // peer that is slow to send is not waited for long.
    const qint64 deadline = deadlineIn(2000);
    // recv never blocks here; waiting is left to waitFor, which knows the deadline. A result of 0
    // means the peer closed before the message was complete.
    const auto readAll = [&](char *data, size_t size) {
        while (size > 0) {
            if (!waitFor(fd, POLLIN, deadline))
                return false;
            const ssize_t n = ::recv(fd, data, size, MSG_DONTWAIT);
            if (n > 0) {
                data += n;
                size -= static_cast<size_t>(n);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                return false;
            }
        }
        return true;
    };
    unsigned char head[4];
    QByteArray message;
    bool ok = readAll(reinterpret_cast<char *>(head), sizeof head);
    if (ok) {
        // A message of 300 bytes (0x012C) arrives with the head 2C 01 00 00: 0x2C + (0x01 << 8) =
        // 44 + 256 = 300.
        const quint32 size = quint32(head[0]) | quint32(head[1]) << 8 | quint32(head[2]) << 16 | quint32(head[3]) << 24;
        // The length is checked before the buffer is resized, so that a head alone cannot demand
        // gigabytes. Zero is allowed and gives an empty message.
        ok = size <= quint32(kMaxHandOverBytes);
        if (ok) {
            message.resize(static_cast<qsizetype>(size));
            ok = readAll(message.data(), size);
        }
    }
    // If the answer cannot be written, the message is dropped and received is not emitted.
    if (ok)
        ok = writeAll(fd, "1", 1, deadline);
    ::close(fd);
    if (ok)
        Q_EMIT received(message);
}

bool SingleInstance::handOver(const QString &socketPath, const QByteArray &message, int timeoutMs)
{
    sockaddr_un address;
    if (message.size() > kMaxHandOverBytes || !makeAddress(QFile::encodeName(socketPath), &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const qint64 deadline = deadlineIn(timeoutMs);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (!ok && (errno == EINPROGRESS || errno == EAGAIN)) {
        int error = 0;
        socklen_t length = sizeof error;
        ok = waitFor(fd, POLLOUT, deadline) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
            && error == 0;
    }
    if (ok) {
        const quint32 size = static_cast<quint32>(message.size());
        // Shifting out the bytes gives the same order on any machine, the one acceptOne puts
        // together again.
        const unsigned char head[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                       static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
        ok = writeAll(fd, reinterpret_cast<const char *>(head), sizeof head, deadline)
            && writeAll(fd, message.constData(), static_cast<size_t>(message.size()), deadline);
    }
    char answer = 0;
    if (ok) {
        ok = false;
        // Only the byte '1' counts as taken. A close without an answer or a passed deadline leaves
        // the result false.
        while (waitFor(fd, POLLIN, deadline)) {
            const ssize_t n = ::recv(fd, &answer, 1, MSG_DONTWAIT);
            if (n == 1) {
                ok = answer == '1';
                break;
            }
            if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                break;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace soramine::platform
