// Test controls of the input service: machine events with chosen time stamps, input loss,
// buffer overflow and failures of the create and set operations. Focus and the foreground
// window come from the window core's headless machine.
#pragma once
#include "platform/input/inputdevices.h"

#include <cstdint>

// Operations that can be made to fail.
constexpr uint32_t DIOP_CREATE = 0;
constexpr uint32_t DIOP_CREATEDEVICE = 1;
constexpr uint32_t DIOP_SETDATAFORMAT = 2;
constexpr uint32_t DIOP_SETCOOPERATIVELEVEL = 3;
constexpr uint32_t DIOP_SETPROPERTY = 4;
constexpr uint32_t DIOP_ACQUIRE = 5;
constexpr uint32_t DIOP_COUNT = 6;

// Machine events, taking the same path as those the window core reports.
void ditestkey(uint32_t keycode, int32_t down, uint32_t timems);
void ditestmousemotion(int32_t dx, int32_t dy, uint32_t timems);
void ditestmousewheel(int32_t delta, uint32_t timems);
void ditestmousebutton(int32_t button, int32_t down, uint32_t timems);

// One device loses its input as on focus loss (only if acquired). 0, or DIERR_INVALIDPARAM.
int32_t ditestloseinput(didevice* device);
// The next read of the device reports DI_BUFFEROVERFLOW. 0, or DIERR_INVALIDPARAM.
int32_t ditestoverflow(didevice* device);
// The next call of the operation fails with code (negative); code 0 disarms it.
// Returns 0, or DIERR_INVALIDPARAM for an unknown operation or a non-negative code.
int32_t ditestfail(uint32_t operation, int32_t code);
// Releases every object and device and clears every test setting.
void ditestreset();
