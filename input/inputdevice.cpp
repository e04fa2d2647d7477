/*
 * Takes an input device through its set-up steps in a fixed order, and turns a failed result into
 * a message for the failure report.
 */
#include "input/inputdevice.h"

#include "base/failure.h"
#include "input/input.h"

#include <cstdio>

int32_t setupdevice(uint32_t deviceid, const didataformat* format, windowhandle window,
                    uint32_t cooperation, didevice** device) {
    int32_t result = dicreatedevice(inputobject, deviceid, device);
    // Null tells the caller's close routine that there is nothing to release.
    if (result < 0) {
        *device = nullptr;
        return result;
    }
    result = disetdataformat(*device, format);
    if (result < 0) {
        return result;
    }
    result = disetcooperativelevel(*device, window, cooperation);
    if (result < 0) {
        return result;
    }
    // The buffer holds as many records as the array a poll reads into, so one read can empty it.
    dipropdword buffersize = {{DIPROPDWORD_SIZE, DIPROPHEADER_SIZE, 0, DIPH_DEVICE}, INPUTRECORDS};
    return disetproperty(*device, DIPROP_BUFFERSIZE, &buffersize.header);
}

void reportsetupfailure(const char* call, int32_t result) {
    char text[128];
    // The code as its 32-bit pattern: %08lx takes an unsigned long, 64 bits wide here.
    std::snprintf(text, sizeof(text), "%s failed: %08lx\n", call,
                  static_cast<unsigned long>(static_cast<uint32_t>(result)));
    reportfailure(SYSAREA_INPUT, result, text);
}
