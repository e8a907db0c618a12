#include "single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace soramine {

SingleInstance::SingleInstance(QString lockPath) : m_path(std::move(lockPath)) {}
SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultLockPath()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/soramine-") + qEnvironmentVariable("USER", QStringLiteral("user"))
        + QStringLiteral(".lock");
}

bool SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError) {
        // The owner may have died without the lock being judged stale yet.
        m_lock->removeStaleLockFile();
        if (m_lock->tryLock(0))
            return true;
    }
    return false;
}

} // namespace soramine
