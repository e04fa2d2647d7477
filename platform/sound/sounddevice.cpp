// Device table and the device operations: create, cooperative level, release.
#include "platform/sound/internal/soundstate.h"

#include <cstdint>

// Holds the fixed device table and takes each slot from free through opening to open and back.
// dscreate claims a slot through the atomic inuse, resets it under its mutex, starts the output
// and only then hands out a handle. dsreleasedevice drops the owner's reference; retirement
// follows at once, or when dsreleasebuffer frees the last secondary buffer.
std::array<dsdevicestate, DSDEVICESLOTS> dsdevices;

// The caller has set retiring under the lock and released it. The output stops first, so no mix is
// running when the buffers are emptied.
void dsretiredevice(dsdevicestate* device) {
    dscloseoutput(device);
    {
        std::lock_guard<std::mutex> guard(device->lock);
        for (dsbufferstate& buffer : device->buffers) {
            dsfreebuffer(&buffer);
        }
        device->primarybuffer = nullptr;
        device->retiring = 0;
    }
    // Advanced before the slot becomes free, so old handles are already stale when another
    // dscreate can claim it.
    device->generation.fetch_add(1, std::memory_order_acq_rel);
    device->inuse.store(0, std::memory_order_release);
}

int32_t dscreate(const void* deviceid, dsdevice** device) {
    if (deviceid != nullptr || device == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (const int32_t failure = systakefault(DSFAULT_CREATE)) {
        return failure;
    }
    dsdevicestate* slot = nullptr;
    for (dsdevicestate& candidate : dsdevices) {
        int32_t expected = 0;
        // Moving 0 to 2 atomically lets only one thread win a slot, and 2 marks it as not yet
        // open.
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
        // No handle was made for this use, so the slot goes back without a new generation.
        slot->inuse.store(0, std::memory_order_release);
        return result;
    }
    slot->inuse.store(1, std::memory_order_release);
    *device = dsdevicehandle(slot);
    return DS_OK;
}

int32_t dssetcooperativelevel(dsdevice* device, windowhandle window, uint32_t level) {
    dsdevicestate* found = dsfinddevice(device);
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
    dsdevicestate* found = dsfinddevice(device);
    if (found == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    bool retire = false;
    {
        std::lock_guard<std::mutex> guard(found->lock);
        // Two threads may both find the device; the second to get the lock is refused here.
        if (found->ownerref == 0) {
            return DSERR_INVALIDPARAM;
        }
        found->ownerref = 0;
        if (found->primarybuffer != nullptr) {
            dsfreebuffer(found->primarybuffer);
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
