// The process entry on the headless machine. The device routines are wrapped at link time
// (-Wl,--wrap, see CMakeLists.txt) so that the order of the shell's calls can be read back.
#include <gtest/gtest.h>

#include "base/process.h"
#include "input/input.h"
#include "platform/core/testing/coretesting.h"
#include "platform/display/testing/displaytesting.h"
#include "platform/input/testing/inputtesting.h"
#include "platform/kernel/testing/kerneltesting.h"
#include "shell/apphooks.h"
#include "shell/keyqueue.h"
#include "shell/shell.h"
#include "shell/windowproc.h"
#include "sound/soundguard.h"
#include "tests/shell/testapp.h"
#include "tests/support/waituntil.h"
#include "video/video.h"

#include <cfenv>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Calls made by the shell itself; calls the wrapped routines make among themselves are not
// listed.
std::vector<std::string> calls;
int32_t depth = 0;
int32_t mixcalls = 0;
int32_t threadmixcalls = 0; // mixing steps asking for 8192 bytes, the sound thread's
windowhandle destroyed = nullptr;
// The window as the first device saw it.
rect32 placement{};
uint32_t placedstyle = 0;
uint32_t placedexstyle = 0;

template <typename routine, typename... arguments>
auto logged(const char* name, routine real, arguments... args) {
    if (depth == 0) {
        calls.emplace_back(name);
    }
    ++depth;
    struct leave {
        ~leave() { --depth; }
    } guard;
    return real(args...);
}

} // namespace

// The wrapped routines, by their linker names.
extern "C" {
int32_t __real__Z15initdirectinputP14platformwindow(windowhandle window);
int32_t __real__Z12initkeyboardP14platformwindow(windowhandle window);
int32_t __real__Z9initmouseP14platformwindow(windowhandle window);
int32_t __real__Z14initdirectdrawiii(int32_t width, int32_t height, int32_t bits);
void __real__Z16closedirectinputv();
void __real__Z13closekeyboardv();
void __real__Z10closemousev();
void __real__Z17releasedirectdrawv();
int32_t __real__Z15initdirectsoundP14platformwindow(windowhandle window);
void __real__Z17uninitdirectsoundv();
int32_t __real__Z13destroywindowP14platformwindow(windowhandle window);
void __real__Z8mixsoundi(int32_t minbytes);

int32_t __wrap__Z15initdirectinputP14platformwindow(windowhandle window) {
    getwindowrect(window, &placement);
    placedstyle = static_cast<uint32_t>(getwindowlong(window, GWL_STYLE));
    placedexstyle = static_cast<uint32_t>(getwindowlong(window, GWL_EXSTYLE));
    return logged("initdirectinput", __real__Z15initdirectinputP14platformwindow, window);
}
int32_t __wrap__Z12initkeyboardP14platformwindow(windowhandle window) {
    return logged("initkeyboard", __real__Z12initkeyboardP14platformwindow, window);
}
int32_t __wrap__Z9initmouseP14platformwindow(windowhandle window) {
    return logged("initmouse", __real__Z9initmouseP14platformwindow, window);
}
int32_t __wrap__Z14initdirectdrawiii(int32_t width, int32_t height, int32_t bits) {
    return logged("initdirectdraw", __real__Z14initdirectdrawiii, width, height, bits);
}
void __wrap__Z16closedirectinputv() {
    logged("closedirectinput", __real__Z16closedirectinputv);
}
void __wrap__Z13closekeyboardv() {
    logged("closekeyboard", __real__Z13closekeyboardv);
}
void __wrap__Z10closemousev() {
    logged("closemouse", __real__Z10closemousev);
}
void __wrap__Z17releasedirectdrawv() {
    logged("releasedirectdraw", __real__Z17releasedirectdrawv);
}
int32_t __wrap__Z15initdirectsoundP14platformwindow(windowhandle window) {
    return logged("initdirectsound", __real__Z15initdirectsoundP14platformwindow, window);
}
void __wrap__Z17uninitdirectsoundv() {
    logged("uninitdirectsound", __real__Z17uninitdirectsoundv);
}
int32_t __wrap__Z13destroywindowP14platformwindow(windowhandle window) {
    destroyed = window;
    return logged("destroywindow", __real__Z13destroywindowP14platformwindow, window);
}
// Counted only: the sound thread calls it too.
void __wrap__Z8mixsoundi(int32_t minbytes) {
    if (soundlock) {
        // The caller holds the lock: a zero wait on it from here is re-entrant and succeeds.
        EXPECT_EQ(syswaitmutex(soundlock, 0), SYSWAIT_OBJECT0);
        sysreleasemutex(soundlock);
    }
    __atomic_add_fetch(&mixcalls, 1, __ATOMIC_SEQ_CST);
    if (minbytes == 8192) {
        __atomic_add_fetch(&threadmixcalls, 1, __ATOMIC_SEQ_CST);
    }
    __real__Z8mixsoundi(minbytes);
}
}

namespace {

const std::vector<std::string> bringup = {"initdirectinput", "initkeyboard", "initmouse",
                                          "initdirectdraw"};
const std::vector<std::string> teardown = {"uninitdirectsound", "releasedirectdraw",
                                           "closemouse",        "closekeyboard",
                                           "closedirectinput",  "destroywindow"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Entry : testing::Test {
    void SetUp() override {
        resetheadless();
        ddresetdisplay();
        ditestreset();
        sysresetfaults();
        resettestapp();
        calls.clear();
        mixcalls = 0;
        threadmixcalls = 0;
        destroyed = nullptr;
        placement = rect32{};
        keyqueuewrite = keyqueuepublished = keyqueueread = 0;
        quitstate.store(0);
        exitcode = 0;
        appactive = 1;
        runinactive = 0;
        mainwindow = nullptr;
    }
    void TearDown() override { sysresetfaults(); }
    // The entry with the process's arguments: the program's name, then words.
    static int32_t run(std::vector<std::string> words = {}) {
        words.insert(words.begin(), "quorvex");
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        return winmain(wingetinstance(), nullptr, static_cast<int32_t>(argv.size()), argv.data(),
                       SW_SHOWNORMAL);
    }
    static int32_t boxes() {
        headlessbox box{};
        getheadlessmessagebox(&box);
        return box.count;
    }
};

TEST_F(Entry, RunsUntilTheCloseAndTearsDownInOrder) {
    // The words reach appinit as they are: no split at blanks, no join.
    EXPECT_EQ(run({"a  b\tc", "d"}), 0);
    EXPECT_EQ(testapp.arguments, (std::vector<std::string>{"quorvex", "a  b\tc", "d"}));
    EXPECT_EQ(testapp.frames, 1);
    EXPECT_EQ(testapp.quits, 1);
    EXPECT_EQ(calls, joined(joined(bringup, {"initdirectsound"}), teardown));
    EXPECT_EQ(quitstate.load(), 2);
    EXPECT_EQ(soundlock, nullptr);
    EXPECT_FALSE(iswindow(destroyed));
    EXPECT_EQ(boxes(), 0);
    EXPECT_GT(mixcalls, 0);
}

TEST_F(Entry, EachDeviceFailingUnwindsWhatCameBefore) {
    struct row {
        int32_t point;
        int32_t skip;
        const char* text;
        std::vector<std::string> calls;
    };
    constexpr int32_t code = static_cast<int32_t>(0x80D10004u);
    const std::vector<row> rows = {
        {DIFAULT_CREATE,
         0,
         "initdirectinput failed: 80d10004\n",
         {"initdirectinput", "destroywindow"}},
        {DIFAULT_CREATEDEVICE,
         0,
         "initdirectinput(keyboard) failed: 80d10004\n",
         {"initdirectinput", "initkeyboard", "closedirectinput", "destroywindow"}},
        {DIFAULT_CREATEDEVICE,
         1,
         "initdirectinput(mouse) failed: 80d10004\n",
         {"initdirectinput", "initkeyboard", "initmouse", "closekeyboard", "closedirectinput",
          "destroywindow"}},
        {DDFAULT_CREATE,
         0,
         "initdirectdraw failed: 0x80d10004",
         {"initdirectinput", "initkeyboard", "initmouse", "initdirectdraw", "closemouse",
          "closekeyboard", "closedirectinput", "destroywindow"}},
        // The sound device that cannot run ends the start like the others, through the same
        // unwinding (it used to end the process from inside the sound layer).
        {DSFAULT_CREATE,
         0,
         "DirectSoundCreate",
         {"initdirectinput", "initkeyboard", "initmouse", "initdirectdraw", "initdirectsound",
          "releasedirectdraw", "closemouse", "closekeyboard", "closedirectinput", "destroywindow"}},
    };
    for (const row& r : rows) {
        SetUp();
        ASSERT_EQ(sysarmfault(r.point, code, r.skip, 1), 0);
        EXPECT_EQ(run(), EXIT_STARTFAILED) << r.text;
        EXPECT_EQ(calls, r.calls) << r.text;
        headlessbox box{};
        getheadlessmessagebox(&box);
        EXPECT_EQ(box.count, 1) << r.text;
        EXPECT_STREQ(box.text, r.text);
        EXPECT_STREQ(box.caption, "ERROR");
        EXPECT_EQ(box.owner, destroyed);
        // Nothing is left: no window, class, device, frame or hook call.
        EXPECT_FALSE(iswindow(destroyed));
        windowclass cls{0, windowproc, wingetinstance(), 0, 0, testapp.title};
        EXPECT_GT(registerwindowclass(&cls), 0) << r.text;
        EXPECT_EQ(inputobject, nullptr);
        EXPECT_EQ(keyboarddevice, nullptr);
        EXPECT_EQ(mousedevice, nullptr);
        EXPECT_EQ(ddobject, nullptr);
        EXPECT_EQ(memframe, nullptr);
        EXPECT_EQ(testapp.frames, 0);
        EXPECT_EQ(testapp.quits, 0);
        EXPECT_EQ(soundlock, nullptr);
    }
}

TEST_F(Entry, WindowThatCannotBeMadeEndsWithOneAndNoMessage) {
    for (const int32_t point : {WINFAULT_CREATEWINDOW, WINFAULT_REGISTERCLASS}) {
        SetUp();
        ASSERT_EQ(sysarmfault(point, 1, 0, 1), 0);
        EXPECT_EQ(run(), EXIT_STARTFAILED) << point;
        EXPECT_TRUE(calls.empty()) << point;
        EXPECT_EQ(mainwindow, nullptr);
        EXPECT_EQ(boxes(), 0);
        EXPECT_EQ(testapp.frames, 0);
        // The class does not stay registered.
        windowclass cls{0, windowproc, wingetinstance(), 0, 0, testapp.title};
        EXPECT_GT(registerwindowclass(&cls), 0) << point;
    }
}

TEST_F(Entry, InactiveLoopWaitsForMessagesInsteadOfDrawing) {
    // The first frame minimises the window and scripts what each later wait releases: three
    // mouse moves, then the close button.
    testapp.onframe = [] {
        if (testapp.frames > 1) {
            requestclose(); // drawn while inactive: end the run
            return;
        }
        scriptminimise(mainwindow);
        for (int32_t i = 0; i < 3; ++i) {
            scriptwait();
            scriptmousemove(mainwindow, 10 + i, 10, 1, 0);
        }
        scriptwait();
        scriptclosebutton(mainwindow);
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(testapp.frames, 1);
    EXPECT_EQ(headlesswaits(), 4);
    EXPECT_EQ(headlessstarvedwaits(), 0);
    EXPECT_EQ(calls.back(), "destroywindow");
}

TEST_F(Entry, FatalExitReleasesEverythingAndEndsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testapp.onframe = [] {
        calls.clear();
        fatalexit("boom");
    };
    testapp.onquit = [] {
        std::string list;
        for (const std::string& call : calls) {
            list += call + " ";
        }
        std::fprintf(stderr, "calls: %s\n", list.c_str());
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(EXIT_STARTFAILED),
                "fatal error!: boom\ncalls: uninitdirectsound releasedirectdraw closemouse "
                "closekeyboard closedirectinput \n");
}

TEST_F(Entry, SoundThreadMixesUnderTheLockUntilTheQuitIsSeen) {
    // Quit already seen at its start: it mixes nothing and finishes the handshake.
    quitstate.store(1);
    systhread thread = sysstartthread(soundthread, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(quitstate.load(), 2);
    EXPECT_EQ(mixcalls, 0);

    quitstate.store(0);
    soundlock = syscreatemutex();
    thread = sysstartthread(soundthread, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(waituntil([] { return __atomic_load_n(&threadmixcalls, __ATOMIC_SEQ_CST) >= 3; }));
    quitstate.store(1);
    EXPECT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(quitstate.load(), 2);
    EXPECT_EQ(mixcalls, threadmixcalls);
    sysclosemutex(soundlock);
    soundlock = nullptr;
}

TEST_F(Entry, RefusedStartMakesNoWindow) {
    testapp.initresult = -1;
    EXPECT_EQ(run({"x"}), -1);
    EXPECT_EQ(testapp.inits, 1);
    EXPECT_TRUE(calls.empty());
    testapp.initresult = APPINIT_BADARGS;
    EXPECT_EQ(run({"--foo"}), EXIT_BADARGS);
    EXPECT_EQ(testapp.inits, 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(mainwindow, nullptr);
    EXPECT_EQ(getforegroundwindow(), nullptr);
    windowclass cls{0, windowproc, wingetinstance(), 0, 0, testapp.title};
    EXPECT_GT(registerwindowclass(&cls), 0);
}

TEST_F(Entry, QuitMessageCodeIsTheExitStatus) {
    testapp.onframe = [] { postquitmessage(5); };
    EXPECT_EQ(run(), 5);
    EXPECT_EQ(quitstate.load(), 2);
    // The quit came without a close: the window and devices are still up.
    ASSERT_TRUE(iswindow(mainwindow));
    sendmessage(mainwindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(ddobject, nullptr);
}

TEST_F(Entry, WindowPlacementWindowedAndFullScreen) {
    struct row {
        int32_t sizable, width, height, fullscreen;
        rect32 expected; // left, top, right, bottom
        uint32_t style, exstyle;
    };
    // Windowed, the rectangle of the window's size centred on the screen is where the desktop
    // draws it: the desktop puts its frame's corner where the client area is asked for, so the
    // window lies its frame's insets (4 and 23 sizable, 3 and 22 fixed) up and left of it.
    const std::vector<row> rows = {
        {1, 640, 480, 0, {188 - 4, 130 - 23, 836 - 4, 637 - 23}, WS_OVERLAPPEDWINDOW, 0},
        {0,
         640,
         480,
         0,
         {189 - 3, 131 - 22, 835 - 3, 636 - 22},
         WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
         0},
        // Larger than the screen: the shift rounds towards minus infinity.
        {1, 1100, 800, 0, {-42 - 4, -30 - 23, 1066 - 4, 797 - 23}, WS_OVERLAPPEDWINDOW, 0},
        {1, 640, 480, 1, {0, 0, 1024, 768}, WS_POPUP, WS_EX_TOPMOST},
    };
    for (const row& r : rows) {
        SetUp();
        testapp.sizable = r.sizable;
        testapp.width = r.width;
        testapp.height = r.height;
        testapp.fullscreen = r.fullscreen;
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(placement.left, r.expected.left) << r.width << " " << r.fullscreen;
        EXPECT_EQ(placement.top, r.expected.top) << r.width << " " << r.fullscreen;
        EXPECT_EQ(placement.right, r.expected.right) << r.width << " " << r.fullscreen;
        EXPECT_EQ(placement.bottom, r.expected.bottom) << r.width << " " << r.fullscreen;
        EXPECT_EQ(placedstyle & r.style, r.style);
        EXPECT_EQ(placedexstyle & WS_EX_TOPMOST, r.exstyle);
        EXPECT_EQ(windowstyle, r.sizable ? WS_OVERLAPPEDWINDOW : 0x00CA0000u);
        EXPECT_EQ(borderwidth, r.sizable ? 8 : 6);
        EXPECT_EQ(borderheight, r.sizable ? 27 : 25);
        EXPECT_EQ(testapp.frames, 1);
    }
    // Panels: the window is centred in what they leave, a 28-pixel one at the top and a
    // 40-pixel dock at the left, not on the whole screen where the panel would cover it.
    SetUp();
    testapp.sizable = 1;
    testapp.width = 640;
    testapp.height = 480;
    setheadlessusablearea(40, 28, 984, 740);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(placement.left, 40 + ((984 - 648) >> 1) - 4);
    EXPECT_EQ(placement.top, 28 + ((740 - 507) >> 1) - 23);
    EXPECT_EQ(placement.right - placement.left, 648);
    EXPECT_EQ(placement.bottom - placement.top, 507);
}

TEST_F(Entry, AutoZoomIsTheLargestWhoseWindowFitsTheUsableArea) {
    struct row {
        int32_t screenwidth, screenheight, usablewidth, usableheight, width, height, zoom, expected;
    };
    // The headless window's borders are 8 x 27.
    const std::vector<row> rows = {
        {1024, 768, 1024, 740, 640, 480, DISPZOOM_AUTO, 1},
        // A 32-pixel panel: 480 x 2 + 27 = 987 fits 1048 (and not 90% of the screen, 972).
        {1920, 1080, 1920, 1048, 640, 480, DISPZOOM_AUTO, 2},
        // A taller panel leaves 980: 987 no longer fits.
        {1920, 1080, 1920, 980, 640, 480, DISPZOOM_AUTO, 1},
        // A dock at the side: 640 x 2 + 8 = 1288 does not fit 1280.
        {1920, 1080, 1280, 1080, 640, 480, DISPZOOM_AUTO, 1},
        // 480 x 4 + 27 = 1947 fits 2112, 480 x 5 + 27 does not.
        {3840, 2160, 3840, 2112, 640, 480, DISPZOOM_AUTO, 4},
        {1920, 1080, 1920, 1048, 321, 200, DISPZOOM_AUTO, 5},
        {3840, 2160, 3840, 2112, 321, 200, DISPZOOM_AUTO, WIN_MAXZOOM},
        {600, 400, 600, 400, 640, 480, DISPZOOM_AUTO, 1},
        {1024, 768, 1024, 740, 640, 480, 3, 3},
    };
    for (const row& r : rows) {
        SetUp();
        setheadlessscreensize(r.screenwidth, r.screenheight);
        setheadlessusablearea(0, 0, r.usablewidth, r.usableheight);
        testapp.width = r.width;
        testapp.height = r.height;
        testapp.zoom = r.zoom;
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(winzoom(), r.expected) << r.screenwidth << " " << r.width << " " << r.zoom;
        // The headless machine has no real pixels: the window is placed as at zoom 1.
        EXPECT_EQ(placement.right - placement.left, r.width + 8);
    }
    winsetzoom(1);
}

// A child process runs the entry; its first frame tells the parent through a pipe (after
// minimising the window when asked), the parent sends the signal, and the child's teardown
// reports whether the window was still minimised. The child's status is the entry's result,
// or 3 when the teardown was not the one a close makes.
int32_t signalpipe[2] = {-1, -1};
int32_t minimisebeforesignal = 0;

int32_t rununtilsignalled(int32_t signal, int32_t minimise, char* iconicatquit) {
    if (pipe(signalpipe) != 0) {
        return -1;
    }
    minimisebeforesignal = minimise;
    const pid_t child = fork();
    if (child == 0) {
        close(signalpipe[0]);
        testapp.onframe = [] {
            if (testapp.frames == 1) {
                if (minimisebeforesignal) {
                    showwindow(mainwindow, SW_MINIMIZE);
                }
                const char ready = 'r';
                (void)!write(signalpipe[1], &ready, 1);
            }
        };
        testapp.onquit = [] {
            const char iconic = isiconic(mainwindow) ? 'i' : 'n';
            (void)!write(signalpipe[1], &iconic, 1);
        };
        const int32_t status = Entry::run();
        _exit(calls == joined(joined(bringup, {"initdirectsound"}), teardown) ? status : 3);
    }
    close(signalpipe[1]);
    char ready = 0;
    int32_t status = -1;
    if (read(signalpipe[0], &ready, 1) == 1 && ready == 'r') {
        kill(child, signal);
        if (read(signalpipe[0], iconicatquit, 1) != 1) {
            *iconicatquit = 0;
        }
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    close(signalpipe[0]);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status;
}

TEST_F(Entry, QuitSignalsCloseTheWindowAsItsCloseButtonDoes) {
    for (const int32_t signal : {SIGINT, SIGTERM}) {
        for (const int32_t minimise : {0, 1}) {
            SetUp();
            char iconic = 0;
            EXPECT_EQ(rununtilsignalled(signal, minimise, &iconic), 0)
                << "signal " << signal << " minimised " << minimise;
            EXPECT_EQ(iconic, minimise ? 'i' : 'n')
                << "signal " << signal << " minimised " << minimise;
        }
    }
}

TEST_F(Entry, FloatingPointIsResetBeforeEveryFrame) {
    static sysfpustate seen{};
    testapp.onframe = [] {
        if (testapp.frames == 1) {
            std::fesetround(FE_UPWARD);
        } else {
            sysreadfpu(&seen);
            requestclose();
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(testapp.frames, 2);
    EXPECT_EQ(seen.rounding, FE_TONEAREST);
    EXPECT_EQ(seen.unmasked, 0);
#if defined(__x86_64__)
    EXPECT_EQ(seen.x87control, SYSFPU_X87CONTROL);
    EXPECT_EQ(seen.mxcsr, SYSFPU_MXCSR);
#endif
}

TEST_F(Entry, WithoutASoundThreadOrLockTheProgramStillRunsAndEnds) {
    ASSERT_EQ(sysarmfault(SYSFAULT_STARTTHREAD, 1, 0, 1), 0);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(quitstate.load(), 2);

    SetUp();
    ASSERT_EQ(sysarmfault(SYSFAULT_CREATEMUTEX, 1, 0, 1), 0);
    testapp.onframe = [] {
        if (testapp.frames == 3) {
            requestclose();
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(testapp.frames, 3);
    EXPECT_EQ(mixcalls, 0);
}

TEST_F(Entry, ALockWaitThatRunsOutSkipsTheMixingStep) {
    // No sound thread: every wait on the lock is the main thread's.
    ASSERT_EQ(sysarmfault(SYSFAULT_STARTTHREAD, 1, 0, 1), 0);
    static int32_t mixesbefore = 0;
    testapp.onframe = [] {
        if (testapp.frames == 1) {
            mixesbefore = mixcalls;
            sysarmfault(SYSFAULT_WAITMUTEX, SYSWAIT_TIMEOUT, 0, 1);
        } else if (testapp.frames == 2) {
            EXPECT_EQ(mixcalls, mixesbefore);
            EXPECT_EQ(sysfaultstaken(SYSFAULT_WAITMUTEX), 1);
        } else {
            EXPECT_EQ(mixcalls, mixesbefore + 1);
            requestclose();
        }
    };
    // After the teardown, the final wait runs out three times before it takes the lock.
    testapp.onquit = [] { sysarmfault(SYSFAULT_WAITMUTEX, SYSWAIT_TIMEOUT, 0, 3); };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(testapp.frames, 3);
    EXPECT_EQ(sysfaultstaken(SYSFAULT_WAITMUTEX), 4);
    EXPECT_EQ(soundlock, nullptr);
}

TEST_F(Entry, RunInactiveKeepsDrawingWhileMinimised) {
    setruninactive(1);
    static int32_t inactiveframes = 0;
    inactiveframes = 0;
    testapp.onframe = [] {
        if (testapp.frames == 1) {
            scriptminimise(mainwindow);
        } else if (appactive == 0 && ++inactiveframes == 5) {
            requestclose();
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(inactiveframes, 5);
    EXPECT_EQ(isappactive(), 0);
}

} // namespace
