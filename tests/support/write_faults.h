#pragma once
// Faults a writer meets: a full disk (files of this process may not grow
// beyond a limit, so a write fails part way with EFBIG as it would on a
// full file system) and a folder the user may not write (root writes
// everywhere, so a test running as root acts as the unprivileged user).
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace soramine::fakes {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// While it lives, the process runs as the unprivileged user (when it runs as root).
class AsNobody {
public:
    AsNobody()
    {
        if (::geteuid() == 0)
            m_switched = ::seteuid(65534) == 0;
    }
    ~AsNobody()
    {
        if (m_switched && ::seteuid(0) != 0)
            std::abort();
    }
    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;
    // False when permissions cannot be made to matter here.
    bool permissionsApply() const { return ::geteuid() != 0; }

private:
    bool m_switched = false;
};

} // namespace soramine::fakes
