// Common set-up of the display tests: a fresh display with an 800 by 600 desktop and a
// 64 by 48 window at (100, 50), plus helpers that make the usual objects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/platformhooks.h"
#include "platform/core/testing/coretesting.h"
#include "platform/display/display.h"
#include "platform/display/testing/displaytesting.h"
#include "platform/kernel/testing/kerneltesting.h"
#include "testwindow.h"

// Gives each display test a known window and desktop and the helpers to build devices, surfaces
// and flipping chains on them. SetUp opens the window, resets the display and then sets the
// desktop; TearDown resets the display before closing the window whose handle the devices were
// given. Helpers pass plain pointers back to the test. Pixels are reached either through drawon,
// which locks a surface around a callback, or through readback, which asks the installed screen
// hook.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(opentestwindow(windowplacement{64, 48, 100, 50, 0}), 1);
        // The reset comes before the desktop is set, so the 800 by 600 by 32 setting is the one
        // the test starts with.
        ddresetdisplay();
        ASSERT_EQ(ddsetdesktopdepth(800, 600, 32), DD_OK);
    }
    void TearDown() override {
        ddresetdisplay();
        closetestwindow();
    }

    static ddsurfacedesc describe(uint32_t flags, uint32_t caps) {
        // Fields not set here are zero; a caller that adds a flag for a field must fill in that
        // field itself.
        ddsurfacedesc description{};
        description.size = DDSURFACEDESC_SIZE;
        description.flags = flags;
        description.caps = caps;
        return description;
    }

    // A device at the normal level on the test window.
    static dddevice* opendevice() {
        dddevice* device = nullptr;
        // ASSERT macros return without a value, so helpers that return something use EXPECT and
        // carry on after a failure.
        EXPECT_EQ(ddcreate(&device), DD_OK);
        EXPECT_EQ(ddsetcooperativelevel(device, testwindowhandle(), DDSCL_NORMAL), DD_OK);
        return device;
    }

    static ddsurface* makeprimary(dddevice* device) {
        ddsurfacedesc description = describe(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
        ddsurface* surface = nullptr;
        EXPECT_EQ(ddcreatesurface(device, &description, &surface), DD_OK);
        return surface;
    }

    static ddsurface* makeoffscreen(dddevice* device, int32_t width, int32_t height) {
        ddsurfacedesc description =
            describe(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN);
        description.width = width;
        description.height = height;
        ddsurface* surface = nullptr;
        EXPECT_EQ(ddcreatesurface(device, &description, &surface), DD_OK);
        return surface;
    }

    // A device at the exclusive level in the given mode with a flipping chain.
    static ddsurface* makechain(dddevice** device, int32_t width, int32_t height, int32_t bits,
                                uint32_t backbuffers) {
        // The device goes out through the pointer because the return value is the front surface.
        // The level, the mode and the chain are set up in that order on the same device.
        EXPECT_EQ(ddcreate(device), DD_OK);
        EXPECT_EQ(ddsetcooperativelevel(*device, testwindowhandle(), 0x11), DD_OK);
        EXPECT_EQ(ddsetdisplaymode(*device, width, height, bits), DD_OK);
        ddsurfacedesc description = describe(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x218);
        description.backbuffercount = backbuffers;
        ddsurface* front = nullptr;
        EXPECT_EQ(ddcreatesurface(*device, &description, &front), DD_OK);
        return front;
    }

    static ddsurface* backbuffer(ddsurface* front) {
        ddsurface* back = nullptr;
        EXPECT_EQ(ddgetattachedsurface(front, DDSCAPS_BACKBUFFER, &back), DD_OK);
        return back;
    }

    // Locks, runs the writer on (pixels, pitch), unlocks.
    template <typename F> static void drawon(ddsurface* surface, F writer) {
        ddsurfacedesc description = describe(0, 0);
        // A failed lock ends the helper before the writer can run on a null pixel pointer. It ends
        // only this helper; the calling test goes on.
        ASSERT_EQ(ddlock(surface, nullptr, &description, DDLOCK_WAIT), DD_OK);
        writer(static_cast<uint8_t*>(description.surface), description.pitch);
        ASSERT_EQ(ddunlock(surface, description.surface), DD_OK);
    }

    static uint32_t word(const uint8_t* pixels, int32_t pitch, int32_t x, int32_t y) {
        uint32_t value = 0;
        // Works for 32-bit pixels only. With a pitch of 256, pixel (2, 1) is at byte 256 + 8 =
        // 264; y is widened first so that the product is not computed in 32 bits.
        std::memcpy(&value, pixels + static_cast<std::ptrdiff_t>(y) * pitch + x * 4, 4);
        return value;
    }
    static void setword(uint8_t* pixels, int32_t pitch, int32_t x, int32_t y, uint32_t value) {
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * pitch + x * 4, &value, 4);
    }

    // The screen as the window core reads it.
    static std::vector<uint32_t> readback(int32_t x, int32_t y, int32_t width, int32_t height) {
        // The fill value makes pixels that the hook leaves unwritten recognisable.
        std::vector<uint32_t> out(
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xDEADBEEF);
        EXPECT_NE(activedisplayhooks.readscreen, nullptr);
        // The check above does not stop the function, so a missing hook must be skipped here.
        if (activedisplayhooks.readscreen) {
            EXPECT_EQ(activedisplayhooks.readscreen(x, y, width, height, out.data(), width * 4),
                      DD_OK);
        }
        return out;
    }
};
