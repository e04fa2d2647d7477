// Sleep, counters and the manual clock that can stand in for the real one.
#include "platform/kernel/syskernel.h"
#include "platform/kernel/syskernelheadless.h"

#include <atomic>
#include <cerrno>
#include <ctime>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

constexpr int64_t nanospersecond = 1000000000;

static std::atomic<int32_t> manualclockon{0};
static std::atomic<uint64_t> manualclockns{0};
static std::atomic<double> manualtscrate{1.0};
static std::atomic<uint64_t> manualtscorigin{0};

static uint64_t monotonicns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * (uint64_t)nanospersecond + (uint64_t)now.tv_nsec;
}

void syssleep(uint32_t ms) {
    timespec left{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int64_t sysperformancecounter() {
    if (manualclockon.load())
        return (int64_t)manualclockns.load();
    return (int64_t)monotonicns();
}

int64_t sysperformancefrequency() {
    return nanospersecond;
}

uint64_t sysreadtsc() {
    if (manualclockon.load())
        return manualtscorigin.load() +
               (uint64_t)((double)manualclockns.load() * manualtscrate.load());
#if defined(__x86_64__)
    return __rdtsc();
#else
    return monotonicns();
#endif
}

uint32_t systickcount() {
    const uint64_t ns = manualclockon.load() ? manualclockns.load() : monotonicns();
    return (uint32_t)(ns / 1000000);
}

void sysusemanualclock(int32_t on) {
    manualclockon.store(on ? 1 : 0);
}

void syssetmanualclock(uint64_t ns) {
    manualclockns.store(ns);
}

void sysadvancemanualclock(uint64_t ns) {
    manualclockns.fetch_add(ns);
}

uint64_t sysmanualclock() {
    return manualclockns.load();
}

int32_t syssetmanualtsc(double ticksperns, uint64_t origin) {
    if (!(ticksperns > 0.0))
        return SYSERR_BADARGUMENT;
    manualtscrate.store(ticksperns);
    manualtscorigin.store(origin);
    return 0;
}
