// The display-mode list: the usual sizes at every depth, or a list a test supplies.
#include "platform/display/internal/ddstate.h"

// Holds the table of display modes, lists it to callers and switches the exclusive device to one
// of its entries. The table is filled with the standard sizes and depths the first time its count
// is asked for, unless a supplied list has already replaced it. Enumeration and mode setting both
// go through ddmodecount, which triggers that filling, so the table should not be read before
// calling it. A mode switch writes the shared screen state and, if the mode really differs, marks
// the surfaces lost and reports the change.
std::array<ddmodeentry, DDMAXMODES> ddmodetable{};

namespace {

// 0 is a valid count, so an empty supplied list stays empty instead of bringing the built-in one
// back.
int32_t modetablecount = -1; // -1: not built yet

struct modesize {
    int32_t width, height;
};
// Nine sizes at five depths give 45 entries, well inside DDMAXMODES; additions must keep the
// product within it.
constexpr std::array<modesize, 9> standardsizes{{{320, 200},
                                                 {320, 240},
                                                 {640, 400},
                                                 {640, 480},
                                                 {800, 600},
                                                 {1024, 768},
                                                 {1280, 720},
                                                 {1280, 1024},
                                                 {1920, 1080}}};
constexpr std::array<int32_t, 5> standarddepths{8, 15, 16, 24, 32};

} // namespace

// Depth varies fastest: 320x200 fills entries 0 to 4, and 1024x768 at depth 15 lands at 5 * 5 + 1
// = 26.
void ddresetmodes() {
    modetablecount = 0;
    for (const modesize& size : standardsizes) {
        for (const int32_t depth : standarddepths) {
            ddmodeentry& entry = ddmodetable[modetablecount++];
            entry.width = size.width;
            entry.height = size.height;
            ddstandardformat(depth, &entry.format);
        }
    }
}

int32_t ddmodecount() {
    if (modetablecount < 0) {
        ddresetmodes();
    }
    return modetablecount;
}

// The count must already be checked against DDMAXMODES. Older entries beyond it remain in the
// table but are not reached, since the loops stop at the count.
void ddreplacemodes(const ddmodeentry* modes, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ddmodetable[i] = modes[i];
        // Enumeration passes the format on as stored, so its size field is set here whatever the
        // supplied entry held.
        ddmodetable[i].format.size = DDPIXELFORMAT_SIZE;
    }
    modetablecount = count;
}

int32_t ddenumdisplaymodes(dddevice* handle, uint32_t flags, const ddsurfacedesc* filter,
                           void* context, ddenummodescallback callback) {
    if (!ddfinddevice(handle)) {
        return DDERR_INVALIDOBJECT;
    }
    if (flags != 0 || filter || !callback) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_ENUMDISPLAYMODES)) {
        return fault;
    }
    const int32_t count = ddmodecount();
    for (int32_t i = 0; i < count; ++i) {
        const ddmodeentry& mode = ddmodetable[i];
        // Lives only for one turn of the loop, so a callback that wants to keep the data must copy
        // it.
        ddsurfacedesc description{};
        description.size = DDSURFACEDESC_SIZE;
        description.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        description.width = mode.width;
        description.height = mode.height;
        // A 640-wide mode at 16 bits reports 1296: 1280 bytes of pixels plus the 16 extra that
        // ddpitchfor adds.
        description.pitch = ddpitchfor(mode.width, ddformatbytes(mode.format));
        description.pixelformat = mode.format;
        // A callback result of 0 ends the listing early, which still counts as success.
        if (callback(&description, context) == 0) {
            break;
        }
    }
    return DD_OK;
}

int32_t ddsetdisplaymode(dddevice* handle, int32_t width, int32_t height, int32_t bits) {
    dddeviceslot* device = ddfinddevice(handle);
    if (!device) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = systakefault(DDFAULT_SETDISPLAYMODE)) {
        return fault;
    }
    // Tested before the exclusive check so that a device with no level at all gets its own error
    // code.
    if (device->level == 0) {
        return DDERR_NOCOOPERATIVELEVEL;
    }
    if (ddscreenstate.exclusive != device) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    const int32_t count = ddmodecount();
    for (int32_t i = 0; i < count; ++i) {
        const ddmodeentry& mode = ddmodetable[i];
        // Compares the depth, not the bit count: a 5-5-5 mode stores 16 bits but matches only a
        // request for 15. The first match wins.
        if (mode.width != width || mode.height != height || ddformatdepth(mode.format) != bits) {
            continue;
        }
        // Going from 640x480 at 16 to 640x480 at 15 counts as a change because the masks differ.
        // Setting the current mode again does not, so surfaces survive it.
        const bool changed = !ddscreenstate.modeset || ddscreenstate.modewidth != width ||
                             ddscreenstate.modeheight != height ||
                             !ddsameformat(ddscreenstate.modeformat, mode.format);
        ddscreenstate.modeset = 1;
        ddscreenstate.modewidth = width;
        ddscreenstate.modeheight = height;
        ddscreenstate.modeformat = mode.format;
        if (changed) {
            // As on a real display, what was made for the old mode is lost.
            ddloseallsurfaces();
            ddnotifyscreen();
        }
        return DD_OK;
    }
    return DDERR_INVALIDMODE;
}
