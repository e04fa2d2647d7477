// Handles, records and constants of our window services, shared by every platform service
// and by the shell above it.
#pragma once
#include <cstdint>

struct platformwindow;
using windowhandle = platformwindow*;
struct platforminstance;
using instancehandle = platforminstance*;

struct point32 {
    int32_t x, y;
};

// Right and bottom are exclusive.
struct rect32 {
    int32_t left, top, right, bottom;
};

// Message box flags and results.
constexpr uint32_t MB_OK = 0x00000000;
constexpr int32_t IDOK = 1;

// Shows a message box with an OK button and waits until it is closed. owner may be null.
// Without a display the text goes to stderr as "caption: text".
int32_t messagebox(windowhandle owner, const char* text, const char* caption, uint32_t flags);

// Window queries the other services rely on (implemented by the window core).
// Client area of the window in client coordinates: (0, 0, width, height). 0 on failure.
int32_t getclientrect(windowhandle window, rect32* rect);
// Turns a client point of the window into screen coordinates. 0 on failure.
int32_t clienttoscreen(windowhandle window, point32* point);
// The window that has the keyboard focus, or null.
windowhandle getforegroundwindow();
// 1 while the window is minimised.
int32_t isiconic(windowhandle window);
// Size of the machine's own screen, whatever display mode the display service emulates.
void machinescreensize(int32_t* width, int32_t* height);
// Relative mouse mode for an exclusive mouse: the cursor is hidden and held in the window.
void setrelativemouse(int32_t on);
