// The message handler of the shell's one window.
#pragma once
#include "platform/platform.h"

#include <cstdint>

int32_t windowproc(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam);
