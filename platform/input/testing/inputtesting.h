// Test controls of the input service: machine events with chosen time stamps, input loss and
// buffer overflow. Failures of its operations are armed at their fault points (DIFAULT_* in
// inputdevices.h) with sysarmfault (platform/kernel/testing/kerneltesting.h). Focus and the
// foreground window come from the window core's headless machine. Linked only into test
// programs (quorvex_platform_testing).
#pragma once
#include "platform/input/inputdevices.h"

#include <cstdint>

// Machine events, taking the same path as those the window core reports.
void ditestkey(uint32_t keycode, int32_t down, uint32_t timems);
void ditestmousemotion(int32_t dx, int32_t dy, uint32_t timems);
void ditestmousewheel(int32_t delta, uint32_t timems);
void ditestmousebutton(int32_t button, int32_t down, uint32_t timems);

// One device loses its input as on focus loss (only if acquired). 0, or DIERR_INVALIDPARAM.
int32_t ditestloseinput(didevice* device);
// The next read of the device reports DI_BUFFEROVERFLOW. 0, or DIERR_INVALIDPARAM.
int32_t ditestoverflow(didevice* device);
// Releases every object and device, forgets the held keys and the sequence, and disarms the
// input fault points.
void ditestreset();
