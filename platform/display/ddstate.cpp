// The display device's object tables, its handles, and the screen-changed notification.
#include "platform/display/internal/ddstate.h"

#include <cstddef>

#include "platform/core/platformhooks.h"
#include "platform/kernel/syshandle.h"

// Defines the fixed tables behind the device's objects and translates between handles and slots.
// Incoming handles are looked up by the ddfind functions, and slots are turned back into handles
// by their counterparts; both directions must use the same table and type tag. The remaining
// functions change shared state that blits and flips consult: the still-drawing counter, the
// change count and the lost marks.
std::array<dddeviceslot, DDMAXDEVICES> dddevices{};
std::array<ddsurfaceslot, DDMAXSURFACES> ddsurfaces{};
std::array<ddclipperslot, DDMAXCLIPPERS> ddclippers{};
std::array<ddpaletteslot, DDMAXPALETTES> ddpalettes{};
ddscreen ddscreenstate{};

dddeviceslot* ddfinddevice(const dddevice* handle) {
    return sysfindslot(dddevices, handle, SYSHANDLE_DDDEVICE);
}
ddsurfaceslot* ddfindsurface(const ddsurface* handle) {
    return sysfindslot(ddsurfaces, handle, SYSHANDLE_DDSURFACE);
}
ddclipperslot* ddfindclipper(const ddclipperobject* handle) {
    return sysfindslot(ddclippers, handle, SYSHANDLE_DDCLIPPER);
}
ddpaletteslot* ddfindpalette(const ddpaletteobject* handle) {
    return sysfindslot(ddpalettes, handle, SYSHANDLE_DDPALETTE);
}

dddevice* dddevicehandle(const dddeviceslot* slot) {
    return syshandleof<dddevice>(dddevices, slot, SYSHANDLE_DDDEVICE);
}
ddsurface* ddsurfacehandle(const ddsurfaceslot* slot) {
    return syshandleof<ddsurface>(ddsurfaces, slot, SYSHANDLE_DDSURFACE);
}
ddclipperobject* ddclipperhandle(const ddclipperslot* slot) {
    return syshandleof<ddclipperobject>(ddclippers, slot, SYSHANDLE_DDCLIPPER);
}
ddpaletteobject* ddpalettehandle(const ddpaletteslot* slot) {
    return syshandleof<ddpaletteobject>(ddpalettes, slot, SYSHANDLE_DDPALETTE);
}

int32_t ddtakestilldrawing() {
    // Each nonzero answer uses up one count, so a counter of 2 turns away two calls and lets the
    // third through.
    if (ddscreenstate.stilldrawing <= 0) {
        return 0;
    }
    --ddscreenstate.stilldrawing;
    return 1;
}

void ddnotifyscreen() {
    ++ddscreenstate.changes;
    screenchanged();
}

void ddmarklost(ddsurfaceslot* surface, int32_t lost) {
    // Marking a front marks its whole chain, while marking any other member touches that one
    // alone.
    if (surface->front == surface) {
        for (int32_t i = 0; i < surface->chaincount; ++i) {
            surface->chain[i]->lost = lost ? 1 : 0;
        }
    } else {
        surface->lost = lost ? 1 : 0;
    }
}

void ddloseallsurfaces() {
    // Back buffers have slots of their own, so walking the table reaches them without following
    // chains.
    for (ddsurfaceslot& surface : ddsurfaces) {
        if (surface.inuse) {
            surface.lost = 1;
        }
    }
}
