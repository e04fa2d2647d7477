// Handles: a slot number, a kind tag and the slot's generation packed into the pointer-sized
// value callers hold. Nothing ever reads through a handle; it is only decoded.
#include "platform/sound/internal/soundstate.h"

#include <cstddef>
#include <cstdint>

namespace {

// Bits 0 to 10: the slot number plus 1 (so no handle is null); bits 11 to 15: the kind;
// the bits above: the generation, as many of its low bits as fit.
constexpr uintptr_t slotbits = 11;
constexpr uintptr_t slotmask = (uintptr_t{1} << slotbits) - 1;
constexpr uintptr_t kindmask = uintptr_t{0x1F} << slotbits;
constexpr uintptr_t devicekind = uintptr_t{0x0D} << slotbits;
constexpr uintptr_t bufferkind = uintptr_t{0x15} << slotbits;
constexpr uintptr_t generationshift = 16;
constexpr uintptr_t generationmask = ~uintptr_t{0} >> generationshift;
static_assert(DSDEVICESLOTS * DSBUFFERSLOTS < static_cast<int32_t>(slotmask),
              "every buffer slot needs a number");

uintptr_t makehandle(uintptr_t kind, std::size_t slot, uint32_t generation) {
    return ((generation & generationmask) << generationshift) | kind | (slot + 1);
}

// The slot number of a handle of the kind, or -1.
int64_t slotof(uintptr_t handle, uintptr_t kind, std::size_t slots) {
    const uintptr_t slot = handle & slotmask;
    if ((handle & kindmask) != kind || slot == 0 || slot > slots) {
        return -1;
    }
    return static_cast<int64_t>(slot - 1);
}

bool samegeneration(uintptr_t handle, uint32_t generation) {
    return (handle >> generationshift) == (generation & generationmask);
}

} // namespace

dsdevice* dsdevicehandle(const dsdevicestate* device) {
    const std::size_t slot = static_cast<std::size_t>(device - dsdevices.data());
    return reinterpret_cast<dsdevice*>(
        makehandle(devicekind, slot, device->generation.load(std::memory_order_acquire)));
}

dsbuffer* dsbufferhandle(const dsbufferstate* buffer) {
    const dsdevicestate* device = buffer->device;
    const std::size_t slot = static_cast<std::size_t>(device - dsdevices.data()) * DSBUFFERSLOTS +
                             static_cast<std::size_t>(buffer - device->buffers.data());
    return reinterpret_cast<dsbuffer*>(makehandle(bufferkind, slot, buffer->generation));
}

dsdevicestate* dsfinddevice(dsdevice* device) {
    const uintptr_t handle = reinterpret_cast<uintptr_t>(device);
    const int64_t slot = slotof(handle, devicekind, DSDEVICESLOTS);
    if (slot < 0) {
        return nullptr;
    }
    dsdevicestate& found = dsdevices[static_cast<std::size_t>(slot)];
    if (found.inuse.load(std::memory_order_acquire) != 1 ||
        !samegeneration(handle, found.generation.load(std::memory_order_acquire))) {
        return nullptr;
    }
    return &found;
}

dsbufferstate* dsfindbuffer(dsbuffer* buffer, std::unique_lock<std::mutex>& held) {
    const uintptr_t handle = reinterpret_cast<uintptr_t>(buffer);
    const int64_t slot = slotof(handle, bufferkind, DSDEVICESLOTS * DSBUFFERSLOTS);
    if (slot < 0) {
        return nullptr;
    }
    dsdevicestate& device = dsdevices[static_cast<std::size_t>(slot / DSBUFFERSLOTS)];
    if (device.inuse.load(std::memory_order_acquire) != 1) {
        return nullptr;
    }
    std::unique_lock<std::mutex> guard(device.lock);
    dsbufferstate& found = device.buffers[static_cast<std::size_t>(slot % DSBUFFERSLOTS)];
    if (!found.inuse || !samegeneration(handle, found.generation)) {
        return nullptr;
    }
    held = std::move(guard);
    return &found;
}

void dsfreebuffer(dsbufferstate* buffer) {
    const uint32_t next = buffer->generation + 1;
    *buffer = dsbufferstate{};
    buffer->generation = next;
}
