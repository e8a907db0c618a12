// soramine-spi-host: loads picture plug-ins and calls them on behalf of the
// kit, one request at a time, on descriptor 3. A decoded picture is checked
// against the blocks the plug-in allocated and goes back as a sealed memfd.
// The process ends when the kit closes its end, or with the program.
#include "plugins/kit/host_protocol.h"
#include "plugins/dib/dib_check.h"
#include "plugins/spi.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace soramine::plugins;
using namespace soramine::plugins::host;

namespace {

// Plug-ins stay loaded once loaded (loading one with its libraries again for
// every call would cost more than the call); a file that changed on disk is
// loaded afresh. Handles name a loaded file.
struct Loaded {
    void *module = nullptr;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    off_t size = 0;
};
std::map<std::string, Loaded> g_loaded;
std::map<std::uint32_t, void *> g_modules;
std::uint32_t g_nextModule = 1;

void *loadModule(const std::string &path)
{
    struct stat st {};
    // Regular files only: opening a FIFO or a device would block.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    const auto it = g_loaded.find(path);
    if (it != g_loaded.end() && it->second.device == st.st_dev && it->second.inode == st.st_ino
        && it->second.size == st.st_size && it->second.modified.tv_sec == st.st_mtim.tv_sec
        && it->second.modified.tv_nsec == st.st_mtim.tv_nsec)
        return it->second.module;
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module)
        g_loaded[path] = Loaded{module, st.st_dev, st.st_ino, st.st_mtim, st.st_size};
    return module;
}

template <typename Fn>
Fn symbol(std::uint32_t module, const char *name)
{
    const auto it = g_modules.find(module);
    if (it == g_modules.end())
        return nullptr;
    return reinterpret_cast<Fn>(dlsym(it->second, name));
}

bool writeAll(int fd, const void *data, std::size_t size, off_t at)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = pwrite(fd, p, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
        at += n;
    }
    return true;
}

// The picture in a sealed memfd: the BITMAPINFO, then the rows.
int sealedPicture(const void *info, const DibLayout &layout, const void *bits)
{
    const int fd = memfd_create("soramine-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    const off_t total = off_t(layout.infoBytes + layout.imageBytes);
    if (ftruncate(fd, total) != 0 || !writeAll(fd, info, layout.infoBytes, 0)
        || !writeAll(fd, bits, layout.imageBytes, off_t(layout.infoBytes))
        || fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The host is a process group of its own (the kit starts it so): when it
// ends, whatever its plug-ins started ends with it.
[[noreturn]] void end()
{
    if (getpgrp() == getpid())
        kill(0, SIGKILL); // itself among them
    _exit(0);
}

// A process a plug-in forks dies with the host, also when the host is
// killed (and so also when the program ends).
pid_t g_host = 0;
void childOfPlugin()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_host)
        raise(SIGKILL); // the host ended in between
}

void sendReply(int socket, const Reply &reply, const std::string &text = std::string(), int fd = -1)
{
    if (!sendMessage(socket, &reply, sizeof reply, text, fd))
        end(); // the kit is gone
}

void serve(int socket, const Request &request, const std::string &text, int fd)
{
    Reply reply;
    switch (request.op) {
    case Op::Load: {
        if (void *module = loadModule(text)) {
            const std::uint32_t id = g_nextModule++;
            g_modules[id] = module;
            reply.result = std::int32_t(id);
        }
        sendReply(socket, reply);
        return;
    }
    case Op::Free: {
        g_modules.erase(request.module);
        sendReply(socket, reply);
        return;
    }
    case Op::Info: {
        auto fn = symbol<SpiGetPluginInfoFn>(request.module, "GetPluginInfo");
        std::string answer;
        if (fn && request.length > 0) {
            const std::int32_t length = std::min<std::int32_t>(request.length, std::int32_t(kMaxText));
            std::vector<char> buffer(std::size_t(length) + 1, '\0');
            const std::int32_t n = fn(request.number, buffer.data(), length);
            if (n > 0) {
                reply.result = std::min(n, length);
                answer.assign(buffer.data(), strnlen(buffer.data(), std::size_t(reply.result)));
            }
        }
        sendReply(socket, reply, answer);
        return;
    }
    case Op::Supported: {
        auto fn = symbol<SpiIsSupportedFn>(request.module, "IsSupported");
        if (fn && fd >= 0) {
            lseek(fd, 0, SEEK_SET);
            reply.result = fn(text.c_str(), fd) != 0 ? 1 : 0;
        }
        sendReply(socket, reply);
        return;
    }
    case Op::Config: {
        auto fn = symbol<SpiConfigurationDlgFn>(request.module, "ConfigurationDlg");
        reply.result = fn ? fn(uintptr_t(request.value), request.number) : SPI_NO_FUNCTION;
        sendReply(socket, reply);
        return;
    }
    case Op::Picture: {
        auto fn = symbol<SpiGetPictureFn>(request.module, "GetPicture");
        if (!fn) {
            reply.result = SPI_NO_FUNCTION;
            sendReply(socket, reply);
            return;
        }
        void *info = nullptr;
        void *bits = nullptr;
        reply.result = fn(text.c_str(), request.value, std::uint32_t(request.length), &info, &bits, nullptr, 0);
        if (reply.result != SPI_ALL_RIGHT) {
            sendReply(socket, reply);
            return;
        }
        // The blocks are checked against what the plug-in really allocated.
        DibLayout layout;
        const std::size_t infoSize = info ? malloc_usable_size(info) : 0;
        const std::size_t bitsSize = bits ? malloc_usable_size(bits) : 0;
        int picture = -1;
        if (checkDib(info, infoSize, bitsSize, &layout))
            picture = sealedPicture(info, layout, bits);
        std::free(info);
        std::free(bits);
        if (picture < 0) {
            reply.result = SPI_OUT_OF_ORDER;
            sendReply(socket, reply);
            return;
        }
        reply.infoSize = layout.infoBytes;
        reply.bitsSize = layout.imageBytes;
        sendReply(socket, reply, std::string(), picture);
        close(picture);
        return;
    }
    }
    reply.result = SPI_OTHER_ERROR;
    sendReply(socket, reply);
}

} // namespace

int main()
{
    // Ends with the program, even when it is killed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    signal(SIGPIPE, SIG_IGN);
    g_host = getpid();
    pthread_atfork(nullptr, nullptr, childOfPlugin);
    // Nothing of the program's but the socket.
    close_range(kSocketFd + 1, ~0u, 0);
    if (fcntl(kSocketFd, F_GETFD) < 0)
        return 2;
    for (;;) {
        Request request;
        std::string text;
        int fd = -1;
        const int got = receiveMessage(kSocketFd, &request, sizeof request, &text, &fd);
        if (got <= 0)
            end(); // the kit is gone; what the plug-ins hold goes with the process
        serve(kSocketFd, request, text, fd);
        if (fd >= 0)
            close(fd);
    }
}
