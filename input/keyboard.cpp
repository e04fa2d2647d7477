/*
 * Turns buffered key records into two per-key tables: what is down now and what was pressed.
 * Set-up must succeed before polling, since readkeyboard uses the device without testing it.
 * Modifiers are kept apart and are cleared whenever the keyboard is acquired here.
 */
#include "input/input.h"
#include "input/inputdevice.h"
#include "input/modifiers.h"

didevice* keyboarddevice = nullptr;
std::array<uint8_t, 256> keyheld = {};
std::array<uint8_t, 256> keyhit = {};
std::array<diobjectdata, INPUTRECORDS> keyboardrecords = {};

int32_t initkeyboard(windowhandle window) {
    int32_t result = setupdevice(DIDEVICE_SYSKEYBOARD, &dikeyboardformat, window,
                                 DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, &keyboarddevice);
    if (result < 0) {
        // Releases a device that was created before a later set-up step failed.
        closekeyboard();
        reportsetupfailure("initdirectinput(keyboard)", result);
        return 0;
    }
    if (keyboardacquire) {
        diacquire(keyboarddevice);
        clearmodifiers();
    }
    return 1;
}

void closekeyboard() {
    if (keyboarddevice) {
        diunacquire(keyboarddevice);
        direleasedevice(keyboarddevice);
        keyboarddevice = nullptr;
    }
}

void readkeyboard() {
    uint32_t count = INPUTRECORDS;
    int32_t result =
        digetdevicedata(keyboarddevice, DIRECORDSIZE, keyboardrecords.data(), &count, 0);
    if (result == DIERR_INPUTLOST) {
        diacquire(keyboarddevice);
        clearmodifiers();
        // Same count variable: whatever the failed read left in it.
        result = digetdevicedata(keyboarddevice, DIRECORDSIZE, keyboardrecords.data(), &count, 0);
    }
    if (result < 0 || count == 0) {
        return;
    }
    // The count is capped so that the loop stays within the array.
    const uint32_t delivered = count < INPUTRECORDS ? count : INPUTRECORDS;
    for (uint32_t i = 0; i < delivered; i++) {
        const diobjectdata& record = keyboardrecords[i];
        if (record.offset >= keyheld.size()) {
            continue;
        }
        if (record.data & 0x80) {
            keyheld[record.offset] = 1;
            keyhit[record.offset] = 3;
        } else {
            keyheld[record.offset] = 0;
            // A press and release in one poll leave 3 & 0xFE = 2, so a tap still shows though
            // keyheld is back to 0.
            keyhit[record.offset] &= 0xFE;
        }
    }
}
