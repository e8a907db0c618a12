// The checks every plug-in picture passes before it is read, and its
// conversion to an image for each format.
#include "plugins/dib/dib_check.h"
#include "plugins/manager/dib_image.h"
#include "plugins/spi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace soramine::plugins;

namespace {

// One picture held the way a plug-in hands it over, as two separate blocks. `info` starts with the
// 40-byte header, with the colour table or the three channel masks straight after it; `bits` holds
// the pixel rows. The vectors own the memory, so pointers passed on are good only while the Dib
// lives.
struct Dib {
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> bits;
};

// Fields not set here stay zero. A negative height means the top row comes first. With `colours`
// 0, a picture of 8 bits or fewer needs its full table: 256 entries of 4 bytes, 1024 in all, at 8
// bits.
SpiBitmapInfoHeader header(int width, int height, int bitCount, std::uint32_t compression = SPI_BI_RGB,
                           std::uint32_t colours = 0)
{
    SpiBitmapInfoHeader h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = std::uint16_t(bitCount);
    h.biCompression = compression;
    h.biClrUsed = colours;
    return h;
}

// The sizes are taken as given and not worked out from the header, so a test can make blocks that
// contradict it. Table and pixels start as zeros; callers write theirs from offset 40, where the
// header ends.
Dib make(const SpiBitmapInfoHeader &h, std::size_t tableBytes, std::size_t bitsBytes)
{
    Dib d;
    d.info.resize(sizeof h + tableBytes);
    std::memcpy(d.info.data(), &h, sizeof h);
    d.bits.resize(bitsBytes);
    return d;
}

} // namespace

TEST(DibCheck, RefusesWhatDoesNotHoldTogether)
{
    struct Case {
        const char *what;
        SpiBitmapInfoHeader header;
        // Bytes after the header: 4 for each colour, or 12 for three masks.
        std::size_t tableBytes;
        std::size_t bitsBytes;
        bool ok;
    };
    // Takes the header by value and changes only the size it claims; the block built from it keeps
    // its real length.
    auto withSize = [](SpiBitmapInfoHeader h, std::uint32_t size) {
        h.biSize = size;
        return h;
    };
    auto withPlanes = [](SpiBitmapInfoHeader h) {
        h.biPlanes = 2;
        return h;
    };
    // Rows fill whole 4-byte units: 33 pixels of 1 bit need 5 bytes and take 8, and 5 pixels of 24
    // bits need 15 and take 16, so three rows make 48 and 47 is refused.
    const Case cases[] = {
        {"8 bits, 3 wide: rows padded to 4 bytes", header(3, 2, 8, SPI_BI_RGB, 4), 16, 8, true},
        {"rows one byte short", header(3, 2, 8, SPI_BI_RGB, 4), 16, 7, false},
        {"colour table longer than the block", header(3, 2, 8, SPI_BI_RGB, 4), 12, 8, false},
        {"full table when biClrUsed is 0", header(1, 1, 8), 1024, 4, true},
        {"full table missing when biClrUsed is 0", header(1, 1, 8), 16, 4, false},
        {"more colours than the bit count allows", header(1, 1, 1, SPI_BI_RGB, 3), 12, 4, false},
        {"1 bit, 33 wide: 8 bytes a row", header(33, 1, 1), 8, 8, true},
        {"4 bits", header(9, 2, 4), 64, 16, true},
        {"24 bits, top-down", header(5, -3, 24), 0, 48, true},
        {"24 bits, rows too short", header(5, 3, 24), 0, 47, false},
        {"16 bits", header(2, 2, 16), 0, 8, true},
        {"32 bits", header(2, 2, 32), 0, 16, true},
        {"header size 12", withSize(header(1, 1, 24), 12), 0, 4, false},
        {"header size 124", withSize(header(1, 1, 24), 124), 0, 4, false},
        {"two planes", withPlanes(header(1, 1, 24)), 0, 4, false},
        {"width 0", header(0, 1, 24), 0, 4, false},
        {"negative width", header(-1, 1, 24), 0, 4, false},
        {"height 0", header(1, 0, 24), 0, 4, false},
        {"too large", header(1 << 21, 1, 24), 0, 4, false},
        {"more pixels than allowed", header(1 << 20, 1 << 9, 8), 1024, 4, false},
        {"bit count 2", header(1, 1, 2), 16, 4, false},
        {"bit count 0", header(1, 1, 0), 0, 4, false},
        {"run-length compression", header(1, 1, 8, 1), 1024, 4, false},
        {"bit fields at 24 bits", header(1, 1, 24, SPI_BI_BITFIELDS), 12, 4, false},
        {"bit fields without masks", header(1, 1, 32, SPI_BI_BITFIELDS), 4, 4, false},
    };
    for (const Case &c : cases) {
        Dib d = make(c.header, c.tableBytes, c.bitsBytes);
        // Reset for each case, so a reason left by an earlier refusal cannot pass for this one's.
        const char *why = nullptr;
        EXPECT_EQ(checkDib(d.info.data(), d.info.size(), d.bits.size(), nullptr, &why), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_NE(why, nullptr) << c.what;
        }
    }
    EXPECT_FALSE(checkDib(nullptr, 0, 0, nullptr));
    SpiBitmapInfoHeader h = header(1, 1, 24);
    // The header is valid and 4 bytes are enough for its one pixel, so only the stated length of
    // 39 can cause the refusal.
    EXPECT_FALSE(checkDib(&h, 39, 4, nullptr)) << "shorter than its header";
}

TEST(DibCheck, BitFieldMasksMustBeUsable)
{
    struct Case {
        std::uint32_t masks[3];
        int bits;
        bool ok;
    };
    // Each refused set breaks one rule. 0x0fe0 shares bit 11 with 0xf800; 0xf0f0 overlaps neither
    // of its neighbours but has a gap in the middle.
    const Case cases[] = {
        {{0xf800, 0x07e0, 0x001f}, 16, true},                                         // 5-6-5
        {{0xff0000, 0xff00, 0xff}, 32, true},  {{0xf800, 0x07e0, 0x0000}, 16, false}, // a missing channel
        {{0xf800, 0x0fe0, 0x001f}, 16, false},                                        // overlapping
        {{0xf0f0, 0x0700, 0x0008}, 16, false},                                        // not one run of bits
        {{0xff0000, 0xff00, 0xff}, 16, false},                                        // wider than the pixel
    };
    for (const Case &c : cases) {
        // Two pixels take 4 bytes at 16 bits and 8 at 32, so 8 bytes do for both and the masks
        // alone decide.
        Dib d = make(header(2, 1, c.bits, SPI_BI_BITFIELDS), 12, 8);
        std::memcpy(d.info.data() + 40, c.masks, 12);
        EXPECT_EQ(checkDib(d.info.data(), d.info.size(), d.bits.size(), nullptr), c.ok) << c.masks[0] << " " << c.bits;
    }
}

// Four different corners show up a flip, a mirrored row or swapped channels: a picture left
// bottom-up would have blue at (0, 0).
TEST(DibImage, EveryFormatComesOutUpright)
{
    // 2 x 2 pictures: top row red, green; bottom row blue, white.
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    // The size assertion leaves only this lambda, before any pixel outside the image is read; the
    // later formats still run. The colours compared include an alpha of 255, so the image must
    // also be opaque.
    const auto check = [&](const Dib &d, const char *what) {
        const QImage image = dibToImage(d.info.data(), d.info.size(), d.bits.data(), d.bits.size());
        ASSERT_EQ(image.size(), QSize(2, 2)) << what;
        EXPECT_EQ(image.pixel(0, 0), red) << what;
        EXPECT_EQ(image.pixel(1, 0), green) << what;
        EXPECT_EQ(image.pixel(0, 1), blue) << what;
        EXPECT_EQ(image.pixel(1, 1), white) << what;
    };
    // Entries are blue, green, red and an unused byte, which makes index 0 red, 1 green, 2 blue
    // and 3 white.
    const std::uint8_t table[16] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    {
        Dib d = make(header(2, 2, 1, SPI_BI_RGB, 2), 8, 8);
        // Two colours only: red and white; bottom-up rows, most significant bit first.
        const std::uint8_t two[8] = {0, 0, 255, 0, 255, 255, 255, 0};
        std::memcpy(d.info.data() + 40, two, 8);
        // 0x40 is 01000000: the left pixel is index 0, the next index 1. Each row takes 4 bytes,
        // so the second starts at `bits[4]`.
        d.bits[0] = 0x40; // bottom: red, white
        d.bits[4] = 0x40; // top: red, white
        const QImage image = dibToImage(d.info.data(), d.info.size(), d.bits.data(), d.bits.size());
        ASSERT_EQ(image.size(), QSize(2, 2));
        EXPECT_EQ(image.pixel(0, 0), red);
        EXPECT_EQ(image.pixel(1, 1), white);
    }
    {
        Dib d = make(header(2, 2, 4, SPI_BI_RGB, 4), 16, 8);
        std::memcpy(d.info.data() + 40, table, 16);
        // The high half of the byte is the left pixel: 0x23 gives index 2, then 3.
        d.bits[0] = 0x23; // bottom row: blue, white
        d.bits[4] = 0x01; // top row: red, green
        check(d, "4 bits");
    }
    {
        Dib d = make(header(2, 2, 8, SPI_BI_RGB, 4), 16, 8);
        std::memcpy(d.info.data() + 40, table, 16);
        // The 0xaa bytes are padding and lie outside the four-colour table, so reading one as a
        // pixel would not give an expected colour.
        const std::uint8_t rows[8] = {2, 3, 0xaa, 0xaa, 0, 1, 0xaa, 0xaa};
        std::memcpy(d.bits.data(), rows, 8);
        check(d, "8 bits, padded rows");
    }
    {
        Dib d = make(header(2, -2, 24), 0, 16);
        // Pixels are blue, green, red. Each row is 6 bytes of pixels and 2 of padding, and the
        // negative height puts red and green first.
        const std::uint8_t rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
        std::memcpy(d.bits.data(), rows, 16);
        check(d, "24 bits, top-down");
    }
    {
        Dib d = make(header(2, 2, 16), 0, 8); // 5-5-5
        // Bottom row first: blue, white, red, green. A full channel of 31 must widen to exactly
        // 255; a plain shift by three would give 248.
        const std::uint16_t px[4] = {0x001f, 0x7fff, 0x7c00, 0x03e0};
        std::memcpy(d.bits.data(), px, 8);
        check(d, "16 bits");
    }
    {
        Dib d = make(header(2, 2, 16, SPI_BI_BITFIELDS), 12, 8); // 5-6-5
        const std::uint32_t masks[3] = {0xf800, 0x07e0, 0x001f};
        std::memcpy(d.info.data() + 40, masks, 12);
        // Read as 5-5-5, 0x07e0 would carry a trace of red and 0xf800 would fall short of full
        // red, so the masks have to be used.
        const std::uint16_t px[4] = {0x001f, 0xffff, 0xf800, 0x07e0};
        std::memcpy(d.bits.data(), px, 8);
        check(d, "16 bits, bit fields");
    }
    {
        Dib d = make(header(2, 2, 32), 0, 16);
        const std::uint32_t px[4] = {0x770000ff, 0x00ffffff, 0x00ff0000, 0x1200ff00}; // the fourth byte is unused
        std::memcpy(d.bits.data(), px, 16);
        check(d, "32 bits");
    }
    {
        Dib d = make(header(2, 2, 32, SPI_BI_BITFIELDS), 12, 16);
        const std::uint32_t masks[3] = {0x000000ff, 0x0000ff00, 0x00ff0000}; // red in the low byte
        std::memcpy(d.info.data() + 40, masks, 12);
        // Blue is 0x00ff0000 here, the reverse of the layout without masks; ignoring the masks
        // would swap red and blue.
        const std::uint32_t px[4] = {0x00ff0000, 0x00ffffff, 0x000000ff, 0x0000ff00};
        std::memcpy(d.bits.data(), px, 16);
        check(d, "32 bits, bit fields");
    }
    {
        // Two rows of 8 bytes need 16. With 15 the result must be a null image, not a partly
        // filled one.
        Dib d = make(header(2, 2, 24), 0, 15);
        EXPECT_TRUE(dibToImage(d.info.data(), d.info.size(), d.bits.data(), d.bits.size()).isNull()) << "short rows";
    }
}
