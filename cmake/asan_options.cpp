// Options every program of a sanitizer build starts with (linked into each
// target of such a build; the variables ASAN_OPTIONS and LSAN_OPTIONS still
// add to them).
//
// intercept_tls_get_addr=0: with the hook on __tls_get_addr, the runtime of
// GCC 12 records each thread-local block that a loaded module (a Qt plug-in)
// gets from the heap, and guesses its size from the bytes in front of it when
// the block starts 16 bytes into a page (the fuzz build's clang 14 runtime
// crashed the same way). There are no such
// bytes with a current C library, so that guess reads garbage, about one
// process in 150 here; the leak check at exit then scans a range of many
// gigabytes and its tracer dies ("Tracer caught signal 11 ... LeakSanitizer
// has encountered a fatal error") after every test has passed. Without the
// hook the blocks are found as what they are, heap blocks reachable from the
// thread's own static block, and scanned like any other.
extern "C" const char *__asan_default_options() { return "intercept_tls_get_addr=0"; }
