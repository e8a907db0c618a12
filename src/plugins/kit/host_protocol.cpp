/*
 * Carries one message per call over a packet socket, with at most one descriptor attached. The
 * sender joins the fixed part and the text in a single packet without a length field, so the
 * receiver splits them by the fixed size both sides must agree on. Neither function keeps state
 * between calls.
 */
#include "host_protocol.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace soramine::plugins::host {

bool sendMessage(int socket, const void *fixed, std::size_t fixedSize, const std::string &text, int fd)
{
    if (text.size() > kMaxText)
        return false;
    iovec parts[2];
    parts[0].iov_base = const_cast<void *>(fixed);
    parts[0].iov_len = fixedSize;
    parts[1].iov_base = const_cast<char *>(text.data());
    parts[1].iov_len = text.size();
    msghdr msg{};
    msg.msg_iov = parts;
    // An empty text adds no second part; the receiver then finds nothing after the fixed part.
    msg.msg_iovlen = text.empty() ? 1 : 2;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    if (fd >= 0) {
        std::memset(control, 0, sizeof control);
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr *c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    ssize_t n;
    // MSG_NOSIGNAL makes a vanished peer an ordinary failure instead of a SIGPIPE that could end
    // the process.
    do
        n = sendmsg(socket, &msg, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(fixedSize + text.size());
}

int receiveMessage(int socket, void *fixed, std::size_t fixedSize, std::string *text, int *fd)
{
    *fd = -1;
    std::vector<char> buffer(fixedSize + kMaxText + 1);
    iovec part{buffer.data(), buffer.size()};
    msghdr msg{};
    msg.msg_iov = &part;
    msg.msg_iovlen = 1;
    // Room for more than the one descriptor allowed, so surplus ones arrive here and can be
    // closed.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    do
        n = recvmsg(socket, &msg, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    if (n == 0)
        return 0;
    if (n < 0)
        return -1;
    // Every descriptor that came along is taken, so none leaks.
    int received = -1;
    bool extra = false;
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        // The length includes the header: on 64-bit Linux, 24 bytes less 16 leaves 8, so two
        // descriptors.
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int one;
            std::memcpy(&one, CMSG_DATA(c) + i * sizeof(int), sizeof one);
            if (received < 0)
                received = one;
            else {
                close(one);
                extra = true;
            }
        }
    }
    // A rejected message leaves fixed and text untouched and *fd at -1, so the caller has nothing
    // to close.
    if (extra || (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || std::size_t(n) < fixedSize) {
        if (received >= 0)
            close(received);
        return -1;
    }
    std::memcpy(fixed, buffer.data(), fixedSize);
    // With a 24-byte fixed part, a 30-byte message gives 6 bytes of text.
    text->assign(buffer.data() + fixedSize, std::size_t(n) - fixedSize);
    *fd = received;
    return 1;
}

} // namespace soramine::plugins::host
