// The application shell: the process entry, the main loop's message pump, the sound thread,
// the close request and the emergency exit.
#pragma once
#include "base/process.h"
#include "platform/platform.h"

#include <cstdint>

// The process entry. instance is the platform's process instance; previnstance is unused;
// argc and argv are the process's own, handed to appinit as they are; showcommand is the SW_
// command for the window. Returns the exit status: the quit message's code, -1 when appinit
// refused the start, 0 when it had nothing more to do (APPINIT_DONE), EXIT_BADARGS when it
// found the command line wrong (APPINIT_BADARGS), and EXIT_STARTFAILED when no window could be
// made or a device could not be brought up. SIGINT and SIGTERM close the window as its close
// button does. From its start every reportfailure (base/failure.h) shows a message box owned
// by the main window.
int32_t winmain(instancehandle instance, instancehandle previnstance, int32_t argc, char** argv,
                int32_t showcommand);

// One pass over the message queue, publishing the key queue, then one mixing step.
void pumpmessages();
// Posts WM_CLOSE to the main window; the window procedure tears the system down.
void requestclose();
// Releases everything, reports text (if not null) under the caption "fatal error!" and ends
// the process with status EXIT_STARTFAILED.
[[noreturn]] void fatalexit(const char* text);
// Body of the sound thread: mixes every 20 ms until quitstate leaves 0, then sets it to 2.
void soundthread(void* argument);

// Not 0: appframe runs even while the window is inactive.
void setruninactive(int32_t on);
// 1 while the window is active and not minimised.
int32_t isappactive();
