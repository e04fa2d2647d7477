// Test controls: drive the service as the machine would.
#include "platform/input/testing/inputtesting.h"

#include "platform/input/internal/inputstate.h"
#include "platform/kernel/testing/kerneltesting.h"

// Feeds made-up machine events into the service's event functions and forces input loss or
// overflow on a device named by its handle. A handle without a live slot gives DIERR_INVALIDPARAM.
void ditestkey(uint32_t keycode, int32_t down, uint32_t timems) {
    dikeyevent(keycode, down, timems);
}
void ditestmousemotion(int32_t dx, int32_t dy, uint32_t timems) {
    dimousemotionevent(dx, dy, timems);
}
void ditestmousewheel(int32_t delta, uint32_t timems) {
    dimousewheelevent(delta, timems);
}
void ditestmousebutton(int32_t button, int32_t down, uint32_t timems) {
    dimousebuttonevent(button, down, timems);
}

int32_t ditestloseinput(didevice* handle) {
    dideviceslot* device = difinddevice(handle);
    if (!device) {
        return DIERR_INVALIDPARAM;
    }
    // A device that is not acquired is left unmarked, and the call still succeeds.
    if (device->acquired) {
        didropacquisition(device, 1);
    }
    return DI_OK;
}

int32_t ditestoverflow(didevice* handle) {
    dideviceslot* device = difinddevice(handle);
    if (!device) {
        return DIERR_INVALIDPARAM;
    }
    device->overflow = 1;
    return DI_OK;
}

void ditestreset() {
    didropallobjects();
    // DIFAULT_END itself is not touched; the loop covers just the input service's range of fault
    // points.
    for (int32_t point = SYSFAULT_INPUTBASE; point < DIFAULT_END; ++point) {
        sysarmfault(point, 0, 0, 0);
    }
    // A key left down would make its next press look like an automatic repeat.
    dikeysdown.fill(0);
    disequence = 0;
}
