// Play positions, play and stop, status bits.
#include "soundfixture.h"

#include <array>

using SoundPosition = SoundFixture;

// The steps of a case add up, since the position carries over from one to the next. Steps count
// output frames at 44100 per second; the expected positions are byte offsets that fall on whole
// frames.
TEST_F(SoundPosition, AdvancesByTheSteppedFramesAndWraps) {
    struct positioncase {
        uint16_t channels, bits;
        uint32_t rate, bytes;
        std::array<int32_t, 3> steps;
        std::array<uint32_t, 3> positions;
    };
    // In the second case 1000 + 998 + 5 output frames make 1001.5 source frames, which wrap to 1.5
    // and read as frame 1. In the third, 500 output frames cover exactly the 1000 frames of the
    // ring, so the position is 0 and not 2000. In the last, 2048 output frames are one full round
    // of 512 source frames, so byte 2 shows again.
    constexpr std::array<positioncase, 4> cases{{
        // 4096 frames of 4 bytes: 4000 + 200 frames wrap to frame 104.
        {2, 16, 44100, 16384, {100, 3900, 200}, {400, 16000, 416}},
        // Half the output rate: a source frame every second output frame.
        {1, 8, 22050, 1000, {1000, 998, 5}, {500, 999, 1}},
        // Twice the output rate: two source frames per output frame.
        {1, 16, 88200, 2000, {250, 250, 1}, {1000, 0, 4}},
        {2, 8, 11025, 1024, {4, 2048, 4}, {2, 2, 4}},
    }};
    for (const positioncase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "x" << c.bits << " at " << c.rate);
        dsbuffer* buffer = makebuffer(c.channels, c.bits, c.rate, c.bytes);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(playposition(buffer), 0u);
        ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
        for (size_t i = 0; i < c.steps.size(); i++) {
            ASSERT_EQ(dsstepoutput(device, c.steps[i], nullptr), DS_OK);
            EXPECT_EQ(playposition(buffer), c.positions[i]) << "after step " << i;
        }
        // The buffer stays in made until TearDown, so without the stop it would play on through
        // the later cases.
        ASSERT_EQ(dsstop(buffer), DS_OK);
    }
}

TEST_F(SoundPosition, StatusShowsLoopingPlayAndStopHoldsThePosition) {
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    // Starts at a value the checks never expect, so the 0 must come from the call.
    uint32_t status = 99;
    ASSERT_EQ(dsgetstatus(buffer, &status), DS_OK);
    EXPECT_EQ(status, 0u);
    // A stopped buffer does not move when the output steps.
    ASSERT_EQ(dsstepoutput(device, 100, nullptr), DS_OK);
    EXPECT_EQ(playposition(buffer), 0u);

    ASSERT_EQ(dssetcurrentposition(buffer, 4003), DS_OK); // rounded down to a frame
    EXPECT_EQ(playposition(buffer), 4000u);
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(dsgetstatus(buffer, &status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    ASSERT_EQ(dsstepoutput(device, 10, nullptr), DS_OK);
    EXPECT_EQ(playposition(buffer), 4040u);

    ASSERT_EQ(dsstop(buffer), DS_OK);
    ASSERT_EQ(dsgetstatus(buffer, &status), DS_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(dsstepoutput(device, 10, nullptr), DS_OK);
    EXPECT_EQ(playposition(buffer), 4040u);
    // Play goes on from where it stopped.
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(dsstepoutput(device, 1, nullptr), DS_OK);
    EXPECT_EQ(playposition(buffer), 4044u);

    // Offsets end at 16383, so the size itself is already out of range.
    EXPECT_EQ(dssetcurrentposition(buffer, 16384), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsplay(buffer, 0, 0, 0), DSERR_INVALIDPARAM); // playing once is not offered
    EXPECT_EQ(dsplay(buffer, 1, 0, DSBPLAY_LOOPING), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsplay(buffer, 0, 1, DSBPLAY_LOOPING), DSERR_INVALIDPARAM);
    // The primary buffer gives no position, though it has been playing since SetUp.
    EXPECT_EQ(dsgetcurrentposition(primary, nullptr, nullptr), DSERR_INVALIDCALL);
    ASSERT_EQ(dsgetstatus(primary, &status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(SoundPosition, BuffersOutliveTheReleasedDeviceUntilReleased) {
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(dsreleasedevice(device), DS_OK);
    EXPECT_EQ(dsreleasedevice(device), DSERR_INVALIDPARAM);
    // The primary buffer went with the device; the secondary buffer still plays.
    uint32_t status = 0;
    EXPECT_EQ(dsgetstatus(primary, &status), DSERR_INVALIDPARAM);
    // The released device takes no new buffers, yet its handle still drives the output while a
    // secondary buffer remains: 8 frames of 4 bytes give 32.
    ASSERT_EQ(dsstepoutput(device, 8, nullptr), DS_OK);
    EXPECT_EQ(playposition(buffer), 32u);
    const dswaveformat format = pcmformat(2, 16, 44100);
    const dsbufferdesc desc = secondarydesc(&format, 16384);
    dsbuffer* another = nullptr;
    EXPECT_EQ(dscreatebuffer(device, &desc, &another), DSERR_INVALIDPARAM);

    // With the last buffer gone the device ends too, so stepping it fails from here on.
    ASSERT_EQ(dsreleasebuffer(buffer), DS_OK);
    // Otherwise TearDown would release this buffer a second time.
    made.clear();
    EXPECT_EQ(dsgetstatus(buffer, &status), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsstepoutput(device, 8, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsoutputof(device), -1);
    device = nullptr;
}
