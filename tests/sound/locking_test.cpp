// soundlock waits that run out: the sound routines give up (or, to free, wait again) and never
// touch the mixer's state without the lock.
#include "soundtestsupport.h"

namespace {

using SoundLock = soundfixture;

const char* imagename(const std::vector<uint8_t>& image) {
    return reinterpret_cast<const char*>(image.data());
}

} // namespace

TEST_F(SoundLock, TimedOutWaitMakesStartControlAndListenerGiveUp) {
    const std::vector<uint8_t> image =
        waveimage({fmtchunk(20, 1, 1, 44100, 16, 0),
                   wavechunk("data", pcm16bytes(std::vector<int16_t>(5000, 100)))});
    startsound(imagename(image), 100, 1.0f, nullptr, sndmemory | sndloop);
    ASSERT_EQ(voicecount, 1);

    sysarmfault(SYSFAULT_WAITMUTEX, SYSWAIT_TIMEOUT, 0, 3);
    startsound(imagename(image), 100, 1.0f, nullptr, sndmemory | sndloop);
    controlsound(nullptr, SOUND_STOP);
    setlistener(5.0f, 5.0f, 5.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(sysfaultstaken(SYSFAULT_WAITMUTEX), 3);
    EXPECT_EQ(voicecount, 1);
    EXPECT_EQ(voicetable[0].flags & sndstopping, 0u);
    EXPECT_EQ(listenerpos, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(listenerright, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST_F(SoundLock, ReleaseWaitsAgainUntilItHasTheLock) {
    const std::vector<uint8_t> image = simplewave(std::vector<int16_t>(50000, 100));
    startsound(imagename(image), 100, 1.0f, nullptr, sndmemory);
    ASSERT_EQ(voicecount, 1);
    sysarmfault(SYSFAULT_WAITMUTEX, SYSWAIT_TIMEOUT, 0, 4);
    uninitmixbuffer();
    EXPECT_EQ(sysfaultstaken(SYSFAULT_WAITMUTEX), 4);
    EXPECT_EQ(mixbuffer, nullptr);
    EXPECT_EQ(voicecount, 0);
    EXPECT_EQ(soundcache, nullptr);
    // It left the lock free again.
    EXPECT_EQ(syswaitmutex(soundlock, 0), SYSWAIT_OBJECT0);
    EXPECT_EQ(sysreleasemutex(soundlock), 0);
}

TEST_F(SoundLock, PositionOrLockFailureStartsNothing) {
    const std::vector<uint8_t> image = simplewave(std::vector<int16_t>(50000, 100));
    stepoutput(100);
    // The mixing pass inside startsound reads the position first (and, with less than 8192
    // bytes free, locks nothing); the second reading and the first lock are the voice's.
    const struct {
        int32_t point;
        int32_t skip;
    } cases[] = {{DSFAULT_GETPOSITION, 1}, {DSFAULT_LOCK, 0}};
    for (const auto& c : cases) {
        sysarmfault(c.point, DSERR_INVALIDCALL, c.skip, 1);
        startsound(imagename(image), 100, 1.0f, nullptr, sndmemory);
        EXPECT_EQ(sysfaultstaken(c.point), 1) << c.point;
        EXPECT_EQ(voicecount, 0) << c.point;
    }
    startsound(imagename(image), 100, 1.0f, nullptr, sndmemory);
    EXPECT_EQ(voicecount, 1);
}
