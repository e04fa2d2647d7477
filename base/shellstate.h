// The shell's process-wide state: the instance, the one window and its frame, activity, the
// quit handshake with the sound thread, the sound lock and the processor's feature word.
#pragma once
#include "platform/platform.h"

#include <atomic>
#include <cstdint>

extern instancehandle appinstance;
extern windowhandle mainwindow;
// Windowed style and what its frame adds to the client size (fixed numbers).
extern uint32_t windowstyle;
extern int32_t borderwidth;
extern int32_t borderheight;
// 1 while the window is active and not minimised.
extern int32_t appactive;
// Not 0: appframe runs even while the window is inactive.
extern int32_t runinactive;
// 0 running, 1 the quit message was seen, 2 the sound thread has finished. Shared with the
// sound thread.
extern std::atomic<int32_t> quitstate;
// The quit message's code: the process's exit status.
extern int32_t exitcode;
// Guards the mixer's state; every wait on it is limited to 20 ms.
extern sysmutex soundlock;
// Processor feature word: bit 23 MMX, bit 22 the MMX extensions (SSE or AMD's).
extern uint32_t cpufeatures;

constexpr uint32_t CPU_MMX = 0x00800000;
constexpr uint32_t CPU_MMXEXT = 0x00400000;
// Exit status of every way the program ends because something failed (no window, no display,
// a device that cannot be brought up, the sound device that cannot run, the emergency exit).
constexpr int32_t EXIT_STARTFAILED = 1;
// The longest wait on soundlock, in milliseconds.
constexpr uint32_t SOUNDLOCK_WAITMS = 20;
