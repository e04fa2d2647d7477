// convertframe: every pair of formats on every path (portable; SSE2 with ordinary stores; SSE2
// with non-temporal stores), the dithered checkerboard and its state, and each fast path against
// the portable one on random frames.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <random>

#include "base/cpufeatures.h"
#include "video/videointernal.h"
#include "videofixture.h"

namespace {

// The two words differ only in CPU_MMXEXT, so that bit alone separates the portable runs from the
// fast ones.
constexpr uint32_t PORTABLE = CPU_MMX;
constexpr uint32_t FAST = CPU_MMX | CPU_MMXEXT;
// Destinations are filled with this value before a conversion, so a byte that still holds it
// afterwards counts as not written.
constexpr uint8_t GUARD = 0xEE;

// A conversion path: the feature word and the size above which stores bypass the cache.
struct path {
    const char* name;
    uint32_t features;
    size_t streambytes;
};
// The portable entry has to stay first: FastPathsMatchThePortableOne takes the first output as the
// reference for all the others.
const path paths[] = {
    {"portable", PORTABLE, CONVERT_ORDINARY},
    {"sse2, ordinary stores", FAST, CONVERT_ORDINARY},
    {"sse2, non-temporal stores", FAST, CONVERT_NONTEMPORAL},
};

// Both settings are globals that stay in force until the next call, so each loop over the paths
// calls this before it converts.
void usepath(const path& p) {
    cpufeatures = p.features;
    convertstreambytes = p.streambytes;
}

// A conversion under another palette, so that the next one meets palettelut as new.
void meetotherpalette() {
    const std::array<uint32_t, 256> saved = palettelut;
    const int32_t bits = dispbits;
    for (uint32_t& entry : palettelut) {
        // Flipping the lowest bit makes each entry differ from the saved one, so the two palettes
        // cannot be taken for the same.
        entry ^= 1;
    }
    dispbits = 8;
    // Eight indices and the 16 bytes of slack; the output holds eight 16-bit pixels.
    std::vector<uint8_t> indices(8 + 16, 0);
    std::vector<uint8_t> out(16);
    convertframe(indices.data(), 8, 8, 1, out.data(), 16, 16);
    // The palette goes back only after the conversion, so the caller's next 8-bit conversion finds
    // a table unlike the one just used.
    palettelut = saved;
    dispbits = bits;
}

class Convert : public ::testing::Test {
  protected:
    void SetUp() override {
        resetvideostate();
        dispbits = 32;
        // 13 blue levels, red-blue entries from 0 and green entries from 208. The 13 * 16 red-blue
        // entries fill 0 to 207, so the green ones begin right behind them.
        palettelayout = palettelayoutinfo{13, 0, 208};
    }
    void TearDown() override { resetvideostate(); }
};

// Source words of one row, with the converters' 16 bytes of slack behind them.
std::vector<uint8_t> sourcerow(const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> bytes(pixels.size() * 4 + 16, 0x77);
    std::memcpy(bytes.data(), pixels.data(), pixels.size() * 4);
    return bytes;
}

// Converts one row into a destination of bytes bytes filled with GUARD.
std::vector<uint8_t> convertrow(const std::vector<uint8_t>& source, int32_t width, int32_t desttype,
                                size_t bytes) {
    std::vector<uint8_t> destination(bytes, GUARD);
    // The whole buffer sizes serve as pitches. With a single row there is no second row to place,
    // so their values do not affect the result.
    convertframe(source.data(), static_cast<int32_t>(source.size()), width, 1, destination.data(),
                 desttype, static_cast<int32_t>(bytes));
    return destination;
}

struct paircase {
    int32_t desttype;
    uint32_t pixel;
    std::vector<uint8_t> written; // bytes of one destination pixel
};

// The expected bytes are the packed pixel, low byte first. For 0x00FF8040 to 15 bits, red 255 >> 3
// is 31, green 128 >> 3 is 16 and blue 64 >> 3 is 8, which pack to 0x7E08 and are stored as 08 7E.
// At 16 bits green keeps six bits, 128 >> 2 = 32, which gives 0xFC08. At 32 bits the top byte is
// copied too, as the 0xAB shows.
TEST_F(Convert, ThirtyTwoBitSourcesToEveryDeeperFormat) {
    const paircase cases[] = {
        {15, 0x00FF8040u, {0x08, 0x7E}},
        {15, 0x00FFFFFFu, {0xFF, 0x7F}},
        {15, 0xFF000000u, {0x00, 0x00}},
        {15, 0x00123456u, {0xCA, 0x08}},
        {16, 0x00FF8040u, {0x08, 0xFC}},
        {16, 0x00123456u, {0xAA, 0x11}},
        {16, 0xFFFFFFFFu, {0xFF, 0xFF}},
        {24, 0xAB112233u, {0x33, 0x22, 0x11}},
        {32, 0xAB112233u, {0x33, 0x22, 0x11, 0xAB}},
    };
    for (const path& p : paths) {
        usepath(p);
        for (const paircase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << p.name << " to " << c.desttype << " pixel " << std::hex << c.pixel);
            // 37 pixels: every path's block loop, and its single pixels before and after.
            const std::vector<uint8_t> source = sourcerow(std::vector<uint32_t>(37, c.pixel));
            const size_t size = c.written.size();
            // 32 to 24 bits converts whole groups of four pixels only, so 36 of the 37 are written
            // and the last one must keep its guard bytes.
            const int32_t converted = c.desttype == 24 ? 36 : 37;
            // Shifting the start changes the alignment of the destination; at offset 2 a four-byte
            // pixel is not even aligned to its own size.
            for (const size_t offset : {size_t{0}, size_t{2}, size_t{4}}) {
                std::vector<uint8_t> destination(offset + 37 * size + 8, GUARD);
                convertframe(source.data(), 0, 37, 1, destination.data() + offset, c.desttype, 0);
                for (size_t i = 0; i < destination.size(); ++i) {
                    // Bytes before the offset and behind the last converted pixel must still be
                    // GUARD. At 24 bits that is the three bytes of pixel 37 and the eight spare
                    // ones.
                    const int32_t inside =
                        i >= offset && i < offset + static_cast<size_t>(converted) * size;
                    const uint8_t expected = inside ? c.written[(i - offset) % size] : GUARD;
                    ASSERT_EQ(destination[i], expected) << "byte " << i << " offset " << offset;
                }
            }
        }
    }
}

// Table entries are already in the destination's format, so a conversion stores the low bytes of
// the entry and does no colour arithmetic.
TEST_F(Convert, EightBitSourcesGoThroughTheLookUpTable) {
    dispbits = 8;
    for (int32_t i = 0; i < 256; ++i) {
        // The bytes of an entry differ, so a wrong byte order or size shows. Entry 3 is
        // 0x5A030609: the 16-bit formats store 09 06, 24 bits 09 06 03, and 32 bits 09 06 03 5A.
        palettelut[i] = 0x5A000000u | static_cast<uint32_t>(i) * 0x010203u;
    }
    std::vector<uint8_t> source(37 + 16);
    for (size_t i = 0; i < source.size(); ++i) {
        // The 37 converted pixels use the indices 3, 10, 17 and so on up to 255, all different;
        // only the slack behind them wraps round.
        source[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    for (const path& p : paths) {
        usepath(p);
        for (const int32_t desttype : {15, 16, 24, 32}) {
            SCOPED_TRACE(testing::Message() << p.name << " to " << desttype);
            // Rounds up to whole bytes, so 15 bits take two bytes like 16.
            const size_t size = static_cast<size_t>((desttype + 7) / 8);
            for (const size_t offset : {size_t{0}, size_t{2}, size_t{6}}) {
                std::vector<uint8_t> destination(offset + 37 * size + 8, GUARD);
                convertframe(source.data(), 0, 37, 1, destination.data() + offset, desttype, 0);
                for (size_t i = 0; i < destination.size(); ++i) {
                    uint8_t expected = GUARD;
                    // Unlike the 32-bit source, an 8-bit source to 24 bits converts all 37 pixels,
                    // without rounding down to groups of four.
                    if (i >= offset && i < offset + 37 * size) {
                        const size_t pixel = (i - offset) / size;
                        const size_t byte = (i - offset) % size;
                        expected = static_cast<uint8_t>(palettelut[source[pixel]] >> (8 * byte));
                    }
                    ASSERT_EQ(destination[i], expected) << "byte " << i << " offset " << offset;
                }
            }
        }
    }
}

// A change of the palette shows in the next conversion, whatever the fast path keeps.
TEST_F(Convert, EightBitSourcesFollowEveryPaletteChange) {
    dispbits = 8;
    std::vector<uint8_t> source(32 + 16);
    for (size_t i = 0; i < source.size(); ++i) {
        // Every third pixel uses entry 7, the one that changes below; the others use entries from
        // 201 upwards, which stay the same.
        source[i] = static_cast<uint8_t>(i % 3 == 0 ? 7 : 200 + i);
    }
    for (const path& p : paths) {
        usepath(p);
        // 16 comes both before and after 32, so the test also returns to a format whose palette
        // was used earlier.
        for (const int32_t desttype : {15, 16, 32, 16, 24}) {
            // The third value equals the first, so going back to an earlier palette is tested as
            // well. It is also the value the next format starts with, so there the format changes
            // while the palette does not.
            for (const uint32_t entry7 : {0x00112233u, 0x00445566u, 0x00112233u}) {
                SCOPED_TRACE(testing::Message()
                             << p.name << " to " << desttype << " entry 7 " << std::hex << entry7);
                // The table is rebuilt alike each time, so two neighbouring turns differ in entry
                // 7 at most. A check that looked at only part of the palette could miss that.
                for (int32_t i = 0; i < 256; ++i) {
                    palettelut[i] = static_cast<uint32_t>(i) * 0x00010101u;
                }
                palettelut[7] = entry7;
                const size_t size = static_cast<size_t>((desttype + 7) / 8);
                const std::vector<uint8_t> destination =
                    convertrow(source, 32, desttype, 32 * size);
                for (size_t i = 0; i < destination.size(); ++i) {
                    const uint32_t v = palettelut[source[i / size]];
                    ASSERT_EQ(destination[i], static_cast<uint8_t>(v >> (8 * (i % size))))
                        << "byte " << i;
                }
            }
        }
    }
}

// The first five cases are pairs with no conversion. The last three are valid pairs whose width
// leaves nothing to do: zero, negative, and 3 pixels where 24 bits need a group of four.
TEST_F(Convert, PairsOutsideTheTableWriteNothing) {
    const std::vector<uint8_t> source = sourcerow(std::vector<uint32_t>(16, 0x00FFFFFFu));
    struct nothing {
        int32_t sourcebits, desttype, width;
    };
    const nothing cases[] = {{8, 8, 16},   {16, 16, 16}, {16, 32, 16}, {24, 32, 16},
                             {32, 12, 16}, {32, 32, 0},  {32, 8, -8},  {32, 24, 3}};
    for (const path& p : paths) {
        usepath(p);
        for (const nothing& c : cases) {
            // convertframe takes the source depth from dispbits, not from an argument, so it has
            // to be set before each call.
            dispbits = c.sourcebits;
            const std::vector<uint8_t> destination = convertrow(source, c.width, c.desttype, 80);
            EXPECT_EQ(destination, std::vector<uint8_t>(80, GUARD))
                << c.sourcebits << " to " << c.desttype << " width " << c.width;
        }
        // A valid pair and width again, so that the zero row count is the only reason for writing
        // nothing.
        dispbits = 32;
        std::vector<uint8_t> destination(80, GUARD);
        convertframe(source.data(), 64, 8, 0, destination.data(), 32, 40);
        EXPECT_EQ(destination, std::vector<uint8_t>(80, GUARD)) << "no rows";
    }
    // These are the values SetUp leaves. None of the calls may step the dither, not even the one
    // to 8 bits with width -8.
    EXPECT_EQ(ditherstate, 0xFF000000u);
    EXPECT_EQ(ditherphase, 0);
}

// Six pixels hold one whole group of four, so 12 bytes are written, blue first, and the 6 bytes of
// the last two pixels stay GUARD.
TEST_F(Convert, TwentyFourBitsConvertWholeGroupsOfFour) {
    const std::vector<uint8_t> source =
        sourcerow({0x010203u, 0x040506u, 0x070809u, 0x0A0B0Cu, 0x0D0E0Fu, 0x101112u});
    for (const path& p : paths) {
        usepath(p);
        const std::vector<uint8_t> destination = convertrow(source, 6, 24, 18);
        const std::vector<uint8_t> expected = {
            3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, GUARD, GUARD, GUARD, GUARD, GUARD, GUARD};
        EXPECT_EQ(destination, expected);
    }
}

// Traced for the first row, whose offsets are 14, 3 and 9 for blue, green and red. A green pixel
// gives 208 + ((255 - 3) >> 3) = 239. A red-blue pixel has red 246 >> 4 = 15 and blue (241 * 13)
// >> 8 = 12, which gives 15 + 16 * 12 = 207.
TEST_F(Convert, DitherExamplesOfTheFirstCalls) {
    const std::vector<uint8_t> white = sourcerow(std::vector<uint32_t>(8, 0x00FFFFFFu));
    for (const path& p : paths) {
        usepath(p);
        // The path before has moved the state on, and the examples hold only from the very first
        // one.
        ditherstate = 0xFF000000u;
        ditherphase = 0;
        std::vector<uint8_t> row = convertrow(white, 8, 8, 8);
        EXPECT_EQ(row, (std::vector<uint8_t>{239, 207, 239, 207, 239, 207, 239, 207}));
        EXPECT_EQ(ditherphase, 1);
        // The offsets here are 9, 6 and 2, the second step of the sequence: a call steps once for
        // its row and once more at its end.
        EXPECT_EQ(ditherstate, 0xFF020609u);
        row = convertrow(white, 8, 8, 8);
        // The flipped phase swaps the two forms, so the red-blue pixel now comes first.
        EXPECT_EQ(row, (std::vector<uint8_t>{207, 239, 207, 239, 207, 239, 207, 239}));
        EXPECT_EQ(ditherphase, 0);
        // Width 7: nothing written, nothing stepped or flipped.
        const uint32_t state = ditherstate;
        row = convertrow(white, 7, 8, 8);
        EXPECT_EQ(row, std::vector<uint8_t>(8, GUARD));
        EXPECT_EQ(ditherstate, state);
        EXPECT_EQ(ditherphase, 0);
        // Width 13: eight pixels.
        row = convertrow(sourcerow(std::vector<uint32_t>(13, 0)), 13, 8, 13);
        EXPECT_EQ(std::count(row.begin(), row.end(), GUARD), 5);
        EXPECT_EQ(row[7], 0);
        EXPECT_EQ(row[8], GUARD);
    }
}

// Each row lists the blue, green and red offsets, held in the low three bytes of the state. The
// rows fit steps of 14 modulo 19, 3 modulo 8 and 9 modulo 16, starting from zero; the least common
// multiple of 19, 8 and 16 is 304.
TEST_F(Convert, DitherOffsetsFollowTheirSequence) {
    const uint32_t offsets[][3] = {{14, 3, 9}, {9, 6, 2},   {4, 1, 11},
                                   {18, 4, 4}, {13, 7, 13}, {8, 2, 6}};
    uint32_t s = 0xFF000000u;
    for (const auto& o : offsets) {
        s = videostepdither(s);
        EXPECT_EQ(s & 0xFFu, o[0]);
        EXPECT_EQ(s >> 8 & 0xFFu, o[1]);
        EXPECT_EQ(s >> 16 & 0xFFu, o[2]);
    }
    s = 0xFF000000u;
    for (int32_t step = 1; step <= 304; ++step) {
        s = videostepdither(s);
        // The top byte is not an offset and has to stay 0xFF through every step.
        ASSERT_EQ(s >> 24, 0xFFu);
        ASSERT_LE(s & 0xFFu, 18u);
        ASSERT_LE(s >> 8 & 0xFFu, 8u);
        ASSERT_LE(s >> 16 & 0xFFu, 16u);
        // No earlier return to the start is allowed, so together with the check after the loop the
        // period is exactly 304 and not a divisor of it.
        if (step < 304) {
            ASSERT_NE(s, 0xFF000000u) << step;
        }
    }
    EXPECT_EQ(s, 0xFF000000u) << "the sequence repeats after 304 steps";
}

// One pixel of the 32-to-8-bit rule, for checking whole blocks.
uint8_t ditheredpixel(uint32_t p, uint32_t offsets, int32_t redblue) {
    // The offset is subtracted in signed arithmetic and stopped at 0. In unsigned bytes a dark
    // channel would wrap round to a bright one.
    const int32_t b =
        std::max(static_cast<int32_t>(p & 0xFF) - static_cast<int32_t>(offsets & 0xFF), 0);
    const int32_t g = std::max(
        static_cast<int32_t>(p >> 8 & 0xFF) - static_cast<int32_t>(offsets >> 8 & 0xFF), 0);
    const int32_t r = std::max(
        static_cast<int32_t>(p >> 16 & 0xFF) - static_cast<int32_t>(offsets >> 16 & 0xFF), 0);
    // A pixel carries either red and blue or green, never all three. The largest red-blue entry
    // lies just below greenbase: 0 + 15 + 16 * 12 = 207 under 208 in one layout, 10 + 15 + 16 * 11
    // = 201 under 202 in the other.
    if (redblue != 0) {
        return static_cast<uint8_t>(palettelayout.rbbase + (r >> 4) +
                                    16 * ((b * palettelayout.bluelevels) >> 8));
    }
    // Green has 32 shades, so the entries run from greenbase to greenbase + 31.
    return static_cast<uint8_t>(palettelayout.greenbase + (g >> 3));
}

TEST_F(Convert, DitheredBlocksAlternateFormsRowByRow) {
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(8);
    // 21 pixels are rounded down to 16; with a destination pitch of 24 each row ends in 8 guard
    // bytes.
    const int32_t width = 21;
    for (const path& p : paths) {
        usepath(p);
        // The fast paths get a layout whose red-blue entries do not start at 0, so leaving out
        // rbbase would show.
        palettelayout =
            p.features == FAST ? palettelayoutinfo{12, 10, 202} : palettelayoutinfo{13, 0, 208};
        for (const int32_t rows : {1, 2, 3, 4, 5}) {
            SCOPED_TRACE(testing::Message() << p.name << " rows " << rows);
            std::vector<uint8_t> source(static_cast<size_t>(width * 4 * rows + 16));
            for (uint8_t& byte : source) {
                byte = static_cast<uint8_t>(random());
            }
            std::vector<uint8_t> destination(static_cast<size_t>(24 * rows), GUARD);
            // The state runs on from one block to the next, so it is saved before the call to
            // replay the same steps below.
            const uint32_t before = ditherstate;
            convertframe(source.data(), width * 4, width, rows, destination.data(), 8, 24);
            // The first row has form A when the phase after the flip plus the rows is odd;
            // the rows alternate from there.
            const int32_t firstforma = (ditherphase + rows) & 1;
            uint32_t s = before;
            for (int32_t y = 0; y < rows; ++y) {
                // The step comes before the row is checked, because a row uses the offsets after
                // its step. All pixels of the row share them.
                s = videostepdither(s);
                const int32_t forma = firstforma ^ (y & 1);
                for (int32_t x = 0; x < 24; ++x) {
                    const uint8_t got = destination[static_cast<size_t>(y * 24 + x)];
                    if (x >= 16) {
                        ASSERT_EQ(got, GUARD) << x << ", " << y;
                        continue;
                    }
                    uint32_t p = 0;
                    std::memcpy(&p, source.data() + y * width * 4 + x * 4, 4);
                    // Form A has red-blue at even x and green at odd x; the other form is the
                    // reverse.
                    const int32_t redblue = ((x & 1) == 0) == (forma == 1);
                    ASSERT_EQ(got, ditheredpixel(p, s, redblue)) << x << ", " << y;
                }
            }
            // One step more than there are rows, so a block of 5 rows moves the state on by 6.
            EXPECT_EQ(ditherstate, videostepdither(s));
        }
    }
}

// Every fast path against the portable one, from the same dither state, on random blocks of
// every pair (some without gaps between rows, which may be copied at once): the same bytes, the
// same dither state and phase, and nothing written outside the block.
TEST_F(Convert, FastPathsMatchThePortableOne) {
    if (videohavesse2() == 0) {
        GTEST_SKIP() << "no SSE2 path in this build";
    }
    std::mt19937 random(22);
    struct pair {
        int32_t sourcebits, desttype;
    };
    const pair pairs[] = {{8, 15},  {8, 16},  {8, 24},  {8, 32}, {32, 8},
                          {32, 15}, {32, 16}, {32, 24}, {32, 32}};
    for (int32_t i = 0; i < 256; ++i) {
        palettelut[i] = static_cast<uint32_t>(random());
    }
    for (const pair& p : pairs) {
        for (int32_t trial = 0; trial < 40; ++trial) {
            const int32_t width = 1 + static_cast<int32_t>(random() % 150);
            const int32_t rows = 1 + static_cast<int32_t>(random() % 6);
            const int32_t sourcebytes = p.sourcebits / 8;
            const int32_t destbytes = (p.desttype + 7) / 8;
            // Every fourth trial has rows that follow each other directly in both source and
            // destination.
            const int32_t gapless = trial % 4 == 0;
            const int32_t sourcepitch =
                width * sourcebytes + (gapless ? 0 : static_cast<int32_t>(random() % 9));
            const int32_t destpitch =
                width * destbytes + (gapless ? 0 : static_cast<int32_t>(random() % 23));
            // Moves the start of the block by 0 to 15 bytes, so the destination meets the fast
            // paths at changing alignments.
            const size_t skew = random() % 16;
            std::vector<uint8_t> source(static_cast<size_t>(sourcepitch * rows + 16));
            for (uint8_t& byte : source) {
                byte = static_cast<uint8_t>(random());
            }
            const size_t length = skew + static_cast<size_t>(destpitch * rows) + 16;
            // Only the top byte is fixed. The offsets may be larger than any the sequence reaches,
            // and the paths must still agree on them.
            const uint32_t state = 0xFF000000u | (static_cast<uint32_t>(random()) & 0x00FFFFFFu);
            const int32_t phase = static_cast<int32_t>(random() & 1);
            palettelayout =
                trial % 2 == 0 ? palettelayoutinfo{13, 0, 208} : palettelayoutinfo{12, 10, 202};
            dispbits = p.sourcebits;
            // The portable path once, each fast path twice: first meeting the palette as new,
            // then again (8-bit sources may take another route the second time).
            std::vector<std::vector<uint8_t>> outputs;
            std::vector<uint32_t> states;
            std::vector<int32_t> phases;
            std::vector<const char*> names;
            for (const path& run : paths) {
                usepath(run);
                if (run.features != PORTABLE) {
                    // Must come before the dither state is set below, and once per fast path only,
                    // so that the second turn meets the palette it has just used.
                    meetotherpalette();
                }
                // Gives five outputs in all: 0 is the portable one, 1 and 2 are the ordinary
                // stores, 3 and 4 the non-temporal ones.
                for (int32_t time = 0; time < (run.features == PORTABLE ? 1 : 2); ++time) {
                    outputs.emplace_back(length, GUARD);
                    // Each turn starts from the same state and phase, since the turn before has
                    // changed them.
                    ditherstate = state;
                    ditherphase = phase;
                    convertframe(source.data(), sourcepitch, width, rows,
                                 outputs.back().data() + skew, p.desttype, destpitch);
                    states.push_back(ditherstate);
                    phases.push_back(ditherphase);
                    names.push_back(run.name);
                }
            }
            // The pixels of a row that really get written. Width 150 gives 148 from 32 to 24 bits,
            // 144 to 8 bits and 150 otherwise.
            int32_t written = width;
            if (p.desttype == 24 && p.sourcebits == 32) {
                written = width & ~3;
            } else if (p.desttype == 8) {
                written = width & ~7;
            }
            for (size_t run = 1; run < outputs.size(); ++run) {
                SCOPED_TRACE(testing::Message() << names[run] << " (turn " << run << "), "
                                                << p.sourcebits << " to " << p.desttype << " width "
                                                << width << " rows " << rows << " skew " << skew);
                // Compares whole buffers, the bytes before, between and behind the rows included.
                ASSERT_EQ(outputs[run], outputs[0]);
                ASSERT_EQ(states[run], states[0]);
                ASSERT_EQ(phases[run], phases[0]);
                for (size_t at = 0; at < length; ++at) {
                    // Counted from the start of the block, so bytes in the skew are negative and
                    // never inside. A width of 10 from 32 to 24 bits writes 8 pixels, so columns 0
                    // to 23 are inside, while columns 24 to 29 and the gap must be GUARD.
                    const int64_t offset = static_cast<int64_t>(at) - static_cast<int64_t>(skew);
                    const int64_t column = offset >= 0 ? offset % destpitch : -1;
                    const int32_t inside = offset >= 0 && offset < int64_t{destpitch} * rows &&
                                           column < int64_t{written} * destbytes;
                    if (inside == 0) {
                        ASSERT_EQ(outputs[run][at], GUARD) << "written outside the block at " << at;
                    }
                }
            }
        }
    }
}

} // namespace

namespace {

// Built on videotest because these tests open a display, where Convert only sets the globals.
class ConvertCalibration : public videotest {};

// The display set-up times the store kinds on its own frame: nothing else changes, the dither
// state included. Equal times (the manual clock) keep ordinary stores; without memory for the
// scratch block the set-up still succeeds and the kind stays as it was.
TEST_F(ConvertCalibration, SetUpChangesNothingButTheStoreKind) {
    sysusemanualclock(1);
    ditherstate = 0xFF123456u;
    ditherphase = 1;
    // Starts at the kind that is not expected afterwards, so the check below proves that the
    // set-up chose one.
    convertstreambytes = CONVERT_NONTEMPORAL;
    ASSERT_EQ(openwindowed(8, 64, 48, 32), 1);
    ASSERT_NE(memframe, nullptr);
    EXPECT_EQ(disptype, 8);
    EXPECT_EQ(ditherstate, 0xFF123456u);
    EXPECT_EQ(ditherphase, 1);
    EXPECT_EQ(convertstreambytes, CONVERT_ORDINARY);

    // The display is closed so that the next opening goes through the set-up again.
    releasedirectdraw();
    convertstreambytes = CONVERT_NONTEMPORAL;
    // The memory frame is the set-up's first block, the scratch block its second.
    ASSERT_EQ(sysarmfault(VIDEOFAULT_ALLOC, 1, 1, 1), 0);
    ASSERT_EQ(openwindowed(16, 64, 48, 32), 1);
    EXPECT_NE(memframe, nullptr);
    // Proves that the failure was really met; without it the unchanged kind below would say
    // little.
    EXPECT_EQ(sysfaultstaken(VIDEOFAULT_ALLOC), 1);
    EXPECT_EQ(convertstreambytes, CONVERT_NONTEMPORAL);
    // Puts the clock back to the one chosen for the whole run, since the first line of this test
    // replaced it.
    sysusemanualclock(sysmanualclockchosen());
}

} // namespace
