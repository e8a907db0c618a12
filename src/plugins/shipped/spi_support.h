#pragma once
// What the plug-ins we ship share: answering GetPluginInfo from a table,
// reading the input (a file at an offset, or a memory block), GetPicture's
// steps around the decoder, and building a 24-bit DIB of RGB pixels.
#include "plugins/spi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soramine::plugins::shipped {

// Copies texts[infono] into buf; 0 past the table's end.
std::int32_t answerInfo(const char *const *texts, int count, std::int32_t infono, char *buf, std::int32_t buflen);

// Reads the first bytes of a descriptor (from offset 0) without moving it.
std::size_t readHead(std::int32_t fd, void *buffer, std::size_t size);

// The whole input of GetPicture: the file from offset len (flag 0), or the
// len bytes at buf (flag 1). False when it cannot be read or is larger
// than maxBytes.
bool readInput(const char *buf, std::int64_t len, std::uint32_t flag, std::vector<std::uint8_t> *data,
               std::size_t maxBytes = std::size_t(1) << 30);

// A plug-in's decoder: the whole input to a DIB in malloc'ed blocks; an SPI_ result.
using DecodeFunction = std::int32_t (*)(const std::vector<std::uint8_t> &input, void **info, void **bits);

// The whole of GetPicture: reads the input (readInput), reports 0 of 1 (the
// caller may abort there), decodes, and reports 1 of 1 after a picture.
std::int32_t answerPicture(const char *buf, std::int64_t len, std::uint32_t flag, void **info, void **bits,
                           SpiProgressCallback progress, std::intptr_t data, DecodeFunction decode);

// A 24-bit bottom-up DIB of width x height pixels with malloc'ed blocks;
// row(y) gives the start of picture row y (0 = top) to fill with blue,
// green, red triples. False (nothing allocated) when it is too large or
// memory runs out.
class Dib24 {
public:
    bool create(int width, int height);
    std::uint8_t *row(int y) { return m_bits + std::size_t(m_height - 1 - y) * m_stride; }
    // Fills picture row y from width() pixels of RGB (channels 3) or RGBA
    // (channels 4, laid over white) bytes.
    void setRow(int y, const std::uint8_t *pixels, int channels);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Hands the blocks over to GetPicture's caller.
    void release(void **info, void **bits);
    ~Dib24();

private:
    void *m_info = nullptr;
    std::uint8_t *m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
};

// The largest picture the shipped plug-ins decode.
inline constexpr std::int64_t kMaxPixels = std::int64_t(1) << 27;

} // namespace soramine::plugins::shipped
