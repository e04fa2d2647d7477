// The platform layer's public face: what the shell, video, input, sound and application code
// may use of the kernel, window, display, input and sound services.
#pragma once
#include "platform/core/wintypes.h"
#include "platform/display/display.h"
#include "platform/input/inputdevices.h"
#include "platform/kernel/syskernel.h"
#include "platform/kernel/syslog.h"
#include "platform/kernel/syssetup.h"
#include "platform/sound/sounddevice.h"
