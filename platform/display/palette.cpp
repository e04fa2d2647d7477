// Palettes of 256 entries for 8-bit surfaces.
#include "platform/display/display.h"
#include "platform/display/internal/ddstate.h"

namespace {

// 1 when the palette colours what the screen shows now.
bool shown(const ddpaletteslot* palette) {
    // One palette can be attached to several surfaces, so the search goes on until one of them is
    // on the screen.
    for (const ddsurfaceslot& surface : ddsurfaces) {
        if (surface.inuse && surface.palette == palette && ddisscreen(&surface)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The result is nulled before the other checks, so a failed call leaves no old handle behind. The
// entries are copied, and the caller's array is not needed afterwards.
int32_t ddcreatepalette(dddevice* devicehandle, uint32_t flags, const ddpaletteentry* entries,
                        ddpaletteobject** palette) {
    if (!palette) {
        return DDERR_INVALIDPARAMS;
    }
    *palette = nullptr;
    dddeviceslot* device = ddfinddevice(devicehandle);
    if (!device) {
        return DDERR_INVALIDOBJECT;
    }
    if (flags != DDPCAPS_8BIT || !entries) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_CREATEPALETTE)) {
        return fault;
    }
    for (ddpaletteslot& slot : ddpalettes) {
        if (!slot.inuse) {
            ddtakeslot(&slot);
            slot.device = device;
            for (std::size_t i = 0; i < slot.entries.size(); ++i) {
                slot.entries[i] = entries[i];
            }
            *palette = ddpalettehandle(&slot);
            return DD_OK;
        }
    }
    return DDERR_TOOMANYOBJECTS;
}

void dddroppalette(ddpaletteslot* palette) {
    // Must be asked before the loop below detaches the palette; afterwards no surface would refer
    // to it and the answer would be false.
    const bool wasshown = shown(palette);
    // Clears each reference first, since the emptied slot can be handed out again and a surface
    // still pointing at it would take on the new palette's colours.
    for (ddsurfaceslot& surface : ddsurfaces) {
        if (surface.inuse && surface.palette == palette) {
            surface.palette = nullptr;
        }
    }
    ddemptyslot(palette);
    if (wasshown) {
        ddnotifyscreen();
    }
}

int32_t ddreleasepalette(ddpaletteobject* handle) {
    ddpaletteslot* palette = ddfindpalette(handle);
    if (!palette) {
        return DDERR_INVALIDOBJECT;
    }
    dddroppalette(palette);
    return DD_OK;
}

int32_t ddsetentries(ddpaletteobject* handle, uint32_t flags, int32_t first, int32_t count,
                     const ddpaletteentry* entries) {
    ddpaletteslot* palette = ddfindpalette(handle);
    if (!palette) {
        return DDERR_INVALIDOBJECT;
    }
    // Comparing count with 256 - first avoids a sum that could overflow. From first 250, a count
    // of 6 is accepted and 7 refused; first 256 passes only with count 0.
    if (flags != 0 || first < 0 || count < 0 || first > 256 || count > 256 - first ||
        (count > 0 && !entries)) {
        return DDERR_INVALIDPARAMS;
    }
    if (const int32_t fault = systakefault(DDFAULT_SETENTRIES)) {
        return fault;
    }
    // Runs before the first entry is written, so a refusal changes nothing. Lost surfaces that are
    // not primaries do not block the update.
    for (const ddsurfaceslot& surface : ddsurfaces) {
        if (surface.inuse && surface.palette == palette &&
            (surface.caps & DDSCAPS_PRIMARYSURFACE) && surface.lost) {
            return DDERR_SURFACELOST;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        palette->entries[first + i] = entries[i];
    }
    // An empty range, or a palette that is not on the screen, causes no notice.
    if (count > 0 && shown(palette)) {
        ddnotifyscreen();
    }
    return DD_OK;
}
