// Device settings: data format, cooperative level and buffer size. None may change while
// the device is acquired.
#include "platform/input/internal/inputstate.h"

// Configures a device before it is acquired: its data format, its window and level, and its record
// buffer. Each setter finds the slot, lets an armed fault answer next, and writes only after its
// checks have passed, so a refused call keeps the earlier settings. The format must match the
// predefined one for the device's kind, and the slot points to that one, so the caller's copy need
// not outlive the call.
int32_t disetdataformat(didevice* handle, const didataformat* format) {
    dideviceslot* device = difinddevice(handle);
    if (!device) {
        return DIERR_INVALIDPARAM;
    }
    if (const int32_t fault = systakefault(DIFAULT_SETDATAFORMAT)) {
        return fault;
    }
    if (device->acquired) {
        return DIERR_ACQUIRED;
    }
    const didataformat* expected =
        device->deviceid == DIDEVICE_SYSKEYBOARD ? &dikeyboardformat : &dimouseformat;
    if (!format || !disameformat(format, expected)) {
        return DIERR_INVALIDPARAM;
    }
    device->format = expected;
    return DI_OK;
}

// The flags are compared whole, so an extra bit is refused just like a missing foreground bit.
int32_t disetcooperativelevel(didevice* handle, windowhandle window, uint32_t flags) {
    dideviceslot* device = difinddevice(handle);
    if (!device) {
        return DIERR_INVALIDPARAM;
    }
    if (const int32_t fault = systakefault(DIFAULT_SETCOOPERATIVELEVEL)) {
        return fault;
    }
    if (device->acquired) {
        return DIERR_ACQUIRED;
    }
    // Only foreground levels: the devices follow the window that has the focus.
    if (!window || (flags != (DISCL_EXCLUSIVE | DISCL_FOREGROUND) &&
                    flags != (DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
        return DIERR_INVALIDPARAM;
    }
    device->window = window;
    device->cooperation = flags;
    return DI_OK;
}

int32_t disetproperty(didevice* handle, uint32_t property, const dipropheader* header) {
    dideviceslot* device = difinddevice(handle);
    if (!device) {
        return DIERR_INVALIDPARAM;
    }
    if (const int32_t fault = systakefault(DIFAULT_SETPROPERTY)) {
        return fault;
    }
    if (property != DIPROP_BUFFERSIZE) {
        return DIERR_UNSUPPORTED;
    }
    // The sizes are checked before the cast because data lies beyond the header; it is read only
    // when the caller has declared a full dipropdword.
    if (!header || header->size != DIPROPDWORD_SIZE || header->headersize != DIPROPHEADER_SIZE ||
        header->object != 0 || header->how != DIPH_DEVICE) {
        return DIERR_INVALIDPARAM;
    }
    // The header is the first member of the dipropdword its size field promised.
    const uint32_t size = reinterpret_cast<const dipropdword*>(header)->data;
    // DIBUFFERMAX is the length of the ring in the device slot, so a larger size could not be
    // held.
    if (size > DIBUFFERMAX) {
        return DIERR_INVALIDPARAM;
    }
    if (device->acquired) {
        return DIERR_ACQUIRED;
    }
    device->buffersize = size;
    // Records queued under the previous size are discarded.
    diclearbuffer(device);
    return DI_OK;
}
