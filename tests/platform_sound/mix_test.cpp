// What the output receives: format and rate conversion, the exact sum at 0 dB, the volume.
#include "soundfixture.h"

#include <cmath>

using SoundMix = SoundFixture;

namespace {

// Deterministic loud samples, so that sums of two often leave the 16-bit range.
std::vector<int16_t> loudsamples(size_t count, uint32_t seed) {
    std::vector<int16_t> samples(count);
    for (int16_t& sample : samples) {
        // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same samples on every run.
        // The sample is taken from the high half because the low bits of such a generator repeat
        // after short periods.
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<int16_t>(seed >> 16);
    }
    return samples;
}

// Saturates where a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t clamped(int32_t value) {
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

} // namespace

TEST_F(SoundMix, ConvertsFormatAndRateToTheOutput) {
    struct conversioncase {
        const char* name;
        uint16_t channels, bits;
        uint32_t rate;
        std::vector<uint8_t> ring;
        std::vector<int16_t> expected; // interleaved left, right
    };
    // 8-bit samples are unsigned around 128 and scale by 256, so 0xFF gives (255 - 128) * 256 =
    // 32512. Mono goes to both sides. At 11025 each ring frame spans four output frames, so left
    // climbs from 0 to 400 in steps of 100. Some expected lists are longer than the ring, to cover
    // the wrap.
    const std::vector<conversioncase> cases{
        // -32768, -16384, 32512, 0 at half rate: every second frame lies halfway between
        // neighbours, and the last one between the ring's last and first frame.
        {"8-bit mono 22050",
         1,
         8,
         22050,
         {0x00, 0x40, 0xFF, 0x80},
         {-32768, -32768, -24576, -24576, -16384, -16384, 8064, 8064, 32512, 32512, 16256, 16256, 0,
          0, -16384, -16384}},
        {"16-bit stereo 44100 is a copy",
         2,
         16,
         44100,
         {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0xFB, 0xFF, 0x07, 0x00},
         {1, -1, 32767, -32768, -5, 7, 1, -1, 32767, -32768}},
        {"16-bit mono 44100",
         1,
         16,
         44100,
         {0x64, 0x00, 0x38, 0xFF},
         {100, 100, -200, -200, 100, 100}},
        {"8-bit stereo 44100",
         2,
         8,
         44100,
         {0x80, 0x81, 0x7F, 0x00},
         {0, 256, -256, -32768, 0, 256}},
        {"16-bit stereo 11025",
         2,
         16,
         11025,
         {0x00, 0x00, 0xE8, 0x03, 0x90, 0x01, 0x18, 0xFC},
         {0, 1000, 100, 500, 200, 0, 300, -500, 400, -1000, 300, -500, 200, 0}},
    };
    for (const conversioncase& c : cases) {
        SCOPED_TRACE(c.name);
        dsbuffer* buffer = makebuffer(c.channels, c.bits, c.rate, c.ring.size());
        ASSERT_NE(buffer, nullptr);
        writering(buffer, 0, c.ring.data(), c.ring.size());
        ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
        // The expected values are left and right pairs, so half their number is the frame count.
        const std::vector<int16_t> out = step(static_cast<int32_t>(c.expected.size() / 2));
        EXPECT_EQ(out, c.expected);
        // Buffers from earlier cases still exist, and one left playing would be mixed into the
        // next case's output.
        ASSERT_EQ(dsstop(buffer), DS_OK);
    }
}

TEST_F(SoundMix, ZeroDecibelsGivesTheClampedSumOfThePlayingBuffers) {
    const std::vector<int16_t> a = loudsamples(128, 1);
    const std::vector<int16_t> b = loudsamples(128, 2);
    const std::vector<uint8_t> c{0x00, 0xFF, 0x80, 0x10}; // 8-bit mono, repeats every 4 frames
    dsbuffer* first = makebuffer(2, 16, 44100, 256);
    dsbuffer* second = makebuffer(2, 16, 44100, 256);
    dsbuffer* third = makebuffer(1, 8, 44100, 4);
    // Holds loud data but is never played, so it would spoil the sums if the mixer took it in.
    dsbuffer* stopped = makebuffer(2, 16, 44100, 256);
    writering(first, 0, a.data(), 256);
    writering(second, 0, b.data(), 256);
    writering(third, 0, c.data(), 4);
    writering(stopped, 0, a.data(), 256);
    for (dsbuffer* buffer : {first, second, third}) {
        ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    }
    // 64 frames are 256 bytes, one full pass of the 16-bit rings and 16 passes of the 4-byte one.
    const std::vector<int16_t> out = step(64);
    int32_t clampedcount = 0;
    for (size_t i = 0; i < out.size(); i++) {
        // Both sides of frame i / 2 get the same mono sample. The sum is clamped once, at the end:
        // 30000 + 30000 - 32768 gives 27232, while clamping after each buffer would give -1.
        const int32_t sum = a[i] + b[i] + (c[i / 2 % 4] - 128) * 256;
        ASSERT_EQ(out[i], clamped(sum)) << "sample " << i;
        clampedcount += sum != clamped(sum);
    }
    EXPECT_GT(clampedcount, 0); // the data did reach the limits
}

TEST_F(SoundMix, PrimaryVolumeScalesTheOutput) {
    const std::vector<int16_t> a = loudsamples(128, 3);
    dsbuffer* buffer = makebuffer(2, 16, 44100, 256);
    writering(buffer, 0, a.data(), 256);
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    for (const int32_t volume : {0, -1, -600, -2000, -9999, -10000}) {
        SCOPED_TRACE(volume);
        ASSERT_EQ(dssetvolume(primary, volume), DS_OK);
        EXPECT_EQ(dsoutputvolume(device), volume);
        // Back to the start, so every volume is measured on the same samples.
        ASSERT_EQ(dssetcurrentposition(buffer, 0), DS_OK);
        const std::vector<int16_t> out = step(64);
        // Volume is in hundredths of a decibel: -600 gives a factor of about 0.501 and -2000 gives
        // 0.1. The lowest value, -10000, is full silence, not the 0.00001 the formula would give.
        const double factor = volume == -10000 ? 0.0 : std::pow(10.0, volume / 2000.0);
        for (size_t i = 0; i < out.size(); i++) {
            // Factors of 1 and 0 need no rounding, so the output must match exactly. Other volumes
            // may be off by one, which leaves the way of rounding open.
            if (volume == 0 || volume == -10000) {
                ASSERT_EQ(out[i], static_cast<int16_t>(a[i] * factor)) << "sample " << i;
            } else {
                ASSERT_NEAR(out[i], a[i] * factor, 1.0) << "sample " << i;
            }
        }
    }
    // Sets a known volume first, so that the check after the two out-of-range calls can tell that
    // neither changed it. The accepted range is -10000 to 0.
    ASSERT_EQ(dssetvolume(primary, -600), DS_OK);
    EXPECT_EQ(dssetvolume(primary, -10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(dssetvolume(primary, 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsoutputvolume(device), -600);
    // A secondary buffer made by the fixture does not take a volume; only the primary does.
    EXPECT_EQ(dssetvolume(buffer, -600), DSERR_INVALIDCALL);
    // Dropping the primary buffer takes its volume with it.
    ASSERT_EQ(dsreleasebuffer(primary), DS_OK);
    EXPECT_EQ(dsoutputvolume(device), 0);
}
