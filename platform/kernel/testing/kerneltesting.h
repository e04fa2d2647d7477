// Test controls of the kernel services: fault points, the manual clock and a CPUID override.
// Linked only into test programs (quorvex_platform_testing).
#pragma once
#include "platform/kernel/sysfault.h"
#include "platform/kernel/syskernel.h"
#include "platform/kernel/syssetup.h"

// Fault points (sysfault.h). The next skip calls of the point run normally; the times calls
// after them fail with code (times -1: every call from then on). Code 0 or times 0 disarms.
// Safe to call from any thread. 0, or SYSERR_BADARGUMENT for an unknown point, skip below 0
// or times below -1.
int32_t sysarmfault(int32_t point, int32_t code, int32_t skip, int32_t times);
// Calls of the point that returned a fault so far (since the last reset).
int32_t sysfaultstaken(int32_t point);
// Disarms every point of every service.
void sysresetfaults();

// Manual clock. While on, sysperformancecounter, sysreadtsc and systickcount follow a clock
// the test sets, in nanoseconds from 0, instead of the real one:
//   performance counter = ns (frequency stays 1e9 counts per second)
//   time-stamp counter  = tsc origin + ns x tsc rate (ticks per ns)
//   tick count          = ns / 1,000,000, wrapping at 2^32
// It starts on or off as the setup chose (sysmanualclockchosen, syssetup.h); syssetplatform
// applies its choice again. Safe to read from any thread while a test sets it.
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
