// Test controls of the display device: the desktop's format and size, the mode list,
// covering windows, lost surfaces and still-drawing results. Failures of its operations are
// armed at their fault points (DDFAULT_* in display.h) with sysarmfault
// (platform/kernel/testing/kerneltesting.h). Linked only into test programs
// (quorvex_platform_testing).
#pragma once
#include <cstdint>

#include "platform/display/display.h"

// Releases every device and returns to the defaults: desktop from the platform setup and
// the machine's screen size, the built-in mode list, no covers or still-drawing results,
// display fault points disarmed, notification count 0.
void ddresetdisplay();
// Releases every device, then gives the desktop this size and format (8-bit palettised, or
// RGB of 16, 24 or 32 bits with any masks). The desktop is cleared to zero.
int32_t ddsetdesktop(int32_t width, int32_t height, const ddpixelformat* format);
// Same with a standard format by depth.
int32_t ddsetdesktopdepth(int32_t width, int32_t height, int32_t depth);
// The desktop's pixels, for checking what reached the screen.
uint8_t* dddesktoppixels(int32_t* pitch);
// Replaces the mode list (0 to DDMAXMODES entries); a null list restores the built-in one.
int32_t ddsetmodelist(const ddmodeentry* modes, int32_t count);
// Windows covering ours, in screen coordinates (0 to DDMAXCOVERS).
int32_t ddsetcovers(const rect32* covers, int32_t count);
// Marks a surface lost (a chain's front: the whole chain) or found again.
int32_t ddsetlost(ddsurface* surface, int32_t lost);
// Every surface is lost, as after another program took the screen.
void ddloseall();
// The next count locks, flips and blits return DDERR_WASSTILLDRAWING.
void ddsetstilldrawing(int32_t count);
// How often the visible picture was reported changed since the last reset.
int32_t ddscreenchanges();
