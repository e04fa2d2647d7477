// The window core does not offer these queries yet. They are weak so that the core's own
// definitions take over if its objects get linked in.
#include "windowdouble.h"

#include "platform/core/platformhooks.h"

testwindowstate testwindow{};
static char windowtoken;

windowhandle testwindowhandle() {
    return reinterpret_cast<windowhandle>(&windowtoken);
}

__attribute__((weak)) int32_t getclientrect(windowhandle window, rect32* rect) {
    if (window != testwindowhandle() || !rect) {
        return 0;
    }
    *rect = rect32{0, 0, testwindow.clientwidth, testwindow.clientheight};
    return 1;
}

__attribute__((weak)) int32_t clienttoscreen(windowhandle window, point32* point) {
    if (window != testwindowhandle() || !point) {
        return 0;
    }
    point->x += testwindow.x;
    point->y += testwindow.y;
    return 1;
}

__attribute__((weak)) int32_t isiconic(windowhandle window) {
    return window == testwindowhandle() ? testwindow.iconic : 0;
}

__attribute__((weak)) void machinescreensize(int32_t* width, int32_t* height) {
    *width = testwindow.machinewidth;
    *height = testwindow.machineheight;
}

__attribute__((weak)) displayhooks activedisplayhooks{};
__attribute__((weak)) void screenchanged() {}
