#include "shell/devices.h"

#include <array>
#include <cstddef>

#include "base/displaysettings.h"
#include "base/process.h"
#include "input/input.h"
#include "shell/apphooks.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

// Every device is required: one that cannot be brought up has reported why, and the start
// ends. (Sound without a mixing buffer is up: the program runs on silently.)
struct shelldevice {
    int32_t (*bringup)(); // 1 when up, 0 when it failed
    void (*release)();    // safe in any state
};

int32_t bringupinput() {
    return initdirectinput(mainwindow);
}
int32_t bringupkeyboard() {
    return initkeyboard(mainwindow);
}
int32_t bringupmouse() {
    return initmouse(mainwindow);
}
int32_t bringupdisplay() {
    return initdirectdraw(dispwidth, dispheight, dispbits);
}
int32_t bringupsound() {
    return initdirectsound(mainwindow);
}

constexpr std::array<shelldevice, 5> shelldevices = {{
    {bringupinput, closedirectinput},
    {bringupkeyboard, closekeyboard},
    {bringupmouse, closemouse},
    {bringupdisplay, releasedirectdraw},
    {bringupsound, uninitdirectsound},
}};

// Releases the first count devices, last first.
void releasedevices(size_t count) {
    while (count > 0) {
        --count;
        shelldevices[count].release();
    }
}

} // namespace

int32_t bringupdevices() {
    for (size_t i = 0; i < shelldevices.size(); ++i) {
        if (shelldevices[i].bringup() != 1) {
            releasedevices(i);
            return 0;
        }
    }
    return 1;
}

void teardowndevices() {
    releasedevices(shelldevices.size());
    appquit();
}
