// Device and buffer handles after release.
#include "soundfixture.h"

using SoundHandles = SoundFixture;

// A released handle is refused even after a new buffer or device took its table slot, and
// the new one is left alone.
TEST_F(SoundHandles, StaleHandlesAreRefusedAfterTheirSlotIsReused) {
    dsbuffer* old = makebuffer(2, 16, 44100, 16384);
    ASSERT_EQ(dsreleasebuffer(old), DS_OK);
    made.clear();
    dsbuffer* fresh = makebuffer(2, 16, 44100, 16384);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(dsplay(fresh, 0, 0, DSBPLAY_LOOPING), DS_OK);
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    uint32_t status = 0;
    EXPECT_EQ(dsreleasebuffer(old), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsstop(old), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsgetstatus(old, &status), DSERR_INVALIDPARAM);
    EXPECT_EQ(dssetcurrentposition(old, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(dslock(old, 0, 4, &span1, &bytes1, &span2, &bytes2, 0), DSERR_INVALIDPARAM);
    ASSERT_EQ(dsstepoutput(device, 10, nullptr), DS_OK);
    EXPECT_EQ(playposition(fresh), 40u);
    ASSERT_EQ(dsgetstatus(fresh, &status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    // The primary buffer likewise: dropped and made again.
    ASSERT_EQ(dsreleasebuffer(primary), DS_OK);
    const dsbufferdesc primarydesc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    dsbuffer* newprimary = nullptr;
    ASSERT_EQ(dscreatebuffer(device, &primarydesc, &newprimary), DS_OK);
    ASSERT_EQ(dssetvolume(newprimary, -600), DS_OK);
    EXPECT_EQ(dssetvolume(primary, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsreleasebuffer(primary), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsoutputvolume(device), -600);
    primary = newprimary;

    // A device: closed, and its slot opened again by the next create.
    dsdevice* closed = nullptr;
    ASSERT_EQ(dscreate(nullptr, &closed), DS_OK);
    ASSERT_EQ(dsreleasedevice(closed), DS_OK);
    dsdevice* reopened = nullptr;
    ASSERT_EQ(dscreate(nullptr, &reopened), DS_OK);
    EXPECT_EQ(dssetcooperativelevel(closed, testwindow(), DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsreleasedevice(closed), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsoutputof(closed), -1);
    EXPECT_EQ(dssetcooperativelevel(reopened, testwindow(), DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(dsreleasedevice(reopened), DS_OK);

    // Handles of one kind are not taken for the other.
    EXPECT_EQ(dsreleasedevice(reinterpret_cast<dsdevice*>(fresh)), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsstop(reinterpret_cast<dsbuffer*>(device)), DSERR_INVALIDPARAM);
}
