// Test controls of the kernel services: fault points, the manual clock
// and a CPUID override. Linked only into test programs (quorvex_platform_testing).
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
