// Handles of devices and buffers. A buffer's slot number counts the buffer slots of every
// device in turn.
#include "platform/sound/internal/soundstate.h"

#include <cstddef>
#include <cstdint>

#include "platform/kernel/syshandle.h"

// Turns device and buffer slots into handles for callers and back again. Each handle is made from
// a kind, a slot number and the slot's generation, and a lookup returns null unless the kind, the
// range, the in-use mark and the generation all agree.
static_assert(DSDEVICESLOTS * DSBUFFERSLOTS < static_cast<int32_t>(SYSHANDLE_SLOTMASK),
              "every buffer slot needs a number");

dsdevice* dsdevicehandle(const dsdevicestate* device) {
    const std::size_t slot = static_cast<std::size_t>(device - dsdevices.data());
    return reinterpret_cast<dsdevice*>(syshandlemake(
        SYSHANDLE_DSDEVICE, slot, device->generation.load(std::memory_order_acquire)));
}

dsbuffer* dsbufferhandle(const dsbufferstate* buffer) {
    const dsdevicestate* device = buffer->device;
    // For the buffer at index 3 of the device at index 2 this gives 2 * DSBUFFERSLOTS + 3;
    // dsfindbuffer gets 2 back by division and 3 as the remainder.
    const std::size_t slot = static_cast<std::size_t>(device - dsdevices.data()) * DSBUFFERSLOTS +
                             static_cast<std::size_t>(buffer - device->buffers.data());
    return reinterpret_cast<dsbuffer*>(syshandlemake(SYSHANDLE_DSBUFFER, slot, buffer->generation));
}

dsdevicestate* dsfinddevice(dsdevice* device) {
    const uintptr_t handle = reinterpret_cast<uintptr_t>(device);
    const int64_t slot = syshandleslot(handle, SYSHANDLE_DSDEVICE, DSDEVICESLOTS);
    if (slot < 0) {
        return nullptr;
    }
    dsdevicestate& found = dsdevices[static_cast<std::size_t>(slot)];
    // Only the value 1 passes; a device marked with any other value is not found.
    if (found.inuse.load(std::memory_order_acquire) != 1 ||
        !syshandlecurrent(handle, found.generation.load(std::memory_order_acquire))) {
        return nullptr;
    }
    return &found;
}

dsbufferstate* dsfindbuffer(dsbuffer* buffer, std::unique_lock<std::mutex>& held) {
    const uintptr_t handle = reinterpret_cast<uintptr_t>(buffer);
    const int64_t slot = syshandleslot(handle, SYSHANDLE_DSBUFFER, DSDEVICESLOTS * DSBUFFERSLOTS);
    if (slot < 0) {
        return nullptr;
    }
    dsdevicestate& device = dsdevices[static_cast<std::size_t>(slot / DSBUFFERSLOTS)];
    if (device.inuse.load(std::memory_order_acquire) != 1) {
        return nullptr;
    }
    // Locked before the buffer's inuse and generation are read. A failed check unlocks on return
    // and leaves held as it was.
    std::unique_lock<std::mutex> guard(device.lock);
    dsbufferstate& found = device.buffers[static_cast<std::size_t>(slot % DSBUFFERSLOTS)];
    if (!found.inuse || !syshandlecurrent(handle, found.generation)) {
        return nullptr;
    }
    // The lock goes to the caller with the pointer, so the buffer stays guarded until held is
    // released.
    held = std::move(guard);
    return &found;
}

void dsfreebuffer(dsbufferstate* buffer) {
    // Saved first because the reset below wipes it; the higher number makes handles to the old
    // buffer stale.
    const uint32_t next = buffer->generation + 1;
    *buffer = dsbufferstate{};
    buffer->generation = next;
}
