// Test controls of the display device.
#include "platform/display/testing/displaytesting.h"

#include "platform/display/internal/ddstate.h"
#include "platform/kernel/testing/kerneltesting.h"

// Puts the display device into known states for tests, by way of the shared ddscreenstate, the
// desktop and the mode list. Setters that return a result check their arguments first, so a
// refused call changes nothing. A reset drops devices first and clears the screen state last,
// which also wipes what the drops wrote there.
void ddresetdisplay() {
    dddropalldevices();
    ddfreedesktop();
    ddresetmodes();
    for (int32_t point = SYSFAULT_DISPLAYBASE; point < DDFAULT_END; ++point) {
        sysarmfault(point, 0, 0, 0);
    }
    ddscreenstate = ddscreen{};
}

int32_t ddsetdesktop(int32_t width, int32_t height, const ddpixelformat* format) {
    if (!format || !ddvalidformat(*format) || width <= 0 || height <= 0 || width > DDMAXSIDE ||
        height > DDMAXSIDE) {
        return DDERR_INVALIDPARAMS;
    }
    // Primaries of the desktop copy its size, pitch and format when created, so they must go
    // before it is replaced.
    dddropalldevices();
    return ddmakedesktop(width, height, *format);
}

int32_t ddsetdesktopdepth(int32_t width, int32_t height, int32_t depth) {
    ddpixelformat format{};
    const int32_t result = ddstandardformat(depth, &format);
    return result != DD_OK ? result : ddsetdesktop(width, height, &format);
}

uint8_t* dddesktoppixels(int32_t* pitch) {
    const dddesktop& desktop = ddgetdesktop();
    if (pitch) {
        *pitch = desktop.pitch;
    }
    return desktop.pixels;
}

// A null list ignores count, while a non-null list with count 0 installs an empty one. One bad
// entry refuses the whole list.
int32_t ddsetmodelist(const ddmodeentry* modes, int32_t count) {
    if (!modes) {
        ddresetmodes();
        return DD_OK;
    }
    if (count < 0 || count > DDMAXMODES) {
        return DDERR_INVALIDPARAMS;
    }
    for (int32_t i = 0; i < count; ++i) {
        const ddmodeentry& mode = modes[i];
        if (mode.width <= 0 || mode.height <= 0 || mode.width > DDMAXSIDE ||
            mode.height > DDMAXSIDE || !ddvalidformat(mode.format)) {
            return DDERR_INVALIDPARAMS;
        }
    }
    ddreplacemodes(modes, count);
    return DD_OK;
}

// Count 0 removes the covers and allows a null pointer.
int32_t ddsetcovers(const rect32* covers, int32_t count) {
    if (count < 0 || count > DDMAXCOVERS || (count > 0 && !covers)) {
        return DDERR_INVALIDPARAMS;
    }
    for (int32_t i = 0; i < count; ++i) {
        ddscreenstate.covers[i] = covers[i];
    }
    ddscreenstate.covercount = count;
    return DD_OK;
}

int32_t ddsetlost(ddsurface* handle, int32_t lost) {
    ddsurfaceslot* surface = ddfindsurface(handle);
    if (!surface) {
        return DDERR_INVALIDOBJECT;
    }
    ddmarklost(surface, lost);
    return DD_OK;
}

void ddloseall() {
    ddloseallsurfaces();
}

void ddsetstilldrawing(int32_t count) {
    // Negative counts become 0, so -3 turns the results off.
    ddscreenstate.stilldrawing = count > 0 ? count : 0;
}

int32_t ddscreenchanges() {
    return ddscreenstate.changes;
}
