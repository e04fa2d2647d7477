// The device: create and release, the cooperative level, and the flip to the desktop's
// buffer.
#include "platform/display/ddstate.h"
#include "platform/display/display.h"

int32_t ddcreate(dddevice** device) {
    if (!device) {
        return DDERR_INVALIDPARAMS;
    }
    *device = nullptr;
    if (const int32_t fault = ddtakefault(DDOP_CREATE)) {
        return fault;
    }
    if (!ddgetdesktop().ready) {
        return DDERR_OUTOFMEMORY;
    }
    for (dddevice& slot : dddevices) {
        if (!slot.inuse) {
            slot = dddevice{1, nullptr, 0};
            ddregisterhooks();
            *device = &slot;
            return DD_OK;
        }
    }
    return DDERR_TOOMANYOBJECTS;
}

static void leavefullscreen() {
    ddscreenstate.exclusive = nullptr;
    ddscreenstate.modeset = 0;
    ddscreenstate.primary = nullptr;
    ddnotifyscreen();
}

void dddropdevice(dddevice* device) {
    for (ddsurface& surface : ddsurfaces) {
        // Back buffers go with their front.
        if (surface.inuse && surface.device == device &&
            (!surface.front || surface.front == &surface)) {
            dddropsurface(&surface);
        }
    }
    for (ddclipperobject& clipper : ddclippers) {
        if (clipper.inuse && clipper.device == device) {
            dddropclipper(&clipper);
        }
    }
    for (ddpaletteobject& palette : ddpalettes) {
        if (palette.inuse && palette.device == device) {
            dddroppalette(&palette);
        }
    }
    if (ddscreenstate.exclusive == device) {
        leavefullscreen();
    }
    *device = dddevice{};
}

int32_t ddrelease(dddevice* device) {
    if (!ddvaliddevice(device)) {
        return DDERR_INVALIDOBJECT;
    }
    dddropdevice(device);
    return DD_OK;
}

int32_t ddsetcooperativelevel(dddevice* device, windowhandle window, uint32_t flags) {
    if (!ddvaliddevice(device)) {
        return DDERR_INVALIDOBJECT;
    }
    const int32_t exclusive = flags == (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    if ((flags != DDSCL_NORMAL && !exclusive) || (exclusive && !window)) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = ddtakefault(DDOP_SETCOOPERATIVELEVEL)) {
        return fault;
    }
    if (exclusive) {
        if (ddscreenstate.exclusive && ddscreenstate.exclusive != device) {
            return DDERR_EXCLUSIVEHELD;
        }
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

int32_t ddfliptogdisurface(dddevice* device) {
    if (!ddvaliddevice(device)) {
        return DDERR_INVALIDOBJECT;
    }
    if (const int32_t fault = ddtakefault(DDOP_FLIPTOGDISURFACE)) {
        return fault;
    }
    ddsurface* front = ddscreenstate.exclusive == device ? ddscreenstate.primary : nullptr;
    if (!front || front->front != front) {
        return DD_OK;
    }
    int32_t turns = 0;
    while (front->pixels != front->gdipixels && turns < front->chaincount) {
        ddrotatechain(front);
        ++turns;
    }
    if (turns > 0) {
        ddnotifyscreen();
    }
    return DD_OK;
}
