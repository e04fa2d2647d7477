// The record buffer of a device: storing what the machine reports and reading it out.
#include "platform/input/internal/inputstate.h"

namespace {

// Turns keyboard and mouse events into records in each matching device's ring, from which
// digetdevicedata hands them out oldest first. An event goes through storeall to storerecord,
// which skips devices that are not acquired or have no buffer. Both storing and reading check the
// foreground first, so a device whose window lost it stops collecting.
void storerecord(dideviceslot* device, uint32_t offset, uint32_t data, uint32_t timems) {
    dicheckforeground(device);
    if (!device->acquired || device->buffersize == 0) {
        return;
    }
    // A full buffer gives up its oldest record; the next read reports the loss.
    if (device->count == device->buffersize) {
        // Indices wrap at DIBUFFERMAX, not at buffersize, which only limits count. With head 1020
        // and count 10 the next record goes to 1030 % 1024 = 6.
        device->head = (device->head + 1) % DIBUFFERMAX;
        device->count--;
        device->overflow = 1;
    }
    disequence++;
    device->ring[(device->head + device->count) % DIBUFFERMAX] = {offset, data, timems, disequence};
    device->count++;
}

void storeall(uint32_t deviceid, uint32_t offset, uint32_t data, uint32_t timems) {
    for (dideviceslot& device : didevices) {
        if (device.inuse && device.deviceid == deviceid) {
            storerecord(&device, offset, data, timems);
        }
    }
}

} // namespace

void dikeyevent(uint32_t keycode, int32_t down, uint32_t timems) {
    if (keycode > 255) {
        return;
    }
    const uint8_t state = down ? 1 : 0;
    // Automatic repeats arrive as further key-downs; a device reports only changes.
    if (dikeysdown[keycode] == state) {
        return;
    }
    // Updated even when no device is acquired, so the table follows the keys themselves and not
    // what was delivered.
    dikeysdown[keycode] = state;
    storeall(DIDEVICE_SYSKEYBOARD, keycode, down ? 0x80u : 0u, timems);
}

// Each moved axis makes its own record, and the cast keeps the sign bits: -3 is stored as
// 0xFFFFFFFD.
void dimousemotionevent(int32_t dx, int32_t dy, uint32_t timems) {
    if (dx != 0) {
        storeall(DIDEVICE_SYSMOUSE, DIMOFS_X, static_cast<uint32_t>(dx), timems);
    }
    if (dy != 0) {
        storeall(DIDEVICE_SYSMOUSE, DIMOFS_Y, static_cast<uint32_t>(dy), timems);
    }
}

void dimousewheelevent(int32_t delta, uint32_t timems) {
    if (delta != 0) {
        storeall(DIDEVICE_SYSMOUSE, DIMOFS_Z, static_cast<uint32_t>(delta), timems);
    }
}

void dimousebuttonevent(int32_t button, int32_t down, uint32_t timems) {
    if (button < 0 || button > 3) {
        return;
    }
    storeall(DIDEVICE_SYSMOUSE, DIMOFS_BUTTON0 + static_cast<uint32_t>(button), down ? 0x80u : 0u,
             timems);
}

int32_t digetdevicedata(didevice* handle, uint32_t recordsize, diobjectdata* records,
                        uint32_t* count, uint32_t flags) {
    if (!count) {
        return DIERR_INVALIDPARAM;
    }
    const uint32_t wanted = *count;
    *count = 0;
    dideviceslot* device = difinddevice(handle);
    if (!device || recordsize != DIRECORDSIZE || flags != 0 || (!records && wanted > 0)) {
        return DIERR_INVALIDPARAM;
    }
    if (const int32_t fault = systakefault(DIFAULT_GETDEVICEDATA)) {
        return fault;
    }
    dicheckforeground(device);
    // The loss is reported once; later reads return DIERR_NOTACQUIRED until the device is acquired
    // again.
    if (device->lost) {
        device->lost = 0;
        return DIERR_INPUTLOST;
    }
    if (!device->acquired) {
        return DIERR_NOTACQUIRED;
    }
    if (device->buffersize == 0) {
        return DIERR_NOTBUFFERED;
    }
    const uint32_t n = wanted < device->count ? wanted : device->count;
    for (uint32_t i = 0; i < n; i++) {
        records[i] = device->ring[(device->head + i) % DIBUFFERMAX];
    }
    device->head = (device->head + n) % DIBUFFERMAX;
    device->count -= n;
    *count = n;
    // Overflow is reported with the records that survived, then cleared, even when the caller
    // asked for 0 records.
    const int32_t result = device->overflow ? DI_BUFFEROVERFLOW : DI_OK;
    device->overflow = 0;
    return result;
}
