// Starting voices (step, volume, flags, placement) and controlling them; the listener.
#include "soundtestsupport.h"

#include <cmath>

namespace {

using Voices = soundfixture;

// With sndmemory, startsound takes the image's address where a name would otherwise go.
const char* imagename(const std::vector<uint8_t>& image) {
    return reinterpret_cast<const char*>(image.data());
}

// The loop start of 0 makes the whole sound repeat, so a voice playing it with sndloop does not
// run out during a test.
std::vector<uint8_t> loopimage(uint32_t rate) {
    return waveimage({fmtchunk(20, 1, 1, rate, 16, 0),
                      wavechunk("data", pcm16bytes(std::vector<int16_t>(20000, 3000)))});
}

// The ear delays of a registered voice: both ears started behind its time by their delay and
// have moved on by the same steps since.
int32_t delayleft(const voice& v) {
    // Positions count 1024 to a sample, and a larger result means the ear hears the source later.
    return v.time - v.posl;
}
int32_t delayright(const voice& v) {
    return v.time - v.posr;
}

} // namespace

// A step is the advance per output frame in 1/1024 sample, truncated. The scale lies just under
// 1024 for 44100 Hz, so full rate gives 1023, half rate 511 rather than 512, and 11025 Hz at half
// speed 127.
TEST_F(Voices, StepFollowsTheSoundsRate) {
    const struct {
        uint32_t rate;
        float freq;
        int32_t step;
    } cases[] = {{44100, 1.0f, 1023}, {22050, 1.0f, 511}, {22050, 2.0f, 1023}, {11025, 0.5f, 127}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> image = loopimage(c.rate);
        startsound(imagename(image), 100, c.freq, nullptr, sndmemory | sndloop);
        ASSERT_GE(voicecount, 1);
        // New voices go to the end of the table, so the last entry is the one just started; the
        // earlier cases are still playing before it.
        EXPECT_EQ(voicetable[static_cast<size_t>(voicecount - 1)].step, c.step) << c.rate;
    }
}

TEST_F(Voices, StepOfZeroStartsNothing) {
    // Below 44100 / 1024 Hz (about 43 Hz) after freq, the step truncates to 0: such a voice
    // would hold one level for ever.
    const struct {
        uint32_t rate;
        float freq;
        // Only the product of rate and freq counts: 1 Hz is refused at freq 1 but plays at freq
        // 44. A negative freq gives step 0, not a voice running backwards.
        int32_t step;
    } cases[] = {{0, 1.0f, 0},        {1, 1.0f, 0},     {43, 1.0f, 0},     {44, 1.0f, 1},
                 {44100, 0.0009f, 0}, {44100, 0.0f, 0}, {44100, -1.0f, 0}, {1, 44.0f, 1}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> image = loopimage(c.rate);
        // A known pattern makes any write to the ring visible, even one of silence.
        fillring(0x55);
        startsound(imagename(image), 100, c.freq, nullptr, sndmemory | sndloop);
        // The step is also asked for directly on a clip of the same rate, since a refused sound
        // leaves no voice to read it from.
        const clipholder clip = makeclip({1, 2}, SOUNDCLIP_NOLOOP, static_cast<int32_t>(c.rate));
        EXPECT_EQ(soundstep(clip.get(), c.freq), c.step) << c.rate << " Hz at " << c.freq;
        EXPECT_EQ(voicecount, c.step == 0 ? 0 : 1) << c.rate << " Hz at " << c.freq;
        if (c.step == 0) {
            // Refused before anything was mixed.
            EXPECT_EQ(readring(0, MIXBUFFER_BYTES), std::vector<uint8_t>(MIXBUFFER_BYTES, 0x55));
        }
        // Stopping only marks the voice. It leaves the table in a pass after more frames have
        // played, and the next case counts from an empty table.
        controlsound(nullptr, SOUND_STOP);
        stepoutput(1024);
        mixsound(4);
        ASSERT_EQ(voicecount, 0);
        freesoundcache(); // the next image may come at the same address
    }
}

// The gains fit volume * 32768 / 100, truncated, held between 0 and 32767 and shifted up 16 bits:
// 50 gives 16384, 1 gives 327 (from 327.68), and 100 would give 32768 but is capped. Without a
// position both ears get this base gain.
TEST_F(Voices, VolumeBecomesTheBaseGain) {
    const struct {
        int32_t volume;
        int32_t gain;
    } cases[] = {{100, 32767 << 16},
                 {150, 32767 << 16},
                 {50, 16384 << 16},
                 {1, 327 << 16},
                 {0, 0},
                 {-20, 0}};
    const std::vector<uint8_t> image = loopimage(44100);
    for (const auto& c : cases) {
        startsound(imagename(image), c.volume, 1.0f, nullptr, sndmemory | sndloop);
        // Volume 0 registers a voice too; otherwise this would be the voice of volume 1 before it,
        // and the check would fail.
        const voice& v = voicetable[static_cast<size_t>(voicecount - 1)];
        EXPECT_EQ(v.volume, c.gain) << c.volume;
        EXPECT_EQ(v.gainl, c.gain) << c.volume;
        EXPECT_EQ(v.gainr, c.gain) << c.volume;
    }
}

TEST_F(Voices, FlagsAreAdjustedToTheSound) {
    const std::vector<uint8_t> looping = loopimage(44100);
    // At 20000 samples the sound outlasts the queued part of the ring, so it gets a voice although
    // it does not loop.
    const std::vector<uint8_t> plain = simplewave(std::vector<int16_t>(20000, 3000));
    const float where[3] = {1.0f, 2.0f, 3.0f};
    const struct {
        const std::vector<uint8_t>* image;
        const float* pos;
        uint32_t flags;
        uint32_t expected;
        // Following needs a position and is dropped without one; with one it brings sndpositioned
        // along. Looping needs a loop in the sound, yet a sound that has one does not loop unless
        // asked.
        bool lowpass;
    } cases[] = {
        {&looping, nullptr, sndfollow | sndloop, sndloop, false},
        {&looping, where, sndfollow, sndfollow | sndpositioned, false},
        {&plain, nullptr, sndloop | sndlowpass, sndlowpass, true},
        {&looping, where, sndpositioned | sndloop | sndlowpass,
         sndpositioned | sndloop | sndlowpass, true},
    };
    for (const auto& c : cases) {
        startsound(imagename(*c.image), 100, 1.0f, c.pos, c.flags | sndmemory);
        ASSERT_GE(voicecount, 1);
        const voice& v = voicetable[static_cast<size_t>(voicecount - 1)];
        EXPECT_EQ(v.flags & ~sndmemory, c.expected) << "flags " << c.flags;
        EXPECT_EQ(v.table, c.lowpass ? lowpasstable.data() : cubictable.data());
        // The key is the address passed as the position, not the values stored there.
        EXPECT_EQ(v.key, c.pos);
        if ((c.expected & sndpositioned) != 0) {
            EXPECT_EQ(v.posx, 1.0f);
            EXPECT_EQ(v.posz, 3.0f);
        } else {
            EXPECT_EQ(v.posx, 0.0f);
        }
    }
}

TEST_F(Voices, SoundOverWithinTheQueuedPartIsNotRegistered) {
    // One ring queued: a short sound is mixed into it whole and needs no voice.
    stepoutput(1000);
    mixsound(256);
    stepoutput(10);
    // About 200 frames of sound end well inside what is already queued, so no later pass has
    // anything left to mix.
    const std::vector<uint8_t> image = simplewave(std::vector<int16_t>(200, 3000));
    startsound(imagename(image), 100, 1.0f, nullptr, sndmemory);
    EXPECT_EQ(voicecount, 0);
    // Four bytes are one 16-bit stereo frame. Nothing else has been started, so a value other than
    // 0 can only come from this sound.
    const std::vector<uint8_t> ring = readring(ringplay(), 4);
    EXPECT_NE(ring, std::vector<uint8_t>(4, 0)); // heard from the next frame played
}

TEST_F(Voices, FullVoiceTableDropsTheNewVoice) {
    const std::vector<uint8_t> image = loopimage(44100);
    for (int32_t i = 0; i < MAXVOICES + 1; ++i) {
        startsound(imagename(image), 1, 1.0f, nullptr, sndmemory | sndloop);
    }
    EXPECT_EQ(voicecount, MAXVOICES);
    // All the starts share one cached clip, and the dropped one must leave no use behind, or the
    // count would be MAXVOICES + 1.
    EXPECT_EQ(clipofsamples(voicetable[0].data)->usecount, MAXVOICES);
}

TEST_F(Voices, ControlCodesReachTheVoicesOfTheKey) {
    const std::vector<uint8_t> image = loopimage(44100);
    const float a[3] = {0.0f, 0.0f, 1.0f};
    const float b[3] = {0.0f, 0.0f, 2.0f};
    const float c[3] = {0.0f, 0.0f, 3.0f};
    // Voices 0 and 2 share key a, voice 1 has b and voice 3 has none, so a call that reaches too
    // many or too few voices shows at once.
    startsound(imagename(image), 100, 1.0f, a, sndmemory | sndloop | sndfollow);
    startsound(imagename(image), 100, 1.0f, b, sndmemory | sndloop | sndfollow);
    startsound(imagename(image), 100, 1.0f, a, sndmemory | sndloop | sndfollow);
    startsound(imagename(image), 100, 1.0f, nullptr, sndmemory | sndloop);
    ASSERT_EQ(voicecount, 4);

    controlsound(a, SOUND_LOWPASS);
    for (int32_t i = 0; i < 4; ++i) {
        const bool switched = i == 0 || i == 2;
        EXPECT_EQ(voicetable[static_cast<size_t>(i)].table,
                  switched ? lowpasstable.data() : cubictable.data())
            << i;
        EXPECT_EQ((voicetable[static_cast<size_t>(i)].flags & sndlowpass) != 0, switched) << i;
    }
    controlsound(a, SOUND_CUBIC);
    EXPECT_EQ(voicetable[0].table, cubictable.data());
    EXPECT_EQ(voicetable[0].flags & sndlowpass, 0u);

    // A code that is none of the SOUND_ values is taken as the address of the new key.
    controlsound(b, reinterpret_cast<intptr_t>(c)); // a new key, followed from now on
    EXPECT_EQ(voicetable[1].key, c);
    // A followed position is read again during a pass, so frames have to be played and mixed
    // before posz goes from b's 2 to c's 3.
    stepoutput(300);
    mixsound(256);
    EXPECT_EQ(voicetable[1].posz, 3.0f);

    controlsound(a, SOUND_DETACH);
    EXPECT_EQ(voicetable[0].key, nullptr);
    EXPECT_EQ(voicetable[0].flags & sndfollow, 0u);
    // A detached voice stays where it last was.
    EXPECT_EQ(voicetable[0].posz, 1.0f);

    // Voice 1 answers to c now, because its key was changed above.
    controlsound(c, SOUND_STOP);
    EXPECT_NE(voicetable[1].flags & sndstopping, 0u);
    EXPECT_EQ(voicetable[1].flags & sndfollow, 0u);
    EXPECT_EQ(voicetable[0].flags & sndstopping, 0u);

    controlsound(nullptr, SOUND_STOP); // key 0 reaches every voice
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NE(voicetable[static_cast<size_t>(i)].flags & sndstopping, 0u) << i;
    }
    // Marked voices stay in the table until a pass has faded them out.
    stepoutput(300);
    mixsound(256);
    EXPECT_EQ(voicecount, 0);
}

TEST_F(Voices, PlacedVoiceGainsAndDelays) {
    setlistener(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    // The right vector is up x ahead: (0, 1, 0) x (0, 0, 1) = (1, 0, 0), so both sources below lie
    // to the right.
    ASSERT_EQ(listenerright, (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
    const std::vector<uint8_t> image = loopimage(44100);
    const int32_t volume = 32767 << 16;
    const int64_t rate = 1023 * 44100;
    const float near[3] = {10.0f, 0.0f, 0.0f};
    const float far[3] = {64.0f, 0.0f, 0.0f};
    startsound(imagename(image), 100, 1.0f, near, sndmemory | sndloop | sndpositioned);
    startsound(imagename(image), 100, 1.0f, far, sndmemory | sndloop | sndpositioned);
    ASSERT_EQ(voicecount, 2);
    const voice& v10 = voicetable[0];
    EXPECT_EQ(v10.gainl, static_cast<int32_t>(0.6875f * static_cast<float>(volume)));
    EXPECT_EQ(v10.gainr, volume);
    // The delay is a factor times rate, shifted down 16 bits: 20 gives 13767, about 13.4 samples.
    // For the far source the factors 576 and 448 give the 396512 and 308398 below.
    EXPECT_EQ(delayleft(v10), static_cast<int32_t>((20 * rate) >> 16));
    EXPECT_EQ(delayright(v10), 0);
    const voice& v64 = voicetable[1];
    EXPECT_EQ(v64.gainl, 0);
    EXPECT_EQ(v64.gainr, volume / 2);
    EXPECT_EQ(delayleft(v64), 396512);
    EXPECT_EQ(delayright(v64), 308398);
    // A still source keeps both ears on the nominal step through a pass.
    const int32_t posl = v64.posl;
    stepoutput(500);
    mixsound(256);
    // The pass mixes just the 500 frames that were played. A delay that changed for a still source
    // would bend this step and be heard as a shift in pitch.
    EXPECT_EQ(voicetable[1].posl - posl, 500 * 1023);
    EXPECT_EQ(voicetable[1].gainr, volume / 2);
}

TEST_F(Voices, ListenerUpLengthIsDividedOut) {
    setlistener(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2.0f, 0.0f);
    EXPECT_EQ(listenerpos, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    // The cross product with an up of length 2 is (2, 0, 0); without the division the ears would
    // lie twice as far apart.
    EXPECT_EQ(listenerright, (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
}

TEST_F(Voices, ListenerWithoutUpHearsBothEarsAlike) {
    setlistener(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    // An up of length 0 must give a zero vector; dividing by that length would put NaN into every
    // placed voice.
    EXPECT_EQ(listenerright, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    const std::vector<uint8_t> image = loopimage(44100);
    const float right[3] = {100.0f, 0.0f, 0.0f};
    startsound(imagename(image), 100, 1.0f, right, sndmemory | sndloop | sndpositioned);
    ASSERT_EQ(voicecount, 1);
    EXPECT_EQ(voicetable[0].gainl, voicetable[0].gainr);
    // Two silent ears would be equal as well, so the gain has to be above 0 for the check to mean
    // anything.
    EXPECT_GT(voicetable[0].gainl, 0);
    EXPECT_EQ(voicetable[0].posl, voicetable[0].posr);
    stepoutput(2000);
    mixsound(256);
    const std::vector<uint8_t> ring = readring(0, 8000);
    for (size_t frame = 0; frame < 2000; ++frame) {
        // Bytes 0 and 1 of a frame are the left sample, bytes 2 and 3 the right one.
        ASSERT_EQ(std::memcmp(&ring[4 * frame], &ring[4 * frame + 2], 2), 0) << frame;
    }
}
