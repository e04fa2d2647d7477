// A set-up input object with a keyboard and an exclusive mouse, as the shell makes them:
// data format, cooperative level for the window and a buffer of 64 records.
#pragma once
#include "platform/input/inputdevices.h"
#include "platform/input/inputtestcontrol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

inline windowhandle testwindow() {
    static int window;
    return reinterpret_cast<windowhandle>(&window);
}

inline windowhandle otherwindow() {
    static int window;
    return reinterpret_cast<windowhandle>(&window);
}

inline int32_t setbuffersize(didevice* device, uint32_t records) {
    dipropdword prop = {{sizeof(dipropdword), sizeof(dipropheader), 0, DIPH_DEVICE}, records};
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

class InputTest : public ::testing::Test {
  protected:
    diobject* object = nullptr;
    didevice* keyboard = nullptr;
    didevice* mouse = nullptr;

    void SetUp() override {
        ditestreset();
        ditestforeground(1, testwindow());
        ASSERT_EQ(dicreate(nullptr, DIVERSION, &object), DI_OK);
        ASSERT_EQ(dicreatedevice(object, DIDEVICE_SYSKEYBOARD, &keyboard), DI_OK);
        ASSERT_EQ(disetdataformat(keyboard, &dikeyboardformat), DI_OK);
        ASSERT_EQ(
            disetcooperativelevel(keyboard, testwindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
            DI_OK);
        ASSERT_EQ(setbuffersize(keyboard, 64), DI_OK);
        ASSERT_EQ(dicreatedevice(object, DIDEVICE_SYSMOUSE, &mouse), DI_OK);
        ASSERT_EQ(disetdataformat(mouse, &dimouseformat), DI_OK);
        ASSERT_EQ(disetcooperativelevel(mouse, testwindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND),
                  DI_OK);
        ASSERT_EQ(setbuffersize(mouse, 64), DI_OK);
    }
    void TearDown() override { ditestreset(); }
};
