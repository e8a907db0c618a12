// Plug-ins for the tests, one per kind (SPI_KIND, set by the build):
//   good        8-bit palette, 3 x 2 pixels (rows padded), files starting "GOOD"
//   all         accepts every file; a 1 x 1 green picture (24 bits)
//   archive     answers "00AM" (an archive plug-in)
//   nopicture   accepts "GOOD" files but has no GetPicture
//   unresolved  needs a symbol nobody has (cannot be loaded)
//   failing     accepts "GOOD" files, GetPicture fails
//   oversized   accepts "GOOD" files; its header promises more rows than it allocated
//   crash       accepts "GOOD" files; GetPicture dies of SIGSEGV
//   hang        accepts "GOOD" files; GetPicture never returns
//   gated       accepts "GOOD" files; GetPicture makes a file named as the
//               picture plus ".in", waits until one named as the picture
//               plus ".go" exists, then answers as "good" does
//   noabout     "00IN" without information number 1 and without ConfigurationDlg
//   forks       accepts "GOOD" files after forking a child that sleeps for
//               ever (holding every descriptor of the host) and writes its
//               process id into a file named as the picture plus ".child";
//               GetPicture then dies of SIGSEGV when the file holds "crash",
//               never returns when it holds "hang", else answers as "good"
//   noisy       accepts "GOOD" files; GetPicture writes 8 MB to its standard
//               output and error, then "noisy: the end" to the error, and
//               answers as "good"
//   slow        accepts "GOOD" files; GetPicture takes 0.4 s, then answers
//               as "good"
//   stuckload   its constructor never returns (it cannot be loaded); each
//               try adds a line to the file SORAMINE_TEST_LOAD_LOG names
//   stucklook   IsSupported never returns
#include "plugins/spi.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#define KIND_good 1
#define KIND_all 2
#define KIND_archive 3
#define KIND_nopicture 4
#define KIND_unresolved 5
#define KIND_failing 6
#define KIND_oversized 7
#define KIND_crash 8
#define KIND_hang 9
#define KIND_noabout 10
#define KIND_gated 11
#define KIND_forks 12
#define KIND_noisy 13
#define KIND_slow 14
#define KIND_stuckload 15
#define KIND_stucklook 16
#define CAT(a, b) a##b
#define KIND_OF(k) CAT(KIND_, k)
#define KIND KIND_OF(SPI_KIND)

#if KIND == KIND_unresolved
extern "C" int soramine_test_symbol_nobody_has(void);
#endif

namespace {

int32_t answer(const char *text, char *buf, int32_t buflen)
{
    if (!text || buflen <= 0)
        return 0;
    const int32_t n = std::min<int32_t>(int32_t(std::strlen(text)), buflen - 1);
    std::memcpy(buf, text, std::size_t(n));
    buf[n] = '\0';
    return n;
}

[[maybe_unused]] bool startsWithGood(int32_t fd)
{
    char head[4] = {};
    return pread(fd, head, 4, 0) == 4 && std::memcmp(head, "GOOD", 4) == 0;
}

// A picture of width x height at bitCount bits; the rows are left to the caller.
[[maybe_unused]] SpiBitmapInfoHeader header(int width, int height, int bitCount, uint32_t colours)
{
    SpiBitmapInfoHeader h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = uint16_t(bitCount);
    h.biCompression = SPI_BI_RGB;
    h.biClrUsed = colours;
    return h;
}

// 3 x 2 pixels at 8 bits: rows of 3 bytes padded to 4, the bottom row first.
// Top row: red, green, blue; bottom row: white, black, red.
[[maybe_unused]] int32_t goodPicture(void **info, void **bits)
{
    SpiBitmapInfoHeader h = header(3, 2, 8, 4);
    const SpiRgbQuad palette[4] = {{0, 0, 0xff, 0}, {0, 0xff, 0, 0}, {0xff, 0, 0, 0}, {0xff, 0xff, 0xff, 0}};
    auto *block = static_cast<uint8_t *>(std::malloc(sizeof h + sizeof palette));
    std::memcpy(block, &h, sizeof h);
    std::memcpy(block + sizeof h, palette, sizeof palette);
    const uint8_t rows[8] = {3, 4, 0, 0xee, 0, 1, 2, 0xee}; // index 4: past the table (black)
    auto *pixels = static_cast<uint8_t *>(std::malloc(sizeof rows));
    std::memcpy(pixels, rows, sizeof rows);
    *info = block;
    *bits = pixels;
    return SPI_ALL_RIGHT;
}

#if KIND == KIND_stuckload
__attribute__((constructor)) void neverReturns()
{
    if (const char *log = std::getenv("SORAMINE_TEST_LOAD_LOG")) {
        const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        (void)!write(fd, "load\n", 5);
        close(fd);
    }
    for (;;)
        pause();
}
#endif

[[maybe_unused]] std::string fileContent(const char *path)
{
    char buffer[64] = {};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

} // namespace

extern "C" {

SPI_EXPORT int32_t GetPluginInfo(int32_t infono, char *buf, int32_t buflen)
{
#if KIND == KIND_unresolved
    if (infono == 99)
        return soramine_test_symbol_nobody_has();
#endif
    switch (infono) {
#if KIND == KIND_archive
    case 0: return answer("00AM", buf, buflen);
#else
    case 0: return answer(" 00in ", buf, buflen); // trimmed and upper-cased by the program
#endif
#if KIND != KIND_noabout
    case 1: return answer("Test plug-in " SPI_KIND_NAME " 1.0", buf, buflen);
#endif
    case 2: return answer("*.good", buf, buflen);
    case 3: return answer("Good pictures", buf, buflen);
    case 4: return answer("*.test;*.tst", buf, buflen);
    case 5: return answer("Test pictures", buf, buflen);
    default: return 0;
    }
}

SPI_EXPORT int32_t IsSupported(const char *filename, int32_t fd)
{
    (void)filename;
#if KIND == KIND_all
    (void)fd;
    return 1;
#elif KIND == KIND_stucklook
    for (;;)
        pause();
    (void)fd;
#elif KIND == KIND_forks
    const pid_t child = fork();
    if (child == 0) {
        for (;;)
            pause();
    }
    const std::string note = std::string(filename) + ".child";
    const int out = open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string number = std::to_string(child);
    if (out >= 0) {
        (void)!write(out, number.data(), number.size());
        close(out);
    }
    return startsWithGood(fd);
#else
    return startsWithGood(fd);
#endif
}

#if KIND != KIND_nopicture
SPI_EXPORT int32_t GetPicture(const char *buf, int64_t, uint32_t, void **info, void **bits, SpiProgressCallback,
                              intptr_t)
{
    (void)buf;
    *info = nullptr;
    *bits = nullptr;
#if KIND == KIND_failing
    return SPI_OUT_OF_ORDER;
#elif KIND == KIND_crash
    raise(SIGSEGV);
    return SPI_OTHER_ERROR;
#elif KIND == KIND_hang
    for (;;)
        pause();
#elif KIND == KIND_forks
    const std::string content = fileContent(buf);
    if (content.find("crash") != std::string::npos)
        raise(SIGSEGV);
    while (content.find("hang") != std::string::npos)
        pause();
    return goodPicture(info, bits);
#elif KIND == KIND_noisy
    const std::string block(65536, 'x');
    for (int i = 0; i < 64; ++i) {
        (void)!write(1, block.data(), block.size());
        (void)!write(2, block.data(), block.size());
    }
    const char end[] = "\nnoisy: the end\n";
    (void)!write(2, end, sizeof end - 1);
    return goodPicture(info, bits);
#elif KIND == KIND_slow
    usleep(400 * 1000);
    return goodPicture(info, bits);
#elif KIND == KIND_gated
    const std::string in = std::string(buf) + ".in";
    close(open(in.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const std::string gate = std::string(buf) + ".go";
    while (access(gate.c_str(), F_OK) != 0)
        usleep(10000);
    return goodPicture(info, bits);
#elif KIND == KIND_all
    SpiBitmapInfoHeader h = header(1, 1, 24, 0);
    *info = std::malloc(sizeof h);
    std::memcpy(*info, &h, sizeof h);
    auto *row = static_cast<uint8_t *>(std::calloc(1, 4));
    row[1] = 0xff; // blue, green, red: green
    *bits = row;
    return SPI_ALL_RIGHT;
#elif KIND == KIND_oversized
    SpiBitmapInfoHeader h = header(100, 100, 8, 2);
    auto *block = static_cast<uint8_t *>(std::calloc(1, sizeof h + 8));
    std::memcpy(block, &h, sizeof h);
    *info = block;
    *bits = std::calloc(1, 16); // 100 rows of 100 bytes promised
    return SPI_ALL_RIGHT;
#else
    return goodPicture(info, bits);
#endif
}
#endif

#if KIND != KIND_noabout
SPI_EXPORT int32_t ConfigurationDlg(uintptr_t, int32_t fnc) { return fnc == SPI_CONFIG_ABOUT ? 0 : SPI_NO_FUNCTION; }
#endif

} // extern "C"
