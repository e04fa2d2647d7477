// The device as the shell brings it up: mixing buffer, master volume, a second bring-up, and
// the fatal failures.
#include "platform/core/testing/coretesting.h"
#include "platform/sound/testing/soundtesting.h"
#include "soundtestsupport.h"

#include <algorithm>

using SoundDevice = soundfixture;

TEST_F(SoundDevice, MixingBufferPlaysSilentLoopingRing) {
    ASSERT_NE(mixbuffer, nullptr);
    uint32_t status = 0;
    ASSERT_EQ(dsgetstatus(mixbuffer, &status), DS_OK);
    EXPECT_NE(status & DSBSTATUS_LOOPING, 0u);
    EXPECT_EQ(mixrate, 44100);
    EXPECT_EQ(mixbytes, 2);
    // Two channels of two bytes make a frame of 4 bytes, and 4 is 1 << 2. Frame counts become byte
    // counts through this shift, so it has to follow the format of the ring.
    EXPECT_EQ(mixshift, 2);
    EXPECT_EQ(mixinvrate, static_cast<float>(1.0 / 44100));
    const std::vector<uint8_t> ring = readring(0, MIXBUFFER_BYTES);
    EXPECT_TRUE(std::all_of(ring.begin(), ring.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(SoundDevice, EightBitMonoRingIsFilledWith0x80) {
    ASSERT_EQ(initmixbuffer(sounddevice, 22050, 1, 1), 0);
    // One channel of one byte makes a frame of one byte, hence a shift of 0. Eight-bit wave data
    // is unsigned with its middle at 0x80, so a ring of zeros would be a full negative level and
    // not silence.
    EXPECT_EQ(mixshift, 0);
    const std::vector<uint8_t> ring = readring(0, MIXBUFFER_BYTES);
    EXPECT_TRUE(std::all_of(ring.begin(), ring.end(), [](uint8_t b) { return b == 0x80; }));
    // A pass over a ring of that format writes silence and mixes no voice into it.
    stepoutput(1000);
    mixsound(256);
    // The cursor standing at the play position shows that the pass covered the whole free span.
    EXPECT_EQ(mixcursor, static_cast<int32_t>(ringplay()));
}

TEST_F(SoundDevice, MasterVolumeIsClampedAndRemembered) {
    // Steps are held to 0..100 before they are turned into hundredths of a decibel. -5 becomes 0
    // and gives the floor of -10000, 250 becomes 100 and gives 0, and 50 gives -301, which matches
    // 1000 x log10(50 / 100), about -301.03.
    const struct {
        int32_t step;
        int32_t applied;
        int32_t remembered;
    } cases[] = {{-5, -10000, 0}, {250, 0, 100}, {50, -301, 50}};
    for (const auto& c : cases) {
        setmastervolume(c.step);
        EXPECT_EQ(dsoutputvolume(sounddevice), c.applied) << "step " << c.step;
        EXPECT_EQ(mastervolume, c.remembered) << "step " << c.step;
    }
}

TEST_F(SoundDevice, MasterVolumeWithoutDeviceIsIgnored) {
    // The call must neither reach a closed device nor be kept for later. The remembered step stays
    // at 100, and the next bring-up applies that 100 as volume 0.
    uninitdirectsound();
    setmastervolume(30);
    EXPECT_EQ(mastervolume, 100);
    ASSERT_EQ(initdirectsound(mainwindow), 1);
    EXPECT_EQ(dsoutputvolume(sounddevice), 0);
}

TEST_F(SoundDevice, SecondBringUpReleasesEverythingAndKeepsTheVolume) {
    // 50000 samples are far more than the 4096 frames a start mixes ahead, so the voice is still
    // in the table, and its clip in use, when the second bring-up comes.
    const std::vector<uint8_t> image = simplewave(std::vector<int16_t>(50000, 1000));
    startsound(reinterpret_cast<const char*>(image.data()), 100, 1.0f, nullptr, sndmemory);
    ASSERT_EQ(voicecount, 1);
    ASSERT_NE(soundcache, nullptr);
    setmastervolume(50);
    ASSERT_EQ(initdirectsound(mainwindow), 1);
    EXPECT_EQ(voicecount, 0);
    EXPECT_EQ(soundcache, nullptr);
    EXPECT_EQ(cachesize, 0);
    EXPECT_EQ(cacheused, 0);
    // The new device gets the remembered step of 50 again, not the full volume.
    EXPECT_EQ(dsoutputvolume(sounddevice), -301);
    EXPECT_NE(mixbuffer, nullptr);
}

TEST_F(SoundDevice, WithoutMixingBufferNothingMixesOrStarts) {
    sysarmfault(DSFAULT_CREATEBUFFER, DSERR_OUTOFMEMORY, 0, 1);
    EXPECT_EQ(initmixbuffer(sounddevice, 44100, 2, 2), -1);
    EXPECT_EQ(mixbuffer, nullptr);
    const std::vector<uint8_t> image = simplewave(std::vector<int16_t>(500, 1000));
    startsound(reinterpret_cast<const char*>(image.data()), 100, 1.0f, nullptr, sndmemory);
    EXPECT_EQ(voicecount, 0);
    const int32_t before = mixcursor;
    // 3000 frames would be 12000 bytes at 4 bytes a frame, well over the threshold of 256. The
    // cursor therefore stands still because the buffer is missing, not because too little was
    // free.
    stepoutput(3000);
    mixsound(256);
    EXPECT_EQ(mixcursor, before);
}

TEST_F(SoundDevice, StoppedMixingBufferIsNotMixed) {
    // The output moves on before the stop, so that a span above the threshold is waiting and only
    // the stopped state can hold the pass back.
    stepoutput(3000);
    ASSERT_EQ(dsstop(mixbuffer), DS_OK);
    const int32_t before = mixcursor;
    mixsound(256);
    EXPECT_EQ(mixcursor, before);
}

// A device that cannot run is reported in its box and closed again; the bring-up returns 0
// and leaves the ending to the caller (the shell ends with status 1, tests/shell).
TEST_F(SoundDevice, DeviceFailuresAreReportedAndLeaveNothingOpen) {
    const struct {
        int32_t point;
        const char* text;
    } cases[] = {
        {DSFAULT_CREATE, "DirectSoundCreate"},
        {DSFAULT_SETCOOPERATIVELEVEL, "SetCooperativeLevel"},
        {DSFAULT_CREATEPRIMARY, "CreateSoundBuffer (primary) failed"},
    };
    for (const auto& c : cases) {
        // The count is taken before each failure, so a box left from an earlier case cannot pass
        // for this one.
        headlessbox before{};
        getheadlessmessagebox(&before);
        sysarmfault(c.point, DSERR_NODRIVER, 0, 1);
        EXPECT_EQ(initdirectsound(mainwindow), 0) << c.text;
        headlessbox box{};
        getheadlessmessagebox(&box);
        EXPECT_EQ(box.count, before.count + 1) << c.text;
        EXPECT_STREQ(box.caption, "ERROR");
        EXPECT_STREQ(box.text, c.text);
        EXPECT_EQ(box.owner, mainwindow);
        EXPECT_EQ(sounddevice, nullptr) << c.text;
        EXPECT_EQ(primarybuffer, nullptr) << c.text;
        EXPECT_EQ(mixbuffer, nullptr) << c.text;
        // Nothing was left half open: the next bring-up works.
        ASSERT_EQ(initdirectsound(mainwindow), 1) << c.text;
        EXPECT_NE(mixbuffer, nullptr) << c.text;
    }
}

// Without a mixing buffer the device is up: the program runs on, silently.
TEST_F(SoundDevice, MissingMixingBufferLeavesTheDeviceUp) {
    // This fault point is not the primary buffer's, which has its own and is fatal in the test
    // above.
    sysarmfault(DSFAULT_CREATEBUFFER, DSERR_OUTOFMEMORY, 0, 1);
    EXPECT_EQ(initdirectsound(mainwindow), 1);
    EXPECT_NE(sounddevice, nullptr);
    EXPECT_EQ(mixbuffer, nullptr);
}
