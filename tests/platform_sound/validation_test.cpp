// Descriptor, format and device argument checks, and injected failures.
#include "soundfixture.h"

#include <array>
#include <functional>

using soundvalidation = soundfixture;

TEST_F(soundvalidation, descriptorsAndFormatsAreChecked) {
    struct desccase {
        const char* name;
        uint32_t size, flags, bytes, reserved;
        bool withformat;
        dswaveformat format;
        int32_t result;
    };
    const dswaveformat good = pcmformat(2, 16, 44100);
    auto with = [&](auto change) {
        dswaveformat format = good;
        change(format);
        return format;
    };
    const std::vector<desccase> cases{
        {"good", DSBUFFERDESC_SIZE, DSBCAPS_GETCURRENTPOSITION2, 16384, 0, true, good, DS_OK},
        {"stream flags", 20, 0x00018008, 65536, 0, true, good, DS_OK},
        {"slowest 8-bit mono, one byte", 20, 0, 1, 0, true, pcmformat(1, 8, 100), DS_OK},
        {"fastest", 20, 0, 4, 0, true, pcmformat(2, 16, 200000), DS_OK},
        // sizeof(dsbufferdesc) is 24 with 64-bit pointers; only the constant is taken.
        {"sizeof the record", static_cast<uint32_t>(sizeof(dsbufferdesc)), 0, 16384, 0, true, good,
         DSERR_INVALIDPARAM},
        {"primary, sizeof the record", static_cast<uint32_t>(sizeof(dsbufferdesc)),
         DSBCAPS_PRIMARYBUFFER, 0, 0, false, good, DSERR_INVALIDPARAM},
        {"size 0", 0, 0, 16384, 0, true, good, DSERR_INVALIDPARAM},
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
    EXPECT_EQ(dssetcooperativelevel(device, testwindow(), 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(
        dssetcooperativelevel(reinterpret_cast<dsdevice*>(&other), testwindow(), DSSCL_PRIORITY),
        DSERR_INVALIDPARAM);
    EXPECT_EQ(dsstop(reinterpret_cast<dsbuffer*>(&other)), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsselectoutput(4), DSERR_INVALIDPARAM);
}

// Every fault point fails its operation with the armed code and leaves the device as it was.
TEST_F(soundvalidation, FaultPointsFailWithTheArmedCodeAndChangeNothing) {
    constexpr int32_t code = static_cast<int32_t>(0x88780078);
    const dswaveformat format = pcmformat(2, 16, 44100);
    const dsbufferdesc desc = secondarydesc(&format, 16384);
    const dsbufferdesc primarydesc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    const std::vector<uint8_t> written(16384, 0x21);
    writering(buffer, 0, written.data(), 16384);
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(dsstepoutput(device, 100, nullptr), DS_OK);
    ASSERT_EQ(dssetvolume(primary, -600), DS_OK);
    dsbuffer* stopped = makebuffer(1, 8, 22050, 64);

    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    struct faultcase {
        const char* name;
        int32_t point;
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
             EXPECT_EQ(dslock(buffer, 0, 16, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
             std::memset(span1, 0x77, bytes1);
             return dsunlock(buffer, span1, bytes1, span2, bytes2);
         },
         [&] {
             ASSERT_EQ(dslock(buffer, 0, 16, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
             EXPECT_EQ(static_cast<uint8_t*>(span1)[0], 0x21);
             EXPECT_EQ(dsunlock(buffer, span1, bytes1, span2, bytes2), DS_OK);
             span1 = nullptr;
         }},
        {"play", DSFAULT_PLAY, [&] { return dsplay(stopped, 0, 0, DSBPLAY_LOOPING); },
         [&] {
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
             EXPECT_EQ(status, result == DS_OK ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 99u);
             return result;
         },
         [] {}},
        {"position", DSFAULT_GETPOSITION,
         [&] {
             uint32_t play = 99, write = 99;
             const int32_t result = dsgetcurrentposition(buffer, &play, &write);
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
        ASSERT_EQ(sysarmfault(c.point, code, 0, 1), 0);
        EXPECT_EQ(c.call(), code);
        EXPECT_EQ(sysfaultstaken(c.point), 1);
        c.unchanged();
        EXPECT_EQ(c.call(), DS_OK); // armed for one call only
        ASSERT_EQ(dssetcurrentposition(buffer, 400), DS_OK);
        ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    }
}

// The point counts only calls that reach the operation: a call refused for its arguments
// leaves it armed. Skip and times count calls of the point.
TEST_F(soundvalidation, FaultPointsCountOnlyCallsThatReachTheOperation) {
    constexpr int32_t code = static_cast<int32_t>(0x88780078);
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    ASSERT_EQ(sysarmfault(DSFAULT_LOCK, code, 1, 2), 0);
    EXPECT_EQ(dslock(buffer, 16384, 4, &span1, &bytes1, &span2, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(dslock(primary, 0, 4, &span1, &bytes1, &span2, &bytes2, 0), DSERR_INVALIDCALL);
    const std::array<int32_t, 4> results{DS_OK, code, code, DS_OK};
    for (const int32_t expected : results) {
        EXPECT_EQ(dslock(buffer, 0, 4, &span1, &bytes1, &span2, &bytes2, 0), expected);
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
    ASSERT_EQ(sysarmfault(DSFAULT_GETPOSITION, 0, 0, 0), 0);
    EXPECT_EQ(playposition(buffer), 0u);
}

// An output that cannot start leaves no device behind: more tries than the device table
// holds all fail alike, and the next try succeeds.
TEST_F(soundvalidation, RefusedOutputGivesItsDeviceSlotBack) {
    constexpr int32_t code = DSERR_NODRIVER;
    ASSERT_EQ(sysarmfault(DSFAULT_STARTOUTPUT, code, 0, 8), 0);
    for (int32_t attempt = 0; attempt < 8; attempt++) {
        dsdevice* other = nullptr;
        ASSERT_EQ(dscreate(nullptr, &other), code) << "attempt " << attempt;
        EXPECT_EQ(other, nullptr);
    }
    dsdevice* other = nullptr;
    ASSERT_EQ(dscreate(nullptr, &other), DS_OK);
    EXPECT_EQ(dsreleasedevice(other), DS_OK);
}
