// The two ways out the application can ask for: a close request and the emergency exit.
#include "base/failure.h"
#include "base/process.h"
#include "shell/apphooks.h"
#include "shell/devices.h"
#include "shell/shell.h"
#include "video/video.h"

void requestclose() {
    postmessage(mainwindow, WM_CLOSE, 0, 0);
}

void fatalexit(const char* text) {
    unlockframe();
    // A message box must be visible in full screen too.
    fliptogdi();
    if (text) {
        reportfailure(SYSAREA_SHELL, 0, text, "fatal error!");
    }
    teardowndevices();
    sysexitprocess(EXIT_STARTFAILED);
}
