// A headless sound device with its primary buffer playing, and helpers to make and fill
// secondary buffers.
#pragma once
#include "platform/kernel/testing/kerneltesting.h"
#include "platform/sound/sounddevice.h"
#include "platform/sound/testing/soundtesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The static gives one non-null address that stays the same for the whole program, enough for a
// call that wants a window handle.
inline windowhandle testwindow() {
    static char window;
    return reinterpret_cast<windowhandle>(&window);
}

// For 2 channels of 16 bits, align is 4 bytes per frame, and at 44100 that makes 176400 bytes per
// second.
inline dswaveformat pcmformat(uint16_t channels, uint16_t bits, uint32_t rate) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return dswaveformat{DSFORMAT_PCM, channels, rate, align, align * rate, bits, 0};
}

// The result keeps the format pointer, so the format must outlive it.
inline dsbufferdesc secondarydesc(const dswaveformat* format, uint32_t bytes) {
    return dsbufferdesc{DSBUFFERDESC_SIZE, DSBCAPS_GETCURRENTPOSITION2, bytes, 0, format};
}

// Writes size bytes at offset of the ring through lock and unlock.
inline void writering(dsbuffer* buffer, uint32_t offset, const void* data, uint32_t size) {
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    ASSERT_EQ(dslock(buffer, offset, size, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
    std::memcpy(span1, data, bytes1);
    // A region past the ring end comes back in two parts: 1024 bytes at 15872 of a 16384 byte ring
    // give 512 at the end and 512 at the start. Without a wrap there is no second span.
    if (span2 != nullptr) {
        std::memcpy(span2, static_cast<const uint8_t*>(data) + bytes1, bytes2);
    }
    ASSERT_EQ(dsunlock(buffer, span1, bytes1, span2, bytes2), DS_OK);
}

inline uint32_t playposition(dsbuffer* buffer) {
    // Neither start value can pass for a real offset if the call fails.
    uint32_t play = 0xFFFFFFFF, write = 0xFFFFFFFF;
    EXPECT_EQ(dsgetcurrentposition(buffer, &play, &write), DS_OK);
    EXPECT_EQ(play, write);
    return play;
}

class SoundFixture : public ::testing::Test {
  protected:
    dsdevice* device = nullptr;
    dsbuffer* primary = nullptr;
    // Released by TearDown; a test that releases one itself must take it out first.
    std::vector<dsbuffer*> made;

    void SetUp() override {
        sysresetfaults();
        // Has to come before the output is selected, because the reset drops that choice.
        dstestreset();
        ASSERT_EQ(dsselectoutput(DSOUTPUT_HEADLESS), DS_OK);
        ASSERT_EQ(dscreate(nullptr, &device), DS_OK);
        ASSERT_EQ(dssetcooperativelevel(device, testwindow(), DSSCL_PRIORITY), DS_OK);
        const dsbufferdesc desc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
        ASSERT_EQ(dscreatebuffer(device, &desc, &primary), DS_OK);
        ASSERT_EQ(dsplay(primary, 0, 0, DSBPLAY_LOOPING), DS_OK);
    }
    void TearDown() override {
        // The primary buffer is not in this list, as it goes with the device.
        for (dsbuffer* buffer : made) {
            dsreleasebuffer(buffer);
        }
        if (device != nullptr) {
            dsreleasedevice(device);
        }
        sysresetfaults();
        dstestreset();
    }

    // Gives null when the create fails, so callers check before use.
    dsbuffer* makebuffer(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t bytes) {
        const dswaveformat format = pcmformat(channels, bits, rate);
        const dsbufferdesc desc = secondarydesc(&format, bytes);
        dsbuffer* buffer = nullptr;
        EXPECT_EQ(dscreatebuffer(device, &desc, &buffer), DS_OK);
        if (buffer != nullptr) {
            made.push_back(buffer);
        }
        return buffer;
    }

    std::vector<int16_t> step(int32_t frames) {
        // Two samples per frame, left and right; the fill value makes samples the step left
        // unwritten stand out from silence.
        std::vector<int16_t> out(2 * static_cast<size_t>(frames), 0x5555);
        EXPECT_EQ(dsstepoutput(device, frames, out.data()), DS_OK);
        return out;
    }
};
