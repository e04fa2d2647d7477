// Descriptor, format and device argument checks.
#include "soundfixture.h"

#include <array>

using SoundValidation = SoundFixture;

// Runs a table of descriptors against one device. Each row holds the arguments and the expected
// code, and the loop creates, compares and releases, so another case needs only another row.
TEST_F(SoundValidation, DescriptorsAndFormatsAreChecked) {
    struct desccase {
        const char* name;
        uint32_t size, flags, bytes, reserved;
        bool withformat;
        dswaveformat format;
        int32_t result;
    };
    const dswaveformat good = pcmformat(2, 16, 44100);
    // Works on a fresh copy of good, so a changed field cannot leak into other rows. With
    // blockalign set to 2, the format still has 2 channels of 16 bits, whose frame is 2 * 2 = 4
    // bytes, and that mismatch is the row's only fault.
    auto with = [&](auto change) {
        dswaveformat format = good;
        change(format);
        return format;
    };
    // The rate rows sit on both sides of the limits: 100 and 200000 pass, 99 and 200001 fail. A
    // buffer must hold whole frames: 16384 / 4 = 4096 passes, while 16386 leaves 2 bytes over. One
    // byte is enough for 8-bit mono, whose frame is 1 byte.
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
        // Null again for each row, so that a pointer from an earlier row cannot satisfy the check
        // after a success or upset the one after a refusal.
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
    // A second request for the primary succeeds, but must give back the pointer the fixture
    // already holds, not a new buffer.
    dsbuffer* again = nullptr;
    EXPECT_EQ(dscreatebuffer(device, &desc, &again), DS_OK);
    EXPECT_EQ(again, primary);
}

TEST_F(SoundValidation, DeviceArgumentsAreChecked) {
    dsdevice* other = nullptr;
    const int32_t id = 1;
    EXPECT_EQ(dscreate(&id, &other), DSERR_INVALIDPARAM);
    EXPECT_EQ(dscreate(nullptr, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(dssetcooperativelevel(device, nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    EXPECT_EQ(dssetcooperativelevel(device, testwindow(), 1), DSERR_INVALIDPARAM);
    // The address of a local pointer is passed as a device, and below as a buffer. It is not null,
    // so a null check alone would let it through; both calls have to recognise that no such object
    // exists.
    EXPECT_EQ(
        dssetcooperativelevel(reinterpret_cast<dsdevice*>(&other), testwindow(), DSSCL_PRIORITY),
        DSERR_INVALIDPARAM);
    EXPECT_EQ(dsstop(reinterpret_cast<dsbuffer*>(&other)), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsselectoutput(4), DSERR_INVALIDPARAM);
}
