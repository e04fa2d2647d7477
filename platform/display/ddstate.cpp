// The display device's object tables, its handles, and the screen-changed notification.
#include "platform/display/internal/ddstate.h"

#include <cstddef>

#include "platform/core/platformhooks.h"

std::array<dddeviceslot, DDMAXDEVICES> dddevices{};
std::array<ddsurfaceslot, DDMAXSURFACES> ddsurfaces{};
std::array<ddclipperslot, DDMAXCLIPPERS> ddclippers{};
std::array<ddpaletteslot, DDMAXPALETTES> ddpalettes{};
ddscreen ddscreenstate{};

namespace {

// A handle is the value (generation << 8) | (slot index + 1): never null, and never equal
// to a handle of an earlier object in the same slot (until the 32-bit generation wraps).
constexpr uintptr_t INDEXBITS = 8;
constexpr uintptr_t INDEXMASK = (uintptr_t{1} << INDEXBITS) - 1;

template <typename Handle, typename Slot, std::size_t N>
Handle* handleof(const std::array<Slot, N>& table, const Slot* slot) {
    static_assert(N < INDEXMASK);
    const auto index = static_cast<uintptr_t>(slot - table.data());
    const uintptr_t value = (static_cast<uintptr_t>(slot->generation) << INDEXBITS) | (index + 1);
    return reinterpret_cast<Handle*>(value);
}

// Only the handle's value is looked at, so any pointer can be checked.
template <typename Handle, typename Slot, std::size_t N>
Slot* findslot(std::array<Slot, N>& table, const Handle* handle) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    const uintptr_t index = value & INDEXMASK;
    if (index == 0 || index > N) {
        return nullptr;
    }
    Slot* slot = &table[index - 1];
    if (!slot->inuse || handleof<Handle>(table, slot) != handle) {
        return nullptr;
    }
    return slot;
}

} // namespace

dddeviceslot* ddfinddevice(const dddevice* handle) {
    return findslot(dddevices, handle);
}
ddsurfaceslot* ddfindsurface(const ddsurface* handle) {
    return findslot(ddsurfaces, handle);
}
ddclipperslot* ddfindclipper(const ddclipperobject* handle) {
    return findslot(ddclippers, handle);
}
ddpaletteslot* ddfindpalette(const ddpaletteobject* handle) {
    return findslot(ddpalettes, handle);
}

dddevice* dddevicehandle(const dddeviceslot* slot) {
    return handleof<dddevice>(dddevices, slot);
}
ddsurface* ddsurfacehandle(const ddsurfaceslot* slot) {
    return handleof<ddsurface>(ddsurfaces, slot);
}
ddclipperobject* ddclipperhandle(const ddclipperslot* slot) {
    return handleof<ddclipperobject>(ddclippers, slot);
}
ddpaletteobject* ddpalettehandle(const ddpaletteslot* slot) {
    return handleof<ddpaletteobject>(ddpalettes, slot);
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

void ddmarklost(ddsurfaceslot* surface, int32_t lost) {
    if (surface->front == surface) {
        for (int32_t i = 0; i < surface->chaincount; ++i) {
            surface->chain[i]->lost = lost ? 1 : 0;
        }
    } else {
        surface->lost = lost ? 1 : 0;
    }
}

void ddloseallsurfaces() {
    for (ddsurfaceslot& surface : ddsurfaces) {
        if (surface.inuse) {
            surface.lost = 1;
        }
    }
}
