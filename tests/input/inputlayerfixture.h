// Our window shown and in front on the headless machine, the shell's state pointing at it, and
// the input state as at process start. Tests bring up the input object and devices
// themselves; TearDown closes whatever is left.
#pragma once
#include "base/displaysettings.h"
#include "base/process.h"
#include "base/shiftstate.h"
#include "base/timer.h"
#include "input/input.h"
#include "platform/core/testing/coretesting.h"
#include "platform/input/testing/inputtesting.h"
#include "platform/kernel/testing/kerneltesting.h"
#include "video/video.h"

#include "tests/support/testwindow.h"

#include <gtest/gtest.h>

// Input state as the process starts it.
inline void resetinputstate() {
    keyheld.fill(0);
    keyhit.fill(0);
    keyboardacquire = 1;
    mouseacquire = 1;
    mousebuttons = 0;
    mousehit.fill(0);
    mousesmooth = 1;
    mousecallback = nullptr;
    mousehistory.fill(0);
    shiftstate = 0;
}

inline headlessbox lastbox() {
    headlessbox box = {};
    getheadlessmessagebox(&box);
    return box;
}

class InputTest : public ::testing::Test {
  protected:
    windowhandle window = nullptr;

    // The window class's procedure; the shell's own where a test needs its messages handled.
    virtual windowprocedure procedure() const { return passivewindowproc; }

    void SetUp() override {
        sysresetfaults();
        ditestreset();
        resetheadless();
        const windowclass cls = {CS_HREDRAW | CS_VREDRAW, procedure(), nullptr,
                                 IDI_APPLICATION,         IDC_ARROW,   "inputtest"};
        ASSERT_GT(registerwindowclass(&cls), 0);
        window =
            createwindow(0, "inputtest", "input", WS_OVERLAPPEDWINDOW, 100, 50, 648, 507, nullptr);
        ASSERT_NE(window, nullptr);
        mainwindow = window;
        appactive = 1;
        dispfullscreen = 0;
        dispwidth = 640;
        dispheight = 480;
        resetinputstate();
        showwindow(window, SW_SHOWNORMAL);
        pumpmessages();
        ASSERT_EQ(getforegroundwindow(), window);
        inittimer();
    }

    void TearDown() override {
        closemouse();
        closekeyboard();
        closedirectinput();
        cliplist = nullptr;
        cliplistsize = 0;
        mainwindow = nullptr;
        sysresetfaults();
        ditestreset();
        resetheadless();
    }
};
