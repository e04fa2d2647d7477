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

// A buffer's handle numbers the slots of every device in turn: buffers on a later device, up
// to the last slot of the last device, are found as those of the first are, and play.
TEST_F(SoundHandles, BuffersOfEveryDeviceAreFoundUpToTheLastSlot) {
    std::vector<dsdevice*> others;
    for (;;) {
        dsdevice* more = nullptr;
        const int32_t result = dscreate(nullptr, &more);
        if (result != DS_OK) {
            EXPECT_EQ(result, DSERR_OUTOFMEMORY); // every device slot is taken
            break;
        }
        others.push_back(more);
        ASSERT_LT(others.size(), 64u);
    }
    ASSERT_GE(others.size(), 1u) << "a second device is needed";
    const dswaveformat format = pcmformat(1, 16, 44100);
    const dsbufferdesc desc = secondarydesc(&format, 4);
    // Every buffer slot of every further device, each made until its device has none left.
    std::vector<std::vector<dsbuffer*>> buffers(others.size());
    for (size_t d = 0; d < others.size(); ++d) {
        for (;;) {
            dsbuffer* buffer = nullptr;
            const int32_t result = dscreatebuffer(others[d], &desc, &buffer);
            if (result != DS_OK) {
                EXPECT_EQ(result, DSERR_OUTOFMEMORY) << "device " << d + 1;
                break;
            }
            buffers[d].push_back(buffer);
            ASSERT_LT(buffers[d].size(), 100000u);
        }
        ASSERT_GE(buffers[d].size(), 2u);
        for (dsbuffer* buffer : buffers[d]) {
            uint32_t status = 1;
            ASSERT_EQ(dsgetstatus(buffer, &status), DS_OK) << "device " << d + 1;
            EXPECT_EQ(status, 0u);
        }
    }
    // The first buffer of the second device and the last of the last device carry their
    // samples to their device's output.
    const struct {
        size_t device;
        dsbuffer* buffer;
        int16_t value;
    } played[] = {{0, buffers.front().front(), 1234},
                  {others.size() - 1, buffers.back().back(), -4321}};
    for (const auto& p : played) {
        const int16_t samples[2] = {p.value, p.value};
        writering(p.buffer, 0, samples, sizeof samples);
        ASSERT_EQ(dsplay(p.buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
        std::vector<int16_t> out(8, 0);
        ASSERT_EQ(dsstepoutput(others[p.device], 4, out.data()), DS_OK);
        EXPECT_EQ(out, std::vector<int16_t>(8, p.value)) << "device " << p.device + 1;
        EXPECT_EQ(playposition(p.buffer), 0u); // 4 frames of a 2-frame ring
    }
    for (size_t d = 0; d < others.size(); ++d) {
        for (dsbuffer* buffer : buffers[d]) {
            EXPECT_EQ(dsreleasebuffer(buffer), DS_OK) << "device " << d + 1;
        }
        EXPECT_EQ(dsreleasedevice(others[d]), DS_OK);
    }
    // Every slot came back: a device and its buffers can be made again.
    dsdevice* again = nullptr;
    ASSERT_EQ(dscreate(nullptr, &again), DS_OK);
    EXPECT_EQ(dsreleasedevice(again), DS_OK);
}
