// The HEIF plug-in: HEIC/HEIF and AVIF pictures through libheif. The
// primary picture is decoded with its transformations (rotation, mirroring,
// cropping) applied, so it comes out upright; transparency is laid over white.
#include "plugins/shipped/spi_support.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace soramine::plugins::shipped;

namespace {

const char kAbout[] = "HEIF/AVIF plug-in for Soramine 1.0 (libheif " LIBHEIF_VERSION ")";
// The position is the information number: 0 and 1 stand alone, then patterns at 2 and 4 are each
// followed by their description.
const char *const kInfo[] = {"00IN", kAbout, "*.heic;*.heif;*.hif", "HEIF", "*.avif", "AVIF"};

// All three pointers are set or null from the start, so decode can return at any step and what it
// has obtained so far is released, the context last.
struct Context {
    heif_context *context = heif_context_alloc();
    heif_image_handle *handle = nullptr;
    heif_image *image = nullptr;
    ~Context()
    {
        if (image)
            heif_image_release(image);
        if (handle)
            heif_image_handle_release(handle);
        if (context)
            heif_context_free(context);
    }
};

bool supported(const std::uint8_t *head, std::size_t size)
{
    // A file type box needs 12 bytes to reach its main brand: 4 for the size, 4 for "ftyp" and 4
    // for the brand.
    if (size < 12)
        return false;
    const heif_filetype_result type = heif_check_filetype(head, int(size));
    if (type == heif_filetype_yes_supported)
        return true;
    // Brands libheif reads but does not name in its quick check.
    const char *mime = heif_get_file_mime_type(head, int(size));
    return mime
        && (std::strcmp(mime, "image/avif") == 0 || std::strcmp(mime, "image/heic") == 0
            || std::strcmp(mime, "image/heif") == 0);
}

int32_t decode(const std::vector<std::uint8_t> &data, void **info, void **bits)
{
    // At most 64 bytes are looked at, as in IsSupported, so both judge a file by the same test.
    if (!supported(data.data(), std::min<std::size_t>(data.size(), 64)))
        return SPI_NOT_SUPPORT;
    Context c;
    if (!c.context)
        return SPI_NO_MEMORY;
    // The limit is 65536 pixels for a side; the area is checked separately below.
    heif_context_set_maximum_image_size_limit(c.context, 1 << 16);
    // The context reads straight from data, which must stay unchanged until the context is freed.
    if (heif_context_read_from_memory_without_copy(c.context, data.data(), data.size(), nullptr).code != heif_error_Ok)
        return SPI_OUT_OF_ORDER;
    if (heif_context_get_primary_image_handle(c.context, &c.handle).code != heif_error_Ok)
        return SPI_OUT_OF_ORDER;
    const int storedWidth = heif_image_handle_get_width(c.handle);
    const int storedHeight = heif_image_handle_get_height(c.handle);
    // Checked before decoding, so an oversized picture is refused before its pixels are unpacked.
    // The product is taken in 64 bits because two int sides can overflow an int.
    if (storedWidth <= 0 || storedHeight <= 0 || std::int64_t(storedWidth) * storedHeight > kMaxPixels)
        return SPI_OUT_OF_ORDER;
    const bool alpha = heif_image_handle_has_alpha_channel(c.handle);
    heif_decoding_options *options = heif_decoding_options_alloc();
    // Deeper pictures, such as those of 10 bits, are brought down to the 8 bits that the rows
    // below need. Without options libheif uses its defaults, and the depth check further down
    // still holds.
    if (options)
        options->convert_hdr_to_8bit = 1;
    const heif_error decoded =
        heif_decode_image(c.handle, &c.image, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options);
    // Freed before the result is looked at, so a failed decode releases the options too.
    heif_decoding_options_free(options);
    if (decoded.code != heif_error_Ok || !c.image)
        return SPI_OUT_OF_ORDER;
    const int width = heif_image_get_width(c.image, heif_channel_interleaved);
    const int height = heif_image_get_height(c.image, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t *plane = heif_image_get_plane_readonly(c.image, heif_channel_interleaved, &stride);
    // Rows may be padded: 101 RGB pixels take 303 bytes, and with a stride of 304 row 2 starts at
    // byte 608. A stride below 303 would make rows overlap.
    if (!plane || width <= 0 || height <= 0 || stride < width * (alpha ? 4 : 3)
        || heif_image_get_bits_per_pixel_range(c.image, heif_channel_interleaved) != 8)
        return SPI_OUT_OF_ORDER;
    Dib24 dib;
    if (!dib.create(width, height))
        return SPI_NO_MEMORY;
    for (int y = 0; y < height; ++y)
        dib.setRow(y, plane + std::size_t(y) * std::size_t(stride), alpha ? 4 : 3);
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
    std::uint8_t head[64];
    // The count of bytes read is passed on as the size, so a file shorter than 12 bytes is refused
    // and unread parts of head are not looked at.
    return supported(head, readHead(fd, head, sizeof head));
}

int32_t GetPicture(const char *buf, int64_t len, uint32_t flag, void **info, void **bits, SpiProgressCallback progress,
                   intptr_t data)
{
    return answerPicture(buf, len, flag, info, bits, progress, data, decode);
}

} // extern "C"
