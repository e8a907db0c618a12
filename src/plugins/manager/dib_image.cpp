/*
 * Turns a Windows bitmap, given as a header block and a block of pixel rows, into a 32-bit RGB
 * image with its top line first. The layout is checked before anything is read, and the pixel
 * loops then rely on its offsets, stride and masks without testing them again. Depths up to 8 bits
 * look up a palette; 16 and 32 bits go through one masked channel per colour.
 */
#include "dib_image.h"

#include "plugins/dib/dib_check.h"
#include "plugins/spi.h"

#include <bit>
#include <cstring>
#include <vector>

namespace soramine::plugins {

namespace {

// One channel of a masked pixel, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t most = 1;
    int width = 0;
    explicit Channel(std::uint32_t m) : mask(m), shift(std::countr_zero(m)), width(std::popcount(m))
    {
        // Shifting a 32-bit value by 32 is undefined, so a full mask gets its maximum directly.
        most = width >= 32 ? 0xffffffffu : (1u << width) - 1;
    }
    int operator()(std::uint32_t v) const
    {
        // Wide channels drop their low bits. Narrow ones are stretched with rounding: of 5 bits,
        // 31 gives 255 and 16 gives (4080 + 15) / 31 = 132.
        const std::uint32_t c = (v & mask) >> shift;
        if (width >= 8)
            return int(c >> (width - 8));
        return int((std::uint64_t(c) * 255 + most / 2) / most);
    }
};

} // namespace

QImage dibToImage(const void *info, std::size_t infoSize, const void *bits, std::size_t bitsSize)
{
    DibLayout l;
    if (!bits || !checkDib(info, infoSize, bitsSize, &l))
        return QImage();
    QImage image(l.width, l.height, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();

    std::vector<QRgb> palette(l.colours, qRgb(0, 0, 0));
    const auto *table = static_cast<const unsigned char *>(info) + l.paletteOffset;
    for (std::size_t i = 0; i < l.colours; ++i)
        palette[i] = qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
    // A pixel may hold an index past a short palette; it becomes black.
    const auto colour = [&palette](unsigned index) { return index < palette.size() ? palette[index] : qRgb(0, 0, 0); };
    // A zero mask would make the divisor in Channel 0.
    const Channel red(l.masks[0] ? l.masks[0] : 1), green(l.masks[1] ? l.masks[1] : 1),
        blue(l.masks[2] ? l.masks[2] : 1);

    const auto *rows = static_cast<const unsigned char *>(bits);
    for (int y = 0; y < l.height; ++y) {
        const unsigned char *row = rows + std::size_t(l.topDown ? y : l.height - 1 - y) * l.stride;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        switch (l.bitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted by 5.
            for (int x = 0; x < l.width; ++x)
                out[x] = colour((row[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            for (int x = 0; x < l.width; ++x)
                out[x] = colour((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0f);
            break;
        case 8:
            for (int x = 0; x < l.width; ++x)
                out[x] = colour(row[x]);
            break;
        case 16:
            for (int x = 0; x < l.width; ++x) {
                const std::uint32_t v = row[2 * x] | (std::uint32_t(row[2 * x + 1]) << 8);
                out[x] = qRgb(red(v), green(v), blue(v));
            }
            break;
        case 24:
            for (int x = 0; x < l.width; ++x)
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        case 32:
            for (int x = 0; x < l.width; ++x) {
                std::uint32_t v;
                std::memcpy(&v, row + 4 * x, 4); // little-endian, as the format is
                out[x] = qRgb(red(v), green(v), blue(v));
            }
            break;
        }
    }
    return image;
}

} // namespace soramine::plugins
