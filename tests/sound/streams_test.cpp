// Streams: arguments, the table's limit, how much each service fills, removal order, and
// streams released with the device.
#include "soundtestsupport.h"

namespace {

using Streams = soundfixture;

// The list is file-wide and outlives a test, so a test that counts bytes has to start from an
// empty one.
std::vector<int32_t> fills;

// Each call adds one entry, which lets a fill that is split at the ring's end show up as two.
void recordfill(void* address, int32_t bytes) {
    fills.push_back(bytes);
    std::memset(address, 0x11, static_cast<size_t>(bytes));
}

// Reading the sum also empties the list, so each result covers only the services since the last
// call.
int32_t filled() {
    int32_t sum = 0;
    for (int32_t bytes : fills) {
        sum += bytes;
    }
    fills.clear();
    return sum;
}

} // namespace

TEST_F(Streams, RefusesBadArgumentsAndTheFullTable) {
    EXPECT_EQ(addstream(recordfill, 0, 2, 2), -1);
    EXPECT_EQ(addstream(recordfill, 44100, 0, 2), -1);
    EXPECT_EQ(addstream(recordfill, 44100, 2, 0), -1);
    EXPECT_EQ(addstream(recordfill, 44100, 2, -2), -1);
    // These arguments are good ones; only the buffer's creation fails, and the table must stay
    // empty. The fault is spent by this one call, since the adds below succeed.
    sysarmfault(DSFAULT_CREATEBUFFER, DSERR_OUTOFMEMORY, 0, 1);
    EXPECT_EQ(addstream(recordfill, 44100, 2, 2), -1);
    EXPECT_EQ(streamcount, 0);
    for (int32_t i = 0; i < MAXSTREAMS; ++i) {
        ASSERT_EQ(addstream(recordfill, 8000, 1, 1), i);
    }
    EXPECT_EQ(addstream(recordfill, 8000, 1, 1), -1);
    EXPECT_EQ(streamcount, MAXSTREAMS);
}

TEST_F(Streams, FillsAnEighthOfASecondAhead) {
    fills.clear();
    const struct {
        int32_t rate, channels, bytes;
        // Whole frames in an eighth of a second: 44100 / 8 gives 5512 frames of 4 bytes, 22048 in
        // all; 11025 / 8 gives 1378 frames of one byte.
        int32_t first;
    } cases[] = {{44100, 2, 2, 22048}, {11025, 1, 1, 1378}};
    for (const auto& c : cases) {
        const int32_t index = addstream(recordfill, c.rate, c.channels, c.bytes);
        ASSERT_GE(index, 0);
        servicestreams();
        EXPECT_EQ(filled(), c.first) << c.rate;
        EXPECT_EQ(streamtable[static_cast<size_t>(index)].writepos, c.first);
        removestream(static_cast<uint32_t>(index));
    }
    // 44100 Hz 16-bit stereo: refilled only when more than 256 frames are missing.
    ASSERT_EQ(addstream(recordfill, 44100, 2, 2), 0);
    servicestreams();
    filled();
    stepoutput(256);
    servicestreams();
    EXPECT_EQ(filled(), 0);
    stepoutput(1);
    servicestreams();
    EXPECT_EQ(filled(), 257 * 4);
    // Across the ring's end the fill comes in two spans.
    stepoutput(12000);
    servicestreams();
    // The span count must be read before filled(), which clears the list.
    EXPECT_EQ(fills.size(), 2u);
    EXPECT_EQ(filled(), 12000 * 4);
    // The write position does not wrap with the ring: 22048 + 1028 + 48000 = 71076 bytes, still
    // 22048 ahead of the 12257 frames played.
    EXPECT_EQ(streamtable[0].writepos, 22048 + 257 * 4 + 12000 * 4);
}

TEST_F(Streams, LastStreamTakesTheRemovedIndex) {
    const int32_t rates[] = {8000, 11025, 22050};
    for (int32_t rate : rates) {
        addstream(recordfill, rate, 1, 1);
    }
    const dsbuffer* last = streamtable[2].buffer;
    removestream(5);
    EXPECT_EQ(streamcount, 3);
    removestream(0);
    EXPECT_EQ(streamcount, 2);
    EXPECT_EQ(streamtable[0].rate, 22050);
    EXPECT_EQ(streamtable[0].buffer, last);
    EXPECT_EQ(streamtable[1].rate, 11025);
    // A failed addstream's -1 becomes the largest uint32_t, out of range like the 5 above, and is
    // ignored.
    removestream(static_cast<uint32_t>(-1));
    EXPECT_EQ(streamcount, 2);
}

TEST_F(Streams, AreReleasedWithTheDevice) {
    ASSERT_EQ(addstream(recordfill, 8000, 1, 1), 0);
    // The pointer is kept here because the table has no entry left to read it from after the
    // device is gone.
    dsbuffer* buffer = streamtable[0].buffer;
    uninitdirectsound();
    EXPECT_EQ(streamcount, 0);
    uint32_t status = 0;
    EXPECT_NE(dsgetstatus(buffer, &status), DS_OK);
    EXPECT_EQ(addstream(recordfill, 8000, 1, 1), -1); // no device
}
