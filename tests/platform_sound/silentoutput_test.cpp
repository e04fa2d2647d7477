// The silent output: a thread that consumes the mix at the real rate while callers lock and
// write the ring.
#include "soundfixture.h"
#include "tests/support/waituntil.h"

#include <chrono>
#include <thread>

namespace {

struct openeddevice {
    dsdevice* device = nullptr;
    dsbuffer* buffer = nullptr;
};

// A device on the silent output with a playing looping 16-bit stereo buffer.
openeddevice openplaying(uint32_t bytes) {
    openeddevice opened;
    sysresetfaults();
    EXPECT_EQ(dsselectoutput(DSOUTPUT_SILENT), DS_OK);
    EXPECT_EQ(dscreate(nullptr, &opened.device), DS_OK);
    if (opened.device == nullptr) {
        return opened;
    }
    EXPECT_EQ(dsoutputof(opened.device), DSOUTPUT_SILENT);
    EXPECT_EQ(dssetcooperativelevel(opened.device, testwindow(), DSSCL_PRIORITY), DS_OK);
    const dswaveformat format = pcmformat(2, 16, 44100);
    const dsbufferdesc desc = secondarydesc(&format, bytes);
    EXPECT_EQ(dscreatebuffer(opened.device, &desc, &opened.buffer), DS_OK);
    EXPECT_EQ(dsplay(opened.buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    return opened;
}

void closeplaying(openeddevice& opened) {
    EXPECT_EQ(dsreleasebuffer(opened.buffer), DS_OK);
    EXPECT_EQ(dsreleasedevice(opened.device), DS_OK);
    dstestreset();
}

} // namespace

TEST(SoundOutputSilent, ConsumesAtTheRealRate) {
    // 2^18 frames: about 6 s before the position wraps, far longer than one poll.
    constexpr uint32_t ringframes = 1u << 18;
    openeddevice opened = openplaying(4 * ringframes);
    ASSERT_NE(opened.buffer, nullptr);
    const auto before = std::chrono::steady_clock::now();
    const uint32_t first = playposition(opened.buffer) / 4;
    uint32_t moved = 0;
    // Until 4000 frames (about 90 ms) have gone, however long the machine takes.
    EXPECT_TRUE(waituntil([&] {
        moved = (playposition(opened.buffer) / 4 - first) & (ringframes - 1);
        return moved >= 4000;
    })) << moved
        << " frames consumed";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    closeplaying(opened);

    // Never faster than the real rate: at most what the measured time allows, with 100 ms to
    // spare.
    EXPECT_LE(moved, static_cast<uint32_t>((seconds + 0.1) * 44100));
}

TEST(SoundOutputSilent, LocksWhileItMixesKeepWhatWasWritten) {
    openeddevice opened = openplaying(16384);
    ASSERT_NE(opened.buffer, nullptr);
    constexpr uint32_t regions = 16;
    constexpr uint32_t regionbytes = 16384 / regions;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    uint8_t round = 0;
    while (std::chrono::steady_clock::now() < until) {
        round++;
        for (uint32_t region = 0; region < regions; region++) {
            // Odd regions straddle the ring end half of the time.
            const uint32_t offset = (region * regionbytes + (round & 1) * 512) % 16384;
            std::vector<uint8_t> data(regionbytes, static_cast<uint8_t>(round + region));
            writering(opened.buffer, offset, data.data(), regionbytes);
        }
    }
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    ASSERT_EQ(dslock(opened.buffer, 0, 16384, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
    const uint8_t* ring = static_cast<const uint8_t*>(span1);
    const uint32_t shift = (round & 1) * 512;
    for (uint32_t byte = 0; byte < 16384; byte++) {
        const uint32_t region = ((byte + 16384 - shift) % 16384) / regionbytes;
        ASSERT_EQ(ring[byte], static_cast<uint8_t>(round + region)) << "byte " << byte;
    }
    ASSERT_EQ(dsunlock(opened.buffer, span1, bytes1, span2, bytes2), DS_OK);
    closeplaying(opened);
}

// The system refusing the silent output's thread is a missing driver to the caller.
TEST(SoundOutputSilent, RefusedThreadFailsTheCreateWithNoDriver) {
    sysresetfaults();
    ASSERT_EQ(dsselectoutput(DSOUTPUT_SILENT), DS_OK);
    ASSERT_EQ(sysarmfault(SYSFAULT_STARTTHREAD, 1, 0, 1), 0);
    dsdevice* device = nullptr;
    EXPECT_EQ(dscreate(nullptr, &device), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(sysfaultstaken(SYSFAULT_STARTTHREAD), 1);
    ASSERT_EQ(dscreate(nullptr, &device), DS_OK);
    EXPECT_EQ(dsoutputof(device), DSOUTPUT_SILENT);
    EXPECT_EQ(dsreleasedevice(device), DS_OK);
    sysresetfaults();
    dstestreset();
}
