/*
 * Owns the mouse device, its button state and the smoother's state. initmouse creates the device
 * and then resets the smoother, so a device opened again starts without leftover motion;
 * closemouse lets the device go. mousehit, mousesmooth and mousecallback keep their values across
 * both.
 */
#include "base/timer.h"
#include "input/input.h"
#include "input/inputdevice.h"

didevice* mousedevice = nullptr;
int32_t mousebuttons = 0;
std::array<uint8_t, 8> mousehit = {};
int32_t mousesmooth = 1;
mousecallbackroutine mousecallback = nullptr;
float mouseinterval = 1.0f;
int32_t mousespan = 0;
int32_t mousesamples = 0;
int32_t mousestamp = -1;
std::array<int32_t, 3> mousehistory = {};
float mousebacklog = 0.0f;
float mouseremx = 0.0f;
float mouseremy = 0.0f;
double mouselasttime = 0.0;
std::array<diobjectdata, INPUTRECORDS> mouserecords = {};

int32_t initmouse(windowhandle window) {
    int32_t result = setupdevice(DIDEVICE_SYSMOUSE, &dimouseformat, window,
                                 DISCL_EXCLUSIVE | DISCL_FOREGROUND, &mousedevice);
    if (result < 0) {
        closemouse();
        reportsetupfailure("initdirectinput(mouse)", result);
        return 0;
    }
    if (mouseacquire) {
        diacquire(mousedevice);
        mousebuttons = 0;
    }
    // The history is left as it is: the -1 stamp travels through it, so the first three
    // groups after set-up give no interval.
    mouseinterval = 1.0f;
    mouseremy = 0.0f;
    mouseremx = 0.0f;
    mousebacklog = 0.0f;
    mousestamp = -1;
    mousesamples = 0;
    mousespan = 0;
    // The next poll then measures its time from set-up, not from 0 or an earlier device's last
    // poll.
    readtimer(&mouselasttime);
    return 1;
}

void closemouse() {
    if (mousedevice) {
        diunacquire(mousedevice);
        direleasedevice(mousedevice);
        // Null makes a second call do nothing.
        mousedevice = nullptr;
    }
}
