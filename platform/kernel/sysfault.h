// Fault points: one per platform operation that a caller's failure path depends on. A test
// arms a point (platform/kernel/testing/kerneltesting.h); the operation asks systakefault
// before it does anything and, when that returns a code, fails with it and changes nothing.
// Every service draws its points from this one table; each owns a range of numbers.
#pragma once
#include <cstdint>

constexpr int32_t SYSFAULT_POINTS = 256;

// Ranges of the services.
constexpr int32_t SYSFAULT_KERNELBASE = 0;
constexpr int32_t SYSFAULT_COREBASE = 32;
constexpr int32_t SYSFAULT_DISPLAYBASE = 64;
constexpr int32_t SYSFAULT_INPUTBASE = 128;
constexpr int32_t SYSFAULT_SOUNDBASE = 160;
// The layers above the platform (the video layer's allocation seam, ...).
constexpr int32_t SYSFAULT_SHELLBASE = 224;

// Kernel points.
constexpr int32_t SYSFAULT_CREATEMUTEX = SYSFAULT_KERNELBASE + 0; // syscreatemutex gives null
constexpr int32_t SYSFAULT_STARTTHREAD = SYSFAULT_KERNELBASE + 1; // sysstartthread gives null
// A timed wait (any timeout but SYSWAIT_INFINITE) returns the armed code, normally
// SYSWAIT_TIMEOUT, at once without taking the mutex.
constexpr int32_t SYSFAULT_WAITMUTEX = SYSFAULT_KERNELBASE + 2;

// 0 when the operation should run normally, else the code armed for this call. Cheap when
// nothing is armed; safe from any thread.
int32_t systakefault(int32_t point);
