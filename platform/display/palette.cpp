// Palettes of 256 entries for 8-bit surfaces.
#include "platform/display/ddstate.h"
#include "platform/display/display.h"

int32_t ddcreatepalette(dddevice* device, uint32_t flags, const ddpaletteentry* entries,
                        ddpaletteobject** palette) {
    if (!palette) {
        return DDERR_INVALIDPARAMS;
    }
    *palette = nullptr;
    if (!ddvaliddevice(device)) {
        return DDERR_INVALIDOBJECT;
    }
    if (flags != DDPCAPS_8BIT || !entries) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = ddtakefault(DDOP_CREATEPALETTE)) {
        return fault;
    }
    for (ddpaletteobject& slot : ddpalettes) {
        if (!slot.inuse) {
            slot.inuse = 1;
            slot.device = device;
            for (int32_t i = 0; i < 256; ++i) {
                slot.entries[i] = entries[i];
            }
            *palette = &slot;
            return DD_OK;
        }
    }
    return DDERR_TOOMANYOBJECTS;
}

// 1 when the palette colours what the screen shows now.
static int32_t shown(const ddpaletteobject* palette) {
    for (const ddsurface& surface : ddsurfaces) {
        if (surface.inuse && surface.palette == palette && ddisscreen(&surface)) {
            return 1;
        }
    }
    return 0;
}

void dddroppalette(ddpaletteobject* palette) {
    const int32_t wasshown = shown(palette);
    for (ddsurface& surface : ddsurfaces) {
        if (surface.inuse && surface.palette == palette) {
            surface.palette = nullptr;
        }
    }
    *palette = ddpaletteobject{};
    if (wasshown) {
        ddnotifyscreen();
    }
}

int32_t ddreleasepalette(ddpaletteobject* palette) {
    if (!ddvalidpalette(palette)) {
        return DDERR_INVALIDOBJECT;
    }
    dddroppalette(palette);
    return DD_OK;
}

int32_t ddsetentries(ddpaletteobject* palette, uint32_t flags, int32_t first, int32_t count,
                     const ddpaletteentry* entries) {
    if (!ddvalidpalette(palette)) {
        return DDERR_INVALIDOBJECT;
    }
    if (flags != 0 || first < 0 || count < 0 || first > 256 || count > 256 - first ||
        (count > 0 && !entries)) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = ddtakefault(DDOP_SETENTRIES)) {
        return fault;
    }
    for (const ddsurface& surface : ddsurfaces) {
        if (surface.inuse && surface.palette == palette &&
            (surface.caps & DDSCAPS_PRIMARYSURFACE) && surface.lost) {
            return DDERR_SURFACELOST;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        palette->entries[first + i] = entries[i];
    }
    if (count > 0 && shown(palette)) {
        ddnotifyscreen();
    }
    return DD_OK;
}
