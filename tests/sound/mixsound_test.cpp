// The mixing pass over the ring: silence without voices, the threshold, voices mixed across
// passes exactly as the arithmetic says, saturation, the end of a sound and stopping.
#include "platform/sound/testing/soundtesting.h"
#include "soundtestsupport.h"

#include <algorithm>
#include <cstdlib>

namespace {

using MixSound = soundfixture;

const char* imagename(const std::vector<uint8_t>& image) {
    return reinterpret_cast<const char*>(image.data());
}

// Plays frames output frames in steps of at most chunk, mixing with minbytes after each step,
// and returns what the output played.
std::vector<int16_t> playandmix(int32_t frames, int32_t chunk, int32_t minbytes) {
    std::vector<int16_t> played(2 * static_cast<size_t>(frames));
    for (int32_t done = 0; done < frames;) {
        const int32_t count = std::min(chunk, frames - done);
        EXPECT_EQ(dsstepoutput(sounddevice, count, played.data() + 2 * done), DS_OK);
        mixsound(minbytes);
        done += count;
    }
    return played;
}

} // namespace

TEST_F(MixSound, WithoutVoicesWritesSilenceOverExactlyTheFreeSpan) {
    struct passcase {
        int32_t frames;
        int32_t minbytes;
    };
    // The second pass wraps around the ring's end.
    for (const passcase& pass : {passcase{1000, 256}, passcase{4000, 8192}}) {
        fillring(0x55);
        const uint32_t from = static_cast<uint32_t>(mixcursor) & MIXBUFFER_MASK;
        stepoutput(pass.frames);
        const uint32_t play = ringplay();
        mixsound(pass.minbytes);
        EXPECT_EQ(mixcursor, static_cast<int32_t>(play));
        const std::vector<uint8_t> ring = readring(0, MIXBUFFER_BYTES);
        for (uint32_t byte = 0; byte < MIXBUFFER_BYTES; ++byte) {
            const bool mixed = ((byte - from) & MIXBUFFER_MASK) < ((play - from) & MIXBUFFER_MASK);
            ASSERT_EQ(ring[byte], mixed ? 0 : 0x55) << "byte " << byte << " pass " << pass.frames;
        }
    }
}

TEST_F(MixSound, MixesOnlyFromTheThresholdOn) {
    stepoutput(1000);
    const int32_t play = static_cast<int32_t>(ringplay());
    fillring(0x55);
    mixcursor = play - 255;
    mixsound(256);
    EXPECT_EQ(mixcursor, play - 255);
    EXPECT_EQ(readring(0, MIXBUFFER_BYTES), std::vector<uint8_t>(MIXBUFFER_BYTES, 0x55));
    mixcursor = play - 256;
    mixsound(256);
    EXPECT_EQ(mixcursor, play);
    const std::vector<uint8_t> ring = readring(0, MIXBUFFER_BYTES);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), 0), 256); // 64 frames
}

TEST_F(MixSound, VoiceIsPlayedAsTheArithmeticSays) {
    const std::vector<int16_t> samples = noisesamples(1, 30000, 20000);
    const std::vector<uint8_t> image = simplewave(samples);
    // A fresh ring counts as filled: the voice is mixed into all of it and heard from the first
    // frame played.
    startsound(imagename(image), 100, 1.0f, nullptr, sndmemory);
    ASSERT_EQ(voicecount, 1);
    ASSERT_EQ(voicetable[0].step, 1023);
    const soundclip* clip = clipofsamples(voicetable[0].data);
    // Uneven steps and both thresholds: the passes meet the ring's end at different places.
    std::vector<int16_t> played = playandmix(5000, 700, 256);
    const std::vector<int16_t> more = playandmix(30000, 2100, 8192);
    played.insert(played.end(), more.begin(), more.end());
    for (size_t frame = 0; frame < played.size() / 2; ++frame) {
        const int32_t expected = referencevalue(clip, static_cast<int64_t>(frame) * 1023,
                                                32767 << 16, cubictable.data(), false);
        const size_t at = 2 * frame;
        ASSERT_EQ(played[at], expected) << "voice frame " << frame;
        ASSERT_EQ(played[at + 1], expected) << "voice frame " << frame;
    }
    EXPECT_EQ(voicecount, 0); // 30000 samples ended within the 35000 frames
}

TEST_F(MixSound, LoudVoicesSaturate) {
    const std::vector<uint8_t> high = simplewave(std::vector<int16_t>(20000, 32767));
    const std::vector<uint8_t> low = simplewave(std::vector<int16_t>(20000, -32768));
    for (const std::vector<uint8_t>* image : {&high, &low}) {
        for (int32_t i = 0; i < 8; ++i) {
            startsound(imagename(*image), 100, 1.0f, nullptr, sndmemory);
        }
        stepoutput(2048);
        mixsound(8192);
        const std::vector<uint8_t> ring = readring(0, 8192);
        std::vector<int16_t> values(4096);
        std::memcpy(values.data(), ring.data(), ring.size());
        const int16_t limit = image == &high ? 32767 : -32768;
        EXPECT_EQ(values, std::vector<int16_t>(4096, limit));
        // A fresh device and ring for the next image.
        ASSERT_EQ(initdirectsound(mainwindow), 1);
        mixcursor = 0;
    }
}

TEST_F(MixSound, SoundEndsInThePassWhereBothEarsPassItsEnd) {
    // The start fills the whole ring (4096 frames); 100 samples are left after it.
    const std::vector<uint8_t> image = simplewave(std::vector<int16_t>(MIXFRAMES + 100, 1000));
    // A factor just above 1 gives step 1024.
    startsound(imagename(image), 100, 1.0001f, nullptr, sndmemory);
    ASSERT_EQ(voicecount, 1);
    ASSERT_EQ(voicetable[0].step, 1024);
    EXPECT_EQ(voicetable[0].posl, MIXFRAMES * 1024);
    soundclip* clip = clipofsamples(voicetable[0].data);
    EXPECT_EQ(clip->usecount, 1);
    stepoutput(64);
    mixsound(256);
    EXPECT_EQ(voicecount, 1);
    EXPECT_EQ(voicetable[0].posl, (MIXFRAMES + 64) * 1024);
    stepoutput(36);
    mixsound(4);
    EXPECT_EQ(voicecount, 0);
    EXPECT_EQ(clip->usecount, 0);
}

TEST_F(MixSound, StoppingVoiceFadesOverOnePassAndEnds) {
    std::vector<uint8_t> image =
        waveimage({fmtchunk(20, 1, 1, 44100, 16, 0),
                   wavechunk("data", pcm16bytes(std::vector<int16_t>(500, 20000)))});
    const float where[3] = {0.0f, 0.0f, 0.0f};
    startsound(imagename(image), 100, 1.0f, where, sndmemory | sndloop);
    ASSERT_EQ(voicecount, 1);
    soundclip* clip = clipofsamples(voicetable[0].data);
    stepoutput(1024);
    mixsound(256);
    controlsound(where, SOUND_STOP);
    ASSERT_EQ(voicecount, 1);
    EXPECT_NE(voicetable[0].flags & sndstopping, 0u);
    const uint32_t from = ringplay();
    stepoutput(1024);
    mixsound(256);
    EXPECT_EQ(voicecount, 0);
    EXPECT_EQ(clip->usecount, 0);
    const std::vector<uint8_t> ring = readring(from, 4096);
    std::vector<int16_t> values(2048);
    std::memcpy(values.data(), ring.data(), ring.size());
    EXPECT_GT(values[0], 9000);
    for (size_t i = 2; i < values.size(); ++i) {
        ASSERT_LE(values[i], values[i - 2]) << "sample " << i;
    }
    EXPECT_LT(values[values.size() - 2], 100);
}

// A placed source moving away at the speed of sound (4096 units a second) or faster leaves its
// ears nothing new to hear: the voice fades out over the first pass that finds it so and ends,
// with or without a loop. Slower, it plays on.
TEST_F(MixSound, VoiceRecedingAtTheSpeedOfSoundFadesAndEnds) {
    const std::vector<uint8_t> image =
        waveimage({fmtchunk(20, 1, 1, 44100, 16, 0),
                   wavechunk("data", pcm16bytes(std::vector<int16_t>(20000, 20000)))});
    const struct {
        float unitspersecond;
        uint32_t flags;
        bool ends;
    } cases[] = {
        {2048.0f, sndloop, false},
        {4500.0f, sndloop, true},
        {4500.0f, 0, true},
        {100000.0f, sndloop, true},
    };
    constexpr int32_t passframes = 1024;
    for (const auto& c : cases) {
        float where[3] = {10.0f, 0.0f, 64.0f};
        startsound(imagename(image), 100, 1.0f, where, sndmemory | sndfollow | c.flags);
        ASSERT_EQ(voicecount, 1);
        soundclip* clip = clipofsamples(voicetable[0].data);
        stepoutput(passframes);
        mixsound(256);
        ASSERT_EQ(voicecount, 1) << "standing still";
        // The source recedes from here on; the pass after the first move is the last.
        uint32_t from = 0;
        for (int32_t pass = 0; pass < 8 && voicecount > 0; ++pass) {
            where[2] += c.unitspersecond * passframes / 44100.0f;
            from = ringplay();
            stepoutput(passframes);
            mixsound(256);
        }
        EXPECT_EQ(voicecount, c.ends ? 0 : 1) << c.unitspersecond;
        if (!c.ends) {
            controlsound(where, SOUND_STOP);
            stepoutput(passframes);
            mixsound(256);
            ASSERT_EQ(voicecount, 0);
            continue;
        }
        EXPECT_EQ(clip->usecount, 0) << c.unitspersecond;
        // What the last pass mixed falls steadily to silence.
        const std::vector<uint8_t> ring = readring(from, 4 * passframes);
        std::vector<int16_t> values(2 * passframes);
        std::memcpy(values.data(), ring.data(), ring.size());
        EXPECT_GT(values[0], 1000) << c.unitspersecond;
        for (size_t i = 2; i < values.size(); ++i) {
            ASSERT_LE(std::abs(values[i]), std::abs(values[i - 2]))
                << "sample " << i << " at " << c.unitspersecond;
        }
        EXPECT_LT(std::abs(values[values.size() - 2]), 100) << c.unitspersecond;
    }
}

TEST_F(MixSound, LongestSoundAtEveryStepEndsOnTimeWithoutWrapping) {
    // The longest sound the reader accepts, one level throughout, with and without a loop over
    // all of it. Its positions reach 2^31 - 1024; a pass adds up to 4096 frames x 2^20.
    const int32_t length = SOUNDCLIP_MAXLENGTH - 1;
    const std::vector<int16_t> samples(static_cast<size_t>(length), 1000);
    const std::vector<uint8_t> plain = simplewave(samples);
    const std::vector<uint8_t> looping =
        waveimage({fmtchunk(20, 1, 1, 44100, 16, 0), wavechunk("data", pcm16bytes(samples))});
    clipholder once = makeclip(samples);
    clipholder loop = makeclip(samples, 0);
    // The highest step: the whole sound within the first ring.
    ASSERT_EQ(soundstep(once.get(), 4000.0f), 1048576);
    const struct {
        float freq;
        bool loops;
    } cases[] = {{4000.0f, false}, {1024.0f, false}, {64.0f, false}, {1.0001f, false},
                 {1.0f, false},    {4000.0f, true},  {1024.0f, true}};
    for (const auto& c : cases) {
        const int32_t step = soundstep(once.get(), c.freq);
        startsound(imagename(c.loops ? looping : plain), 100, c.freq, nullptr,
                   sndmemory | (c.loops ? sndloop : 0u));
        const int64_t frames = (static_cast<int64_t>(length) * 1024 + step - 1) / step;
        // A voice without loop has ended one pass after its last frame; a loop plays on.
        const int32_t total =
            c.loops ? 3 * MIXFRAMES : static_cast<int32_t>(frames) + 3 * MIXFRAMES;
        const std::vector<int16_t> played = playandmix(total, 1024, 256);
        EXPECT_EQ(voicecount, c.loops ? 1 : 0) << step;
        const soundclip* clip = c.loops ? loop.get() : once.get();
        for (int32_t frame = 0; frame < total; ++frame) {
            const int64_t p = static_cast<int64_t>(frame) * step;
            const int32_t expected =
                c.loops || frame < frames
                    ? referencevalue(clip, p, 32767 << 16, cubictable.data(), c.loops)
                    : 0;
            ASSERT_EQ(played[2 * static_cast<size_t>(frame)], expected)
                << "step " << step << (c.loops ? " looping" : "") << " frame " << frame;
        }
        // The fade is queued a ring ahead: two rings leave the ring silent for the next case.
        controlsound(nullptr, SOUND_STOP);
        playandmix(2 * MIXFRAMES, 1024, 256);
        ASSERT_EQ(voicecount, 0);
    }
}
