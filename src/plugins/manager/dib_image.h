#pragma once
// A plug-in's picture (BITMAPINFO and rows) as an image, upright.
#include <QImage>

#include <cstddef>

namespace soramine::plugins {

// A null image when the blocks do not hold together (see checkDib).
QImage dibToImage(const void *info, std::size_t infoSize, const void *bits, std::size_t bitsSize);

} // namespace soramine::plugins
