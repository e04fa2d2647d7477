// Stand-in for the window core's queries in these tests: one window whose client size,
// screen position and minimised state the tests set, and the machine's screen size.
#pragma once
#include <cstdint>

#include "platform/core/wintypes.h"

struct testwindowstate {
    int32_t clientwidth, clientheight;
    int32_t x, y; // screen position of the client area's top-left corner
    int32_t iconic;
    int32_t machinewidth, machineheight;
};
extern testwindowstate testwindow;
windowhandle testwindowhandle();
