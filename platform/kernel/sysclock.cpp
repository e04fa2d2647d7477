// Sleep, counters and the manual clock that can stand in for the real one.
#include "platform/kernel/internal/sysclockstate.h"
#include "platform/kernel/syskernel.h"
#include "platform/kernel/syssetup.h"

#include <cerrno>
#include <ctime>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace {

// Supplies sleep and time counters that read either the system's monotonic clock or a manual clock
// held in atomics. Each counter asks sysmanualclockactive which source to use, and the first such
// call settles the choice. syssleep does not ask, so it waits in real time even under the manual
// clock.
constexpr int64_t nanospersecond = 1000000000;
constexpr uint64_t nanospermilli = 1000000;

uint64_t monotonicns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * static_cast<uint64_t>(nanospersecond) +
           static_cast<uint64_t>(now.tv_nsec);
}

} // namespace

std::atomic<int32_t> sysmanualclockon{-1};
std::atomic<uint64_t> sysmanualclockns{0};
std::atomic<double> sysmanualtscrate{1.0};
std::atomic<uint64_t> sysmanualtscorigin{0};

int32_t sysmanualclockactive() {
    const int32_t on = sysmanualclockon.load();
    if (on >= 0) {
        return on;
    }
    // First reading: the setup decides, unless a test control or the setup call got there
    // first.
    int32_t unset = -1;
    // Only a value still at -1 is replaced, so a choice stored meanwhile by another thread wins,
    // and the second load returns it.
    sysmanualclockon.compare_exchange_strong(unset, sysmanualclockchosen());
    return sysmanualclockon.load();
}

void syssleep(uint32_t ms) {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep writes the unslept time back into left, so a signal resumes the wait instead of
    // restarting it. For 1500 ms, left starts as 1 s and 500000000 ns.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int64_t sysperformancecounter() {
    if (sysmanualclockactive()) {
        return static_cast<int64_t>(sysmanualclockns.load());
    }
    return static_cast<int64_t>(monotonicns());
}

int64_t sysperformancefrequency() {
    return nanospersecond;
}

uint64_t sysreadtsc() {
    if (sysmanualclockactive()) {
        // With the clock at 2000 ns, a rate of 1.5 and an origin of 100, the result is 3100.
        const double ticks = static_cast<double>(sysmanualclockns.load()) * sysmanualtscrate.load();
        return sysmanualtscorigin.load() + static_cast<uint64_t>(ticks);
    }
#if defined(__x86_64__)
    return __rdtsc();
#else
    return monotonicns();
#endif
}

uint32_t systickcount() {
    const uint64_t ns = sysmanualclockactive() ? sysmanualclockns.load() : monotonicns();
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
    return static_cast<uint32_t>(ns / nanospermilli);
}
