// The JPEG XL plug-in: the first frame through libjxl, with the picture's
// orientation applied; transparency is laid over white.
#include "plugins/shipped/spi_support.h"

#include <jxl/decode.h>
#include <jxl/resizable_parallel_runner.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace soramine::plugins::shipped;

namespace {

// The index is the infono number GetPluginInfo is asked for: 0 the interface version, 1 the about
// text, then a pattern and a description for the one file type. The order is therefore fixed, and
// another file type needs two more texts at the end.
const char *const kInfo[] = {"00IN", "JPEG XL plug-in for Soramine 1.0 (libjxl)", "*.jxl", "JPEG XL"};

// A head too short to decide and a foreign signature both count as no; a bare codestream and the
// boxed container both count as yes.
bool supported(const std::uint8_t *head, std::size_t size)
{
    const JxlSignature s = JxlSignatureCheck(head, size);
    return s == JXL_SIG_CODESTREAM || s == JXL_SIG_CONTAINER;
}

// Owns both libjxl handles, so every early return in decode() frees them. Either may be null.
struct Decoder {
    JxlDecoder *decoder = JxlDecoderCreate(nullptr);
    void *runner = JxlResizableParallelRunnerCreate(nullptr);
    ~Decoder()
    {
        // The decoder goes first because it holds a pointer to the runner.
        if (decoder)
            JxlDecoderDestroy(decoder);
        if (runner)
            JxlResizableParallelRunnerDestroy(runner);
    }
};

// The upright RGBA pixels over white, as a 24-bit picture.
int32_t toDib(const std::vector<std::uint8_t> &pixels, int width, int height, void **info, void **bits)
{
    Dib24 dib;
    if (!dib.create(width, height))
        return SPI_NO_MEMORY;
    for (int y = 0; y < height; ++y)
        dib.setRow(y, pixels.data() + std::size_t(y) * std::size_t(width) * 4, 4);
    // After this the destructor of dib has nothing left to free, and the blocks belong to the
    // caller.
    dib.release(info, bits);
    return SPI_ALL_RIGHT;
}

// The picture's size once its orientation is applied (orientations 5 to 8
// turn it a quarter); false when it is empty or too large.
bool uprightSize(const JxlBasicInfo &basic, int *width, int *height)
{
    // The product is taken in 64 bits, where two 32-bit sides cannot overflow. With both sides at
    // least 1, the limit also keeps each of them small enough for int.
    if (basic.xsize == 0 || basic.ysize == 0 || std::uint64_t(basic.xsize) * basic.ysize > std::uint64_t(kMaxPixels))
        return false;
    // Relies on the enumerators' order: a stored 4000 x 3000 picture with orientation 6 becomes
    // 3000 x 4000.
    const bool turned = basic.orientation >= JXL_ORIENT_TRANSPOSE;
    *width = int(turned ? basic.ysize : basic.xsize);
    *height = int(turned ? basic.xsize : basic.ysize);
    return true;
}

// Drives the decoder by its events: the basic info gives the size, the buffer request gets memory
// of that size, and the full image ends the loop.
int32_t decode(const std::vector<std::uint8_t> &data, void **info, void **bits)
{
    if (!supported(data.data(), data.size()))
        return SPI_NOT_SUPPORT;
    Decoder d;
    if (!d.decoder || JxlDecoderSubscribeEvents(d.decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS)
        return SPI_NO_MEMORY;
    // Without a runner libjxl decodes on the calling thread, so a missing one is no error.
    if (d.runner)
        JxlDecoderSetParallelRunner(d.decoder, JxlResizableParallelRunner, d.runner);
    // libjxl itself turns the pixels upright, which is why uprightSize() has to swap the sides to
    // match the buffer.
    JxlDecoderSetKeepOrientation(d.decoder, JXL_FALSE);
    if (JxlDecoderSetInput(d.decoder, data.data(), data.size()) != JXL_DEC_SUCCESS)
        return SPI_OTHER_ERROR;
    // All the data is already set; closing the input lets the decoder tell a finished stream from
    // a cut one.
    JxlDecoderCloseInput(d.decoder);
    // Four 8-bit channels with alignment 0, so rows follow each other without padding, as toDib()
    // expects.
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(d.decoder);
        if (status == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo basic{};
            if (JxlDecoderGetBasicInfo(d.decoder, &basic) != JXL_DEC_SUCCESS || !uprightSize(basic, &width, &height))
                return SPI_OUT_OF_ORDER;
            if (d.runner)
                JxlResizableParallelRunnerSetThreads(
                    d.runner, JxlResizableParallelRunnerSuggestThreads(basic.xsize, basic.ysize));
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            std::size_t size = 0;
            // A width of 0 means no basic info has come yet. The size must match exactly, because
            // toDib() walks the buffer by width and height alone.
            if (width <= 0 || JxlDecoderImageOutBufferSize(d.decoder, &format, &size) != JXL_DEC_SUCCESS
                || size != std::size_t(width) * std::size_t(height) * 4)
                return SPI_OUT_OF_ORDER;
            // The decoder keeps the pointer given to it below, so the vector must not be resized
            // again before the full image arrives.
            pixels.resize(size);
            if (JxlDecoderSetImageOutBuffer(d.decoder, &format, pixels.data(), pixels.size()) != JXL_DEC_SUCCESS)
                return SPI_OUT_OF_ORDER;
        } else if (status == JXL_DEC_FULL_IMAGE) {
            return toDib(pixels, width, height, info, bits); // the first frame is the picture
        } else {
            return SPI_OUT_OF_ORDER; // an error, cut short, or ended without a frame
        }
    }
}

} // namespace

extern "C" {

int32_t GetPluginInfo(int32_t infono, char *buf, int32_t buflen)
{
    return answerInfo(kInfo, int(sizeof kInfo / sizeof *kInfo), infono, buf, buflen);
}

int32_t IsSupported(const char *, int32_t fd)
{
    std::uint8_t head[16];
    // Only the bytes really read are looked at, so a file shorter than 16 bytes is judged by what
    // it has.
    return supported(head, readHead(fd, head, sizeof head));
}

int32_t GetPicture(const char *buf, int64_t len, uint32_t flag, void **info, void **bits, SpiProgressCallback progress,
                   intptr_t data)
{
    return answerPicture(buf, len, flag, info, bits, progress, data, decode);
}

} // extern "C"
