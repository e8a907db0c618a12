#pragma once
// How the program's heap gives memory back. Pictures are large and short
// lived: their pixels are mapped from the system and handed back when the
// picture goes, whatever its size. (The C library's default raises that
// threshold to the largest block freed so far, up to 32 MiB, after which
// freed pictures stay in the heap and the process keeps their memory.)
namespace soramine::platform {

// Call once, first thing in main.
void tuneHeapForPictures();
// Hands the heap's free memory back to the system, after a large passing
// structure (a long list's scan and sort keys) has gone.
void releaseFreeHeap();

} // namespace soramine::platform
