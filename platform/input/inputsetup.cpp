// Device settings: data format, cooperative level and buffer size. None may change while
// the device is acquired.
#include "platform/input/inputstate.h"
#include "platform/input/inputtestcontrol.h"

int32_t disetdataformat(didevice* device, const didataformat* format) {
    if (!validdevice(device))
        return DIERR_INVALIDPARAM;
    if (int32_t code = ditakefailure(DIOP_SETDATAFORMAT))
        return code;
    if (device->acquired)
        return DIERR_ACQUIRED;
    const didataformat* expected =
        device->deviceid == DIDEVICE_SYSKEYBOARD ? &dikeyboardformat : &dimouseformat;
    if (!format || !sameformat(format, expected))
        return DIERR_INVALIDPARAM;
    device->format = expected;
    return DI_OK;
}

int32_t disetcooperativelevel(didevice* device, windowhandle window, uint32_t flags) {
    if (!validdevice(device))
        return DIERR_INVALIDPARAM;
    if (int32_t code = ditakefailure(DIOP_SETCOOPERATIVELEVEL))
        return code;
    if (device->acquired)
        return DIERR_ACQUIRED;
    // Only foreground levels: the devices follow the window that has the focus.
    if (!window || (flags != (DISCL_EXCLUSIVE | DISCL_FOREGROUND) &&
                    flags != (DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))
        return DIERR_INVALIDPARAM;
    device->window = window;
    device->cooperation = flags;
    return DI_OK;
}

int32_t disetproperty(didevice* device, uint32_t property, const dipropheader* header) {
    if (!validdevice(device))
        return DIERR_INVALIDPARAM;
    if (int32_t code = ditakefailure(DIOP_SETPROPERTY))
        return code;
    if (property != DIPROP_BUFFERSIZE)
        return DIERR_UNSUPPORTED;
    if (!header || header->size != sizeof(dipropdword) ||
        header->headersize != sizeof(dipropheader) || header->object != 0 ||
        header->how != DIPH_DEVICE)
        return DIERR_INVALIDPARAM;
    uint32_t size = reinterpret_cast<const dipropdword*>(header)->data;
    if (size > DIBUFFERMAX)
        return DIERR_INVALIDPARAM;
    if (device->acquired)
        return DIERR_ACQUIRED;
    device->buffersize = size;
    clearbuffer(device);
    return DI_OK;
}
