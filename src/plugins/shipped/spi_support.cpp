/*
 * Carries a plug-in's entry points around its own decoder. answerPicture() clears the result
 * pointers, loads the input into memory, asks the progress callback once and then calls the
 * decoder, which builds its result in a Dib24. That object owns two malloc'ed blocks until
 * release() hands them to the caller, so a decoder that gives up earlier leaks nothing. Reads from
 * descriptors use pread with explicit offsets and go on after short or interrupted reads.
 */
#include "spi_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace soramine::plugins::shipped {

std::int32_t answerInfo(const char *const *texts, int count, std::int32_t infono, char *buf, std::int32_t buflen)
{
    if (infono < 0 || infono >= count || !buf || buflen <= 0)
        return 0;
    // One byte is kept for the NUL: "JPEG XL" with a buflen of 5 gives "JPEG" and the answer 4.
    const std::size_t n = std::min(std::strlen(texts[infono]), std::size_t(buflen - 1));
    std::memcpy(buf, texts[infono], n);
    buf[n] = '\0';
    return std::int32_t(n);
}

std::size_t readHead(std::int32_t fd, void *buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, static_cast<char *>(buffer) + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or an error ends the loop; the caller learns from the count how much of the
        // buffer is filled.
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

bool readInput(const char *buf, std::int64_t len, std::uint32_t flag, std::vector<std::uint8_t> *data,
               std::size_t maxBytes)
{
    if (!buf || len < 0)
        return false;
    // Only the low three bits say where the input is; higher bits are ignored.
    if ((flag & 7) == SPI_INPUT_MEMORY) {
        if (std::uint64_t(len) > maxBytes)
            return false;
        data->assign(reinterpret_cast<const std::uint8_t *>(buf), reinterpret_cast<const std::uint8_t *>(buf) + len);
        return true;
    }
    if ((flag & 7) != SPI_INPUT_FILE)
        return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, which the S_ISREG test
    // below then refuses.
    const int fd = open(buf, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The offset is compared with the size first, so the subtraction cannot go negative and wrap
    // in the unsigned cast. An offset equal to the size gives empty input.
    bool ok =
        fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= len && std::uint64_t(st.st_size - len) <= maxBytes;
    if (ok) {
        data->resize(std::size_t(st.st_size - len));
        std::size_t done = 0;
        while (done < data->size()) {
            const ssize_t n = pread(fd, data->data() + done, data->size() - done, off_t(len + std::int64_t(done)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        // A file that shrank after fstat ends the loop early; the buffer is cut to the bytes that
        // were read.
        data->resize(done);
    }
    close(fd);
    return ok;
}

std::int32_t answerPicture(const char *buf, std::int64_t len, std::uint32_t flag, void **info, void **bits,
                           SpiProgressCallback progress, std::intptr_t data, DecodeFunction decode)
{
    if (!info || !bits)
        return SPI_OTHER_ERROR;
    *info = nullptr;
    *bits = nullptr;
    std::vector<std::uint8_t> input;
    if (!readInput(buf, len, flag, &input))
        return SPI_FILE_READ_ERROR;
    if (progress && progress(0, 1, data))
        return SPI_ABORT;
    const std::int32_t result = decode(input, info, bits);
    // The picture is finished here, so the callback's answer no longer matters.
    if (result == SPI_ALL_RIGHT && progress)
        progress(1, 1, data);
    return result;
}

bool Dib24::create(int width, int height)
{
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > kMaxPixels)
        return false;
    m_width = width;
    m_height = height;
    // Rounds the row up to a multiple of 4 bytes: width 5 needs 15, and (15 + 3) & ~3 is 16.
    m_stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    m_info = std::calloc(1, sizeof(SpiBitmapInfoHeader));
    // calloc leaves the padding at the end of each row zero, which setRow() never writes.
    m_bits = static_cast<std::uint8_t *>(std::calloc(m_stride, std::size_t(height)));
    if (!m_info || !m_bits) {
        // One of the two may have succeeded. Both pointers are cleared afterwards so that the
        // destructor does not free them again.
        std::free(m_info);
        std::free(m_bits);
        m_info = nullptr;
        m_bits = nullptr;
        return false;
    }
    SpiBitmapInfoHeader h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = SPI_BI_RGB;
    h.biSizeImage = std::uint32_t(std::min<std::size_t>(m_stride * std::size_t(height), 0xffffffffu));
    std::memcpy(m_info, &h, sizeof h);
    return true;
}

void Dib24::setRow(int y, const std::uint8_t *pixels, int channels)
{
    std::uint8_t *out = row(y);
    for (int x = 0; x < m_width; ++x, pixels += channels, out += 3) {
        if (channels == 4) {
            const int a = pixels[3];
            // Blends over white, rounding to nearest, and turns RGB into BGR. A value of 100 with
            // alpha 128 gives (12800 + 32385 + 127) / 255 = 177; alpha 0 gives 255.
            for (int ch = 0; ch < 3; ++ch)
                out[2 - ch] = std::uint8_t((pixels[ch] * a + 255 * (255 - a) + 127) / 255);
        } else {
            out[0] = pixels[2];
            out[1] = pixels[1];
            out[2] = pixels[0];
        }
    }
}

void Dib24::release(void **info, void **bits)
{
    *info = m_info;
    *bits = m_bits;
    // Clearing the members is what passes ownership on; otherwise the destructor would free the
    // caller's blocks.
    m_info = nullptr;
    m_bits = nullptr;
}

Dib24::~Dib24()
{
    std::free(m_info);
    std::free(m_bits);
}

} // namespace soramine::plugins::shipped
