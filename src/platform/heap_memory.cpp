#include "platform/heap_memory.h"

// Any C library header says which C library this is (__GLIBC__); without
// one, both functions below would silently do nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace soramine::platform {

void tuneHeapForPictures()
{
#if defined(__GLIBC__)
    // A fixed threshold (setting one turns the moving one off): blocks of
    // 1 MiB and more are mapped; the pixels of a 512 x 512 picture and up.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void releaseFreeHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace soramine::platform
