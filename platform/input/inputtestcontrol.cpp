// Test controls: drive the service as the machine would, and inject its failures.
#include "platform/input/inputtestcontrol.h"
#include "platform/input/inputstate.h"

// Feeds made-up machine events into the service's event functions and sets up input loss, overflow
// and failing operations. Device controls change the table entry directly, once validdevice
// accepts it.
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

int32_t ditestloseinput(didevice* device) {
    if (!validdevice(device))
        return DIERR_INVALIDPARAM;
    if (device->acquired)
        dropacquisition(device, 1);
    return DI_OK;
}

int32_t ditestoverflow(didevice* device) {
    if (!validdevice(device))
        return DIERR_INVALIDPARAM;
    device->overflow = 1;
    return DI_OK;
}

// Valid operations are 0 to 5, which fit the eight-entry table. A second call for the same
// operation replaces the code armed before.
int32_t ditestfail(uint32_t operation, int32_t code) {
    if (operation >= DIOP_COUNT || code > 0)
        return DIERR_INVALIDPARAM;
    difailcodes[operation] = code;
    return DI_OK;
}

// Objects are released first, while the tables are intact; clearing the key state keeps a held key
// from making a later press look like a repeat.
void ditestreset() {
    for (diobject& object : diobjects)
        if (object.inuse)
            direlease(&object);
    difailcodes.fill(0);
    dikeysdown.fill(0);
    disequence = 0;
}
