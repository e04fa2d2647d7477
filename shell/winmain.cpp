// The process entry: start-up, the window, the devices (shell/devices.h), the main loop and the
// wait for the sound thread.
#include "base/cpufeatures.h"
#include "base/failure.h"
#include "base/process.h"
#include "base/timer.h"
#include "input/input.h"
#include "shell/apphooks.h"
#include "shell/devices.h"
#include "shell/shell.h"
#include "shell/windowproc.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

constexpr uint32_t STYLE_SIZABLE = WS_OVERLAPPEDWINDOW;
constexpr uint32_t STYLE_FIXED = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int32_t BORDER_SIZABLE_WIDTH = 8;
constexpr int32_t BORDER_SIZABLE_HEIGHT = 27;
constexpr int32_t BORDER_FIXED_WIDTH = 6;
constexpr int32_t BORDER_FIXED_HEIGHT = 25;
constexpr uint32_t QUIT_SLEEPMS = 20;

int32_t entryshowcommand = SW_SHOWNORMAL;

void registerclass() {
    windowclass cls{};
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.procedure = windowproc;
    cls.instance = appinstance;
    cls.iconid = IDI_APPLICATION;
    cls.cursorid = IDC_ARROW;
    cls.classname = apptitle;
    registerwindowclass(&cls);
}

void choosestyle() {
    if (dispsizable) {
        windowstyle = STYLE_SIZABLE;
        borderwidth = BORDER_SIZABLE_WIDTH;
        borderheight = BORDER_SIZABLE_HEIGHT;
    } else {
        windowstyle = STYLE_FIXED;
        borderwidth = BORDER_FIXED_WIDTH;
        borderheight = BORDER_FIXED_HEIGHT;
    }
}

windowhandle makewindow() {
    const int32_t screenwidth = getsystemmetrics(SM_CXSCREEN);
    const int32_t screenheight = getsystemmetrics(SM_CYSCREEN);
    if (dispfullscreen) {
        return createwindow(WS_EX_TOPMOST, apptitle, apptitle, WS_POPUP, 0, 0, screenwidth,
                            screenheight, appinstance);
    }
    const int32_t width = dispwidth + borderwidth;
    const int32_t height = dispheight + borderheight;
    // Centred; an arithmetic shift rounds a negative difference towards minus infinity.
    const int32_t x = (screenwidth - width) >> 1;
    const int32_t y = (screenheight - height) >> 1;
    return createwindow(0, apptitle, apptitle, windowstyle, x, y, width, height, appinstance);
}

// The zoom of the real display: dispzoom, or for DISPZOOM_AUTO the largest that lets the
// window, frame times zoom plus borders, fit in 90% of the machine's screen.
void choosezoom() {
    if (dispzoom != DISPZOOM_AUTO) {
        winsetzoom(dispzoom);
        return;
    }
    winsetzoom(1);
    int32_t screenwidth = 0;
    int32_t screenheight = 0;
    machinescreensize(&screenwidth, &screenheight);
    const int64_t roomwidth = int64_t{screenwidth} * 9 / 10;
    const int64_t roomheight = int64_t{screenheight} * 9 / 10;
    int32_t zoom = 1;
    while (zoom < WIN_MAXZOOM && int64_t{dispwidth} * (zoom + 1) + borderwidth <= roomwidth &&
           int64_t{dispheight} * (zoom + 1) + borderheight <= roomheight) {
        zoom++;
    }
    winsetzoom(zoom);
}

void runmainloop() {
    pumpmessages();
    while (quitstate.load() == 0) {
        if (!runinactive && !appactive) {
            waitmessage();
        } else {
            sysresetfpu();
            appframe();
        }
        pumpmessages();
    }
}

} // namespace

int32_t winmain(instancehandle instance, instancehandle, int32_t argc, char** argv,
                int32_t showcommand) {
    // The viewer tells its failures in boxes (written through the logger where none can be
    // shown).
    setfailureroute(failurebox);
    appinstance = instance;
    entryshowcommand = showcommand;
    initcpufeatures();
    inittimer();
    keyheld.fill(0);
    keyhit.fill(0);
    const int32_t started = appinit(argc, argv);
    if (started < 0) {
        return -1;
    }
    if (started == APPINIT_DONE) {
        return 0;
    }
    if (started == APPINIT_BADARGS) {
        return EXIT_BADARGS;
    }
    syswatchquitsignals();

    registerclass();
    choosestyle();
    choosezoom();
    mainwindow = makewindow();
    if (!mainwindow) {
        unregisterwindowclass(apptitle, appinstance);
        return EXIT_STARTFAILED;
    }
    showwindow(mainwindow, entryshowcommand);
    if (!bringupdevices()) {
        destroywindow(mainwindow);
        mainwindow = nullptr;
        return EXIT_STARTFAILED;
    }
    updatewindow(mainwindow);
    opensoundlock();
    systhread thread = sysstartthread(soundthread, nullptr);

    runmainloop();

    if (thread) {
        while (quitstate.load() != 2) {
            syssleep(QUIT_SLEEPMS);
        }
        sysjointhread(thread);
    } else {
        // Without a sound thread nobody else would ever finish the handshake.
        quitstate.store(2);
    }
    // The last mixing step may still hold the lock: closesoundlock waits until it is free.
    closesoundlock();
    return exitcode;
}
