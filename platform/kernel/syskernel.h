// Kernel and processor services: mutex, threads, sleep, counters, CPUID, floating-point
// reset and process exit. Depends on nothing else in the platform layer.
// Test controls (fault points, manual clock, CPUID override) are in testing/kerneltesting.h.
#pragma once
#include <cstdint>

// Result codes.
constexpr int32_t SYSWAIT_OBJECT0 = 0;     // the wait took the mutex
constexpr int32_t SYSWAIT_TIMEOUT = 258;   // the time ran out before the mutex came free
constexpr int32_t SYSERR_BADHANDLE = -1;   // null handle or routine
constexpr int32_t SYSERR_NOTOWNER = -2;    // release by a thread that does not hold the mutex
constexpr int32_t SYSERR_NOTHREAD = -3;    // the thread could not be started or joined
constexpr int32_t SYSERR_BADARGUMENT = -4; // a count or pointer out of range

// A wait without a time limit.
constexpr uint32_t SYSWAIT_INFINITE = 0xFFFFFFFF;

// Mutex: unnamed, owned by the thread that took it, re-entrant for that thread (each wait
// needs its own release).
struct sysmutexrecord;
using sysmutex = sysmutexrecord*;

// Creates a mutex that nobody holds. Null on failure (fault point SYSFAULT_CREATEMUTEX).
sysmutex syscreatemutex();
// Takes the mutex, waiting at most timeoutms milliseconds (0: only try; SYSWAIT_INFINITE: no
// limit). SYSWAIT_OBJECT0 when taken, SYSWAIT_TIMEOUT when the time ran out, SYSERR_BADHANDLE
// for a null mutex. A timed wait may be made to run out at once (SYSFAULT_WAITMUTEX).
int32_t syswaitmutex(sysmutex mutex, uint32_t timeoutms);
// Gives up one hold of the mutex. 0, SYSERR_NOTOWNER or SYSERR_BADHANDLE.
int32_t sysreleasemutex(sysmutex mutex);
// Frees the mutex when nobody holds it or the calling thread does (all its holds go with it):
// 0. While another thread holds it or waits for it the close is refused with SYSERR_NOTOWNER
// and nothing is freed. SYSERR_BADHANDLE for null. The handle is dead after a close that
// returned 0.
int32_t sysclosemutex(sysmutex mutex);

// Threads.
struct systhreadrecord;
using systhread = systhreadrecord*;
using systhreadroutine = void (*)(void* argument);

// Starts routine(argument) on a new thread with the default stack. Null on failure (fault
// point SYSFAULT_STARTTHREAD); the routine then never runs.
// The handle must end in sysjointhread or sysclosethread.
systhread sysstartthread(systhreadroutine routine, void* argument);
// Waits until the thread has ended and frees the handle. 0, SYSERR_NOTHREAD or SYSERR_BADHANDLE.
int32_t sysjointhread(systhread thread);
// Frees the handle and lets the thread run on by itself. Null is harmless.
void sysclosethread(systhread thread);

// Suspends the calling thread for at least ms milliseconds (real time, also under the
// manual clock).
void syssleep(uint32_t ms);

// Counters. All follow one monotonic clock, or the manual clock when the setup chose it
// (sysmanualclockchosen, syssetup.h; test controls in testing/kerneltesting.h).
// Performance counter: a signed 64-bit count of sysperformancefrequency() counts per second.
int64_t sysperformancecounter();
int64_t sysperformancefrequency();
// Time-stamp counter: RDTSC on x86-64 (rate unknown, measured by the caller), a monotonic
// nanosecond count elsewhere.
uint64_t sysreadtsc();
// Milliseconds of the clock, wrapping at 2^32 (input time stamps).
uint32_t systickcount();

// CPUID. Raw results of one leaf.
struct syscpuidresult {
    uint32_t eax, ebx, ecx, edx;
};
// 1 when the processor has CPUID (the ID flag, bit 21 of the flags register, can be changed),
// else 0.
int32_t syshascpuid();
// Runs CPUID for leaf (sub-leaf 0) into out. 0, or SYSERR_BADARGUMENT when there is no CPUID
// or out is null (out is then zeroed where given).
int32_t syscpuid(uint32_t leaf, syscpuidresult* out);

// Floating point. Resets the unit to round to nearest with all exceptions masked and the
// status flags cleared; on x86-64 the x87 unit also gets 53-bit (double) precision.
void sysresetfpu();

// x87 control word and MXCSR values sysresetfpu leaves on x86-64.
constexpr uint16_t SYSFPU_X87CONTROL = 0x027F; // 53-bit precision, nearest, all masked
constexpr uint32_t SYSFPU_MXCSR = 0x1F80;      // nearest, all masked, flags clear

// Read-back of the floating-point control state. x87control and mxcsr are 0 where the
// processor has none; rounding is the <cfenv> rounding mode; unmasked is the set of <cfenv>
// exceptions that trap (0 when all are masked).
struct sysfpustate {
    uint16_t x87control;
    uint32_t mxcsr;
    int32_t rounding;
    int32_t unmasked;
};
void sysreadfpu(sysfpustate* out);

// Ends the process with status at once: stdio buffers are flushed, but no exit handlers or
// destructors run and other threads are not waited for.
[[noreturn]] void sysexitprocess(int32_t status);

// Quit signals. After syswatchquitsignals, SIGINT and SIGTERM no longer end the process at
// once: the signal is only recorded, and the program's loop, which asks sysquitsignal, ends
// the way closing its window does. The handlers are installed without SA_RESTART, so a
// blocking call returns early with EINTR. Calling it again changes nothing.
void syswatchquitsignals();
// The last quit signal caught (SIGINT or SIGTERM), or 0 when none came.
int32_t sysquitsignal();

// Files. Opens path for reading when it is a regular file, without blocking on the open: a
// FIFO or a device, which may never end, is refused rather than waited on. The descriptor
// (close-on-exec; the caller closes it), with the file's size in *size where size is given;
// SYSOPEN_FAILED when it cannot be opened or examined (errno says why); SYSOPEN_NOTREGULAR
// when it is not a regular file.
constexpr int32_t SYSOPEN_FAILED = -1;
constexpr int32_t SYSOPEN_NOTREGULAR = -2;
int32_t sysopenregular(const char* path, int64_t* size);
