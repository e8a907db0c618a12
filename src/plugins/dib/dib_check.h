#pragma once
// Checks a picture handed over by a plug-in before anything reads it: the
// header's size and values, the colour table's length against the BITMAPINFO
// block, and the rows against the size of the pixel block actually received.
// No Qt: the kit and the plug-in host use it too.
#include <cstddef>
#include <cstdint>

namespace soramine::plugins {

// The largest picture taken from a plug-in, in pixels (the bound of the
// program's own picture loader), and along one side.
inline constexpr std::uint64_t kMaxDibPixels = 150'000'000;
inline constexpr std::int64_t kMaxDibSide = 1 << 20;

struct DibLayout {
    int width = 0;
    int height = 0;       // rows, always positive
    bool topDown = false; // the first row in the block is the picture's top
    int bitCount = 0;
    bool bitFields = false;
    std::uint32_t masks[3] = {};   // red, green, blue (16 and 32 bits)
    std::size_t paletteOffset = 0; // bytes from the start of the BITMAPINFO
    std::size_t colours = 0;       // colour-table entries (1, 4 and 8 bits)
    std::size_t stride = 0;        // bytes a row, a multiple of 4
    std::size_t imageBytes = 0;    // stride times rows
    std::size_t infoBytes = 0;     // header, masks and colour table
};

// True when the BITMAPINFO of infoSize bytes describes a picture whose rows
// fit into bitsSize bytes; the layout is filled in. Otherwise false, and
// *why (when given) names what is wrong.
bool checkDib(const void *info, std::size_t infoSize, std::size_t bitsSize, DibLayout *layout,
              const char **why = nullptr);

} // namespace soramine::plugins
