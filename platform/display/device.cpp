// The device: create and release, the cooperative level, and the flip to the desktop's
// buffer.
#include "platform/display/display.h"
#include "platform/display/internal/ddstate.h"

namespace {

// Clears the exclusive holder, the mode flag and the primary before the notice goes out, so the
// screen state no longer says full screen when it is sent. The mode's size and format stay behind,
// but with modeset 0 the next ddsetdisplaymode counts as a change even for the same mode.
void leavefullscreen() {
    ddscreenstate.exclusive = nullptr;
    ddscreenstate.modeset = 0;
    ddscreenstate.primary = nullptr;
    ddnotifyscreen();
}

} // namespace

int32_t ddcreate(dddevice** device) {
    if (!device) {
        return DDERR_INVALIDPARAMS;
    }
    *device = nullptr;
    if (const int32_t fault = systakefault(DDFAULT_CREATE)) {
        return fault;
    }
    // A desktop whose pixels could not be allocated stays not ready. Testing this before a slot is
    // taken leaves the device table untouched on failure.
    if (!ddgetdesktop().ready) {
        return DDERR_OUTOFMEMORY;
    }
    for (dddeviceslot& slot : dddevices) {
        if (!slot.inuse) {
            // The slot starts with level 0, which ddsetdisplaymode refuses until a cooperative
            // level is set.
            ddtakeslot(&slot);
            ddregisterhooks();
            *device = dddevicehandle(&slot);
            return DD_OK;
        }
    }
    return DDERR_TOOMANYOBJECTS;
}

void dddropdevice(dddeviceslot* device) {
    // A null front means a surface outside a chain, and a front equal to the slot itself is a
    // chain's front.
    for (ddsurfaceslot& surface : ddsurfaces) {
        // Back buffers go with their front.
        if (surface.inuse && surface.device == device &&
            (!surface.front || surface.front == &surface)) {
            dddropsurface(&surface);
        }
    }
    for (ddclipperslot& clipper : ddclippers) {
        if (clipper.inuse && clipper.device == device) {
            dddropclipper(&clipper);
        }
    }
    for (ddpaletteslot& palette : ddpalettes) {
        if (palette.inuse && palette.device == device) {
            dddroppalette(&palette);
        }
    }
    // Without this the exclusive pointer would still name the emptied slot, and the next device
    // created there would appear to hold the screen.
    if (ddscreenstate.exclusive == device) {
        leavefullscreen();
    }
    ddemptyslot(device);
}

void dddropalldevices() {
    for (dddeviceslot& device : dddevices) {
        if (device.inuse) {
            dddropdevice(&device);
        }
    }
}

int32_t ddrelease(dddevice* handle) {
    dddeviceslot* device = ddfinddevice(handle);
    if (!device) {
        return DDERR_INVALIDOBJECT;
    }
    dddropdevice(device);
    return DD_OK;
}

int32_t ddsetcooperativelevel(dddevice* handle, windowhandle window, uint32_t flags) {
    dddeviceslot* device = ddfinddevice(handle);
    if (!device) {
        return DDERR_INVALIDOBJECT;
    }
    // Needs both flags and nothing else; either one alone is refused below.
    const bool exclusive = flags == (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    if ((flags != DDSCL_NORMAL && !exclusive) || (exclusive && !window)) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_SETCOOPERATIVELEVEL)) {
        return fault;
    }
    if (exclusive) {
        if (ddscreenstate.exclusive && ddscreenstate.exclusive != device) {
            return DDERR_EXCLUSIVEHELD;
        }
        // A holder asking again sends no second notice, but its window is still updated below.
        if (!ddscreenstate.exclusive) {
            ddscreenstate.exclusive = device;
            ddnotifyscreen();
        }
    } else if (ddscreenstate.exclusive == device) {
        leavefullscreen();
    }
    device->window = window;
    device->level = flags;
    return DD_OK;
}

int32_t ddfliptogdisurface(dddevice* handle) {
    dddeviceslot* device = ddfinddevice(handle);
    if (!device) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = systakefault(DDFAULT_FLIPTOGDISURFACE)) {
        return fault;
    }
    // Without the exclusive level or a flipping chain there is nothing to turn, and the call
    // succeeds.
    ddsurfaceslot* front = ddscreenstate.exclusive == device ? ddscreenstate.primary : nullptr;
    if (!front || front->front != front) {
        return DD_OK;
    }
    int32_t turns = 0;
    // In a three-buffer chain started as A, B, C, one flip leaves B, C, A; two turns bring A back.
    // The bound ends the loop even if no buffer matches.
    while (front->pixels != front->gdipixels && turns < front->chaincount) {
        ddrotatechain(front);
        ++turns;
    }
    if (turns > 0) {
        ddnotifyscreen();
    }
    return DD_OK;
}
