// Descriptor, format and device argument checks, and injected failures.
#include "soundfixture.h"

#include <array>

using soundvalidation = soundfixture;

// Feeds each row to dscreatebuffer and expects either a buffer that can be released or the error
// with the pointer still null. SCOPED_TRACE puts the row's name into a failure message, since the
// checks are the same lines for all rows.
TEST_F(soundvalidation, descriptorsAndFormatsAreChecked) {
    struct desccase {
        const char* name;
        uint32_t size, flags, bytes, reserved;
        bool withformat;
        dswaveformat format;
        int32_t result;
    };
    const dswaveformat good = pcmformat(2, 16, 44100);
    // Returns a changed copy, leaving good intact for the rows after it. Setting bytespersec to
    // 44100 contradicts the other fields, which give 44100 * 4 = 176400.
    auto with = [&](auto change) {
        dswaveformat format = good;
        change(format);
        return format;
    };
    // Refused rows depart from an accepted descriptor in one respect, so that the refusal has one
    // cause. A primary buffer turns two rules round: it takes 0 bytes and no format, where a
    // secondary one needs both.
    const std::vector<desccase> cases{
        {"good", 20, DSBCAPS_GETCURRENTPOSITION2, 16384, 0, true, good, DS_OK},
        {"stream flags", 20, 0x00018008, 65536, 0, true, good, DS_OK},
        {"slowest 8-bit mono, one byte", 20, 0, 1, 0, true, pcmformat(1, 8, 100), DS_OK},
        {"fastest", 20, 0, 4, 0, true, pcmformat(2, 16, 200000), DS_OK},
        {"size 24", 24, 0, 16384, 0, true, good, DSERR_INVALIDPARAM},
        {"reserved", 20, 0, 16384, 1, true, good, DSERR_INVALIDPARAM},
        {"unknown flag", 20, 2, 16384, 0, true, good, DSERR_INVALIDPARAM},
        {"no format", 20, 0, 16384, 0, false, good, DSERR_INVALIDPARAM},
        {"no bytes", 20, 0, 0, 0, true, good, DSERR_INVALIDPARAM},
        {"part of a frame", 20, 0, 16386, 0, true, good, DSERR_INVALIDPARAM},
        {"too large", 20, 0, DSBSIZE_MAX + 4, 0, true, good, DSERR_INVALIDPARAM},
        {"primary with bytes", 20, DSBCAPS_PRIMARYBUFFER, 4, 0, false, good, DSERR_INVALIDPARAM},
        {"primary with format", 20, DSBCAPS_PRIMARYBUFFER, 0, 0, true, good, DSERR_INVALIDPARAM},
        {"tag 2", 20, 0, 16384, 0, true, with([](dswaveformat& f) { f.formattag = 2; }),
         DSERR_INVALIDPARAM},
        {"3 channels", 20, 0, 16384, 0, true, pcmformat(3, 16, 44100), DSERR_INVALIDPARAM},
        {"24 bits", 20, 0, 16384, 0, true, pcmformat(2, 24, 44100), DSERR_INVALIDPARAM},
        {"rate 99", 20, 0, 16384, 0, true, pcmformat(2, 16, 99), DSERR_INVALIDPARAM},
        {"rate 200001", 20, 0, 16384, 0, true, pcmformat(2, 16, 200001), DSERR_INVALIDPARAM},
        {"block alignment", 20, 0, 16384, 0, true, with([](dswaveformat& f) { f.blockalign = 2; }),
         DSERR_INVALIDPARAM},
        {"bytes per second", 20, 0, 16384, 0, true,
         with([](dswaveformat& f) { f.bytespersec = 44100; }), DSERR_INVALIDPARAM},
    };
    for (const desccase& c : cases) {
        SCOPED_TRACE(c.name);
        // The format pointer leads into the row itself, which outlives the create call; rows
        // without a format pass null.
        const dsbufferdesc desc{c.size, c.flags, c.bytes, c.reserved,
                                c.withformat ? &c.format : nullptr};
        dsbuffer* buffer = nullptr;
        EXPECT_EQ(dscreatebuffer(device, &desc, &buffer), c.result);
        if (c.result == DS_OK) {
            EXPECT_NE(buffer, nullptr);
            EXPECT_EQ(dsreleasebuffer(buffer), DS_OK);
        } else {
            EXPECT_EQ(buffer, nullptr);
        }
    }
    // The primary buffer is one per device.
    const dsbufferdesc desc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    dsbuffer* again = nullptr;
    EXPECT_EQ(dscreatebuffer(device, &desc, &again), DS_OK);
    EXPECT_EQ(again, primary);
}

TEST_F(soundvalidation, deviceArgumentsAreChecked) {
    dsdevice* other = nullptr;
    const int32_t id = 1;
    EXPECT_EQ(dscreate(&id, &other), DSERR_INVALIDPARAM);
    EXPECT_EQ(dscreate(nullptr, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(dssetcooperativelevel(device, nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    // The window is valid here, so the refusal can only come from the level 1; the call before has
    // a valid level and no window.
    EXPECT_EQ(dssetcooperativelevel(device, testwindow(), 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(
        dssetcooperativelevel(reinterpret_cast<dsdevice*>(&other), testwindow(), DSSCL_PRIORITY),
        DSERR_INVALIDPARAM);
    EXPECT_EQ(dsstop(reinterpret_cast<dsbuffer*>(&other)), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsselectoutput(4), DSERR_INVALIDPARAM);
}

// Arms one operation at a time to fail with a chosen code, then checks that the call returns that
// code, leaves its outputs and the buffer's state alone, and works again afterwards. The steps
// build on each other: the position check at the end needs the buffer that is started halfway
// through.
TEST_F(soundvalidation, injectedFailuresReturnTheCodeAndChangeNothing) {
    constexpr int32_t code = static_cast<int32_t>(0x88780078);
    const dswaveformat format = pcmformat(2, 16, 44100);
    const dsbufferdesc desc = secondarydesc(&format, 16384);
    const dsbufferdesc primarydesc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    // Made before anything is armed, so that the play, lock and position calls below have a
    // working buffer to fail on.
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    uint32_t status = 0;

    ASSERT_EQ(dstestfail(DSOP_CREATE, code, 1), DS_OK);
    dsdevice* other = nullptr;
    EXPECT_EQ(dscreate(nullptr, &other), code);
    EXPECT_EQ(other, nullptr);
    ASSERT_EQ(dscreate(nullptr, &other), DS_OK); // the failure was for one call
    EXPECT_EQ(dsreleasedevice(other), DS_OK);

    ASSERT_EQ(dstestfail(DSOP_SETCOOPERATIVELEVEL, code, 1), DS_OK);
    EXPECT_EQ(dssetcooperativelevel(device, testwindow(), DSSCL_PRIORITY), code);

    // Primary and secondary creation fail apart, so that only one of them can be made to.
    ASSERT_EQ(dstestfail(DSOP_CREATEPRIMARY, code, 1), DS_OK);
    dsbuffer* made2 = nullptr;
    // The armed primary failure must neither hit this secondary buffer nor be used up by it: the
    // primary request after it still gets the code.
    EXPECT_EQ(dscreatebuffer(device, &desc, &made2), DS_OK);
    EXPECT_EQ(dsreleasebuffer(made2), DS_OK);
    // Releasing does not clear the caller's pointer, so it is set to null by hand; otherwise the
    // null checks after the failed creates would see the old address.
    made2 = nullptr;
    EXPECT_EQ(dscreatebuffer(device, &primarydesc, &made2), code);
    EXPECT_EQ(made2, nullptr);
    ASSERT_EQ(dstestfail(DSOP_CREATEBUFFER, code, 1), DS_OK);
    EXPECT_EQ(dscreatebuffer(device, &desc, &made2), code);
    EXPECT_EQ(made2, nullptr);

    ASSERT_EQ(dstestfail(DSOP_PLAY, code, 1), DS_OK);
    EXPECT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), code);
    // Status 0 shows that the failed play did not start the buffer. The same call then succeeds,
    // and the buffer has to be playing for the output step below to move its position.
    ASSERT_EQ(dsgetstatus(buffer, &status), DS_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);

    ASSERT_EQ(dstestfail(DSOP_LOCK, code, 1), DS_OK);
    EXPECT_EQ(dslock(buffer, 0, 16, &span1, &bytes1, &span2, &bytes2, 0), code);
    EXPECT_EQ(span1, nullptr);

    // Count -1 keeps failing until disarmed.
    ASSERT_EQ(dsstepoutput(device, 3, nullptr), DS_OK);
    ASSERT_EQ(dstestfail(DSOP_GETPOSITION, code, -1), DS_OK);
    // 99 is a marker that differs from the real position, 12, so a failing call that still wrote
    // its result would show. Three calls in a row show that the failure is not used up by the
    // first.
    uint32_t play = 99, write = 99;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(dsgetcurrentposition(buffer, &play, &write), code);
    }
    EXPECT_EQ(play, 99u);
    ASSERT_EQ(dstestfail(DSOP_GETPOSITION, 0, 0), DS_OK);
    // The failing calls did not disturb the position: 12 bytes is the 3 steps of output at 4 bytes
    // a frame.
    EXPECT_EQ(playposition(buffer), 12u);

    // Each refused call changes one argument of an otherwise accepted one: an operation that
    // cannot be armed, a code without the top bit that 0x88780078 has, and a count below -1.
    EXPECT_EQ(dstestfail(DSOP_COUNT, code, 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(dstestfail(DSOP_LOCK, 5, 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(dstestfail(DSOP_LOCK, code, -2), DSERR_INVALIDPARAM);
}
