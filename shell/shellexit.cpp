// The two ways out the application can ask for: a close request and the emergency exit.
#include "input/input.h"
#include "shell/apphooks.h"
#include "shell/shell.h"
#include "shell/shellstate.h"
#include "sound/sound.h"
#include "video/video.h"

void requestclose() {
    postmessage(mainwindow, WM_CLOSE, 0, 0);
}

void fatalexit(const char* text) {
    unlockframe();
    // A message box must be visible in full screen too.
    fliptogdi();
    if (text) {
        messagebox(mainwindow, text, "fatal error!", MB_OK);
    }
    uninitdirectsound();
    releasedirectdraw();
    closemouse();
    closekeyboard();
    closedirectinput();
    appquit();
    sysexitprocess(EXIT_STARTFAILED);
}
