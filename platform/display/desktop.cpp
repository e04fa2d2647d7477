// The emulated desktop: its format from QUORVEX_DESKTOP_BITS, its size from the machine's
// screen, its pixels in memory.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/ddstate.h"
#include "platform/display/display.h"

dddesktop dddesktopstate{};

static int32_t depthfromenvironment() {
    const char* text = std::getenv("QUORVEX_DESKTOP_BITS");
    if (!text) {
        return 32;
    }
    for (int32_t depth : {8, 15, 16, 24, 32}) {
        char name[4];
        std::snprintf(name, sizeof name, "%d", depth);
        if (std::strcmp(text, name) == 0) {
            return depth;
        }
    }
    std::fprintf(stderr,
                 "quorvex: QUORVEX_DESKTOP_BITS=\"%s\" is not 8, 15, 16, 24 or 32; using 32\n",
                 text);
    return 32;
}

static int32_t makedesktop(int32_t width, int32_t height, const ddpixelformat& format) {
    ddfreedesktop();
    const int32_t bytes = ddformatbytes(format);
    const int32_t pitch = ddpitchfor(width, bytes);
    uint8_t* pixels = static_cast<uint8_t*>(std::calloc(size_t(pitch) * size_t(height), 1));
    dddesktopstate.format = format;
    if (!pixels) {
        return DDERR_OUTOFMEMORY;
    }
    dddesktopstate = dddesktop{1, width, height, pitch, bytes, format, pixels};
    return DD_OK;
}

dddesktop& ddgetdesktop() {
    if (!dddesktopstate.ready) {
        ddpixelformat format{};
        ddstandardformat(depthfromenvironment(), &format);
        int32_t width = 0;
        int32_t height = 0;
        machinescreensize(&width, &height);
        if (width <= 0 || height <= 0 || width > DDMAXSIDE || height > DDMAXSIDE) {
            width = 1024;
            height = 768;
        }
        makedesktop(width, height, format);
    }
    return dddesktopstate;
}

void ddfreedesktop() {
    std::free(dddesktopstate.pixels);
    dddesktopstate = dddesktop{};
}

int32_t dddesktopbits() {
    const dddesktop& desktop = ddgetdesktop();
    return ddformatdepth(desktop.format) == 8 ? 8 : int32_t(desktop.format.bitcount);
}

int32_t ddsetdesktop(int32_t width, int32_t height, const ddpixelformat* format) {
    if (!format || !ddvalidformat(*format) || width <= 0 || height <= 0 || width > DDMAXSIDE ||
        height > DDMAXSIDE) {
        return DDERR_INVALIDPARAMS;
    }
    for (dddevice& device : dddevices) {
        if (device.inuse) {
            dddropdevice(&device);
        }
    }
    return makedesktop(width, height, *format);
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
