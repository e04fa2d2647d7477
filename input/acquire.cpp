/*
 * Switches device capture on and off, storing the wanted state even while the window is inactive
 * or a device is missing.
 */
#include "input/acquire.h"

#include "base/process.h"
#include "input/input.h"
#include "input/modifiers.h"

int32_t keyboardacquire = 1;
int32_t mouseacquire = 1;

void setacquire(int32_t mouse, int32_t keyboard) {
    // The flags are compared as numbers: 2 passed over a stored 1 counts as a change and acquires
    // again.
    if (mouse != mouseacquire) {
        if (appactive && mousedevice) {
            if (mouse) {
                diacquire(mousedevice);
                mousebuttons = 0;
            } else {
                diunacquire(mousedevice);
            }
        }
        mouseacquire = mouse;
    }
    if (keyboard != keyboardacquire) {
        if (appactive && keyboarddevice) {
            if (keyboard) {
                diacquire(keyboarddevice);
                clearmodifiers();
            } else {
                diunacquire(keyboarddevice);
            }
        }
        keyboardacquire = keyboard;
    }
}
