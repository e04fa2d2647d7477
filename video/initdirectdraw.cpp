// Display set-up: a full-screen mode with a flipping chain, or a window on the desktop with a
// clipper and an off-screen drawing surface; the memory frame when the display's format
// differs from the application's; the failure reports (base/failure.h).
#include <array>
#include <cstdio>
#include <cstring>

#include "base/failure.h"
#include "video/video.h"
#include "video/videointernal.h"
#include "video/videomemory.h"

namespace {

constexpr uint32_t FULLSCREENLEVEL = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE;
constexpr int32_t MODELISTTEXT = 4096;

void clearsurfacedesc() {
    surfacedesc = ddsurfacedesc{};
    surfacedesc.size = DDSURFACEDESC_SIZE;
}

// Reads the primary surface's format into displayformat when the call succeeds.
void readdisplayformat(int32_t width, int32_t height) {
    ddpixelformat format{};
    format.size = DDPIXELFORMAT_SIZE;
    if (ddgetpixelformat(primarysurface, &format) == DD_OK) {
        makemodeinfo(width, height, format, &displayformat);
    }
}

void freememframe() {
    videofree(memframe);
    memframe = nullptr;
    disptype = 0;
}

// What a failed full-screen attempt made goes before the next depth is tried.
void dropfullscreenattempt() {
    if (ddpalette != nullptr) {
        ddreleasepalette(ddpalette);
        ddpalette = nullptr;
    }
    if (primarysurface != nullptr) {
        ddreleasesurface(primarysurface);
        primarysurface = nullptr;
    }
    backsurface = nullptr;
    freememframe();
}

// Releases everything and reports the failed call's code. Always 0, the set-up's result.
int32_t setupfailed(int32_t code) {
    releasedirectdraw();
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "initdirectdraw failed: 0x%08lx",
                  static_cast<unsigned long>(static_cast<uint32_t>(code)));
    reportfailure(SYSAREA_DISPLAY, code, text.data());
    return 0;
}

// Appends to the text while it fits; a line that does not fit is left out whole.
void appendline(std::array<char, MODELISTTEXT>& text, size_t& used, const char* line) {
    const size_t length = std::strlen(line);
    if (used + length >= text.size()) {
        return;
    }
    std::memcpy(text.data() + used, line, length + 1);
    used += length;
}

// No full-screen mode could be set: reports the modes of the application's depth there are
// (the list needs the display object), then releases everything. Always 0.
int32_t nofullscreenmode(int32_t bits, int32_t code) {
    const modeinfo* list = nullptr;
    const int32_t count = getmodelist(&list);
    std::array<char, MODELISTTEXT> text{};
    size_t used = 0;
    std::array<char, 64> line{};
    std::snprintf(line.data(), line.size(), "Valid fullscreen %d-bit DirectDraw modes:\n", bits);
    appendline(text, used, line.data());
    int32_t matched = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (list[i].bits == dispbits) {
            std::snprintf(line.data(), line.size(), "/%dx%d\n", list[i].width, list[i].height);
            appendline(text, used, line.data());
            matched = 1;
        }
    }
    if (matched == 0) {
        appendline(text, used, "None! Try a different bit depth.");
    }
    std::array<char, 64> caption{};
    std::snprintf(caption.data(), caption.size(), "initdirectdraw failed: 0x%x",
                  static_cast<unsigned int>(static_cast<uint32_t>(code)));
    reportfailure(SYSAREA_DISPLAY, code, text.data(), caption.data());
    releasedirectdraw();
    return 0;
}

// Depths tried in full screen for the application's depth.
int32_t fullscreendepths(int32_t bits, std::array<int32_t, 5>& depths) {
    if (bits == 8) {
        depths = {8, 32, 24, 16, 15};
        return 5;
    }
    if (bits == 32) {
        depths = {32, 24, 16, 15, 8};
        return 5;
    }
    depths[0] = bits;
    return 1;
}

enum class attempt { ready, nextdepth, nomode };

// One full-screen attempt at depth t. lastcode receives the result of the last display-mode,
// primary-surface or attached-surface call.
attempt tryfullscreen(int32_t width, int32_t height, int32_t bits, int32_t t, int32_t& lastcode) {
    lastcode = ddsetdisplaymode(ddobject, width, height, t);
    if (lastcode != DD_OK) {
        return attempt::nextdepth;
    }
    if (t != bits) {
        memframe = videoallocmemframe(width, height, bits);
        if (memframe == nullptr) {
            return attempt::nomode;
        }
        memframepitch = videobytesperpixel(bits) * width;
        disptype = t;
    }
    clearsurfacedesc();
    surfacedesc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    surfacedesc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    surfacedesc.backbuffercount = dispbuffers > 2 ? 2 : 1;
    lastcode = ddcreatesurface(ddobject, &surfacedesc, &primarysurface);
    if (lastcode != DD_OK) {
        return attempt::nextdepth;
    }
    readdisplayformat(width, height);
    lastcode = ddgetattachedsurface(primarysurface, DDSCAPS_BACKBUFFER, &backsurface);
    if (lastcode != DD_OK) {
        return attempt::nextdepth;
    }
    if (t != 8) {
        return attempt::ready;
    }
    if (ddcreatepalette(ddobject, DDPCAPS_8BIT, palettetable.data(), &ddpalette) != DD_OK) {
        ddpalette = nullptr;
        return attempt::nextdepth;
    }
    ddsetpalette(primarysurface, ddpalette);
    if (disptype != 0) {
        makedefaultpalette();
        updatepalette(0, 256);
    }
    return attempt::ready;
}

int32_t initfullscreen(int32_t width, int32_t height, int32_t bits) {
    suspendstate = SUSPEND_NONE;
    disptype = 0;
    std::array<int32_t, 5> depths{};
    const int32_t count = fullscreendepths(bits, depths);
    int32_t lastcode = 0;
    for (int32_t i = 0; i < count; ++i) {
        switch (tryfullscreen(width, height, bits, depths[i], lastcode)) {
        case attempt::ready:
            return 1;
        case attempt::nomode:
            return nofullscreenmode(bits, lastcode);
        case attempt::nextdepth:
            dropfullscreenattempt();
            break;
        }
    }
    return nofullscreenmode(bits, lastcode);
}

int32_t initwindowed(int32_t bits) {
    int32_t code = ddsetcooperativelevel(ddobject, mainwindow, DDSCL_NORMAL);
    if (code != DD_OK) {
        return setupfailed(code);
    }
    clearsurfacedesc();
    surfacedesc.flags = DDSD_CAPS;
    surfacedesc.caps = DDSCAPS_PRIMARYSURFACE;
    code = ddcreatesurface(ddobject, &surfacedesc, &primarysurface);
    if (code != DD_OK) {
        return setupfailed(code);
    }
    code = ddcreateclipper(ddobject, 0, &ddclipper);
    if (code != DD_OK) {
        return setupfailed(code);
    }
    ddsetclipperwindow(ddclipper, 0, mainwindow);
    code = ddsetclipper(primarysurface, ddclipper);
    if (code != DD_OK) {
        return setupfailed(code);
    }
    clearsurfacedesc();
    surfacedesc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    surfacedesc.caps = DDSCAPS_OFFSCREENPLAIN;
    surfacedesc.width = dispwidth;
    surfacedesc.height = dispheight;
    code = ddcreatesurface(ddobject, &surfacedesc, &backsurface);
    if (code != DD_OK) {
        return setupfailed(code);
    }
    const int32_t desktop = dddesktopbits();
    // Only 8- and 32-bit pictures can be converted; other depths draw into the surface.
    const int32_t convertible = bits == 8 || bits == 32;
    if ((desktop != bits || bits == 32) && convertible) {
        memframe = videoallocmemframe(dispwidth, dispheight, bits);
        if (memframe != nullptr) {
            memframepitch = videobytesperpixel(bits) * dispwidth;
            disptype = desktop;
            if (desktop == 8 && bits == 32) {
                makedefaultpalette();
            }
        }
    }
    // The format is read before the palette is applied, so that 8-bit frames on a 5-5-5
    // desktop get 5-5-5 look-up values from the start.
    readdisplayformat(dispwidth, dispheight);
    if (bits != 16 && desktop == 16 && memframe != nullptr && displayformat.redshift == 10 &&
        displayformat.redbits == 5 && displayformat.greenshift == 5 &&
        displayformat.greenbits == 5 && displayformat.blueshift == 0 &&
        displayformat.bluebits == 5) {
        disptype = 15;
    }
    if (desktop == 8 || bits == 8) {
        updatepalette(0, 256);
    }
    if (desktop == 8) {
        if (ddcreatepalette(ddobject, DDPCAPS_8BIT, palettetable.data(), &ddpalette) == DD_OK) {
            ddsetpalette(primarysurface, ddpalette);
        } else {
            ddpalette = nullptr;
        }
    }
    return 1;
}

// A display that is up and converts a memory frame gets its store kind measured.
int32_t calibrated(int32_t up) {
    if (up != 0) {
        videocalibrateconvert();
    }
    return up;
}

} // namespace

int32_t initdirectdraw(int32_t width, int32_t height, int32_t bits) {
    // A second set-up without a release would leave the first one's objects behind.
    releasedirectdraw();
    dispwidth = width;
    dispheight = height;
    dispbits = bits;
    disptype = 0;
    const int32_t code = ddcreate(&ddobject);
    if (code != DD_OK) {
        ddobject = nullptr;
        return setupfailed(code);
    }
    if (dispfullscreen == 0) {
        return calibrated(initwindowed(bits));
    }
    const int32_t level = ddsetcooperativelevel(ddobject, mainwindow, FULLSCREENLEVEL);
    if (level != DD_OK) {
        return setupfailed(level);
    }
    return calibrated(initfullscreen(width, height, bits));
}

void releasedirectdraw() {
    if (ddpalette != nullptr) {
        ddreleasepalette(ddpalette);
        ddpalette = nullptr;
    }
    if (ddobject == nullptr) {
        return;
    }
    if (framelocked != 0) {
        unlockframe();
    }
    if (cliplist != nullptr) {
        videofree(cliplist);
        cliplist = nullptr;
        cliplistsize = 0;
    }
    if (ddclipper != nullptr) {
        ddreleaseclipper(ddclipper);
        ddclipper = nullptr;
    }
    if (primarysurface != nullptr) {
        ddreleasesurface(primarysurface);
        primarysurface = nullptr;
    }
    backsurface = nullptr;
    // Without a frame nothing may hand out the freed block.
    freememframe();
    ddrelease(ddobject);
    ddobject = nullptr;
}
