// Test controls of the display device: the desktop's format and size, the mode list,
// covering windows, and injected failures, lost surfaces and still-drawing results.
#pragma once
#include <cstdint>

#include "platform/display/ddtypes.h"

// One entry of a supplied mode list.
struct ddmodeentry {
    int32_t width, height;
    ddpixelformat format;
};
constexpr int32_t DDMAXMODES = 300;
constexpr int32_t DDMAXCOVERS = 16;

// Operations whose next calls can be made to fail.
enum ddoperation : int32_t {
    DDOP_CREATE,
    DDOP_SETCOOPERATIVELEVEL,
    DDOP_SETDISPLAYMODE,
    DDOP_ENUMDISPLAYMODES,
    DDOP_CREATESURFACE,
    DDOP_GETATTACHEDSURFACE,
    DDOP_GETPIXELFORMAT,
    DDOP_LOCK,
    DDOP_FLIP,
    DDOP_BLT,
    DDOP_RESTORE,
    DDOP_GETDC,
    DDOP_SETCLIPPER,
    DDOP_SETPALETTE,
    DDOP_CREATECLIPPER,
    DDOP_SETCLIPPERWINDOW,
    DDOP_GETCLIPLIST,
    DDOP_CREATEPALETTE,
    DDOP_SETENTRIES,
    DDOP_FLIPTOGDISURFACE,
    DDOP_COUNT
};

// Releases every device and returns to the defaults: desktop from the environment and the
// machine's screen size, the built-in mode list, no covers, faults or still-drawing results,
// notification count 0.
void ddresetdisplay();
// The standard format of depth 8, 15 (16 bits, 5-5-5), 16 (5-6-5), 24 or 32. 0 or
// DDERR_INVALIDPARAMS.
int32_t ddstandardformat(int32_t depth, ddpixelformat* format);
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
// The next skip calls of op run normally; the times calls after them return code (times
// below 0: every call from then on).
int32_t ddinjectfault(ddoperation op, int32_t code, int32_t skip, int32_t times);
void ddclearfaults();
// Marks a surface lost (a chain's front: the whole chain) or found again.
int32_t ddsetlost(ddsurface* surface, int32_t lost);
// Every surface is lost, as after another program took the screen.
void ddloseall();
// The next count locks, flips and blits return DDERR_WASSTILLDRAWING.
void ddsetstilldrawing(int32_t count);
// How often the visible picture was reported changed since the last reset.
int32_t ddscreenchanges();
