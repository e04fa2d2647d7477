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

// Where a length starts when centred in room; an arithmetic shift rounds a negative difference
// towards minus infinity.
int32_t centredstart(int32_t room, int32_t length) {
    return (room - length) >> 1;
}

int32_t floordivide(int32_t value, int32_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

windowhandle makewindow() {
    const int32_t screenwidth = getsystemmetrics(SM_CXSCREEN);
    const int32_t screenheight = getsystemmetrics(SM_CYSCREEN);
    if (dispfullscreen) {
        return createwindow(WS_EX_TOPMOST, apptitle, apptitle, WS_POPUP, 0, 0, screenwidth,
                            screenheight, appinstance);
    }
    // Centred in the desktop's usable area, so that no panel covers the window it has room for.
    // The desktop's borders are real pixels around the zoomed client area: the window is
    // centred at its real size, frame x zoom plus borders (as choosezoom fits it). The machine
    // asks for the client area's corner, and the desktop puts its own frame's corner there
    // (the default gravity of X11 windows): that corner is the centred one.
    const int32_t zoom = winzoom();
    point32 usable{0, 0};
    int32_t usablewidth = 0;
    int32_t usableheight = 0;
    machineusablearea(&usable, &usablewidth, &usableheight);
    const int32_t realx =
        usable.x * zoom + centredstart(usablewidth * zoom, dispwidth * zoom + borderwidth);
    const int32_t realy =
        usable.y * zoom + centredstart(usableheight * zoom, dispheight * zoom + borderheight);
    const int32_t side = borderwidth / 2;
    const int32_t top = borderheight - side;
    const int32_t x = floordivide(realx, zoom) - side;
    const int32_t y = floordivide(realy, zoom) - top;
    return createwindow(0, apptitle, apptitle, windowstyle, x, y, dispwidth + borderwidth,
                        dispheight + borderheight, appinstance);
}

// The zoom of the real display: dispzoom, or for DISPZOOM_AUTO the largest that lets the
// window, frame times zoom plus borders, fit in the desktop's usable area (the screen less its
// panels).
void choosezoom() {
    if (dispzoom != DISPZOOM_AUTO) {
        winsetzoom(dispzoom);
        return;
    }
    winsetzoom(1);
    int32_t usablewidth = 0;
    int32_t usableheight = 0;
    machineusablearea(nullptr, &usablewidth, &usableheight);
    const int64_t roomwidth = usablewidth;
    const int64_t roomheight = usableheight;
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
