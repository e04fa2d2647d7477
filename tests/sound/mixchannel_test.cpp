// One channel of one voice into the accumulator, and the clamp into the ring: against the
// fixed-point formula, on both processor paths.
#include "soundtestsupport.h"

#include <random>

namespace {

// The mixer's arithmetic frame by frame: frames outside the sound add nothing.
void referencemix(soundclip* clip, int64_t pos, int32_t step, int32_t gain, int32_t gaininc,
                  int32_t* out, int32_t frames, const int16_t* table, bool loop) {
    // Positions count 1/1024 of a sample, and 64 bits keep them exact. From -2000000000 with a
    // step of 2^20, frame 4095 stands at 2293918720, more than 32 bits with a sign can hold.
    const int64_t end = static_cast<int64_t>(clip->length) * 1024;
    for (int32_t i = 0; i < frames; ++i) {
        const int64_t p = pos + static_cast<int64_t>(i) * step;
        // The gain wraps modulo 2^32, computed unsigned because signed overflow is undefined.
        // Starting from INT32_MIN with an increment of INT32_MAX, frame 1 has gain -1 and frame 2
        // has 2147483646.
        const int32_t g =
            static_cast<int32_t>(static_cast<uint32_t>(gain) +
                                 static_cast<uint32_t>(i) * static_cast<uint32_t>(gaininc));
        // A skipped frame still counts for position and gain, since both are worked out from i. A
        // sound that starts late thus enters with the gain its ramp has reached by then.
        if (p < 0 || (!loop && p >= end)) {
            continue;
        }
        const int32_t value = referencevalue(clip, p, g, table, loop);
        // Only every second slot is written, so the caller chooses the channel by offsetting out
        // by 0 or 1. The sum is unsigned because the random accumulators lie anywhere in 32 bits
        // and may wrap.
        out[2 * i] =
            static_cast<int32_t>(static_cast<uint32_t>(out[2 * i]) + static_cast<uint32_t>(value));
    }
}

std::vector<int16_t> randomsamples(std::mt19937& random, size_t count) {
    std::uniform_int_distribution<int32_t> value(-32768, 32767);
    std::vector<int16_t> samples(count);
    for (int16_t& sample : samples) {
        sample = static_cast<int16_t>(value(random));
    }
    return samples;
}

// Two values a frame, over the whole 32-bit range. Starting from noise instead of zeros shows a
// mixer that overwrites where it should add.
std::vector<int32_t> randomaccum(std::mt19937& random, size_t frames) {
    std::uniform_int_distribution<int32_t> value(INT32_MIN, INT32_MAX);
    std::vector<int32_t> accum(2 * frames);
    for (int32_t& v : accum) {
        v = value(random);
    }
    return accum;
}

// Values for cpufeatures: the plain path, then the one with both feature bits set.
constexpr uint32_t paths[] = {0, CPU_MMX | CPU_MMXEXT};

// These tests call the mixing routines directly and need the tables but no device. cpufeatures is
// global, and a failed ASSERT inside a path loop can leave it at 0, so it is put back after each
// test.
class MixChannel : public ::testing::Test {
  protected:
    void SetUp() override { initinterptables(); }
    void TearDown() override { cpufeatures = CPU_MMX | CPU_MMXEXT; }
};

// pos and step are in 1/1024 of a sample, so a step of 1024 moves one sample a frame. The gain has
// its level in the upper 16 bits, and gaininc is added to it after each frame.
struct channelcase {
    int32_t pos, step, gain, gaininc, frames;
    bool lowpass;
};

} // namespace

TEST_F(MixChannel, FollowsTheFixedPointArithmeticOnBothPaths) {
    std::mt19937 random(7);
    clipholder clip = makeclip(randomsamples(random, 100));
    const int32_t full = 32767 << 16;
    // The clip has 100 samples and ends at position 102400. From 101375 with step 1024 two frames
    // sound, at 101375 and 102399, and the third, at 103423, is past the end. The start at
    // -2000000000 leaps over the sound: frame 1907 is at -365568 and frame 1908 at 683008, so
    // nothing may be added.
    const channelcase cases[] = {
        {0, 1024, full, 0, 64, false},
        {0, 1023, full, 0, 200, false},
        {-5000, 1024, full, 0, 40, false},
        {-300000, 1500, full, -40000, 400, true},
        {90000, 777, -full, 123456, 50, false},
        {101375, 1024, full, 0, 8, false}, // the last sample's position
        {0, 5000, 0x12345678, -99999, 33, true},
        {50000, -700, full, 0, 71, false}, // backwards
        {-1, 0, full, 0, 9, false},        // never reaches the sound
        {3000, 0, full, 0, 9, true},       // stands still
        {0, 1 << 20, full, 0, 9, false},   // past the end after one frame
        {-2000000000, 1 << 20, full, 0, 4096, false},
        {0, 1024, INT32_MIN, INT32_MAX, 77, false}, // gains wrap around
    };
    for (const channelcase& c : cases) {
        const int16_t* table = c.lowpass ? lowpasstable.data() : cubictable.data();
        // Both channels and both paths start from the same noise. It is 4096 frames long whatever
        // the case mixes, so the comparison of whole vectors also catches writes past the frames
        // asked for or into the other channel.
        const std::vector<int32_t> start = randomaccum(random, 4096);
        for (int32_t channel = 0; channel < 2; ++channel) {
            std::vector<int32_t> expected = start;
            referencemix(clip.get(), c.pos, c.step, c.gain, c.gaininc, expected.data() + channel,
                         c.frames, table, false);
            for (uint32_t path : paths) {
                cpufeatures = path;
                std::vector<int32_t> accum = start;
                mixchannel(clipsamples(clip.get()), c.pos, c.step, c.gain, c.gaininc,
                           accum.data() + channel, c.frames, table);
                EXPECT_EQ(accum, expected)
                    << "pos " << c.pos << " step " << c.step << " frames " << c.frames
                    << " channel " << channel << " path " << path;
            }
        }
    }
}

TEST_F(MixChannel, StepOf1024WithCubicPassesTheNextSample) {
    std::mt19937 random(11);
    const std::vector<int16_t> samples = randomsamples(random, 300);
    clipholder clip = makeclip(samples);
    const int32_t gain = 20000 << 16;
    for (uint32_t path : paths) {
        cpufeatures = path;
        std::vector<int32_t> accum(2 * 256, 0);
        mixchannel(clipsamples(clip.get()), 0, 1024, gain, 0, accum.data(), 256, cubictable.data());
        for (int32_t i = 0; i < 256; ++i) {
            // At a whole position the table's weight of 32757 falls on the sample after it, so
            // frame i plays sample i + 1. A sample of 10000 gives 10000 x 32757 >> 16 = 4998, then
            // 4998 x 20000 >> 15 = 3050.
            const int32_t expected =
                ((samples[static_cast<size_t>(i + 1)] * 32757 >> 16) * 20000) >> 15;
            ASSERT_EQ(accum[static_cast<size_t>(2 * i)], expected) << "frame " << i;
            ASSERT_EQ(accum[static_cast<size_t>(2 * i + 1)], 0) << "frame " << i;
        }
    }
}

TEST_F(MixChannel, NegativeStartSkipsTheFramesBeforeTheSound) {
    clipholder clip = makeclip(std::vector<int16_t>(100, 16384));
    std::vector<int32_t> accum(2 * 16, 0);
    mixchannel(clipsamples(clip.get()), -5000, 1024, 32767 << 16, 0, accum.data(), 16,
               cubictable.data());
    // The frames stand at -5000, -3976, -2952, -1928 and -904, all before the sound, and then at
    // 120. Index 10 below is the left value of that sixth frame.
    for (size_t frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(accum[2 * frame], 0) << "frame " << frame;
    }
    // The sixth frame sits at position 120: row 3 of the table over four equal samples.
    EXPECT_NE(accum[10], 0);
}

TEST_F(MixChannel, SoundEndsAfterItsLastSample) {
    clipholder clip = makeclip(std::vector<int16_t>(100, 16384));
    std::vector<int32_t> accum(2 * 130, 0);
    mixchannel(clipsamples(clip.get()), 0, 1024, 32767 << 16, 0, accum.data(), 130,
               cubictable.data());
    int32_t heard = 0;
    // The count runs 30 frames past the clip's 100 samples, so a sound that went on too long would
    // raise it.
    for (size_t frame = 0; frame < 130; ++frame) {
        heard += accum[2 * frame] != 0 ? 1 : 0;
    }
    // Frame 99 reads the first guard sample (0) through row 0 of the table.
    EXPECT_EQ(heard, 99);
    EXPECT_EQ(accum[2 * 99], 0);
    EXPECT_EQ(accum[2 * 100], 0);
}

TEST_F(MixChannel, LoopSeamReadsTheLoopStartAndRestoresTheGuards) {
    std::mt19937 random(3);
    const std::vector<int16_t> samples = randomsamples(random, 100);
    // A step of 1024 meets the seam on whole samples, 1000 at changing fractions, and 3333 jumps
    // more than three samples at a time across it.
    for (int32_t step : {1024, 1000, 3333}) {
        for (uint32_t path : paths) {
            cpufeatures = path;
            // A new clip for each path, so that guard samples one path failed to restore cannot
            // spoil the next.
            clipholder clip = makeclip(samples, 40);
            std::vector<int32_t> expected(2 * 500, 0);
            referencemix(clip.get(), 0, step, 32767 << 16, 0, expected.data(), 500,
                         cubictable.data(), true);
            std::vector<int32_t> accum(2 * 500, 0);
            mixchannelloop(clipsamples(clip.get()), 0, step, 32767 << 16, 0, accum.data(), 500,
                           cubictable.data());
            EXPECT_EQ(accum, expected) << "step " << step << " path " << path;
            // The four samples behind the sound must be 0 again, because a mix without loop reads
            // them as the silence after the end.
            const int16_t* guards = clipsamples(clip.get()) + 100;
            EXPECT_EQ(std::vector<int16_t>(guards, guards + 4), std::vector<int16_t>(4, 0));
        }
    }
    // With step 1024 the first pass through the seam plays 99, then 40, 41, ...
    clipholder clip = makeclip(samples, 40);
    std::vector<int32_t> accum(2 * 200, 0);
    mixchannelloop(clipsamples(clip.get()), 0, 1024, 32767 << 16, 0, accum.data(), 200,
                   cubictable.data());
    EXPECT_EQ(accum[2 * 99], ((samples[40] * 32757 >> 16) * 32767) >> 15);
    // The loop from 40 to 99 is 60 samples long, so frame 159 plays the same sample as frame 99.
    EXPECT_EQ(accum[2 * 159], ((samples[40] * 32757 >> 16) * 32767) >> 15);
}

TEST_F(MixChannel, ClipmixSaturatesOnBothPaths) {
    std::mt19937 random(5);
    std::vector<int32_t> accum = randomaccum(random, 1001);
    // Nearly all random 32-bit values lie outside the 16-bit range, so the limits, their
    // neighbours just outside and small values are set by hand.
    const int32_t edges[] = {32767,     32768, -32768, -32769, INT32_MAX,
                             INT32_MIN, 0,     -1,     40000,  -40000};
    for (size_t i = 0; i < std::size(edges); ++i) {
        accum[i] = edges[i];
    }
    std::vector<int16_t> expected(accum.size());
    for (size_t i = 0; i < accum.size(); ++i) {
        expected[i] = static_cast<int16_t>(std::clamp(accum[i], -32768, 32767));
    }
    for (uint32_t path : paths) {
        cpufeatures = path;
        // The count passed below is in frames: 1001 frames are 2002 values. That is no multiple of
        // four, which leaves a remainder for a path that takes four at a time, and the two marked
        // extra slots show a write beyond it.
        std::vector<int16_t> out(accum.size() + 2, 0x5555);
        clipmix(accum.data(), out.data(), 1001);
        EXPECT_EQ(std::vector<int16_t>(out.begin(), out.end() - 2), expected) << "path " << path;
        EXPECT_EQ(out[accum.size()], 0x5555) << "wrote past the frames";
    }
}
