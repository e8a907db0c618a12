/*
 * The plug-in kit: a small shared library of the program that loads picture
 * plug-ins (see spi.h) and forwards each call to them. The plug-ins run in a
 * helper process (soramine-spi-host, installed beside the kit), which the kit
 * starts when it is first needed and starts again after a plug-in crashed or
 * did not answer in time; such a call fails and the next one works again.
 *
 * Each host runs in a process group of its own: what a plug-in starts ends
 * with its host. Its standard output and error go to the kit, which keeps
 * only their last bytes (VBGetHostOutput).
 *
 * Several threads may call at once: each thread uses the host of its slot
 * (VBSetThreadHost; slot 0 unless it chose another), and calls of different
 * slots run in parallel, Windows plug-ins' as well (each slot has its own
 * host under Wine too).
 *
 * The program loads the kit at run time (dlopen of kSpiKitName, found like
 * the program's own libraries); without it there are no plug-ins.
 */
#ifndef SORAMINE_SPI_KIT_H
#define SORAMINE_SPI_KIT_H

#include "plugins/spi.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SPI_KIT_NAME "libsoramine_spikit.so"
#define SPI_HOST_NAME "soramine-spi-host"

/* 1 when the kit can be used (its host program is there), else 0. */
SPI_EXPORT int32_t VBGetSplaySubsetVersion(void);

/* Loads the plug-in at path; its handle, 0 when it cannot be loaded (not a
 * shared object, a missing symbol, ...). */
SPI_EXPORT intptr_t VBLoadPlugin(const char *path);
/* Releases the plug-in and sets *handle to 0; a 0 handle is left alone. */
SPI_EXPORT void VBFreePlugin(intptr_t *handle);

/* The plug-in's GetPluginInfo; 0 also when it lacks the export. buf gets a
 * NUL-terminated text (when buflen > 0). */
SPI_EXPORT int32_t VBGetPluginInfoOrg(intptr_t handle, int32_t infono, char *buf, int32_t buflen);
/* The plug-in's IsSupported with the file's path and a read-only descriptor
 * of it; 0 also when the export is missing. The descriptor stays open. */
SPI_EXPORT int32_t VBIsSupportedOrg(intptr_t handle, const char *path, int32_t fd);
/* The plug-in's ConfigurationDlg; -1 when the export is missing. */
SPI_EXPORT int32_t VBConfigurationDlgOrg(intptr_t handle, uintptr_t parent, int32_t fnc);
/* The plug-in's GetPicture for a file on disk (offset, flags 0). On 0 *info
 * and *bits point at a checked BITMAPINFO and its rows, read-only, until
 * both are given to VBFreePictureMemory. Any other result is a failure: -1
 * when the export is missing, SPI_OUT_OF_ORDER for a picture that does not
 * hold together, SPI_OTHER_ERROR when the plug-in crashed or hung. */
SPI_EXPORT int32_t VBGetPictureOrg(intptr_t handle, const char *path, int64_t offset, uint32_t flags, void **info,
                                   void **bits, SpiProgressCallback progress, intptr_t data);
/* Frees a block VBGetPictureOrg handed out. */
SPI_EXPORT void VBFreePictureMemory(void *block);
/* The size in bytes of a block VBGetPictureOrg handed out, 0 for any other. */
SPI_EXPORT size_t VBPictureMemorySize(const void *block);

/* How long a call may take before the plug-in counts as hung (milliseconds;
 * by default 10000, or SORAMINE_PLUGIN_TIMEOUT_MS). ConfigurationDlg, which
 * waits for the user, may take ten minutes. */
SPI_EXPORT void VBSetCallTimeout(int32_t milliseconds);

/* The first start of the host for Windows plug-ins makes the program's Wine
 * prefix, which takes seconds (on a slow machine minutes). The call that
 * starts it reports that on its own thread while it waits: SPI_PREPARE_BEGIN
 * once, SPI_PREPARE_WAIT about every 100 ms, SPI_PREPARE_END once, also
 * when the start failed. The callback may let the program's events run; a
 * call to the kit from inside it fails at once. NULL: no reports. */
#define SPI_PREPARE_BEGIN 0
#define SPI_PREPARE_WAIT 1
#define SPI_PREPARE_END 2
typedef void (*SpiPrepareCallback)(int32_t state, intptr_t data);
SPI_EXPORT void VBSetPrepareCallback(SpiPrepareCallback callback, intptr_t data);

/* A call that waits for its plug-in longer than a moment (a large picture,
 * a plug-in that hangs until the time-out, the start of the host) reports
 * that on its own thread: SPI_WAIT_BEGIN once it has waited delay
 * milliseconds, SPI_WAIT_TICK about every 100 ms after, SPI_WAIT_END as it
 * returns (only after a SPI_WAIT_BEGIN). The callback may let the program's
 * events run at SPI_WAIT_BEGIN and SPI_WAIT_TICK (not at SPI_WAIT_END: the
 * call is about to return); a call to the kit from inside it fails at once.
 * The first preparation of the Windows host goes to the prepare callback
 * instead, when there is one. NULL: no reports. */
#define SPI_WAIT_BEGIN 0
#define SPI_WAIT_TICK 1
#define SPI_WAIT_END 2
typedef void (*SpiWaitCallback)(int32_t state, intptr_t data);
SPI_EXPORT void VBSetWaitCallback(SpiWaitCallback callback, int32_t delay, intptr_t data);

/* The host this thread's calls go to from now on: slot 0 … SPI_HOST_SLOTS - 1
 * (others are taken as 0). A handle stays with the host it was loaded in. */
#define SPI_HOST_SLOTS 8
SPI_EXPORT void VBSetThreadHost(int32_t slot);

/* How this thread's last call to a plug-in ended: SPI_CALL_ANSWERED when its
 * host answered (whatever the answer), SPI_CALL_CRASHED when the host died
 * or answered nonsense, SPI_CALL_TIMED_OUT when it did not answer in time.
 * Either failure stopped the host; the next call starts a new one. */
#define SPI_CALL_ANSWERED 0
#define SPI_CALL_CRASHED 1
#define SPI_CALL_TIMED_OUT 2
SPI_EXPORT int32_t VBLastCallFailure(void);

/* The last bytes (at most 4096) that the host of this thread's last call
 * wrote to its standard output and error, also after it ended; copied into
 * buf NUL-terminated. Answers the number of bytes copied. */
SPI_EXPORT int32_t VBGetHostOutput(char *buf, int32_t buflen);

typedef int32_t (*VBGetSplaySubsetVersionFn)(void);
typedef intptr_t (*VBLoadPluginFn)(const char *);
typedef void (*VBFreePluginFn)(intptr_t *);
typedef int32_t (*VBGetPluginInfoOrgFn)(intptr_t, int32_t, char *, int32_t);
typedef int32_t (*VBIsSupportedOrgFn)(intptr_t, const char *, int32_t);
typedef int32_t (*VBConfigurationDlgOrgFn)(intptr_t, uintptr_t, int32_t);
typedef int32_t (*VBGetPictureOrgFn)(intptr_t, const char *, int64_t, uint32_t, void **, void **, SpiProgressCallback,
                                     intptr_t);
typedef void (*VBFreePictureMemoryFn)(void *);
typedef size_t (*VBPictureMemorySizeFn)(const void *);
typedef void (*VBSetCallTimeoutFn)(int32_t);
typedef void (*VBSetPrepareCallbackFn)(SpiPrepareCallback, intptr_t);
typedef void (*VBSetWaitCallbackFn)(SpiWaitCallback, int32_t, intptr_t);
typedef void (*VBSetThreadHostFn)(int32_t);
typedef int32_t (*VBLastCallFailureFn)(void);
typedef int32_t (*VBGetHostOutputFn)(char *, int32_t);

#ifdef __cplusplus
}
#endif

#endif /* SORAMINE_SPI_KIT_H */
