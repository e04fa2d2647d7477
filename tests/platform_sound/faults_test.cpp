// Fault points: each fails its operation with the armed code and changes nothing.
#include "soundfixture.h"

#include <array>
#include <functional>

using SoundFaults = SoundFixture;

// Every fault point fails its operation with the armed code and leaves the device as it was.
TEST_F(SoundFaults, EachPointFailsItsOperationWithTheArmedCodeAndChangesNothing) {
    // The literal does not fit int32_t, so the cast turns it into the negative code the calls
    // return.
    constexpr int32_t code = static_cast<int32_t>(0x88780078);
    const dswaveformat format = pcmformat(2, 16, 44100);
    const dsbufferdesc desc = secondarydesc(&format, 16384);
    const dsbufferdesc primarydesc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    const std::vector<uint8_t> written(16384, 0x21);
    writering(buffer, 0, written.data(), 16384);
    // These three calls set the state the cases compare against: playing and looping, position 400
    // (100 frames of 4 bytes) and volume -600.
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(dsstepoutput(device, 100, nullptr), DS_OK);
    ASSERT_EQ(dssetvolume(primary, -600), DS_OK);
    // The play case needs a buffer that is not playing, so that a refused play can be seen to
    // leave its status at 0.
    dsbuffer* stopped = makebuffer(1, 8, 22050, 64);

    // Shared by the lock and unlock cases. The lock case must come first: it expects span1 to be
    // null still after the refused lock.
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    struct faultcase {
        const char* name;
        int32_t point;
        // Run twice by the loop, first with the fault armed and then without, so each call has to
        // cope with both failure and success.
        std::function<int32_t()> call;
        std::function<void()> unchanged; // checked after the failed call
    };
    const std::vector<faultcase> cases{
        {"create", DSFAULT_CREATE,
         [&] {
             dsdevice* other = nullptr;
             const int32_t result = dscreate(nullptr, &other);
             if (result == DS_OK) {
                 EXPECT_EQ(dsreleasedevice(other), DS_OK);
             } else {
                 EXPECT_EQ(other, nullptr);
             }
             return result;
         },
         [] {}},
        {"cooperative level", DSFAULT_SETCOOPERATIVELEVEL,
         [&] { return dssetcooperativelevel(device, testwindow(), DSSCL_PRIORITY); }, [] {}},
        {"primary buffer", DSFAULT_CREATEPRIMARY,
         [&] {
             dsbuffer* made2 = nullptr;
             const int32_t result = dscreatebuffer(device, &primarydesc, &made2);
             // A successful create of the primary buffer hands back the fixture's existing one,
             // not a second buffer.
             EXPECT_EQ(made2, result == DS_OK ? primary : nullptr);
             return result;
         },
         [&] {
             // Only the primary buffer is refused.
             dsbuffer* made2 = nullptr;
             EXPECT_EQ(dscreatebuffer(device, &desc, &made2), DS_OK);
             EXPECT_EQ(dsreleasebuffer(made2), DS_OK);
         }},
        {"secondary buffer", DSFAULT_CREATEBUFFER,
         [&] {
             dsbuffer* made2 = nullptr;
             const int32_t result = dscreatebuffer(device, &desc, &made2);
             if (result == DS_OK) {
                 EXPECT_EQ(dsreleasebuffer(made2), DS_OK);
             } else {
                 EXPECT_EQ(made2, nullptr);
             }
             return result;
         },
         [&] {
             dsbuffer* again = nullptr;
             EXPECT_EQ(dscreatebuffer(device, &primarydesc, &again), DS_OK);
             EXPECT_EQ(again, primary);
         }},
        {"lock", DSFAULT_LOCK,
         [&] { return dslock(buffer, 0, 16, &span1, &bytes1, &span2, &bytes2, 0); },
         [&] { EXPECT_EQ(span1, nullptr); }},
        {"unlock", DSFAULT_UNLOCK,
         [&] {
             // Only the unlock is armed, so this lock has to succeed. The 0x77 bytes written to
             // the span must not reach the ring when the unlock fails.
             EXPECT_EQ(dslock(buffer, 0, 16, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
             std::memset(span1, 0x77, bytes1);
             return dsunlock(buffer, span1, bytes1, span2, bytes2);
         },
         [&] {
             ASSERT_EQ(dslock(buffer, 0, 16, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
             // 0x21 is what the whole ring was filled with at the start; 0x77 here would mean the
             // failed unlock had stored its bytes.
             EXPECT_EQ(static_cast<uint8_t*>(span1)[0], 0x21);
             EXPECT_EQ(dsunlock(buffer, span1, bytes1, span2, bytes2), DS_OK);
             span1 = nullptr;
         }},
        {"play", DSFAULT_PLAY, [&] { return dsplay(stopped, 0, 0, DSBPLAY_LOOPING); },
         [&] {
             // Starts at 99 so that the 0 expected below must have come from the call.
             uint32_t status = 99;
             EXPECT_EQ(dsgetstatus(stopped, &status), DS_OK);
             EXPECT_EQ(status, 0u);
         }},
        {"stop", DSFAULT_STOP, [&] { return dsstop(buffer); },
         [&] {
             uint32_t status = 0;
             EXPECT_EQ(dsgetstatus(buffer, &status), DS_OK);
             EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
         }},
        {"status", DSFAULT_GETSTATUS,
         [&] {
             uint32_t status = 99;
             const int32_t result = dsgetstatus(buffer, &status);
             // A failed call leaves the caller's variable alone, so the 99 stays.
             EXPECT_EQ(status, result == DS_OK ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 99u);
             return result;
         },
         [] {}},
        {"position", DSFAULT_GETPOSITION,
         [&] {
             uint32_t play = 99, write = 99;
             const int32_t result = dsgetcurrentposition(buffer, &play, &write);
             // 400 is the 100 frames stepped at the start, at 4 bytes each. The loop puts this
             // position back after every case, and no case steps the output.
             EXPECT_EQ(play, result == DS_OK ? 400u : 99u);
             EXPECT_EQ(write, result == DS_OK ? 400u : 99u);
             return result;
         },
         [] {}},
        {"set position", DSFAULT_SETPOSITION, [&] { return dssetcurrentposition(buffer, 800); },
         [&] { EXPECT_EQ(playposition(buffer), 400u); }},
        {"volume", DSFAULT_SETVOLUME, [&] { return dssetvolume(primary, -2000); },
         [&] { EXPECT_EQ(dsoutputvolume(device), -600); }},
    };
    for (const faultcase& c : cases) {
        SCOPED_TRACE(c.name);
        // Skip 0 and times 1: the very next call of the point fails and the one after it goes
        // through.
        ASSERT_EQ(sysarmfault(c.point, code, 0, 1), 0);
        EXPECT_EQ(c.call(), code);
        EXPECT_EQ(sysfaultstaken(c.point), 1);
        // Runs once the single fault is used up, so the check may call the same operation itself,
        // as the unlock case does.
        c.unchanged();
        EXPECT_EQ(c.call(), DS_OK); // armed for one call only
        // The successful call may have stopped the buffer or moved it to 800. Going back to 400
        // and playing again gives the next case the state it expects. The volume is not put back,
        // so the volume case has to stay last.
        ASSERT_EQ(dssetcurrentposition(buffer, 400), DS_OK);
        ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    }
}

// The point counts only calls that reach the operation: a call refused for its arguments
// leaves it armed. Skip and times count calls of the point.
TEST_F(SoundFaults, PointsCountOnlyCallsThatReachTheOperation) {
    constexpr int32_t code = static_cast<int32_t>(0x88780078);
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    // Skip 1 and times 2: of the valid locks below, the first passes, the next two fail and the
    // fourth passes.
    ASSERT_EQ(sysarmfault(DSFAULT_LOCK, code, 1, 2), 0);
    // If these two refused calls counted, they would use up the skip and one failure, and the
    // first valid lock below would fail instead of passing.
    EXPECT_EQ(dslock(buffer, 16384, 4, &span1, &bytes1, &span2, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(dslock(primary, 0, 4, &span1, &bytes1, &span2, &bytes2, 0), DSERR_INVALIDCALL);
    const std::array<int32_t, 4> results{DS_OK, code, code, DS_OK};
    for (const int32_t expected : results) {
        EXPECT_EQ(dslock(buffer, 0, 4, &span1, &bytes1, &span2, &bytes2, 0), expected);
        // Only a successful lock has spans to give back.
        if (expected == DS_OK) {
            EXPECT_EQ(dsunlock(buffer, span1, bytes1, span2, bytes2), DS_OK);
        }
    }

    // Times -1 fails every call until disarmed.
    ASSERT_EQ(sysarmfault(DSFAULT_GETPOSITION, code, 0, -1), 0);
    uint32_t play = 99;
    for (int32_t call = 0; call < 3; call++) {
        EXPECT_EQ(dsgetcurrentposition(buffer, &play, nullptr), code);
    }
    // Times 0 disarms the point, so the position can be read again. It is 0 because this buffer
    // has never played.
    ASSERT_EQ(sysarmfault(DSFAULT_GETPOSITION, 0, 0, 0), 0);
    EXPECT_EQ(playposition(buffer), 0u);
}

// An output that cannot start leaves no device behind: more tries than the device table
// holds all fail alike, and the next try succeeds.
TEST_F(SoundFaults, RefusedOutputGivesItsDeviceSlotBack) {
    constexpr int32_t code = DSERR_NODRIVER;
    ASSERT_EQ(sysarmfault(DSFAULT_STARTOUTPUT, code, 0, 8), 0);
    for (int32_t attempt = 0; attempt < 8; attempt++) {
        dsdevice* other = nullptr;
        // A slot lost on each failure would show up here as a different code, since a full device
        // table answers DSERR_OUTOFMEMORY.
        ASSERT_EQ(dscreate(nullptr, &other), code) << "attempt " << attempt;
        EXPECT_EQ(other, nullptr);
    }
    // The eight armed failures are spent, so this ninth try gets as far as starting the output and
    // needs a free slot.
    dsdevice* other = nullptr;
    ASSERT_EQ(dscreate(nullptr, &other), DS_OK);
    EXPECT_EQ(dsreleasedevice(other), DS_OK);
}
