#include "shell/devices.h"

#include <array>
#include <cstddef>

#include "base/displaysettings.h"
#include "base/shellstate.h"
#include "input/input.h"
#include "shell/apphooks.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

struct shelldevice {
    int32_t (*bringup)(); // 1 when up
    void (*release)();    // safe in any state
    int32_t required;     // 0: the program runs on without it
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

constexpr std::array<shelldevice, 5> shelldevices = {{
    {bringupinput, closedirectinput, 1},
    {bringupkeyboard, closekeyboard, 1},
    {bringupmouse, closemouse, 1},
    {bringupdisplay, releasedirectdraw, 1},
    {initdirectsound, uninitdirectsound, 0},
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
        if (!shelldevices[i].bringup() && shelldevices[i].required) {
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
