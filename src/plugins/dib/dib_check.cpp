/*
 * Decides whether a bitmap header, its colour table and its rows fit the blocks they came in, and
 * works out where each part lies. checkDib has readLayout derive the sizes from the header, then
 * compares them with the two block sizes. The layout is built in a local and copied out only on
 * success, so a refused picture leaves the caller's untouched.
 */
#include "dib_check.h"

#include "plugins/spi.h"

#include <cstring>

namespace soramine::plugins {

namespace {

// Returns false so that a check can report and leave in one statement. Only the pointer is stored,
// so text must outlive the call; the callers pass literals.
bool fail(const char **why, const char *text)
{
    if (why)
        *why = text;
    return false;
}

// A mask is usable when its bits are one run.
bool contiguous(std::uint32_t mask)
{
    // Zero has to go first: the loop below would never find a set bit in it.
    if (mask == 0)
        return false;
    while (!(mask & 1))
        mask >>= 1;
    // A single run shifted down is one less than a power of two: 0x7c00 becomes 0x1f, and 0x1f &
    // 0x20 is 0. A mask with a gap such as 5 leaves 5 & 6 = 4.
    return (mask & (mask + 1)) == 0;
}

// Except for pictures with bit fields, infoBytes is not yet compared with infoSize here; the
// caller has to do that before using the colour table.
bool readLayout(const void *info, std::size_t infoSize, DibLayout *out, const char **why)
{
    if (!info || infoSize < sizeof(SpiBitmapInfoHeader))
        return fail(why, "the BITMAPINFO is shorter than its header");
    SpiBitmapInfoHeader h;
    // The copy spares the block any alignment requirement.
    std::memcpy(&h, info, sizeof h);
    if (h.biSize != sizeof(SpiBitmapInfoHeader))
        return fail(why, "the header size is not 40");
    if (h.biPlanes != 1)
        return fail(why, "the plane count is not 1");
    // INT32_MIN is refused because its positive counterpart does not fit the int height.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return fail(why, "the picture has no size");
    const std::int64_t width = h.biWidth;
    const std::int64_t height = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    if (width > kMaxDibSide || height > kMaxDibSide || std::uint64_t(width * height) > kMaxDibPixels)
        return fail(why, "the picture is too large");

    DibLayout l;
    l.width = int(width);
    l.height = int(height);
    l.topDown = h.biHeight < 0;
    l.bitCount = h.biBitCount;
    std::size_t offset = sizeof(SpiBitmapInfoHeader);
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8: {
        if (h.biCompression != SPI_BI_RGB)
            return fail(why, "a palette picture must be BI_RGB");
        const std::uint32_t most = 1u << h.biBitCount;
        if (h.biClrUsed > most)
            return fail(why, "the colour table is longer than the bit count allows");
        // A count of 0 stands for the full table, 16 entries at 4 bits.
        l.colours = h.biClrUsed ? h.biClrUsed : most;
        break;
    }
    case 16:
    case 32:
        if (h.biCompression == SPI_BI_BITFIELDS) {
            l.bitFields = true;
            // The three masks lie between the header and the colour table, so they push
            // paletteOffset back by 12 bytes.
            offset += 3 * sizeof(std::uint32_t);
        } else if (h.biCompression != SPI_BI_RGB) {
            return fail(why, "unknown compression");
        } else if (h.biBitCount == 16) {
            l.masks[0] = 0x7c00;
            l.masks[1] = 0x03e0;
            l.masks[2] = 0x001f;
        } else {
            l.masks[0] = 0xff0000;
            l.masks[1] = 0x00ff00;
            l.masks[2] = 0x0000ff;
        }
        break;
    case 24:
        if (h.biCompression != SPI_BI_RGB)
            return fail(why, "a 24-bit picture must be BI_RGB");
        break;
    default: return fail(why, "unsupported bit count");
    }
    // True-colour rows may come with an optional table of biClrUsed entries;
    // it is skipped, but it must be there.
    std::size_t tableEntries = l.colours;
    // colours stays 0 for 16, 24 and 32 bits, yet the optional table still counts towards
    // infoBytes.
    if (l.colours == 0) {
        if (h.biClrUsed > 256)
            return fail(why, "the colour table is too long");
        tableEntries = h.biClrUsed;
    }
    l.paletteOffset = offset;
    offset += tableEntries * sizeof(SpiRgbQuad);
    l.infoBytes = offset;
    // Rounds the row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes.
    l.stride = std::size_t((width * h.biBitCount + 31) / 32) * 4;
    l.imageBytes = l.stride * std::size_t(height);
    if (l.bitFields) {
        // This must precede the memcpy, which would otherwise read past a short block.
        if (infoSize < l.infoBytes)
            return fail(why, "the BITMAPINFO is shorter than its masks");
        std::memcpy(l.masks, static_cast<const char *>(info) + sizeof(SpiBitmapInfoHeader), sizeof l.masks);
        const std::uint32_t limit = h.biBitCount == 16 ? 0xffffu : 0xffffffffu;
        for (std::uint32_t m : l.masks)
            if (!contiguous(m) || (m & ~limit))
                return fail(why, "a colour mask is unusable");
        if ((l.masks[0] & l.masks[1]) || (l.masks[0] & l.masks[2]) || (l.masks[1] & l.masks[2]))
            return fail(why, "the colour masks overlap");
    }
    *out = l;
    return true;
}

} // namespace

bool checkDib(const void *info, std::size_t infoSize, std::size_t bitsSize, DibLayout *layout, const char **why)
{
    DibLayout l;
    if (!readLayout(info, infoSize, &l, why))
        return false;
    if (infoSize < l.infoBytes)
        return fail(why, "the colour table is longer than the BITMAPINFO");
    // A larger block passes, since an allocation may be bigger than the rows need.
    if (bitsSize < l.imageBytes)
        return fail(why, "the rows do not fit into the pixel block");
    if (layout)
        *layout = l;
    return true;
}

} // namespace soramine::plugins
