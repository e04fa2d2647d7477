// Helpers shared by the keyboard and mouse files: the common device set-up and the set-up
// failure report.
#pragma once
#include "platform/platform.h"

#include <cstdint>

// Creates deviceid through inputobject into *device, then sets format, the cooperative level
// for window and a buffer of INPUTRECORDS records, each step only after the ones before it
// succeeded. Returns the first negative result (with *device possibly left set, for the
// caller's close routine to release), or DI_OK.
int32_t setupdevice(uint32_t deviceid, const didataformat* format, windowhandle window,
                    uint32_t cooperation, didevice** device);

// Reports "<call> failed: <result as eight hexadecimal digits>" and a newline through
// reportfailure (base/failure.h), captioned "ERROR".
void reportsetupfailure(const char* call, int32_t result);
