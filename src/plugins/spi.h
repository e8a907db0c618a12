/*
 * The picture plug-in interface of Soramine.
 *
 * A plug-in is an ELF shared object whose file name ends in ".spi". It exports
 * the C functions below; GetPluginInfo, IsSupported and GetPicture are
 * required, GetPreview and ConfigurationDlg are optional. The program never
 * loads a plug-in into its own process: a helper process of the program
 * (soramine-spi-host) loads it with dlopen(RTLD_NOW | RTLD_LOCAL) and calls it
 * there, so a plug-in that crashes or hangs costs only the file it was given.
 *
 * Texts are UTF-8, NUL-terminated. Integers have fixed widths.
 *
 * A decoded picture is handed over as two blocks that the plug-in allocates
 * with malloc() and the caller frees with free():
 *   - the BITMAPINFO: a 40-byte SpiBitmapInfoHeader followed by its colour
 *     table (SpiRgbQuad entries; for BI_BITFIELDS three uint32_t masks, red,
 *     green, blue, come before any colour table);
 *   - the pixel rows ("bits"): bottom-up (the last row of the picture first),
 *     each row padded to a multiple of 4 bytes.
 * Supported formats: 1, 4 and 8 bits a pixel with a colour table (biClrUsed
 * entries, or 2^biBitCount when biClrUsed is 0); 16 bits (BI_RGB: 5-5-5; or
 * BI_BITFIELDS); 24 bits (blue, green, red); 32 bits (BI_RGB: blue, green,
 * red, one unused byte; or BI_BITFIELDS). A negative biHeight (top-down rows)
 * is accepted too. Every picture is checked before it is shown: a header or
 * a block size that does not fit makes the file fail.
 *
 * See docs/PLUGINS.md for a complete example.
 */
#ifndef SORAMINE_SPI_H
#define SORAMINE_SPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define SPI_EXPORT __attribute__((visibility("default")))
#else
#define SPI_EXPORT
#endif

/* GetPluginInfo numbers. */
#define SPI_INFO_API_VERSION 0 /* "00IN" for a picture import filter */
#define SPI_INFO_ABOUT 1       /* name, version, author */
/* 2n + 2: file-name pattern of the n-th file type ("*.gif", or "*.heic;*.heif");
 * 2n + 3: its description ("GIF"). */

/* Results of GetPicture and GetPreview. */
#define SPI_NO_FUNCTION (-1)  /* not implemented */
#define SPI_ALL_RIGHT 0       /* success */
#define SPI_ABORT 1           /* the progress callback asked to stop */
#define SPI_NOT_SUPPORT 2     /* unknown format */
#define SPI_OUT_OF_ORDER 3    /* broken data */
#define SPI_NO_MEMORY 4       /* out of memory */
#define SPI_MEMORY_ERROR 5    /* memory error */
#define SPI_FILE_READ_ERROR 6 /* the file could not be read */
#define SPI_WINDOW_ERROR 7    /* a window could not be opened */
#define SPI_OTHER_ERROR 8     /* internal error */

/* GetPicture's flag, bits 0 to 2: where the input is. */
#define SPI_INPUT_FILE 0   /* buf is a file name, len the offset of the picture in it */
#define SPI_INPUT_MEMORY 1 /* buf points at len bytes of picture data */

/* biCompression values. */
#define SPI_BI_RGB 0
#define SPI_BI_BITFIELDS 3

/* ConfigurationDlg's fnc. */
#define SPI_CONFIG_ABOUT 0
#define SPI_CONFIG_SETTINGS 1

typedef struct SpiBitmapInfoHeader {
    uint32_t biSize;   /* 40 */
    int32_t biWidth;   /* pixels, > 0 */
    int32_t biHeight;  /* pixels; > 0: bottom-up rows, < 0: top-down rows */
    uint16_t biPlanes; /* 1 */
    uint16_t biBitCount;
    uint32_t biCompression; /* SPI_BI_RGB or SPI_BI_BITFIELDS */
    uint32_t biSizeImage;   /* may be 0 */
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} SpiBitmapInfoHeader;

typedef struct SpiRgbQuad {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
} SpiRgbQuad;

/* Called while decoding with the part done (num of denom); a non-zero answer
 * asks the plug-in to stop (GetPicture then answers SPI_ABORT). May be NULL. */
typedef int32_t (*SpiProgressCallback)(int32_t num, int32_t denom, intptr_t data);

/* Copies information number infono into buf (at most buflen bytes with the
 * terminating NUL) and answers the number of bytes written without the NUL;
 * 0 when the plug-in has no such number. */
SPI_EXPORT int32_t GetPluginInfo(int32_t infono, char *buf, int32_t buflen);

/* Non-zero when the plug-in decodes the file. fd is a read-only descriptor of
 * the file, positioned at its start; read it (read, pread, lseek) and leave
 * it open. filename is the file's path, for plug-ins that look at the name. */
SPI_EXPORT int32_t IsSupported(const char *filename, int32_t fd);

/* Decodes the picture. On SPI_ALL_RIGHT *info and *bits hold the two blocks
 * described above, allocated with malloc; on any other result nothing is
 * allocated. */
SPI_EXPORT int32_t GetPicture(const char *buf, int64_t len, uint32_t flag, void **info, void **bits,
                              SpiProgressCallback progress, intptr_t data);

/* Optional: a small picture for a preview, same contract as GetPicture. */
SPI_EXPORT int32_t GetPreview(const char *buf, int64_t len, uint32_t flag, void **info, void **bits,
                              SpiProgressCallback progress, intptr_t data);

/* Optional: shows the plug-in's dialog (fnc: SPI_CONFIG_ABOUT or
 * SPI_CONFIG_SETTINGS). parent is the X11 window id of the program's main
 * window, 0 when there is none. Answers 0 after a dialog was shown,
 * SPI_NO_FUNCTION when there is none for fnc. */
SPI_EXPORT int32_t ConfigurationDlg(uintptr_t parent, int32_t fnc);

/* The entry points as function pointer types, for loaders. */
typedef int32_t (*SpiGetPluginInfoFn)(int32_t, char *, int32_t);
typedef int32_t (*SpiIsSupportedFn)(const char *, int32_t);
typedef int32_t (*SpiGetPictureFn)(const char *, int64_t, uint32_t, void **, void **, SpiProgressCallback, intptr_t);
typedef int32_t (*SpiConfigurationDlgFn)(uintptr_t, int32_t);

#ifdef __cplusplus
}
#endif

#endif /* SORAMINE_SPI_H */
