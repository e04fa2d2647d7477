// The display device's object tables, handle checks, injected failures and the
// screen-changed notification.
#include "platform/display/ddstate.h"

#include "platform/core/platformhooks.h"

std::array<dddevice, DDMAXDEVICES> dddevices{};
std::array<ddsurface, DDMAXSURFACES> ddsurfaces{};
std::array<ddclipperobject, DDMAXCLIPPERS> ddclippers{};
std::array<ddpaletteobject, DDMAXPALETTES> ddpalettes{};
ddscreen ddscreenstate{};
std::array<ddfaultslot, DDOP_COUNT> ddfaults{};

// Handles are compared with every slot rather than by address range, so that any pointer
// value can be checked without undefined comparisons.
template <typename T, std::size_t N>
static int32_t findslot(const std::array<T, N>& table, const T* item) {
    if (!item) {
        return 0;
    }
    for (const T& slot : table) {
        if (&slot == item) {
            return slot.inuse ? 1 : 0;
        }
    }
    return 0;
}

int32_t ddvaliddevice(const dddevice* device) {
    return findslot(dddevices, device);
}
int32_t ddvalidsurface(const ddsurface* surface) {
    return findslot(ddsurfaces, surface);
}
int32_t ddvalidclipper(const ddclipperobject* clipper) {
    return findslot(ddclippers, clipper);
}
int32_t ddvalidpalette(const ddpaletteobject* palette) {
    return findslot(ddpalettes, palette);
}

int32_t ddtakefault(ddoperation op) {
    ddfaultslot& fault = ddfaults[op];
    if (fault.times == 0) {
        return 0;
    }
    if (fault.skip > 0) {
        --fault.skip;
        return 0;
    }
    if (fault.times > 0) {
        --fault.times;
    }
    return fault.code;
}

int32_t ddtakestilldrawing() {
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

int32_t ddinjectfault(ddoperation op, int32_t code, int32_t skip, int32_t times) {
    if (op < 0 || op >= DDOP_COUNT || skip < 0) {
        return DDERR_INVALIDPARAMS;
    }
    ddfaults[op] = ddfaultslot{code, skip, times};
    return DD_OK;
}

void ddclearfaults() {
    ddfaults.fill(ddfaultslot{});
}

void ddsetstilldrawing(int32_t count) {
    ddscreenstate.stilldrawing = count > 0 ? count : 0;
}

int32_t ddscreenchanges() {
    return ddscreenstate.changes;
}

int32_t ddsetlost(ddsurface* surface, int32_t lost) {
    if (!ddvalidsurface(surface)) {
        return DDERR_INVALIDOBJECT;
    }
    if (surface->front == surface) {
        for (int32_t i = 0; i < surface->chaincount; ++i) {
            surface->chain[i]->lost = lost ? 1 : 0;
        }
    } else {
        surface->lost = lost ? 1 : 0;
    }
    return DD_OK;
}

void ddloseall() {
    for (ddsurface& surface : ddsurfaces) {
        if (surface.inuse) {
            surface.lost = 1;
        }
    }
}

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

void ddresetdisplay() {
    for (dddevice& device : dddevices) {
        if (device.inuse) {
            dddropdevice(&device);
        }
    }
    ddfreedesktop();
    ddresetmodes();
    ddclearfaults();
    ddscreenstate = ddscreen{};
}
