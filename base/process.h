// The process's shared state: the instance, the one window and its frame, activity, the quit
// handshake with the sound thread and the exit code. Written by the shell alone (tests
// arrange it as they need); every other layer only reads it.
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

// Exit status of every way the program ends because something failed (no window, no display,
// a device that cannot be brought up, the sound device that cannot run, the emergency exit).
constexpr int32_t EXIT_STARTFAILED = 1;
