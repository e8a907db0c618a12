#pragma once
// The most bytes allocated at once while some work runs, as AddressSanitizer's
// allocator tells every allocation and release (-1 in builds without it).
#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void *);
#define SORAMINE_METER_ALLOCATIONS 1
#endif

namespace soramine::testing {

enum class Metered { ThisThread, AllThreads };

#ifdef SORAMINE_METER_ALLOCATIONS
namespace meter {
inline thread_local bool t_metering = false;
inline std::atomic<bool> g_metering{false};
inline std::atomic<qint64> g_held{0}, g_peak{0};

inline bool metering() { return t_metering || g_metering; }

inline void onAllocate(const volatile void *, size_t size)
{
    if (!metering())
        return;
    const qint64 now = g_held += static_cast<qint64>(size);
    qint64 peak = g_peak;
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

inline void onRelease(const volatile void *pointer)
{
    if (metering() && pointer)
        g_held -= static_cast<qint64>(__sanitizer_get_allocated_size(pointer));
}
} // namespace meter

// The most bytes allocated at once while `work` runs, above what was held
// before: by this thread, or by every thread of the process.
inline qint64 peakAllocation(const std::function<void()> &work, Metered who = Metered::ThisThread)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(meter::onAllocate, meter::onRelease) != 0;
    if (!installed)
        return -1;
    meter::g_held = 0;
    meter::g_peak = 0;
    if (who == Metered::AllThreads)
        meter::g_metering = true;
    else
        meter::t_metering = true;
    work();
    meter::g_metering = false;
    meter::t_metering = false;
    return meter::g_peak;
}
#else
inline qint64 peakAllocation(const std::function<void()> &work, Metered = Metered::ThisThread)
{
    work();
    return -1;
}
#endif

} // namespace soramine::testing
