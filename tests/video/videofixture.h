// Common set-up of the video tests: the headless machine with an 800 x 600 desktop, one shown
// window (a popup, so its client area is exactly where it is placed) as the main window, and
// the video layer, the display and every fault point back at process start.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/displaysettings.h"
#include "base/process.h"
#include "input/input.h"
#include "platform/core/testing/coretesting.h"
#include "platform/display/testing/displaytesting.h"
#include "platform/kernel/testing/kerneltesting.h"
#include "video/video.h"
#include "video/videomemory.h"

// The video layer's state as at process start (the mode list forgotten too).
void resetvideostate();
// A shown popup window with its client area at (x, y), made the main window.
windowhandle openmainwindow(int32_t x, int32_t y, int32_t width, int32_t height);
// A mode list of the given sizes and depths (15: 16 bits 5-5-5).
struct testmode {
    int32_t width, height, depth;
};
void setmodes(const std::vector<testmode>& modes);
// The last message box's text and caption, and how many were shown.
struct boxseen {
    std::string text, caption;
    int32_t count;
    windowhandle owner;
};
boxseen lastbox();

class videotest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetheadless();
        sysresetfaults();
        ddresetdisplay();
        resetvideostate();
        ASSERT_EQ(ddsetdesktopdepth(800, 600, 32), DD_OK);
        dispfullscreen = 0;
        ASSERT_NE(openmainwindow(100, 50, 64, 48), nullptr);
    }
    void TearDown() override {
        sysresetfaults();
        releasedirectdraw();
        resetvideostate();
        ddresetdisplay();
        resetheadless();
        mainwindow = nullptr;
    }

    // Desktop of the given depth, then a windowed set-up of width x height x bits.
    static int32_t openwindowed(int32_t desktop, int32_t width, int32_t height, int32_t bits) {
        EXPECT_EQ(ddsetdesktopdepth(800, 600, desktop), DD_OK);
        dispfullscreen = 0;
        return initdirectdraw(width, height, bits);
    }
    static int32_t openfullscreen(int32_t width, int32_t height, int32_t bits) {
        dispfullscreen = 1;
        return initdirectdraw(width, height, bits);
    }

    // Reads one pixel of bytes bytes at (x, y) of a block.
    static uint32_t pixelat(const uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                            int32_t bytes) {
        uint32_t value = 0;
        std::memcpy(&value, base + static_cast<ptrdiff_t>(y) * pitch + x * bytes,
                    static_cast<size_t>(bytes));
        return value;
    }
    static void setpixel(uint8_t* base, int32_t pitch, int32_t x, int32_t y, int32_t bytes,
                         uint32_t value) {
        std::memcpy(base + static_cast<ptrdiff_t>(y) * pitch + x * bytes, &value,
                    static_cast<size_t>(bytes));
    }
};
