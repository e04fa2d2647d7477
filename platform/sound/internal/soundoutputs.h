// The outputs a device's mix can go to. Each output fills one table in its own folder (sdl/,
// silent/, headless/) with designated initialisers; soundoutput.cpp picks the table from the
// platform setup, or from a test program's choice.
#pragma once
#include "platform/sound/internal/soundstate.h"

#include <atomic>
#include <cstdint>

struct dsoutputtable {
    int32_t kind; // SYSSOUND_SDL, _SILENT or _HEADLESS
    // Starts taking the device's mix: 0, or DSERR_NODRIVER with nothing left running. Called
    // before the device is handed out, without device->lock.
    int32_t (*open)(dsdevicestate* device);
    // Stops it; when it returns nothing mixes for the device any more. Not under device->lock
    // (a mix in progress takes it).
    void (*close)(dsdevicestate* device);
    // Why the last open failed, in a few words; for the notice of the automatic choice.
    const char* (*failure)();
};

extern const dsoutputtable dssdloutput;
extern const dsoutputtable dssilentoutput;
extern const dsoutputtable dsheadlessoutput;

// The output a test program chose in place of the setup's (SYSSOUND_AUTO: none). Set by the
// test controls (testing/soundtesting.h).
extern std::atomic<int32_t> dsoutputchoice;
