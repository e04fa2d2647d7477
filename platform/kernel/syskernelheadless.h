// Test controls of the kernel services: a manual clock and a CPUID override.
#pragma once
#include "platform/kernel/syskernel.h"

// Manual clock. While on, sysperformancecounter, sysreadtsc and systickcount follow a clock
// the test sets, in nanoseconds from 0, instead of the real one:
//   performance counter = ns (frequency stays 1e9 counts per second)
//   time-stamp counter  = tsc origin + ns x tsc rate (ticks per ns)
//   tick count          = ns / 1,000,000, wrapping at 2^32
// Safe to read from any thread while a test sets it.
// Turning it on keeps the clock, rate and origin as last set (initially 0 ns, rate 1.0,
// origin 0).
void sysusemanualclock(int32_t on);
void syssetmanualclock(uint64_t ns);
void sysadvancemanualclock(uint64_t ns);
uint64_t sysmanualclock();
// Ticks of the time-stamp counter per nanosecond (must be above 0; else SYSERR_BADARGUMENT)
// and its value at ns 0.
int32_t syssetmanualtsc(double ticksperns, uint64_t origin);

// CPUID override. While set, syshascpuid returns hascpuid and syscpuid returns the listed
// leaves (all-zero results for any other leaf; SYSERR_BADARGUMENT for all when hascpuid is 0).
// Set it before the code under test runs; not meant to change while other threads read it.
struct syscpuidleaf {
    uint32_t leaf;
    syscpuidresult result;
};
constexpr int32_t SYSCPUID_MAXOVERRIDE = 8;
// 0, or SYSERR_BADARGUMENT when count is outside 0..SYSCPUID_MAXOVERRIDE or leaves is null
// with a count above 0 (the override is then left as it was).
int32_t syssetcpuidoverride(int32_t hascpuid, const syscpuidleaf* leaves, int32_t count);
// Back to the real processor.
void sysclearcpuidoverride();
// Leaf 0 result for a 12-character vendor text (EBX, EDX, ECX in that order) and the
// highest standard leaf in EAX. Shorter texts are padded with zero bytes.
syscpuidresult sysvendorleaf(const char* vendor, uint32_t maxleaf);
