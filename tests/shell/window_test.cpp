/*
 * Runs the shell's window procedure against headless display and input devices and checks the
 * globals it maintains: picture size, memory frame, surfaces, acquired devices and mouse state. A
 * test calls open first, which brings up window, input and video in that order, then scripts
 * events for pumpmessages or calls windowproc directly. Closing goes through WM_CLOSE, so the
 * fixture's cleanup takes the same path that the close tests examine.
 */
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
#include "tests/shell/testapp.h"
#include "video/video.h"
#include "video/videomemory.h"

#include <vector>

namespace {

// The device is acquired when a read of its records succeeds.
bool acquired(didevice* device) {
    diobjectdata record{};
    uint32_t count = 1;
    // Success is enough; no record has to be waiting.
    return digetdevicedata(device, DIRECORDSIZE, &record, &count, 0) >= 0;
}

// Unique while x stays below 1000, as it does at the widths used here: pixel (5, 2) is 0x00100000
// + 2005. The base keeps every value nonzero, so even pixel (0, 0) differs from cleared memory.
uint32_t pixelvalue(int32_t x, int32_t y) {
    return static_cast<uint32_t>(0x00100000 + y * 1000 + x);
}

// The shell's window on the headless machine, shown, with keyboard, mouse and video up as the
// entry brings them up.
struct Window : testing::Test {
    windowhandle window = nullptr;

    void SetUp() override {
        resetheadless();
        ddresetdisplay();
        ditestreset();
        sysresetfaults();
        resettestapp();
        keyqueuewrite = keyqueuepublished = keyqueueread = 0;
        shiftstate = 0;
        quitstate.store(0);
        appactive = 1;
        mousecallback = nullptr;
        mousehit.fill(0);
    }
    void TearDown() override {
        // A test may have closed the window itself, and a second close would run the teardown
        // again.
        if (iswindow(window)) {
            sendmessage(window, WM_CLOSE, 0, 0);
        }
        mainwindow = nullptr;
        // Disarms a fault that a test left armed, so that it cannot strike in a later one.
        sysresetfaults();
    }
    void open(int32_t fullscreen, int32_t mouse) {
        // appinit does not run in these tests, so its display and acquire settings are made here.
        apptitle = testapp.title;
        dispsizable = 1;
        dispwidth = 640;
        dispheight = 480;
        dispbits = 32;
        dispfullscreen = fullscreen;
        setacquire(mouse, 1);
        windowclass cls{CS_HREDRAW | CS_VREDRAW, windowproc, appinstance, 0, 0, apptitle};
        ASSERT_GT(registerwindowclass(&cls), 0);
        // The full-screen popup spans the whole 1024 x 768 desktop. The ordinary window is 8 wider
        // and 27 taller than the 640 x 480 picture, which leaves room for its frame and caption.
        window = fullscreen ? createwindow(WS_EX_TOPMOST, apptitle, apptitle, WS_POPUP, 0, 0, 1024,
                                           768, appinstance)
                            : createwindow(0, apptitle, apptitle, WS_OVERLAPPEDWINDOW, 188, 130,
                                           648, 507, appinstance);
        ASSERT_NE(window, nullptr);
        mainwindow = window;
        showwindow(window, SW_SHOWNORMAL);
        // The keyboard and mouse devices are created from the input object, so this call has to
        // come before theirs.
        ASSERT_EQ(initdirectinput(window), 1);
        ASSERT_EQ(initkeyboard(window), 1);
        ASSERT_EQ(initmouse(window), 1);
        ASSERT_EQ(initdirectdraw(640, 480, 32), 1);
        pumpmessages();
    }
    // Fills the memory frame with a pattern that tells every pixel apart.
    static void drawpattern() {
        for (int32_t y = 0; y < dispheight; ++y) {
            // The pitch counts bytes, so the row address is worked out before the cast to 32-bit
            // pixels.
            auto* row = reinterpret_cast<uint32_t*>(memframe + y * memframepitch);
            for (int32_t x = 0; x < dispwidth; ++x) {
                row[x] = pixelvalue(x, y);
            }
        }
    }
    // True when the frame holds the pattern in its top-left w x h and zero elsewhere.
    static bool framekeeps(int32_t w, int32_t h) {
        for (int32_t y = 0; y < dispheight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(memframe + y * memframepitch);
            for (int32_t x = 0; x < dispwidth; ++x) {
                // After growing from 640 x 480 to 800 x 600, for example, pixel (640, 0) lies
                // outside the kept part and must be zero.
                const uint32_t expected = x < w && y < h ? pixelvalue(x, y) : 0;
                if (row[x] != expected) {
                    // Reports the first wrong pixel and stops, instead of one failure for each
                    // pixel of a bad frame.
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << row[x];
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(Window, SizeChangesResizeTheMemoryFrameKeepingItsPicture) {
    open(0, 0);
    ASSERT_NE(memframe, nullptr);
    drawpattern();

    scriptresize(window, 800, 600);
    pumpmessages();
    EXPECT_EQ(dispwidth, 800);
    EXPECT_EQ(dispheight, 600);
    // 800 pixels of 4 bytes each.
    EXPECT_EQ(memframepitch, 3200);
    EXPECT_TRUE(framekeeps(640, 480));

    // Fills the strips that growing left zero, so the smaller frame is cut from a complete
    // picture.
    drawpattern();
    scriptresize(window, 320, 200);
    pumpmessages();
    EXPECT_EQ(dispwidth, 320);
    EXPECT_EQ(dispheight, 200);
    EXPECT_EQ(memframepitch, 1280);
    EXPECT_TRUE(framekeeps(320, 200));

    // Minimised: inactive, devices let go, surfaces untouched.
    ddsurface* const surface = backsurface;
    scriptminimise(window);
    pumpmessages();
    EXPECT_EQ(appactive, 0);
    EXPECT_EQ(backsurface, surface);
    EXPECT_FALSE(acquired(keyboarddevice));

    // Restored at the same size: the surface is made again, the picture stays.
    scriptrestore(window);
    pumpmessages();
    EXPECT_EQ(appactive, 1);
    EXPECT_NE(backsurface, nullptr);
    EXPECT_NE(backsurface, surface);
    EXPECT_EQ(dispwidth, 320);
    EXPECT_TRUE(framekeeps(320, 200));
    EXPECT_TRUE(acquired(keyboarddevice));
}

TEST_F(Window, OutOfMemoryKeepsFrameSurfaceAndSizeInStep) {
    open(0, 0);
    drawpattern();
    // Armed only after open, so that the failing allocation is the one made for the resize and not
    // the first frame's.
    ASSERT_EQ(sysarmfault(VIDEOFAULT_ALLOC, 1, 0, -1), 0);
    scriptresize(window, 800, 600);
    pumpmessages();
    EXPECT_EQ(dispwidth, 640);
    EXPECT_EQ(dispheight, 480);
    EXPECT_EQ(memframepitch, 2560);
    EXPECT_TRUE(framekeeps(640, 480));
    // Locking reports the size the surface really has, which must agree with dispwidth and
    // dispheight after the failed resize. The size field has to be filled in before the call.
    ddsurfacedesc description{};
    description.size = DDSURFACEDESC_SIZE;
    ASSERT_EQ(ddlock(backsurface, nullptr, &description, DDLOCK_WAIT), 0);
    ddunlock(backsurface, nullptr);
    EXPECT_EQ(description.width, 640);
    EXPECT_EQ(description.height, 480);
}

TEST_F(Window, FullScreenSizeAndPaintLeaveTheSurfacesAlone) {
    open(1, 0);
    ddsurface* const surface = backsurface;
    headlesspicture before{};
    getheadlesspicture(&before);
    // WM_SIZE carries the width in the low word and the height in the high word.
    windowproc(window, WM_SIZE, SIZE_RESTORED, 800 | (600 << 16));
    windowproc(window, WM_PAINT, 0, 0);
    EXPECT_EQ(windowproc(window, WM_NCPAINT, 1, 0), 0);
    EXPECT_EQ(backsurface, surface);
    EXPECT_EQ(dispwidth, 640);
    headlesspicture after{};
    getheadlesspicture(&after);
    // An unchanged count shows that none of the three messages put a new picture on the screen.
    EXPECT_EQ(after.count, before.count);
}

TEST_F(Window, DevicesAreHeldOnlyWhileTheWindowIsActive) {
    open(0, 1);
    EXPECT_TRUE(acquired(keyboarddevice));
    EXPECT_TRUE(acquired(mousedevice));

    scriptfocus(window, 0);
    pumpmessages();
    EXPECT_EQ(appactive, 0);
    EXPECT_FALSE(acquired(keyboarddevice));
    EXPECT_FALSE(acquired(mousedevice));

    // Leaves stale modifier and button state behind while inactive, so that activation has
    // something to clear.
    shiftstate = SHIFT_LEFTALT;
    mousebuttons = 1;
    scriptfocus(window, 1);
    pumpmessages();
    EXPECT_EQ(appactive, 1);
    EXPECT_TRUE(acquired(keyboarddevice));
    EXPECT_TRUE(acquired(mousedevice));
    EXPECT_EQ(shiftstate, 0u);
    EXPECT_EQ(mousebuttons, 0);

    // A device the application does not want stays with the desktop.
    setacquire(0, 1);
    windowproc(window, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(acquired(mousedevice));
    EXPECT_TRUE(acquired(keyboarddevice));
}

// The callback is a plain function pointer without a context argument, so its results go into
// globals.
int32_t callbackcalls = 0;
int32_t callbackx = -1, callbacky = -1;
void rearmingcallback(int32_t x, int32_t y) {
    ++callbackcalls;
    callbackx = x;
    callbacky = y;
    // Sets itself again from inside the call, to show that windowproc clears the pointer after the
    // callback returns and not before.
    mousecallback = rearmingcallback;
}

TEST_F(Window, MouseMoveCallsTheCallbackOnceAndWheelMarksTheHits) {
    open(0, 0);
    callbackcalls = 0;
    mousecallback = rearmingcallback;
    // Both coordinates have their top bit set, which shows that the words are read unsigned: x
    // arrives as 32769, not as a negative number.
    windowproc(window, WM_MOUSEMOVE, 0, static_cast<int32_t>(0xFFF0u << 16 | 0x8001u));
    EXPECT_EQ(callbackcalls, 1);
    EXPECT_EQ(callbackx, 0x8001);
    EXPECT_EQ(callbacky, 0xFFF0);
    EXPECT_EQ(mousecallback, nullptr);
    // open asked for no mouse, so it is the move that switched acquiring on.
    EXPECT_EQ(mouseacquire, 1);
    EXPECT_TRUE(acquired(mousedevice));
    windowproc(window, WM_MOUSEMOVE, 0, 5);
    EXPECT_EQ(callbackcalls, 1);

    // The wheel distance is the signed high word of wParam. A positive one marks entry 6 and a
    // negative one entry 7.
    windowproc(window, WM_MOUSEWHEEL, static_cast<uint32_t>(WHEEL_DELTA) << 16, 0);
    EXPECT_EQ(mousehit[6], 2);
    EXPECT_EQ(mousehit[7], 0);
    windowproc(window, WM_MOUSEWHEEL, static_cast<uint32_t>(-WHEEL_DELTA) << 16, 0);
    EXPECT_EQ(mousehit[7], 2);
}

TEST_F(Window, PaletteIsSelectedAgainOnActivationOnAnEightBitDesktop) {
    // The depth has to be set before open, because the palette is made while video starts.
    ASSERT_EQ(ddsetdesktopdepth(1024, 768, 8), 0);
    open(0, 0);
    ASSERT_NE(ddpalette, nullptr);
    ASSERT_NE(primarysurface, nullptr);
    // Marks the primary surface lost, so that its recovery shows that activation did its work.
    ddsetlost(primarysurface, 1);
    windowproc(window, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(ddislost(primarysurface), 0);
}

TEST_F(Window, CloseTearsDownInOrderAndQuitsWithZero) {
    open(0, 1);
    // sendmessage returns only after the close has been handled, so the globals can be checked at
    // once.
    sendmessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(iswindow(window));
    EXPECT_EQ(inputobject, nullptr);
    EXPECT_EQ(keyboarddevice, nullptr);
    EXPECT_EQ(mousedevice, nullptr);
    EXPECT_EQ(ddobject, nullptr);
    EXPECT_EQ(testapp.quits, 1);
    // The class is gone and the quit message waits with code 0.
    windowclass cls{0, windowproc, appinstance, 0, 0, apptitle};
    // Windows refuses a class name that is still registered, so success here proves that the close
    // unregistered it.
    EXPECT_GT(registerwindowclass(&cls), 0);
    pumpmessages();
    EXPECT_EQ(quitstate.load(), 1);
    EXPECT_EQ(exitcode, 0);
}

TEST_F(Window, EraseIsRefusedAndOtherSystemCommandsGoToTheDefault) {
    open(0, 0);
    // A result of 1 tells Windows that the background needs no erasing, so it does not paint over
    // the picture.
    EXPECT_EQ(windowproc(window, WM_ERASEBKGND, 0, 0), 1);
    // SC_CLOSE is not the key menu: the default closes the window.
    windowproc(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(iswindow(window));
    // The default turns SC_CLOSE into WM_CLOSE, which comes back to windowproc, so appquit still
    // runs exactly once.
    EXPECT_EQ(testapp.quits, 1);
}

} // namespace
