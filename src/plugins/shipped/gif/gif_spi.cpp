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

int ReadMemory(GifFileType *gif, GifByteType *out, int length)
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

int32_t Decode(const std::vector<std::uint8_t> &data, void **info, void **bits)
{
    Memory memory{&data};
    int error = 0;
    GifFileType *gif = DGifOpen(&memory, ReadMemory, &error);
    if (!gif)
        return SPI_NOT_SUPPORT;
    Closer closer{gif};
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return SPI_OUT_OF_ORDER;
        if (type == TERMINATE_RECORD_TYPE)
            return SPI_OUT_OF_ORDER; // no picture in it
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK)
                return SPI_OUT_OF_ORDER;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            while (block) {
                if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return SPI_OUT_OF_ORDER;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) != GIF_OK)
            return SPI_OUT_OF_ORDER;
        const GifImageDesc &frame = gif->Image;
        const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!map || frame.Width <= 0 || frame.Height <= 0
            || std::int64_t(frame.Width) * frame.Height > kMaxPixels)
            return SPI_OUT_OF_ORDER;
        // The logical screen; one smaller than the frame grows to hold it.
        const int width = std::max(gif->SWidth, frame.Left + frame.Width);
        const int height = std::max(gif->SHeight, frame.Top + frame.Height);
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
        std::vector<GifPixelType> line(std::size_t(frame.Width));
        const auto put = [&](int y) {
            std::uint8_t *row = dib.row(frame.Top + y);
            for (int x = 0; x < frame.Width; ++x) {
                const int index = line[std::size_t(x)];
                if (index == transparent || index >= map->ColorCount)
                    continue;
                const GifColorType &c = map->Colors[index];
                std::uint8_t *p = row + 3 * (frame.Left + x);
                p[0] = c.Blue;
                p[1] = c.Green;
                p[2] = c.Red;
            }
        };
        if (frame.Interlace) {
            static const int start[] = {0, 4, 2, 1};
            static const int step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < frame.Height; y += step[pass]) {
                    if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK)
                        return SPI_OUT_OF_ORDER;
                    put(y);
                }
        } else {
            for (int y = 0; y < frame.Height; ++y) {
                if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK)
                    return SPI_OUT_OF_ORDER;
                put(y);
            }
        }
        dib.release(info, bits);
        return SPI_ALL_RIGHT;
    }
}

} // namespace

extern "C" {

int32_t GetPluginInfo(int32_t infono, char *buf, int32_t buflen)
{
    return AnswerInfo(kInfo, int(sizeof kInfo / sizeof *kInfo), infono, buf, buflen);
}

int32_t IsSupported(const char *, int32_t fd)
{
    char head[6];
    return ReadHead(fd, head, sizeof head) == sizeof head
           && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

int32_t GetPicture(const char *buf, int64_t len, uint32_t flag, void **info, void **bits, SpiProgressCallback progress,
                   intptr_t data)
{
    if (!info || !bits)
        return SPI_OTHER_ERROR;
    *info = nullptr;
    *bits = nullptr;
    std::vector<std::uint8_t> input;
    if (!ReadInput(buf, len, flag, &input))
        return SPI_FILE_READ_ERROR;
    if (progress && progress(0, 1, data))
        return SPI_ABORT;
    const int32_t result = Decode(input, info, bits);
    if (result == SPI_ALL_RIGHT && progress)
        progress(1, 1, data);
    return result;
}

} // extern "C"
