// Acquisition: a device delivers records only while acquired, and only while its window has
// the foreground. An exclusive mouse holds the machine mouse in relative mode meanwhile.
#include "platform/input/internal/inputstate.h"

namespace {

bool exclusivemouse(const dideviceslot* device) {
    return device->deviceid == DIDEVICE_SYSMOUSE && (device->cooperation & DISCL_EXCLUSIVE);
}

} // namespace

void diclearbuffer(dideviceslot* device) {
    device->head = 0;
    device->count = 0;
    device->overflow = 0;
}

void didropacquisition(dideviceslot* device, int32_t lost) {
    if (!device->acquired) {
        device->lost = 0;
        return;
    }
    device->acquired = 0;
    device->lost = lost;
    if (exclusivemouse(device)) {
        setrelativemouse(0);
    }
}

void dicheckforeground(dideviceslot* device) {
    if (device->acquired && getforegroundwindow() != device->window) {
        didropacquisition(device, 1);
    }
}

int32_t diacquire(didevice* handle) {
    dideviceslot* device = difinddevice(handle);
    if (!device) {
        return DIERR_INVALIDPARAM;
    }
    if (const int32_t fault = systakefault(DIFAULT_ACQUIRE)) {
        return fault;
    }
    if (device->acquired) {
        return DI_OK;
    }
    if (!device->format || !device->window) {
        return DIERR_NOTREADY;
    }
    if (getforegroundwindow() != device->window) {
        return DIERR_NOTFOREGROUND;
    }
    if (device->cooperation & DISCL_EXCLUSIVE) {
        for (const dideviceslot& other : didevices) {
            if (other.inuse && other.acquired && other.deviceid == device->deviceid &&
                (other.cooperation & DISCL_EXCLUSIVE)) {
                return DIERR_BUSY;
            }
        }
    }
    // Records from before this acquisition describe input the owner did not have.
    diclearbuffer(device);
    device->lost = 0;
    device->acquired = 1;
    if (exclusivemouse(device)) {
        setrelativemouse(1);
    }
    return DI_OK;
}

int32_t diunacquire(didevice* handle) {
    dideviceslot* device = difinddevice(handle);
    if (!device) {
        return DIERR_INVALIDPARAM;
    }
    didropacquisition(device, 0);
    return DI_OK;
}

void difocuslostevent() {
    for (dideviceslot& device : didevices) {
        if (device.inuse && device.acquired) {
            didropacquisition(&device, 1);
        }
    }
    // When the focus leaves the program, keys held now are released where we cannot see it;
    // when it moves to another of our windows, their releases still reach us.
    if (getforegroundwindow() == nullptr) {
        dikeysdown.fill(0);
    }
}
