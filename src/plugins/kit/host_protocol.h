#pragma once
// What the kit and its plug-in host say to each other over a SOCK_SEQPACKET
// socket (the host's descriptor 3): one request, one reply, each one
// message; a file descriptor may ride along (the picture file to
// IsSupported, the sealed memfd with a decoded picture back).
#include <cstddef>
#include <cstdint>
#include <string>

namespace soramine::plugins::host {

inline constexpr int kSocketFd = 3;

enum class Op : std::uint32_t { Load = 1, Free, Info, Supported, Config, Picture };

struct Request {
    Op op = Op::Load;
    std::uint32_t module = 0;
    std::int32_t number = 0; // info number; function code
    std::int32_t length = 0; // buffer length; flags
    std::int64_t value = 0;  // parent window; offset
};

struct Reply {
    std::int32_t result = 0;
    std::uint32_t pad = 0;
    std::uint64_t infoSize = 0; // a picture: the BITMAPINFO's bytes at the start of the memfd
    std::uint64_t bitsSize = 0; // and the rows' bytes after them
};

// The longest text in a message (a path, an information text).
inline constexpr std::size_t kMaxText = 65536;

// Sends a fixed part, a text and optionally a descriptor. False on any failure.
bool SendMessage(int socket, const void *fixed, std::size_t fixedSize, const std::string &text, int fd = -1);
// Receives one message into fixed (exactly fixedSize bytes expected) and text;
// *fd gets a descriptor that came along, else -1. 0 at the end of the
// stream, -1 on a malformed message or an error, 1 when one was received.
int ReceiveMessage(int socket, void *fixed, std::size_t fixedSize, std::string *text, int *fd);

} // namespace soramine::plugins::host
