// The devices the shell brings up and releases, as one list: bring-up walks it forwards, and
// every way out (the close, the emergency exit, a failed bring-up) walks it backwards.
#pragma once
#include <cstdint>

// Brings up input, keyboard, mouse, display and sound, in that order, for the main window.
// When one fails (it has reported why), releases those before it in reverse and returns 0; 1
// when all are up.
int32_t bringupdevices();
// Releases every device, in the reverse order of bring-up, then calls the application's
// appquit. Safe in any state.
void teardowndevices();
