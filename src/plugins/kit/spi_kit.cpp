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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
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

std::mutex g_mutex;
pid_t g_pid = -1;
int g_socket = -1;
std::uint32_t g_generation = 0;
int g_timeoutMs = -1;
std::vector<Mapping> g_mappings;
// A plug-in's own dialog waits for the user, but not for ever.
constexpr int kDialogTimeoutMs = 10 * 60 * 1000;

int TimeoutMs()
{
    if (g_timeoutMs < 0) {
        g_timeoutMs = 10000;
        if (const char *env = std::getenv("SORAMINE_PLUGIN_TIMEOUT_MS")) {
            const long v = std::strtol(env, nullptr, 10);
            if (v > 0 && v < 3600 * 1000)
                g_timeoutMs = int(v);
        }
    }
    return g_timeoutMs;
}

std::string HostPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&VBGetSplaySubsetVersion), &info) || !info.dli_fname)
        return std::string();
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    return path + SPI_HOST_NAME;
}

void StopHost()
{
    if (g_socket >= 0)
        close(g_socket);
    g_socket = -1;
    if (g_pid > 0) {
        kill(g_pid, SIGKILL);
        while (waitpid(g_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    g_pid = -1;
}

bool StartHost()
{
    if (g_pid > 0)
        return true;
    const std::string path = HostPath();
    int pair[2];
    if (path.empty() || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], kSocketFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The host does not take the program's blocked signals or handlers.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char *argv[] = {const_cast<char *>(path.c_str()), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pair[1]);
    if (failed) {
        close(pair[0]);
        return false;
    }
    g_pid = pid;
    g_socket = pair[0];
    ++g_generation;
    if (g_generation == 0 || g_generation > 0x7fffffff)
        g_generation = 1;
    return true;
}

intptr_t MakeHandle(std::uint32_t module) { return intptr_t((std::uint64_t(g_generation) << 32) | module); }

// The module of a handle of the running host, 0 for any other.
std::uint32_t ModuleOf(intptr_t handle)
{
    if (handle == 0 || g_pid <= 0 || std::uint32_t(std::uint64_t(handle) >> 32) != g_generation)
        return 0;
    return std::uint32_t(std::uint64_t(handle) & 0xffffffffu);
}

// One request and its reply. A host that is gone, answers nonsense or takes
// longer than the time-out (timeout < 0: no limit) is stopped; false then.
bool Call(const Request &request, const std::string &text, int fd, Reply *reply, int *replyFd, int timeout,
          std::string *answer = nullptr)
{
    *replyFd = -1;
    if (!StartHost())
        return false;
    if (!SendMessage(g_socket, &request, sizeof request, text, fd)) {
        StopHost();
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    for (;;) {
        int wait = -1;
        if (timeout >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = int(std::max<long long>(0, left.count()));
        }
        pollfd p{g_socket, POLLIN, 0};
        const int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            StopHost(); // hung
            return false;
        }
        break;
    }
    std::string ignored;
    if (ReceiveMessage(g_socket, reply, sizeof *reply, answer ? answer : &ignored, replyFd) != 1) {
        StopHost(); // crashed
        return false;
    }
    return true;
}

} // namespace

extern "C" {

int32_t VBGetSplaySubsetVersion(void)
{
    const std::string path = HostPath();
    return !path.empty() && access(path.c_str(), X_OK) == 0 ? 1 : 0;
}

void VBSetCallTimeout(int32_t milliseconds)
{
    std::lock_guard lock(g_mutex);
    if (milliseconds > 0)
        g_timeoutMs = milliseconds;
}

intptr_t VBLoadPlugin(const char *path)
{
    if (!path || !*path)
        return 0;
    std::lock_guard lock(g_mutex);
    Request request;
    request.op = Op::Load;
    Reply reply;
    int fd = -1;
    if (!Call(request, path, -1, &reply, &fd, TimeoutMs()))
        return 0;
    if (fd >= 0)
        close(fd);
    return reply.result > 0 ? MakeHandle(std::uint32_t(reply.result)) : 0;
}

void VBFreePlugin(intptr_t *handle)
{
    if (!handle || *handle == 0)
        return;
    std::lock_guard lock(g_mutex);
    if (const std::uint32_t module = ModuleOf(*handle)) {
        Request request;
        request.op = Op::Free;
        request.module = module;
        Reply reply;
        int fd = -1;
        if (Call(request, std::string(), -1, &reply, &fd, TimeoutMs()) && fd >= 0)
            close(fd);
    }
    *handle = 0;
}

int32_t VBGetPluginInfoOrg(intptr_t handle, int32_t infono, char *buf, int32_t buflen)
{
    if (buf && buflen > 0)
        buf[0] = '\0';
    std::lock_guard lock(g_mutex);
    const std::uint32_t module = ModuleOf(handle);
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
    if (buflen < 2 || !Call(request, std::string(), -1, &reply, &replyFd, TimeoutMs(), &text))
        return 0;
    if (replyFd >= 0)
        close(replyFd);
    const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(buflen - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return reply.result > 0 ? std::min<int32_t>(reply.result, buflen - 1) : 0;
}

int32_t VBIsSupportedOrg(intptr_t handle, const char *path, int32_t fd)
{
    std::lock_guard lock(g_mutex);
    const std::uint32_t module = ModuleOf(handle);
    if (!module || !path || fd < 0)
        return 0;
    Request request;
    request.op = Op::Supported;
    request.module = module;
    Reply reply;
    int replyFd = -1;
    if (!Call(request, path, fd, &reply, &replyFd, TimeoutMs()))
        return 0;
    if (replyFd >= 0)
        close(replyFd);
    return reply.result;
}

int32_t VBConfigurationDlgOrg(intptr_t handle, uintptr_t parent, int32_t fnc)
{
    std::lock_guard lock(g_mutex);
    const std::uint32_t module = ModuleOf(handle);
    if (!module)
        return SPI_NO_FUNCTION;
    Request request;
    request.op = Op::Config;
    request.module = module;
    request.number = fnc;
    request.value = std::int64_t(parent);
    Reply reply;
    int replyFd = -1;
    if (!Call(request, std::string(), -1, &reply, &replyFd, kDialogTimeoutMs)) // waits for the user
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
    std::lock_guard lock(g_mutex);
    const std::uint32_t module = ModuleOf(handle);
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
    int fd = -1;
    if (!Call(request, path, -1, &reply, &fd, TimeoutMs()))
        return SPI_OTHER_ERROR;
    if (reply.result != SPI_ALL_RIGHT) {
        if (fd >= 0)
            close(fd);
        return reply.result;
    }
    // The picture must be sealed (nobody writes it any more) and as large as
    // announced; then it is checked once more, here.
    struct stat st{};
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
    if (!CheckDib(start, std::size_t(reply.infoSize), std::size_t(reply.bitsSize), nullptr)) {
        munmap(base, std::size_t(want));
        return SPI_OUT_OF_ORDER;
    }
    g_mappings.push_back(Mapping{start, std::size_t(want), std::size_t(reply.infoSize), 2});
    *info = start;
    *bits = start + reply.infoSize;
    return SPI_ALL_RIGHT;
}

void VBFreePictureMemory(void *block)
{
    if (!block)
        return;
    std::lock_guard lock(g_mutex);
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
    std::lock_guard lock(g_mutex);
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
