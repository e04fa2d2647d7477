// Device table, handle checks, and the device operations: create, cooperative level, release.
#include "platform/sound/internal/soundstate.h"

#include <cstdint>

std::array<dsdevice, DSDEVICESLOTS> dsdevices;

dsdevice* dsfinddevice(dsdevice* device) {
    for (dsdevice& slot : dsdevices) {
        if (&slot == device) {
            return slot.inuse.load(std::memory_order_acquire) == 1 ? &slot : nullptr;
        }
    }
    return nullptr;
}

dsbuffer* dsfindbuffer(dsbuffer* buffer, std::unique_lock<std::mutex>& held) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(buffer);
    for (dsdevice& device : dsdevices) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(device.buffers.data());
        if (address < first || address >= first + sizeof(device.buffers)) {
            continue;
        }
        const uintptr_t index = (address - first) / sizeof(dsbuffer);
        if (&device.buffers[index] != buffer || device.inuse.load(std::memory_order_acquire) != 1) {
            return nullptr;
        }
        std::unique_lock<std::mutex> guard(device.lock);
        if (!buffer->inuse) {
            return nullptr;
        }
        held = std::move(guard);
        return buffer;
    }
    return nullptr;
}

void dsretiredevice(dsdevice* device) {
    dscloseoutput(device);
    {
        std::lock_guard<std::mutex> guard(device->lock);
        for (dsbuffer& buffer : device->buffers) {
            buffer = dsbuffer{};
        }
        device->primarybuffer = nullptr;
        device->retiring = 0;
    }
    device->inuse.store(0, std::memory_order_release);
}

int32_t dscreate(const void* deviceid, dsdevice** device) {
    if (deviceid != nullptr || device == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_CREATE)) {
        return failure;
    }
    dsdevice* slot = nullptr;
    for (dsdevice& candidate : dsdevices) {
        int32_t expected = 0;
        if (candidate.inuse.compare_exchange_strong(expected, 2, std::memory_order_acquire)) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) {
        return DSERR_OUTOFMEMORY;
    }
    {
        std::lock_guard<std::mutex> guard(slot->lock);
        slot->ownerref = 1;
        slot->livebuffers = 0;
        slot->retiring = 0;
        slot->window = nullptr;
        slot->level = 0;
        slot->primarybuffer = nullptr;
        slot->volume = 0;
        slot->gain = dsvolumegain(0);
        slot->output = nullptr;
        slot->sdlaudio = 0;
        slot->silentthread = nullptr;
    }
    const int32_t result = dsopenoutput(slot);
    if (result != DS_OK) {
        slot->inuse.store(0, std::memory_order_release);
        return result;
    }
    slot->inuse.store(1, std::memory_order_release);
    *device = slot;
    return DS_OK;
}

int32_t dssetcooperativelevel(dsdevice* device, windowhandle window, uint32_t level) {
    dsdevice* found = dsfinddevice(device);
    if (found == nullptr || window == nullptr || level != DSSCL_PRIORITY) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_SETCOOPERATIVELEVEL)) {
        return failure;
    }
    std::lock_guard<std::mutex> guard(found->lock);
    if (found->ownerref == 0) {
        return DSERR_INVALIDPARAM;
    }
    found->window = window;
    found->level = level;
    return DS_OK;
}

int32_t dsreleasedevice(dsdevice* device) {
    dsdevice* found = dsfinddevice(device);
    if (found == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    bool retire = false;
    {
        std::lock_guard<std::mutex> guard(found->lock);
        if (found->ownerref == 0) {
            return DSERR_INVALIDPARAM;
        }
        found->ownerref = 0;
        if (found->primarybuffer != nullptr) {
            *found->primarybuffer = dsbuffer{};
            found->primarybuffer = nullptr;
        }
        found->volume = 0;
        found->gain = dsvolumegain(0);
        if (found->livebuffers == 0 && !found->retiring) {
            found->retiring = 1;
            retire = true;
        }
    }
    if (retire) {
        dsretiredevice(found);
    }
    return DS_OK;
}
