// A set-up input object with a keyboard and an exclusive mouse, as the shell makes them:
// data format, cooperative level for the window and a buffer of 64 records.
#pragma once
#include "platform/core/testing/coretesting.h"
#include "platform/core/wintypes.h"
#include "platform/input/inputdevices.h"
#include "platform/input/testing/inputtesting.h"
#include "platform/kernel/testing/kerneltesting.h"

#include "tests/support/testwindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

inline int32_t setbuffersize(didevice* device, uint32_t records) {
    dipropdword prop = {{DIPROPDWORD_SIZE, DIPROPHEADER_SIZE, 0, DIPH_DEVICE}, records};
    return disetproperty(device, DIPROP_BUFFERSIZE, &prop.header);
}

struct readresult {
    int32_t result;
    uint32_t count;
    std::array<diobjectdata, 64> records;
};

// Reads with room for `room` records; the rest of the buffer keeps a 0xEE pattern.
inline readresult readdevice(didevice* device, uint32_t room = 64) {
    readresult r;
    std::memset(r.records.data(), 0xEE, sizeof(r.records));
    r.count = room;
    r.result = digetdevicedata(device, DIRECORDSIZE, r.records.data(), &r.count, 0);
    return r;
}

// The headless core with our window shown (and so in front) and a second, hidden window.
class InputTest : public ::testing::Test {
  protected:
    windowhandle window = nullptr;
    windowhandle other = nullptr;
    diobject* object = nullptr;
    didevice* keyboard = nullptr;
    didevice* mouse = nullptr;

    void SetUp() override {
        ditestreset();
        // The machine comes from the setup: ctest runs this program with
        // QUORVEX_PLATFORM=headless.
        ASSERT_EQ(winmachine(), SYSMACHINE_HEADLESS)
            << "the input tests run on the headless machine (QUORVEX_PLATFORM=headless)";
        resetheadless();
        const windowclass cls = {CS_HREDRAW | CS_VREDRAW, passivewindowproc, nullptr,
                                 IDI_APPLICATION,         IDC_ARROW,         "inputtest"};
        ASSERT_GT(registerwindowclass(&cls), 0);
        window =
            createwindow(0, "inputtest", "input", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr);
        other = createwindow(0, "inputtest", "other", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(other, nullptr);
        showwindow(window, SW_SHOWNORMAL);
        pumpmessages();
        ASSERT_EQ(getforegroundwindow(), window);
        ASSERT_EQ(dicreate(nullptr, DIVERSION, &object), DI_OK);
        ASSERT_EQ(dicreatedevice(object, DIDEVICE_SYSKEYBOARD, &keyboard), DI_OK);
        ASSERT_EQ(disetdataformat(keyboard, &dikeyboardformat), DI_OK);
        ASSERT_EQ(disetcooperativelevel(keyboard, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
                  DI_OK);
        ASSERT_EQ(setbuffersize(keyboard, 64), DI_OK);
        ASSERT_EQ(dicreatedevice(object, DIDEVICE_SYSMOUSE, &mouse), DI_OK);
        ASSERT_EQ(disetdataformat(mouse, &dimouseformat), DI_OK);
        ASSERT_EQ(disetcooperativelevel(mouse, window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        ASSERT_EQ(setbuffersize(mouse, 64), DI_OK);
    }
    void TearDown() override {
        ditestreset();
        sysresetfaults();
        resetheadless();
    }

    // The machine takes the focus from our window (focus loss), or gives it to win.
    void losefocus() {
        scriptfocus(window, 0);
        pumpmessages();
    }
    void focus(windowhandle win) {
        scriptfocus(win, 1);
        pumpmessages();
    }
};
