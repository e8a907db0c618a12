// The messages between the plug-in kit and its host: any packet the other
// side sends is received whole or refused, never read past, and no
// descriptor is left open; a message sent is received as it was sent.
// Input: packets separated by the bytes "\xff\xfe".
#include "fuzz_support.h"
#include "plugins/kit/host_protocol.h"

#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

using namespace soramine::plugins;

namespace {

int openDescriptors()
{
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int before = openDescriptors();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        std::abort();
    const QByteArray input = soramine::fuzz::bytes(data, size);
    QList<QByteArray> packets = input.split('\xff');
    int sent = 0;
    for (const QByteArray &p : packets) {
        if (sent == 16)
            break;
        if (send(pair[0], p.constData(), static_cast<size_t>(p.size()), 0) == p.size())
            ++sent;
    }
    close(pair[0]); // the end of the stream after the packets
    for (int i = 0; i <= sent; ++i) {
        host::Request request;
        std::string text;
        int fd = -2;
        const int got = host::receiveMessage(pair[1], &request, sizeof request, &text, &fd);
        FUZZ_CHECK(got >= -1 && got <= 1, "receiveMessage gave %d", got);
        FUZZ_CHECK(fd == -1, "a descriptor came out of nowhere");
        if (got == 1)
            FUZZ_CHECK(text.size() <= host::kMaxText, "a text of %zu bytes", text.size());
        if (got == 0)
            break;
    }
    close(pair[1]);

    // What is sent arrives as it was sent.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        std::abort();
    host::Reply reply;
    std::memcpy(&reply, input.constData(), std::min<size_t>(sizeof reply, size));
    const std::string text(input.constData() + std::min<size_t>(sizeof reply, size),
                           size - std::min<size_t>(sizeof reply, size));
    if (host::sendMessage(pair[0], &reply, sizeof reply, text)) {
        FUZZ_CHECK(text.size() <= host::kMaxText, "a text of %zu bytes was sent", text.size());
        host::Reply back;
        std::string backText;
        int fd = -2;
        FUZZ_CHECK(host::receiveMessage(pair[1], &back, sizeof back, &backText, &fd) == 1,
                   "a sent message was refused");
        FUZZ_CHECK(std::memcmp(&back, &reply, sizeof back) == 0 && backText == text && fd == -1,
                   "the message changed on the way");
    }
    close(pair[0]);
    close(pair[1]);
    FUZZ_CHECK(openDescriptors() == before, "descriptors leak: %d before, %d after", before, openDescriptors());
    return 0;
}
