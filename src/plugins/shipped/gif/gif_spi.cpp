// The GIF plug-in: the first frame of a GIF on its logical screen, which is
// filled with the background colour; transparent pixels show that colour.
#include "plugins/shipped/spi_support.h"

#include <gif_lib.h>

#include <cstring>
#include <vector>

using namespace soramine::plugins::shipped;

namespace {

const char *const kInfo[] = {"00IN", "GIF plug-in for Soramine 1.0 (giflib)", "*.gif", "GIF"};

struct Memory {
    const std::vector<std::uint8_t> *data;
    std::size_t at = 0;
};

int readMemory(GifFileType *gif, GifByteType *out, int length)
{
    auto *m = static_cast<Memory *>(gif->UserData);
    const std::size_t n = std::min(std::size_t(std::max(length, 0)), m->data->size() - m->at);
    if (n == 0)
        return 0;
    std::memcpy(out, m->data->data() + m->at, n);
    m->at += n;
    return int(n);
}

struct Closer {
    GifFileType *gif;
    ~Closer()
    {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

// The first picture of the file: where it lies on the screen, its colours,
// its transparent index (-1: none) and its pixels, row by row from the top.
struct Frame {
    GifImageDesc desc{};
    const ColorMapObject *map = nullptr;
    int transparent = -1;
    std::vector<GifPixelType> pixels;
};

// An extension block; a graphic control block sets the next frame's
// transparent index.
int32_t readExtension(GifFileType *gif, int *transparent)
{
    int code = 0;
    GifByteType *block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return SPI_OUT_OF_ORDER;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        *transparent = (block[1] & 1) ? block[4] : -1;
    while (block)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return SPI_OUT_OF_ORDER;
    return SPI_ALL_RIGHT;
}

// The frame's rows, in their place also when the file stores them interlaced.
int32_t readPixels(GifFileType *gif, Frame *frame)
{
    const int width = frame->desc.Width;
    const int height = frame->desc.Height;
    frame->pixels.resize(std::size_t(width) * std::size_t(height));
    const auto row = [&](int y) {
        return DGifGetLine(gif, frame->pixels.data() + std::size_t(y) * std::size_t(width), width) == GIF_OK;
    };
    if (!frame->desc.Interlace) {
        for (int y = 0; y < height; ++y)
            if (!row(y))
                return SPI_OUT_OF_ORDER;
        return SPI_ALL_RIGHT;
    }
    static const int start[] = {0, 4, 2, 1};
    static const int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            if (!row(y))
                return SPI_OUT_OF_ORDER;
    return SPI_ALL_RIGHT;
}

int32_t readFirstFrame(GifFileType *gif, Frame *frame)
{
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK || type == TERMINATE_RECORD_TYPE)
            return SPI_OUT_OF_ORDER; // broken, or no picture in it
        if (type == EXTENSION_RECORD_TYPE) {
            if (const int32_t r = readExtension(gif, &frame->transparent); r != SPI_ALL_RIGHT)
                return r;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return SPI_OUT_OF_ORDER;
        frame->desc = gif->Image;
        frame->map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
        if (!frame->map || frame->desc.Width <= 0 || frame->desc.Height <= 0 || frame->desc.Left < 0
            || frame->desc.Top < 0 || std::int64_t(frame->desc.Width) * frame->desc.Height > kMaxPixels)
            return SPI_OUT_OF_ORDER;
        return readPixels(gif, frame);
    }
}

// The logical screen in its background colour with the frame on it; a
// screen smaller than the frame grows to hold it.
int32_t compose(const GifFileType *gif, const Frame &frame, void **info, void **bits)
{
    const GifImageDesc &d = frame.desc;
    const int width = std::max(gif->SWidth, d.Left + d.Width);
    const int height = std::max(gif->SHeight, d.Top + d.Height);
    Dib24 dib;
    if (!dib.create(width, height))
        return SPI_NO_MEMORY;
    GifColorType background{0, 0, 0};
    if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount)
        background = gif->SColorMap->Colors[gif->SBackGroundColor];
    for (int y = 0; y < height; ++y) {
        std::uint8_t *row = dib.row(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = background.Blue;
            row[3 * x + 1] = background.Green;
            row[3 * x + 2] = background.Red;
        }
    }
    for (int y = 0; y < d.Height; ++y) {
        const GifPixelType *in = frame.pixels.data() + std::size_t(y) * std::size_t(d.Width);
        std::uint8_t *out = dib.row(d.Top + y) + 3 * d.Left;
        for (int x = 0; x < d.Width; ++x) {
            const int index = in[x];
            if (index == frame.transparent || index >= frame.map->ColorCount)
                continue; // the background shows
            const GifColorType &c = frame.map->Colors[index];
            out[3 * x] = c.Blue;
            out[3 * x + 1] = c.Green;
            out[3 * x + 2] = c.Red;
        }
    }
    dib.release(info, bits);
    return SPI_ALL_RIGHT;
}

int32_t decode(const std::vector<std::uint8_t> &data, void **info, void **bits)
{
    Memory memory{&data};
    int error = 0;
    GifFileType *gif = DGifOpen(&memory, readMemory, &error);
    if (!gif)
        return SPI_NOT_SUPPORT;
    const Closer closer{gif};
    Frame frame;
    if (const int32_t r = readFirstFrame(gif, &frame); r != SPI_ALL_RIGHT)
        return r;
    return compose(gif, frame, info, bits);
}

} // namespace

extern "C" {

int32_t GetPluginInfo(int32_t infono, char *buf, int32_t buflen)
{
    return answerInfo(kInfo, int(sizeof kInfo / sizeof *kInfo), infono, buf, buflen);
}

int32_t IsSupported(const char *, int32_t fd)
{
    char head[6];
    return readHead(fd, head, sizeof head) == sizeof head
        && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

int32_t GetPicture(const char *buf, int64_t len, uint32_t flag, void **info, void **bits, SpiProgressCallback progress,
                   intptr_t data)
{
    return answerPicture(buf, len, flag, info, bits, progress, data, decode);
}

} // extern "C"
