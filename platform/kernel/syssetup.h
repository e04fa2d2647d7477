// The platform's one machine choice: which backend every service runs on, the sound output,
// the desktop depth and the clock. Read once, from the environment, the first time a service
// asks, unless the program sets it first with syssetplatform.
//
//   QUORVEX_PLATFORM     sdl (default) | headless
//   QUORVEX_SOUND        auto (default) | sdl | silent | headless
//   QUORVEX_DESKTOP_BITS 8 | 15 | 16 | 24 | 32 (default: the machine's own depth)
//   QUORVEX_CLOCK        auto (default: manual on the headless machine) | real | manual
#pragma once
#include <cstdint>

constexpr int32_t SYSMACHINE_SDL = 0;
constexpr int32_t SYSMACHINE_HEADLESS = 1;

// auto: headless output on the headless machine; else SDL audio when a device or sound
// server is there, else silent.
constexpr int32_t SYSSOUND_AUTO = 0;
constexpr int32_t SYSSOUND_SDL = 1;
constexpr int32_t SYSSOUND_SILENT = 2;
constexpr int32_t SYSSOUND_HEADLESS = 3;

constexpr int32_t SYSCLOCK_AUTO = 0;
constexpr int32_t SYSCLOCK_REAL = 1;
constexpr int32_t SYSCLOCK_MANUAL = 2;

struct syssetup {
    int32_t machine;     // SYSMACHINE_*
    int32_t soundoutput; // SYSSOUND_*
    int32_t desktopbits; // 0: the machine's own; else 8, 15, 16, 24 or 32
    int32_t clock;       // SYSCLOCK_*
};

// Replaces the environment's choice: for programs that choose their machine themselves (a
// tool that never opens a window runs headless) and for test programs. Call before any
// service starts. Applies the clock choice at once. 0, or SYSERR_BADARGUMENT for an unknown
// value (the setup is then left as it was).
int32_t syssetplatform(const syssetup& setup);
// The setup in force. The first call reads the environment (unknown values are said once on
// stderr and the default is kept); later calls return the same record.
const syssetup& sysplatformsetup();
// 1 when the clock in force is the manual one (SYSCLOCK_MANUAL, or AUTO on the headless
// machine).
int32_t sysmanualclockchosen();
