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

// The host for 32-bit Windows plug-ins (host/win_host.c, run under Wine) takes
// the same requests and gives the same replies, framed on its standard input
// and output: two uint32_t (the fixed part's size, the text's size), the
// fixed part, the text; a picture's two blocks follow its reply as bytes
// (infoSize, then bitsSize). It starts with a ready reply. IsSupported gets
// the file's first bytes (`length` of them) before the path in the text;
// a picture whose path the plug-in's code page cannot say is asked for
// again with its bytes (the memory flag), and when the plug-in fails with
// those, once more by the file's 8.3 short name (`number` kByShortName).
inline constexpr std::int32_t kReadyMagic = 0x59445253; // "SRDY"
inline constexpr std::uint32_t kProtocolVersion = 1;
inline constexpr std::uint32_t kCrashedMark = 0x48535243; // the plug-in crashed; the host ends
inline constexpr std::int32_t kNeedMemory = 0x4d454d31;
inline constexpr std::int32_t kByShortName = 0x53484f52;
inline constexpr std::size_t kHeadBytes = 2048;
inline constexpr std::size_t kMaxStreamText = std::size_t(1) << 30;

// Sends a fixed part, a text and optionally a descriptor. False on any failure.
bool sendMessage(int socket, const void *fixed, std::size_t fixedSize, const std::string &text, int fd = -1);
// Receives one message into fixed (exactly fixedSize bytes expected) and text;
// *fd gets a descriptor that came along, else -1. 0 at the end of the
// stream, -1 on a malformed message or an error, 1 when one was received.
int receiveMessage(int socket, void *fixed, std::size_t fixedSize, std::string *text, int *fd);

} // namespace soramine::plugins::host
