// What the shell asks of the application. The application defines the three hooks; the shell
// calls them on the main thread. appinit also chooses the display settings (declared in
// base/displaysettings.h) before the window exists: the title, sizable flag and zoom itself,
// the frame through choosedisplay (video/video.h).
#pragma once
#include <cstdint>

#include "base/displaysettings.h"

// Start-up, before any window or device exists. argv holds the process's argc arguments as it
// got them (argv[0] its name). 0 to go on; a negative result refuses the start and the process
// ends without a window; APPINIT_DONE: the application has done all it was asked (printed its
// usage, say) and the process ends with status 0 without a window; APPINIT_BADARGS: the
// command line is wrong, the application has said why on stderr, and the process ends with
// status EXIT_BADARGS without a window.
int32_t appinit(int32_t argc, char** argv);
constexpr int32_t APPINIT_DONE = 1;
constexpr int32_t APPINIT_BADARGS = 2;
constexpr int32_t EXIT_BADARGS = 2;
// One frame, once per pass of the main loop while the window is active (or always, while
// runinactive is set).
void appframe();
// Shutdown, after the devices are closed.
void appquit();
