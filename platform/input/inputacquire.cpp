// Acquisition: a device delivers records only while acquired, and only while its window has
// the foreground. An exclusive mouse holds the machine mouse in relative mode meanwhile.
#include "platform/input/inputstate.h"
#include "platform/input/inputtestcontrol.h"

static int32_t exclusivemouse(const didevice* device) {
    return device->deviceid == DIDEVICE_SYSMOUSE && (device->cooperation & DISCL_EXCLUSIVE);
}

void clearbuffer(didevice* device) {
    device->head = 0;
    device->count = 0;
    device->overflow = 0;
}

void dropacquisition(didevice* device, int32_t lost) {
    if (!device->acquired) {
        device->lost = 0;
        return;
    }
    device->acquired = 0;
    device->lost = lost;
    if (exclusivemouse(device))
        setrelativemouse(0);
}

void checkforeground(didevice* device) {
    if (device->acquired && getforegroundwindow() != device->window)
        dropacquisition(device, 1);
}

int32_t diacquire(didevice* device) {
    if (!validdevice(device))
        return DIERR_INVALIDPARAM;
    if (int32_t code = ditakefailure(DIOP_ACQUIRE))
        return code;
    if (device->acquired)
        return DI_OK;
    if (!device->format || !device->window)
        return DIERR_NOTREADY;
    if (getforegroundwindow() != device->window)
        return DIERR_NOTFOREGROUND;
    if (device->cooperation & DISCL_EXCLUSIVE) {
        for (const didevice& other : didevices)
            if (other.inuse && other.acquired && other.deviceid == device->deviceid &&
                (other.cooperation & DISCL_EXCLUSIVE))
                return DIERR_BUSY;
    }
    // Records from before this acquisition describe input the owner did not have.
    clearbuffer(device);
    device->lost = 0;
    device->acquired = 1;
    if (exclusivemouse(device))
        setrelativemouse(1);
    return DI_OK;
}

int32_t diunacquire(didevice* device) {
    if (!validdevice(device))
        return DIERR_INVALIDPARAM;
    dropacquisition(device, 0);
    return DI_OK;
}

void difocuslostevent() {
    for (didevice& device : didevices)
        if (device.inuse && device.acquired)
            dropacquisition(&device, 1);
    // When the focus leaves the program, keys held now are released where we cannot see it;
    // when it moves to another of our windows, their releases still reach us.
    if (getforegroundwindow() == nullptr)
        dikeysdown.fill(0);
}
