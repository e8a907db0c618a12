// Pictures a plug-in hands over (BITMAPINFO and rows): the check accepts
// only layouts whose header, colour table and rows fit the blocks received,
// and the conversion makes an image exactly when the check accepts, of the
// size the header gives. Input: two bytes of the header block's length, then
// the header block, then the rows.
#include "fuzz_support.h"
#include "plugins/dib/dib_check.h"
#include "plugins/manager/dib_image.h"

#include <vector>

using namespace soramine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t infoSize = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
    // Copies of their own, so that reading past a block is caught.
    const std::vector<uint8_t> info(data + 2, data + 2 + infoSize);
    const std::vector<uint8_t> bits(data + 2 + infoSize, data + size);

    plugins::DibLayout layout;
    const char *why = nullptr;
    const bool ok = plugins::checkDib(info.data(), info.size(), bits.size(), &layout, &why);
    const QImage image = plugins::dibToImage(info.data(), info.size(), bits.data(), bits.size());
    if (!ok) {
        FUZZ_CHECK(why != nullptr, "refused without a reason");
        FUZZ_CHECK(image.isNull(), "a refused picture was converted");
        return 0;
    }
    FUZZ_CHECK(layout.width > 0 && layout.height > 0, "%dx%d accepted", layout.width, layout.height);
    FUZZ_CHECK(std::uint64_t(layout.width) * std::uint64_t(layout.height) <= plugins::kMaxDibPixels, "too large");
    FUZZ_CHECK(layout.stride % 4 == 0 && layout.stride * 8 >= std::size_t(layout.width) * std::size_t(layout.bitCount),
               "stride %zu for %d pixels of %d bits", layout.stride, layout.width, layout.bitCount);
    FUZZ_CHECK(layout.imageBytes == layout.stride * std::size_t(layout.height) && layout.imageBytes <= bits.size(),
               "the rows do not fit: %zu of %zu bytes", layout.imageBytes, bits.size());
    FUZZ_CHECK(layout.infoBytes <= info.size() && layout.paletteOffset + layout.colours * 4 <= info.size(),
               "the colour table does not fit");
    FUZZ_CHECK(!image.isNull() && image.width() == layout.width && image.height() == layout.height,
               "an accepted %dx%d picture became %dx%d", layout.width, layout.height, image.width(), image.height());
    return 0;
}
