// Test controls: the machine choice, the headless reset, screen size and time.
#include "platform/core/internal/headlessstate.h"
#include "platform/core/testing/coretesting.h"
#include "platform/kernel/syssetup.h"
#include "platform/kernel/testing/kerneltesting.h"

namespace {

// Lets tests choose the machine and read or set the headless one through the shared winheadless
// state. Setting the screen size also resets the usable area to the whole screen, so a smaller
// area has to be set after the size.
constexpr uint64_t nanospermilli = 1000000;

} // namespace

// Refused while a window slot is in use. Changing a copy of the current setup keeps its other
// settings.
int32_t winusemachine(int32_t machine) {
    if (machine != SYSMACHINE_SDL && machine != SYSMACHINE_HEADLESS) {
        return WINERR_BADSTATE;
    }
    for (const platformwindow& w : winwindowtable) {
        if (w.inuse) {
            return WINERR_BADSTATE;
        }
    }
    syssetup setup = sysplatformsetup();
    setup.machine = machine;
    return syssetplatform(setup) == 0 ? 0 : WINERR_BADSTATE;
}

void resetheadless() {
    for (platformwindow& w : winwindowtable) {
        if (w.inuse) {
            // The close needs the slot's contents, so it comes before the slot is cleared.
            winactivemachine().closewindow(&w);
        }
        w = {};
    }
    winclasstable.fill({});
    winforeground = nullptr;
    winresetqueue();
    winheadless = winheadlessstate{};
    setheadlesstime(0);
}

void setheadlessscreensize(int32_t width, int32_t height) {
    if (width < 1 || height < 1) {
        return;
    }
    winheadless.screenwidth = width;
    winheadless.screenheight = height;
    winheadless.usableorigin = {0, 0};
    winheadless.usablewidth = width;
    winheadless.usableheight = height;
}

void setheadlessusablearea(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width < 1 || height < 1 || x < 0 || y < 0) {
        return;
    }
    // An origin off the screen falls back to 0 on that axis alone, then the size is cut to the
    // room left. On a 640x480 screen, 100x100 at (600, 500) becomes 40x100 at (600, 0).
    winheadless.usableorigin = {x < winheadless.screenwidth ? x : 0,
                                y < winheadless.screenheight ? y : 0};
    const int32_t roomwidth = winheadless.screenwidth - winheadless.usableorigin.x;
    const int32_t roomheight = winheadless.screenheight - winheadless.usableorigin.y;
    winheadless.usablewidth = width < roomwidth ? width : roomwidth;
    winheadless.usableheight = height < roomheight ? height : roomheight;
}

void setheadlesstime(uint32_t ms) {
    syssetmanualclock(static_cast<uint64_t>(ms) * nanospermilli);
}

// The pixel pointer is null until a picture is counted. It points into winheadless, so read the
// pixels before resetheadless.
void getheadlesspicture(headlesspicture* out) {
    if (!out) {
        return;
    }
    const winheadlessstate& h = winheadless;
    *out = {h.picturewindow,     h.picturewidth, h.pictureheight,
            h.picturefullscreen, h.picturecount, h.picturecount ? h.picture.data() : nullptr};
}

void getheadlessmessagebox(headlessbox* out) {
    if (!out) {
        return;
    }
    const winheadlessstate& h = winheadless;
    *out = {h.boxowner, h.boxcaption.data(), h.boxtext.data(), h.boxcount};
}

int32_t headlessrelativemouse() {
    return winheadless.relativemouse;
}
