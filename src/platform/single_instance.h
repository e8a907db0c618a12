#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace soramine {

// A per-user lock that only one running instance holds. A lock left behind by
// a process that no longer runs is taken over.
class SingleInstance {
public:
    explicit SingleInstance(QString lockPath = defaultLockPath());
    ~SingleInstance();
    bool acquire();
    static QString defaultLockPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace soramine
