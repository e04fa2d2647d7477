// The one window of the display tests: a borderless window of the headless window core,
// so that its client area on the screen is exactly where the tests place it.
#pragma once
#include <cstdint>

#include "platform/core/wintypes.h"

struct windowplacement {
    int32_t clientwidth, clientheight;
    int32_t x, y; // screen position of the client area's top-left corner
    int32_t iconic;
};

// On the headless machine (chosen by the setup), forgets every window and opens the test
// window shown and active at the placement. 1 on success.
int32_t opentestwindow(const windowplacement& placement);
// Moves, re-sizes, minimises or restores the test window.
void placetestwindow(const windowplacement& placement);
windowhandle testwindowhandle();
// Forgets the window and everything else the headless machine holds.
void closetestwindow();
