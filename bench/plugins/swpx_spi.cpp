// The tests' trivial picture format ("SWPX", 24-bit rows top-down, see
// tests/plugins/win_test_spi.c) as a native plug-in, the reference the
// benchmark holds the Windows plug-in against: both do the same work.
#include "plugins/shipped/spi_support.h"

#include <cstring>

using namespace soramine::plugins::shipped;

namespace {

const char *const kInfo[] = {"00IN", "SWPX bench plug-in 1.0", "*.swp", "SWPX picture"};

std::int32_t decode(const std::vector<std::uint8_t> &p, void **info, void **bits)
{
    if (p.size() < 9 || std::memcmp(p.data(), "SWPX", 4) != 0 || p[8] != 24)
        return SPI_NOT_SUPPORT;
    const int width = p[4] | p[5] << 8, height = p[6] | p[7] << 8;
    if (p.size() < 9 + std::size_t(width) * 3 * std::size_t(height))
        return SPI_OUT_OF_ORDER;
    Dib24 dib;
    if (!dib.create(width, height))
        return SPI_NO_MEMORY;
    for (int y = 0; y < height; ++y)
        dib.setRow(y, p.data() + 9 + std::size_t(y) * std::size_t(width) * 3, 3);
    dib.release(info, bits);
    return SPI_ALL_RIGHT;
}

} // namespace

extern "C" {

int32_t GetPluginInfo(int32_t infono, char *buf, int32_t buflen)
{
    return answerInfo(kInfo, int(sizeof kInfo / sizeof *kInfo), infono, buf, buflen);
}

int32_t IsSupported(const char *, int32_t fd)
{
    char head[4];
    return readHead(fd, head, sizeof head) == sizeof head && std::memcmp(head, "SWPX", 4) == 0;
}

int32_t GetPicture(const char *buf, int64_t len, uint32_t flag, void **info, void **bits, SpiProgressCallback progress,
                   intptr_t data)
{
    return answerPicture(buf, len, flag, info, bits, progress, data, decode);
}

} // extern "C"
