#include "base/process.h"
#include "input/input.h"
#include "input/inputdevice.h"

diobject* inputobject = nullptr;

int32_t initdirectinput(windowhandle /*window*/) {
    int32_t result = dicreate(appinstance, DIVERSION, &inputobject);
    if (result < 0) {
        inputobject = nullptr;
        reportsetupfailure("initdirectinput", result);
        return 0;
    }
    return 1;
}

void closedirectinput() {
    // Releasing the object takes its devices with it; close them first so that no reference
    // to a released device stays behind.
    closemouse();
    closekeyboard();
    if (inputobject) {
        direlease(inputobject);
        inputobject = nullptr;
    }
}
