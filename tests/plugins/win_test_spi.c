/* Windows test plug-ins (32-bit, built with the cross compiler): the
 * classic interface with __stdcall entry points and LocalAlloc blocks. They
 * read a trivial format of the tests' own: "SWPX", width and height (uint16),
 * bits a pixel (8 or 24), for 8 bits a colour count and that many RGB
 * triplets, then the rows top-down without padding. SPI_KIND picks the kind:
 * good, crash (in GetPicture), hang (in GetPicture), japanese (Shift_JIS
 * texts), nomemory (refuses pictures in memory: files by name only). The
 * good one also prints on its standard output (unless SPI_QUIET). */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <string.h>

#define KIND_good 1
#define KIND_crash 2
#define KIND_hang 3
#define KIND_japanese 4
#define KIND_nomemory 5
#define CAT(a, b) a##b
#define KIND(k) CAT(KIND_, k)

#if KIND(SPI_KIND) == KIND_japanese
static const char *const texts[] = {"00IN",
                                    /* 日本語のテスト用プラグイン 1.0 */
                                    "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x58\x83\x67\x97\x70\x83\x76\x83\x89"
                                    "\x83\x4f\x83\x43\x83\x93\x20\x31\x2e\x30",
                                    "*.swp",
                                    /* ソラミネ試験画像 */
                                    "\x83\x5c\x83\x89\x83\x7e\x83\x6c\x8e\x8e\x8c\xb1\x89\xe6\x91\x9c"};
#else
static const char *const texts[] = {"00IN", "SWPX test plug-in 1.0", "*.swp", "SWPX picture"};
#endif

__declspec(dllexport) int __stdcall GetPluginInfo(int infono, char *buf, int buflen)
{
    if (infono < 0 || infono >= 4 || buflen <= 0)
        return 0;
    lstrcpynA(buf, texts[infono], buflen);
    return lstrlenA(buf);
}

__declspec(dllexport) int __stdcall IsSupported(const char *filename, DWORD dw)
{
    (void)filename;
    /* dw points at the file's first 2 KB. */
    return (dw & 0xffff0000u) && memcmp((const char *)(UINT_PTR)dw, "SWPX", 4) == 0;
}

static int Decode(const unsigned char *p, size_t size, HANDLE *pHBInfo, HANDLE *pHBm)
{
    if (size < 9 || memcmp(p, "SWPX", 4) != 0)
        return 2;
    const unsigned width = p[4] | p[5] << 8, height = p[6] | p[7] << 8, bpp = p[8];
    size_t at = 9, colours = 0;
    if (width == 0 || height == 0 || (bpp != 8 && bpp != 24))
        return 3;
    if (bpp == 8) {
        if (size < 10)
            return 3;
        colours = p[9] ? p[9] : 256;
        at = 10 + colours * 3;
    }
    const size_t row = (size_t)width * bpp / 8, stride = (row + 3) & ~(size_t)3;
    if (size < at + row * height)
        return 3;
    HLOCAL info = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + colours * 4);
    HLOCAL bits = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, stride * height);
    if (!info || !bits) {
        if (info)
            LocalFree(info);
        if (bits)
            LocalFree(bits);
        return 4;
    }
    BITMAPINFOHEADER *h = LocalLock(info);
    h->biSize = sizeof *h;
    h->biWidth = (LONG)width;
    h->biHeight = (LONG)height;
    h->biPlanes = 1;
    h->biBitCount = (WORD)bpp;
    h->biClrUsed = (DWORD)colours;
    RGBQUAD *palette = (RGBQUAD *)(h + 1);
    for (size_t i = 0; i < colours; ++i) {
        palette[i].rgbRed = p[10 + 3 * i];
        palette[i].rgbGreen = p[11 + 3 * i];
        palette[i].rgbBlue = p[12 + 3 * i];
    }
    LocalUnlock(info);
    unsigned char *rows = LocalLock(bits);
    for (unsigned y = 0; y < height; ++y) {
        unsigned char *out = rows + (size_t)(height - 1 - y) * stride;
        const unsigned char *in = p + at + (size_t)y * row;
        if (bpp == 8) {
            memcpy(out, in, row);
        } else {
            for (unsigned x = 0; x < width; ++x) { /* RGB to BGR */
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        }
    }
    LocalUnlock(bits);
    *pHBInfo = info;
    *pHBm = bits;
    return 0;
}

__declspec(dllexport) int __stdcall GetPicture(const char *buf, long len, unsigned int flag, HANDLE *pHBInfo,
                                               HANDLE *pHBm, FARPROC progress, long data)
{
    (void)progress;
    (void)data;
#if KIND(SPI_KIND) == KIND_crash
    /* The access violation a stray write would raise, without the write. */
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, NULL);
#elif KIND(SPI_KIND) == KIND_hang
    Sleep(INFINITE);
#endif
#if KIND(SPI_KIND) == KIND_nomemory
    if ((flag & 7) == 1)
        return -1; /* SPI_NO_FUNCTION */
#endif
#ifndef SPI_QUIET
    printf("decoding %s\n", (flag & 7) == 0 ? buf : "a picture in memory");
    fflush(stdout);
#endif
    if ((flag & 7) == 1)
        return Decode((const unsigned char *)buf, (size_t)len, pHBInfo, pHBm);
    HANDLE f = CreateFileA(buf, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return 6;
    DWORD size = GetFileSize(f, NULL), n = 0;
    HLOCAL whole = LocalAlloc(LMEM_FIXED, size + 1);
    int result = 6;
    if (whole && SetFilePointer(f, len, NULL, FILE_BEGIN) != INVALID_SET_FILE_POINTER
        && ReadFile(f, whole, size - (DWORD)len, &n, NULL))
        result = Decode(whole, n, pHBInfo, pHBm);
    if (whole)
        LocalFree(whole);
    CloseHandle(f);
    return result;
}
