// The plug-in kit. Every call goes to the plug-in host as one request; the
// host is started on the first call, and killed and started afresh when it
// crashed or did not answer within the time-out. A handle names the host it
// was loaded in, so a handle from a host that is gone fails cleanly.
#include "spi_kit.h"

#include "plugins/dib/dib_check.h"
#include "host_protocol.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char **environ;

using namespace soramine::plugins;
using namespace soramine::plugins::host;

namespace {

struct Mapping {
    char *base = nullptr;
    std::size_t size = 0;
    std::size_t infoSize = 0;
    int refs = 0;
};

std::atomic<int> g_timeoutMs{-1};
std::mutex g_mappingsMutex;
std::vector<Mapping> g_mappings;

using Clock = std::chrono::steady_clock;

// What a host writes to its standard output and error: its last bytes are kept.
constexpr std::size_t kTailBytes = 4096;

// Reads what is there (the descriptor does not block) into the tail.
void drain(int fd, std::string *tail)
{
    if (fd < 0)
        return;
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        tail->append(buffer, std::size_t(n));
        if (tail->size() > kTailBytes)
            tail->erase(0, tail->size() - kTailBytes);
    }
}

// A host process: it is a process group of its own, which ends with it.
// pidfd tells at once that the process has ended, even when a process it
// started holds its end of the pipes.
struct Process {
    pid_t pid = -1;
    int pidfd = -1;
    int output = -1; // the read end of its standard output and error
    std::string tail;

    bool running() const { return pid > 0; }
    // Whether it ended while nobody waited for it.
    bool ended() const
    {
        pollfd p{pidfd, POLLIN, 0};
        return pid > 0 && pidfd >= 0 && poll(&p, 1, 0) > 0;
    }
    void started(pid_t process, int outputFd)
    {
        pid = process;
        pidfd = int(syscall(SYS_pidfd_open, process, 0));
        output = outputFd;
        fcntl(output, F_SETFL, O_NONBLOCK);
        tail.clear();
    }
    void stop()
    {
        if (pid > 0) {
            kill(-pid, SIGKILL); // and whatever it started
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        pid = -1;
        drain(output, &tail);
        if (output >= 0)
            close(output);
        if (pidfd >= 0)
            close(pidfd);
        output = pidfd = -1;
    }
};

// The hosts for ELF plug-ins, one for each slot; each has its own lock and
// its own run of generations, so a handle names its slot and its host.
struct NativeHost {
    std::mutex mutex;
    Process process;
    int socket = -1;
    std::uint32_t generation = 0;
};
NativeHost g_hosts[SPI_HOST_SLOTS];
// A handle: the Windows host's bit, the slot, the host's generation, the module.
constexpr std::uint32_t kWineBit = 0x80000000u;
constexpr int kSlotShift = 28;
constexpr std::uint32_t kGenerationMask = 0x0fffffffu;
thread_local int t_slot = 0;
// How this thread's last call ended (VBLastCallFailure), and the host it went to.
thread_local int t_failure = SPI_CALL_ANSWERED;
thread_local const Process *t_lastProcess = nullptr;
thread_local std::mutex *t_lastLock = nullptr;

// poll()'s time-out until the deadline (max: none, -1).
int pollTimeout(Clock::time_point deadline)
{
    if (deadline == Clock::time_point::max())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, INT_MAX));
}

// Whether this thread is inside a call, holding g_mutex.
thread_local bool t_inCall = false;

// Who hears of calls that wait long (VBSetWaitCallback).
std::mutex g_waitMutex;
SpiWaitCallback g_wait = nullptr;
intptr_t g_waitData = 0;
int g_waitDelayMs = 0;
constexpr int kWaitTickMs = 100;

// What one call reports while it waits: the begin once it has waited the
// delay, then a tick every kWaitTickMs, the end as it returns.
class WaitReport {
public:
    WaitReport()
    {
        std::lock_guard lock(g_waitMutex);
        m_callback = g_wait;
        m_data = g_waitData;
        m_delay = std::chrono::milliseconds(g_waitDelayMs);
        m_due = Clock::now() + m_delay;
    }
    ~WaitReport()
    {
        if (m_begun)
            m_callback(SPI_WAIT_END, m_data);
    }
    WaitReport(const WaitReport &) = delete;
    WaitReport &operator=(const WaitReport &) = delete;

    // At most `wait` ms (-1: no limit), and no longer than until the next report.
    int limit(int wait) const
    {
        if (!m_callback)
            return wait;
        const auto due = std::chrono::ceil<std::chrono::milliseconds>(m_due - Clock::now()).count();
        const int until = int(std::clamp<long long>(due, 0, INT_MAX));
        return wait < 0 ? until : std::min(wait, until);
    }
    // Reports when a report is due.
    void report()
    {
        if (!m_callback || Clock::now() < m_due)
            return;
        const bool begun = m_begun;
        m_begun = true;
        m_callback(begun ? SPI_WAIT_TICK : SPI_WAIT_BEGIN, m_data);
        m_due = Clock::now() + std::chrono::milliseconds(kWaitTickMs);
    }
    // The wait so far was reported otherwise (the first preparation): it starts again.
    void restart()
    {
        if (!m_begun)
            m_due = Clock::now() + m_delay;
    }

private:
    SpiWaitCallback m_callback = nullptr;
    intptr_t m_data = 0;
    std::chrono::milliseconds m_delay{0};
    Clock::time_point m_due;
    bool m_begun = false;
};

// The report of the call this thread is in, if any: kept with the thread,
// made and ended by the call's lock.
thread_local std::optional<WaitReport> t_report;

// The kit's lock for one call, and the call's wait report. The callbacks run
// inside a call: a call they make on the same thread gets no lock and fails
// at once instead of waiting for itself.
class CallLock {
public:
    explicit CallLock(std::mutex &mutex) : m_mutex(mutex), m_owned(!t_inCall)
    {
        if (m_owned) {
            m_mutex.lock();
            t_inCall = true;
            t_report.emplace();
        }
    }
    ~CallLock()
    {
        if (m_owned) {
            t_report.reset(); // the end, still inside the call
            t_inCall = false;
            m_mutex.unlock();
        }
    }
    CallLock(const CallLock &) = delete;
    CallLock &operator=(const CallLock &) = delete;
    explicit operator bool() const { return m_owned; }

private:
    std::mutex &m_mutex;
    bool m_owned;
};

// Waits until fd is ready for `events`, the deadline (max: none) has
// passed, or the host process has ended, reporting the call's wait
// meanwhile (when `report`) and keeping what the host writes. 1: ready
// (p->revents says how), 0: the deadline passed, -1: the host has ended or
// poll failed.
int pollHost(pollfd *p, Process &host, Clock::time_point deadline, bool report = true)
{
    int output = host.output;
    for (;;) {
        pollfd all[3] = {*p, {host.pidfd, POLLIN, 0}, {output, POLLIN, 0}};
        const int left = pollTimeout(deadline);
        const int wait = report && t_report ? t_report->limit(left) : left;
        const int ready = poll(all, 3, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return -1;
        if (all[2].revents) {
            drain(output, &host.tail);
            if (!(all[2].revents & POLLIN))
                output = -1; // nobody writes any more
        }
        if (all[0].revents) {
            p->revents = all[0].revents;
            return 1;
        }
        if (all[1].revents)
            return -1; // the process has ended, whoever holds its pipes
        if (ready == 0) {
            if (wait == left)
                return 0;
            t_report->report();
        }
    }
}

// Who hears of the first preparation of the Wine prefix (VBSetPrepareCallback).
std::mutex g_prepareMutex;
SpiPrepareCallback g_prepare = nullptr;
intptr_t g_prepareData = 0;
constexpr int kPrepareTickMs = 100;

// The Windows hosts under Wine, one for each slot like the native ones: a
// process, its standard input and output, and its own run of generations
// (handles carry the top bit, so handles of the two kinds never meet). Hosts
// start one at a time (the first makes the Wine prefix). Once Wine has failed
// to start one, it is not tried again in this session.
struct WineHost {
    std::mutex mutex;
    Process process;
    int in = -1;  // the host's standard input
    int out = -1; // its standard output
    std::uint32_t generation = 0;
};
WineHost g_wineHosts[SPI_HOST_SLOTS];
// The Windows host of this thread's call (set with its lock; see lockOf).
thread_local WineHost *t_wine = &g_wineHosts[0];
std::mutex g_wineStartMutex;
std::atomic<bool> g_wineUnavailable{false};
constexpr char kWineHostName[] = "soramine-spi-winhost.exe";
// A plug-in's own dialog waits for the user, but not for ever.
constexpr int kDialogTimeoutMs = 10 * 60 * 1000;

int timeoutMs()
{
    if (g_timeoutMs < 0) {
        int timeout = 10000;
        if (const char *env = std::getenv("SORAMINE_PLUGIN_TIMEOUT_MS")) {
            const long v = std::strtol(env, nullptr, 10);
            if (v > 0 && v < 3600 * 1000)
                timeout = int(v);
        }
        int unset = -1;
        g_timeoutMs.compare_exchange_strong(unset, timeout);
    }
    return g_timeoutMs;
}

std::string hostPath(const char *name = SPI_HOST_NAME)
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&VBGetSplaySubsetVersion), &info) || !info.dli_fname)
        return std::string();
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    return path + name;
}

void stopHost(NativeHost &host)
{
    if (host.socket >= 0)
        close(host.socket);
    host.socket = -1;
    host.process.stop();
}
// Spawn attributes for a host: it does not take the program's blocked
// signals or handlers.
void initHostSpawnAttributes(posix_spawnattr_t *attributes)
{
    posix_spawnattr_init(attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(attributes, &all);
    posix_spawnattr_setpgroup(attributes, 0); // a group of its own
    posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
}

// The host's standard input reads nothing; its standard output and error
// (unless given) go into the output pipe, never into the program's.
void addHostOutput(posix_spawn_file_actions_t *actions, int output, bool withStandardIo)
{
    if (withStandardIo) {
        posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(actions, output, 1);
    }
    posix_spawn_file_actions_adddup2(actions, output, 2);
}

bool startHost(NativeHost &host)
{
    if (host.process.running() && host.process.ended())
        stopHost(host); // ended between calls: a new one, this call has lost nothing
    if (host.process.running())
        return true;
    const std::string path = hostPath();
    int pair[2];
    if (path.empty() || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(pair[0]);
        close(pair[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], kSocketFd);
    addHostOutput(&actions, output[1], true);
    posix_spawnattr_t attributes;
    initHostSpawnAttributes(&attributes);
    char *argv[] = {const_cast<char *>(path.c_str()), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pair[1]);
    close(output[1]);
    if (failed) {
        close(pair[0]);
        close(output[0]);
        return false;
    }
    host.process.started(pid, output[0]);
    host.socket = pair[0];
    ++host.generation;
    if (host.generation == 0 || host.generation > kGenerationMask)
        host.generation = 1;
    return true;
}

intptr_t makeHandle(int slot, std::uint32_t module)
{
    const std::uint32_t high = (std::uint32_t(slot) << kSlotShift) | g_hosts[slot].generation;
    return intptr_t((std::uint64_t(high) << 32) | module);
}
intptr_t makeWineHandle(std::uint32_t module)
{
    const auto slot = std::uint32_t(t_wine - g_wineHosts);
    return intptr_t((std::uint64_t(kWineBit | (slot << kSlotShift) | t_wine->generation) << 32) | module);
}

bool isWineHandle(intptr_t handle) { return (std::uint64_t(handle) >> 32) & kWineBit; }
int slotOf(intptr_t handle) { return int((std::uint64_t(handle) >> (32 + kSlotShift)) & 7); }

// The module of a handle of the running host it names, 0 for any other
// (called with that host's lock held).
std::uint32_t moduleOf(intptr_t handle)
{
    const std::uint32_t high = std::uint32_t(std::uint64_t(handle) >> 32);
    if (handle == 0)
        return 0;
    if (high & kWineBit) {
        const WineHost &host = g_wineHosts[slotOf(handle)];
        if (!host.process.running() || (high & kGenerationMask) != host.generation)
            return 0;
    } else {
        const NativeHost &host = g_hosts[slotOf(handle)];
        if (!host.process.running() || (high & kGenerationMask) != host.generation)
            return 0;
    }
    return std::uint32_t(std::uint64_t(handle) & 0xffffffffu);
}

// The lock of the host a handle names; for a Windows host, also the host of
// this thread's call.
std::mutex &lockOf(intptr_t handle)
{
    if (!isWineHandle(handle))
        return g_hosts[slotOf(handle)].mutex;
    WineHost &host = g_wineHosts[slotOf(handle)];
    if (!t_inCall) // a call from inside a report fails; the report's call goes on
        t_wine = &host;
    return host.mutex;
}

// One request and its reply. A host that is gone, answers nonsense or takes
// longer than the time-out (timeout < 0: no limit) is stopped; false then,
// and VBLastCallFailure says which.
bool call(NativeHost &host, const Request &request, const std::string &text, int fd, Reply *reply, int *replyFd,
          int timeout, std::string *answer = nullptr)
{
    *replyFd = -1;
    t_failure = SPI_CALL_ANSWERED;
    t_lastProcess = &host.process;
    t_lastLock = &host.mutex;
    if (!startHost(host)) {
        t_failure = SPI_CALL_CRASHED;
        return false;
    }
    if (!sendMessage(host.socket, &request, sizeof request, text, fd)) {
        stopHost(host);
        t_failure = SPI_CALL_CRASHED;
        return false;
    }
    const auto deadline = timeout < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeout);
    pollfd p{host.socket, POLLIN, 0};
    const int ready = pollHost(&p, host.process, deadline);
    if (ready <= 0) {
        stopHost(host);
        t_failure = ready == 0 ? SPI_CALL_TIMED_OUT : SPI_CALL_CRASHED;
        return false;
    }
    std::string ignored;
    if (receiveMessage(host.socket, reply, sizeof *reply, answer ? answer : &ignored, replyFd) != 1) {
        stopHost(host); // crashed
        t_failure = SPI_CALL_CRASHED;
        return false;
    }
    return true;
}

// --- The Windows host under Wine ---

// The Wine program: SORAMINE_WINE, else "wine" on the PATH; empty when there is none.
std::string wineProgram()
{
    if (const char *own = std::getenv("SORAMINE_WINE"); own && *own)
        return access(own, X_OK) == 0 ? std::string(own) : std::string();
    const char *path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        if (end > start) {
            std::string candidate = folders.substr(start, end - start) + "/wine";
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

bool makeFolders(const std::string &path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// The program's own Wine prefix: SORAMINE_WINE_PREFIX, else
// $XDG_CACHE_HOME/soramine/wine (~/.cache/soramine/wine). Its parent is made.
std::string winePrefix()
{
    if (const char *own = std::getenv("SORAMINE_WINE_PREFIX"); own && *own == '/') {
        std::string prefix = own;
        const std::size_t slash = prefix.rfind('/');
        if (slash > 0 && !makeFolders(prefix.substr(0, slash)))
            return std::string();
        return prefix;
    }
    std::string cache;
    if (const char *xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        cache = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home == '/')
        cache = std::string(home) + "/.cache";
    else
        return std::string();
    if (!makeFolders(cache + "/soramine"))
        return std::string();
    return cache + "/soramine/wine";
}

void stopWine(WineHost &host = *t_wine)
{
    if (host.in >= 0)
        close(host.in);
    if (host.out >= 0)
        close(host.out);
    host.in = host.out = -1;
    host.process.stop();
}

// Writes all of data before the deadline; false when the host does not take it.
bool writeUntil(int fd, const void *data, std::size_t size, Clock::time_point deadline)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n > 0) {
            p += n;
            size -= std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd w{fd, POLLOUT, 0};
        const int ready = pollHost(&w, t_wine->process, deadline);
        if (ready <= 0 || (w.revents & (POLLERR | POLLHUP)))
            return false;
    }
    return true;
}

// Something to call about every kPrepareTickMs while a read waits.
struct Ticker {
    SpiPrepareCallback callback = nullptr;
    intptr_t data = 0;
};

// Reads exactly size bytes before the deadline (deadline max: no limit).
bool readUntil(int fd, void *data, std::size_t size, Clock::time_point deadline, const Ticker *ticker = nullptr)
{
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n > 0) {
            p += n;
            size -= std::size_t(n);
            continue;
        }
        if (n == 0)
            return false; // the host is gone
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return false;
        pollfd r{fd, POLLIN, 0};
        if (!ticker || !ticker->callback) {
            if (pollHost(&r, t_wine->process, deadline) <= 0)
                return false;
            continue;
        }
        const auto tick = Clock::now() + std::chrono::milliseconds(kPrepareTickMs);
        const bool ticking = tick < deadline;
        const int ready = pollHost(&r, t_wine->process, ticking ? tick : deadline, false);
        if (ready == 0 && ticking) {
            ticker->callback(SPI_PREPARE_WAIT, ticker->data);
            continue;
        }
        if (ready <= 0)
            return false;
    }
    return true;
}

// One framed reply; false on anything but a well-formed one in time.
bool readReply(Reply *reply, std::string *text, Clock::time_point deadline, const Ticker *ticker = nullptr)
{
    std::uint32_t head[2];
    if (!readUntil(t_wine->out, head, sizeof head, deadline, ticker) || head[0] != sizeof *reply || head[1] > kMaxText
        || !readUntil(t_wine->out, reply, sizeof *reply, deadline))
        return false;
    text->resize(head[1]);
    return head[1] == 0 || readUntil(t_wine->out, text->data(), head[1], deadline);
}

bool startWine()
{
    WineHost &wine = *t_wine;
    if (wine.process.running() && wine.process.ended())
        stopWine(); // ended between calls
    if (wine.process.running())
        return true;
    const std::lock_guard starting(g_wineStartMutex);
    if (g_wineUnavailable)
        return false;
    g_wineUnavailable = true; // until the host said it is ready
    const std::string program = wineProgram();
    const std::string host = hostPath(kWineHostName);
    const std::string prefix = winePrefix();
    if (program.empty() || host.empty() || prefix.empty() || access(host.c_str(), R_OK) != 0)
        return false;
    // Creating the prefix takes a while (seconds, on a slow machine minutes),
    // which the preparation callback hears of; starting in one, about one second.
    struct stat st {};
    const bool fresh = stat((prefix + "/system.reg").c_str(), &st) != 0;
    Ticker ticker;
    if (fresh) {
        std::lock_guard lock(g_prepareMutex);
        ticker.callback = g_prepare;
        ticker.data = g_prepareData;
    }
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return false;
    int errors[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    if (pipe2(errors, O_CLOEXEC) != 0) {
        for (const int fd : {input[0], input[1], output[0], output[1]})
            close(fd);
        return false;
    }
    std::vector<std::string> variables;
    for (char **e = environ; e && *e; ++e) {
        const std::string_view v(*e);
        if (v.starts_with("WINEPREFIX=") || v.starts_with("WINEARCH=") || v.starts_with("WINEDEBUG=")
            || v.starts_with("WINEDLLOVERRIDES=") || v.starts_with("WINESERVER=") || v.starts_with("WINELOADER="))
            continue;
        variables.emplace_back(v);
    }
    variables.push_back("WINEPREFIX=" + prefix);
    variables.push_back("WINEARCH=win32");
    variables.push_back("WINEDEBUG=-all");
    variables.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");
    std::vector<char *> envp;
    envp.reserve(variables.size() + 1);
    for (std::string &v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    addHostOutput(&actions, errors[1], false);
    posix_spawnattr_t attributes;
    initHostSpawnAttributes(&attributes);
    char *argv[] = {const_cast<char *>(program.c_str()), const_cast<char *>(host.c_str()), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(input[0]);
    close(output[1]);
    close(errors[1]);
    if (failed) {
        close(input[1]);
        close(output[0]);
        close(errors[0]);
        return false;
    }
    wine.process.started(pid, errors[0]);
    wine.in = input[1];
    wine.out = output[0];
    fcntl(wine.in, F_SETFL, O_NONBLOCK);
    fcntl(wine.out, F_SETFL, O_NONBLOCK);
    // Only the ready reply counts: a Wine that cannot run 32-bit programs
    // ends at once with status 0, and Wine's own messages may come first.
    const auto deadline = Clock::now() + std::chrono::seconds(fresh ? 180 : 30);
    Reply ready;
    std::string text;
    if (ticker.callback)
        ticker.callback(SPI_PREPARE_BEGIN, ticker.data);
    const bool started =
        readReply(&ready, &text, deadline, &ticker) && ready.result == kReadyMagic && ready.pad == kProtocolVersion;
    if (!started)
        stopWine();
    if (ticker.callback) {
        ticker.callback(SPI_PREPARE_END, ticker.data);
        if (t_report)
            t_report->restart();
    }
    if (!started)
        return false;
    g_wineUnavailable = false;
    if (++wine.generation > kGenerationMask)
        wine.generation = 1;
    return true;
}

// One request to the Windows host and its reply. The picture blocks that
// follow a successful picture reply are read into *picture (an anonymous
// mapping of *pictureSize bytes, read-only). The host is stopped when it is
// gone, answers nonsense, or misses the time-out (timeout < 0: no limit).
bool callWine(const Request &request, const std::string &text, Reply *reply, int timeout, std::string *answer = nullptr,
              char **picture = nullptr)
{
    t_failure = SPI_CALL_ANSWERED;
    t_lastProcess = &t_wine->process;
    t_lastLock = &t_wine->mutex;
    if (!startWine()) {
        t_failure = SPI_CALL_CRASHED;
        return false;
    }
    const auto deadline = timeout < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeout);
    const std::uint32_t head[2] = {sizeof request, std::uint32_t(text.size())};
    std::string ignored;
    if (text.size() > kMaxStreamText || !writeUntil(t_wine->in, head, sizeof head, deadline)
        || !writeUntil(t_wine->in, &request, sizeof request, deadline)
        || !writeUntil(t_wine->in, text.data(), text.size(), deadline)
        || !readReply(reply, answer ? answer : &ignored, deadline)) {
        t_failure = Clock::now() >= deadline ? SPI_CALL_TIMED_OUT : SPI_CALL_CRASHED;
        stopWine(); // crashed or hung
        return false;
    }
    if (reply->pad == kCrashedMark) {
        t_failure = SPI_CALL_CRASHED;
        stopWine(); // the host ends after a crash; the next call starts a new one
        return true;
    }
    if (!picture || request.op != Op::Picture || reply->result != SPI_ALL_RIGHT)
        return true;
    const std::uint64_t size = reply->infoSize + reply->bitsSize;
    if (reply->infoSize > (std::uint64_t(1) << 20) || reply->bitsSize > (std::uint64_t(1) << 32) || size == 0) {
        stopWine(); // the rest of the stream cannot be trusted
        reply->result = SPI_OUT_OF_ORDER;
        return true;
    }
    void *base = mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        stopWine();
        reply->result = SPI_NO_MEMORY;
        return true;
    }
    if (!readUntil(t_wine->out, base, std::size_t(size), deadline)) {
        munmap(base, std::size_t(size));
        t_failure = Clock::now() >= deadline ? SPI_CALL_TIMED_OUT : SPI_CALL_CRASHED;
        stopWine();
        return false;
    }
    mprotect(base, std::size_t(size), PROT_READ);
    *picture = static_cast<char *>(base);
    return true;
}

// The kind of a file, by its first bytes: 1 an ELF object, 2 a 32-bit
// Windows DLL (PE, i386), 0 anything else or a file that cannot be read.
int fileKind(const char *path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return 0;
    struct stat st {};
    unsigned char dos[64] = {};
    int kind = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && pread(fd, dos, sizeof dos, 0) == ssize_t(sizeof dos)) {
        if (std::memcmp(dos,
                        "\x7f"
                        "ELF",
                        4)
            == 0) {
            kind = 1;
        } else if (dos[0] == 'M' && dos[1] == 'Z') {
            std::uint32_t at;
            std::memcpy(&at, dos + 60, sizeof at);
            unsigned char pe[6] = {};
            if (at < (1u << 20) && pread(fd, pe, sizeof pe, off_t(at)) == ssize_t(sizeof pe)
                && std::memcmp(pe, "PE\0\0", 4) == 0 && pe[4] == 0x4c && pe[5] == 0x01)
                kind = 2;
        }
    }
    close(fd);
    return kind;
}

// A whole regular file's bytes from offset on, for a plug-in that gets it in memory.
bool readWholeFile(const char *path, std::int64_t offset, std::string *bytes)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && offset >= 0 && offset <= st.st_size
        && std::uint64_t(st.st_size - offset) <= kMaxStreamText;
    if (ok) {
        bytes->resize(std::size_t(st.st_size - offset));
        std::size_t done = 0;
        while (ok && done < bytes->size()) {
            const ssize_t n = pread(fd, bytes->data() + done, bytes->size() - done, off_t(offset + std::int64_t(done)));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok)
                done += std::size_t(n);
        }
    }
    close(fd);
    return ok;
}

// Asks the Windows host for the picture of a file: the reply and the picture
// it mapped. A plug-in whose code page cannot say the file's name gets the
// file's bytes; one that cannot take memory (or fails with it), the file's
// short name. 0 once the host answered, else the error to return.
int32_t askWineForPicture(Request request, const char *path, int64_t offset, uint32_t flags, Reply *reply,
                          char **picture)
{
    if (!callWine(request, path, reply, timeoutMs(), nullptr, picture))
        return SPI_OTHER_ERROR;
    if (reply->result != kNeedMemory || reply->pad == kCrashedMark)
        return 0;
    std::string bytes;
    if (!readWholeFile(path, offset, &bytes))
        return SPI_FILE_READ_ERROR;
    Request memory = request;
    memory.length = std::int32_t((flags & ~7u) | SPI_INPUT_MEMORY);
    memory.value = 0;
    if (!callWine(memory, bytes, reply, timeoutMs(), nullptr, picture))
        return SPI_OTHER_ERROR;
    if (reply->result == SPI_ALL_RIGHT || reply->pad == kCrashedMark)
        return 0;
    request.number = kByShortName;
    if (!callWine(request, path, reply, timeoutMs(), nullptr, picture))
        return SPI_OTHER_ERROR;
    return 0;
}

// Stops the Windows host with the program; it would outlive it while a plug-in hangs.
__attribute__((destructor)) void stopWineAtExit()
{
    for (WineHost &host : g_wineHosts) {
        if (host.mutex.try_lock()) {
            stopWine(host);
            host.mutex.unlock();
        } else if (const pid_t pid = host.process.pid; pid > 0) {
            kill(-pid, SIGKILL); // a call is under way on another thread
        }
    }
}

// The hosts for ELF plug-ins end with the program anyway; what their
// plug-ins started goes with them here.
__attribute__((destructor)) void stopHostsAtExit()
{
    for (NativeHost &host : g_hosts) {
        if (host.mutex.try_lock()) {
            stopHost(host);
            host.mutex.unlock();
        } else if (const pid_t pid = host.process.pid; pid > 0) {
            kill(-pid, SIGKILL); // a call is under way on another thread
        }
    }
}

} // namespace

extern "C" {

int32_t VBGetSplaySubsetVersion(void)
{
    const std::string path = hostPath();
    return !path.empty() && access(path.c_str(), X_OK) == 0 ? 1 : 0;
}

void VBSetPrepareCallback(SpiPrepareCallback callback, intptr_t data)
{
    std::lock_guard lock(g_prepareMutex);
    g_prepare = callback;
    g_prepareData = data;
}

void VBSetWaitCallback(SpiWaitCallback callback, int32_t delay, intptr_t data)
{
    std::lock_guard lock(g_waitMutex);
    g_wait = callback;
    g_waitData = data;
    g_waitDelayMs = std::max<int32_t>(delay, 0);
}

void VBSetCallTimeout(int32_t milliseconds)
{
    if (t_inCall)
        return;
    if (milliseconds > 0)
        g_timeoutMs = milliseconds;
}

void VBSetThreadHost(int32_t slot) { t_slot = slot >= 0 && slot < SPI_HOST_SLOTS ? slot : 0; }

int32_t VBLastCallFailure(void) { return t_failure; }

int32_t VBGetHostOutput(char *buf, int32_t buflen)
{
    if (!buf || buflen <= 0)
        return 0;
    buf[0] = '\0';
    if (t_inCall || !t_lastProcess)
        return 0;
    const std::lock_guard lock(*t_lastLock);
    const std::string &tail = t_lastProcess->tail;
    const std::size_t n = std::min(tail.size(), std::size_t(buflen - 1));
    std::memcpy(buf, tail.data() + (tail.size() - n), n);
    buf[n] = '\0';
    return int32_t(n);
}

intptr_t VBLoadPlugin(const char *path)
{
    if (!path || !*path)
        return 0;
    Request request;
    request.op = Op::Load;
    Reply reply;
    if (fileKind(path) == 2) { // a Windows plug-in: without Wine it is a file that cannot be loaded
        if (!t_inCall)
            t_wine = &g_wineHosts[t_slot];
        const CallLock lock(t_wine->mutex);
        if (!lock || !callWine(request, path, &reply, timeoutMs()))
            return 0;
        return reply.result > 0 && reply.pad != kCrashedMark ? makeWineHandle(std::uint32_t(reply.result)) : 0;
    }
    const int slot = t_slot;
    const CallLock lock(g_hosts[slot].mutex);
    int fd = -1;
    if (!lock || !call(g_hosts[slot], request, path, -1, &reply, &fd, timeoutMs()))
        return 0;
    if (fd >= 0)
        close(fd);
    return reply.result > 0 ? makeHandle(slot, std::uint32_t(reply.result)) : 0;
}

void VBFreePlugin(intptr_t *handle)
{
    if (!handle || *handle == 0)
        return;
    const CallLock lock(lockOf(*handle));
    if (!lock)
        return;
    if (const std::uint32_t module = moduleOf(*handle)) {
        Request request;
        request.op = Op::Free;
        request.module = module;
        Reply reply;
        int fd = -1;
        if (isWineHandle(*handle))
            callWine(request, std::string(), &reply, timeoutMs());
        else if (call(g_hosts[slotOf(*handle)], request, std::string(), -1, &reply, &fd, timeoutMs()) && fd >= 0)
            close(fd);
    }
    *handle = 0;
}

int32_t VBGetPluginInfoOrg(intptr_t handle, int32_t infono, char *buf, int32_t buflen)
{
    if (buf && buflen > 0)
        buf[0] = '\0';
    const CallLock lock(lockOf(handle));
    if (!lock)
        return 0;
    const std::uint32_t module = moduleOf(handle);
    if (!module || !buf || buflen <= 0)
        return 0;
    Request request;
    request.op = Op::Info;
    request.module = module;
    request.number = infono;
    request.length = buflen;
    Reply reply;
    std::string text;
    int replyFd = -1;
    if (buflen < 2)
        return 0;
    if (isWineHandle(handle)) {
        if (!callWine(request, std::string(), &reply, timeoutMs(), &text) || reply.pad == kCrashedMark)
            return 0;
    } else if (!call(g_hosts[slotOf(handle)], request, std::string(), -1, &reply, &replyFd, timeoutMs(), &text)) {
        return 0;
    }
    if (replyFd >= 0)
        close(replyFd);
    const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(buflen - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return reply.result > 0 ? std::min<int32_t>(reply.result, buflen - 1) : 0;
}

int32_t VBIsSupportedOrg(intptr_t handle, const char *path, int32_t fd)
{
    const CallLock lock(lockOf(handle));
    if (!lock)
        return 0;
    const std::uint32_t module = moduleOf(handle);
    if (!module || !path || fd < 0)
        return 0;
    Request request;
    request.op = Op::Supported;
    request.module = module;
    Reply reply;
    if (isWineHandle(handle)) {
        // Windows plug-ins get the file's first 2 KB in memory.
        std::string text(kHeadBytes, '\0');
        ssize_t n;
        do
            n = pread(fd, text.data(), kHeadBytes, 0);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return 0;
        text.resize(std::size_t(n));
        request.length = std::int32_t(n);
        text += path;
        if (!callWine(request, text, &reply, timeoutMs()) || reply.pad == kCrashedMark)
            return 0;
        return reply.result;
    }
    int replyFd = -1;
    if (!call(g_hosts[slotOf(handle)], request, path, fd, &reply, &replyFd, timeoutMs()))
        return 0;
    if (replyFd >= 0)
        close(replyFd);
    return reply.result;
}

int32_t VBConfigurationDlgOrg(intptr_t handle, uintptr_t parent, int32_t fnc)
{
    const CallLock lock(lockOf(handle));
    if (!lock)
        return SPI_OTHER_ERROR;
    const std::uint32_t module = moduleOf(handle);
    if (!module)
        return SPI_NO_FUNCTION;
    Request request;
    request.op = Op::Config;
    request.module = module;
    request.number = fnc;
    request.value = std::int64_t(parent);
    Reply reply;
    int replyFd = -1;
    if (isWineHandle(handle))
        return callWine(request, std::string(), &reply, kDialogTimeoutMs) ? reply.result : SPI_OTHER_ERROR;
    if (!call(g_hosts[slotOf(handle)], request, std::string(), -1, &reply, &replyFd,
              kDialogTimeoutMs)) // waits for the user
        return SPI_OTHER_ERROR;
    if (replyFd >= 0)
        close(replyFd);
    return reply.result;
}

int32_t VBGetPictureOrg(intptr_t handle, const char *path, int64_t offset, uint32_t flags, void **info, void **bits,
                        SpiProgressCallback, intptr_t)
{
    if (info)
        *info = nullptr;
    if (bits)
        *bits = nullptr;
    const CallLock lock(lockOf(handle));
    if (!lock)
        return SPI_OTHER_ERROR;
    const std::uint32_t module = moduleOf(handle);
    if (!module || !path || !info || !bits)
        return SPI_OTHER_ERROR;
    // Only files on disk: a memory block would have to be copied over.
    if ((flags & 7) != SPI_INPUT_FILE)
        return SPI_NOT_SUPPORT;
    Request request;
    request.op = Op::Picture;
    request.module = module;
    request.length = std::int32_t(flags);
    request.value = offset;
    Reply reply;
    if (isWineHandle(handle)) {
        char *picture = nullptr;
        if (const int32_t error = askWineForPicture(request, path, offset, flags, &reply, &picture))
            return error;
        if (reply.result != SPI_ALL_RIGHT || !picture)
            return reply.result == SPI_ALL_RIGHT || reply.result == kNeedMemory ? SPI_OUT_OF_ORDER : reply.result;
        const std::size_t size = std::size_t(reply.infoSize + reply.bitsSize);
        if (!checkDib(picture, std::size_t(reply.infoSize), std::size_t(reply.bitsSize), nullptr)) {
            munmap(picture, size);
            return SPI_OUT_OF_ORDER;
        }
        const std::lock_guard mappings(g_mappingsMutex);
        g_mappings.push_back(Mapping{picture, size, std::size_t(reply.infoSize), 2});
        *info = picture;
        *bits = picture + reply.infoSize;
        return SPI_ALL_RIGHT;
    }
    int fd = -1;
    if (!call(g_hosts[slotOf(handle)], request, path, -1, &reply, &fd, timeoutMs()))
        return SPI_OTHER_ERROR;
    if (reply.result != SPI_ALL_RIGHT) {
        if (fd >= 0)
            close(fd);
        return reply.result;
    }
    // The picture must be sealed (nobody writes it any more) and as large as
    // announced; then it is checked once more, here.
    struct stat st {};
    const int seals = fd >= 0 ? fcntl(fd, F_GET_SEALS) : -1;
    const std::uint64_t want = reply.infoSize + reply.bitsSize;
    if (fd < 0 || seals < 0 || (seals & (F_SEAL_WRITE | F_SEAL_SHRINK)) != (F_SEAL_WRITE | F_SEAL_SHRINK)
        || fstat(fd, &st) != 0 || reply.infoSize > want || std::uint64_t(st.st_size) < want || want == 0
        || want > (std::uint64_t(1) << 40)) {
        if (fd >= 0)
            close(fd);
        return SPI_OUT_OF_ORDER;
    }
    void *base = mmap(nullptr, std::size_t(want), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (base == MAP_FAILED)
        return SPI_NO_MEMORY;
    char *start = static_cast<char *>(base);
    if (!checkDib(start, std::size_t(reply.infoSize), std::size_t(reply.bitsSize), nullptr)) {
        munmap(base, std::size_t(want));
        return SPI_OUT_OF_ORDER;
    }
    const std::lock_guard mappings(g_mappingsMutex);
    g_mappings.push_back(Mapping{start, std::size_t(want), std::size_t(reply.infoSize), 2});
    *info = start;
    *bits = start + reply.infoSize;
    return SPI_ALL_RIGHT;
}

void VBFreePictureMemory(void *block)
{
    if (!block)
        return;
    const std::lock_guard lock(g_mappingsMutex);
    char *p = static_cast<char *>(block);
    for (auto it = g_mappings.begin(); it != g_mappings.end(); ++it) {
        if (p >= it->base && p <= it->base + it->size) {
            if (--it->refs == 0) {
                munmap(it->base, it->size);
                g_mappings.erase(it);
            }
            return;
        }
    }
}

size_t VBPictureMemorySize(const void *block)
{
    const std::lock_guard lock(g_mappingsMutex);
    const char *p = static_cast<const char *>(block);
    for (const Mapping &m : g_mappings) {
        if (p == m.base)
            return m.infoSize;
        if (p == m.base + m.infoSize)
            return m.size - m.infoSize;
    }
    return 0;
}

} // extern "C"
