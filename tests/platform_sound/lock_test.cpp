// Two-span locks of the ring, what they hand out, and what reaches the output.
#include "soundfixture.h"

#include <array>

using SoundBufferLock = SoundFixture;

TEST_F(SoundBufferLock, SpansCoverTheRequestAndWrapAtTheRingEnd) {
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    struct lockcase {
        uint32_t offset, bytes, bytes1, bytes2;
    };
    // Span 1 runs to the ring end at most and span 2 takes the rest from the start: at offset
    // 16000, 16384 - 16000 = 384 bytes fit and 1000 - 384 = 616 wrap. A request ending exactly at
    // 16384 does not wrap, and one of 0 bytes still gets a first span.
    constexpr std::array<lockcase, 6> cases{{
        {16000, 1000, 384, 616},
        {0, 16384, 16384, 0},
        {4, 16384, 16380, 4},
        {100, 200, 200, 0},
        {16380, 4, 4, 0},
        {8192, 0, 0, 0},
    }};
    for (const lockcase& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " bytes " << c.bytes);
        void* span1 = nullptr;
        // Not null beforehand, so a null afterwards shows that the call cleared it.
        void* span2 = reinterpret_cast<void*>(1);
        uint32_t bytes1 = 99, bytes2 = 99;
        ASSERT_EQ(dslock(buffer, c.offset, c.bytes, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
        EXPECT_NE(span1, nullptr);
        EXPECT_EQ(bytes1, c.bytes1);
        EXPECT_EQ(bytes2, c.bytes2);
        if (c.bytes2 == 0) {
            EXPECT_EQ(span2, nullptr);
        } else {
            // Span 2 is the ring's first byte: span 1 began offset bytes after it.
            EXPECT_EQ(static_cast<uint8_t*>(span1) - static_cast<uint8_t*>(span2), c.offset);
        }
        EXPECT_EQ(dsunlock(buffer, span1, bytes1, span2, bytes2), DS_OK);
    }
}

TEST_F(SoundBufferLock, WrappedWriteIsPlayedInOrderAndReadBack) {
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    std::array<int16_t, 500> pattern; // 1000 bytes, 250 frames
    for (size_t i = 0; i < pattern.size(); i++) {
        // The subtraction wraps in size_t for small i, but the cast brings back the signed value.
        // The samples climb from -15000 to 15439 with no repeats, so a shifted or swapped span
        // cannot match.
        pattern[i] = static_cast<int16_t>(i * 61 - 15000);
    }
    writering(buffer, 16000, pattern.data(), sizeof(pattern));

    // A new lock of the region shows what was written.
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    ASSERT_EQ(dslock(buffer, 16000, 1000, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
    EXPECT_EQ(std::memcmp(span1, pattern.data(), bytes1), 0);
    // Span 2 continues the pattern where span 1 ended, 384 bytes in.
    EXPECT_EQ(std::memcmp(span2, reinterpret_cast<uint8_t*>(pattern.data()) + bytes1, bytes2), 0);
    ASSERT_EQ(dsunlock(buffer, span1, bytes1, span2, bytes2), DS_OK);

    ASSERT_EQ(dssetcurrentposition(buffer, 16000), DS_OK);
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    // 250 frames of 4 bytes are the 1000 bytes written, so play crosses the ring end and stops at
    // 17000 - 16384 = 616.
    const std::vector<int16_t> out = step(250);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), pattern.begin()));
    EXPECT_EQ(playposition(buffer), 616u);
}

TEST_F(SoundBufferLock, BadRequestsAreRefusedAndChangeNothing) {
    dsbuffer* buffer = makebuffer(2, 16, 44100, 16384);
    void* span1 = nullptr;
    void* span2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    // One frame more than the ring holds. The calls after it try an offset at the ring end, a
    // nonzero flag, missing span pointers and the primary buffer, which cannot be locked.
    EXPECT_EQ(dslock(buffer, 0, 16388, &span1, &bytes1, &span2, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(dslock(buffer, 16384, 4, &span1, &bytes1, &span2, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(dslock(buffer, 0, 4, &span1, &bytes1, &span2, &bytes2, 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(dslock(buffer, 0, 4, nullptr, &bytes1, &span2, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(dslock(buffer, 0, 4, &span1, &bytes1, nullptr, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(dslock(primary, 0, 4, &span1, &bytes1, &span2, &bytes2, 0), DSERR_INVALIDCALL);

    // This lock stays open through the refused unlocks below, with 0x11 in both spans as bytes
    // that would be noticed if they got into the ring.
    ASSERT_EQ(dslock(buffer, 16000, 1000, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
    std::memset(span1, 0x11, bytes1);
    std::memset(span2, 0x11, bytes2);
    std::array<uint8_t, 64> foreign{};
    EXPECT_EQ(dsunlock(buffer, foreign.data(), 4, nullptr, 0), DSERR_INVALIDPARAM);
    // Span 1 already reaches the ring end, so one byte more would run past it.
    EXPECT_EQ(dsunlock(buffer, span1, bytes1 + 1, span2, bytes2), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsunlock(buffer, span1, bytes1, foreign.data(), bytes2), DSERR_INVALIDPARAM);
    // One byte more than the whole ring.
    EXPECT_EQ(dsunlock(buffer, span1, bytes1, span2, 16385), DSERR_INVALIDPARAM);
    EXPECT_EQ(dsunlock(buffer, nullptr, 0, nullptr, 0), DSERR_INVALIDPARAM);

    // None of the refused unlocks reached the ring: a new lock shows silence, and so does
    // the output.
    ASSERT_EQ(dsunlock(buffer, span1, 0, nullptr, 0), DS_OK);
    // The unlock just before gave lengths of 0, which ends the lock without storing any of the
    // 0x11 bytes.
    ASSERT_EQ(dslock(buffer, 16000, 1000, &span1, &bytes1, &span2, &bytes2, 0), DS_OK);
    EXPECT_EQ(static_cast<uint8_t*>(span1)[0], 0);
    // The last of the 616 wrapped bytes; with the first byte of span 1 it checks both ends of the
    // region.
    EXPECT_EQ(static_cast<uint8_t*>(span2)[615], 0);
    ASSERT_EQ(dsunlock(buffer, span1, 0, nullptr, 0), DS_OK);
    ASSERT_EQ(dssetcurrentposition(buffer, 16000), DS_OK);
    ASSERT_EQ(dsplay(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    // Plays exactly the 1000 bytes that were locked.
    const std::vector<int16_t> out = step(250);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
}
