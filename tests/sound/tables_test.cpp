// The volume steps and the interpolation tables against their check values.
#include "sound/soundtables.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace {

using row = std::array<int16_t, 4>;

// Row r is the four taps from index 4 * r on.
row tablerow(const interptable& table, int32_t r) {
    return {table[static_cast<size_t>(4 * r)], table[static_cast<size_t>(4 * r + 1)],
            table[static_cast<size_t>(4 * r + 2)], table[static_cast<size_t>(4 * r + 3)]};
}

// The sum is taken in 32 bits because a partial sum can pass the int16_t limit: cubic row 1
// reaches -325 + 32213 + 1039 = 32927 before -170 brings it to 32757.
int32_t rowsum(const interptable& table, int32_t r) {
    const row values = tablerow(table, r);
    return std::accumulate(values.begin(), values.end(), 0);
}

} // namespace

// The values fit 1000 * log10(step / 100), rounded to nearest: step 50 gives -301.03, so -301, and
// step 98 gives -8.77, so -9. Step 0 has no logarithm and holds the floor of -10000.
TEST(VolumeTable, FollowsTheDecibelSteps) {
    const std::array<int16_t, 8> first{-10000, -2000, -1699, -1523, -1398, -1301, -1222, -1155};
    for (size_t step = 0; step < first.size(); ++step) {
        EXPECT_EQ(volumetable[step], first[step]) << "step " << step;
    }
    EXPECT_EQ(volumetable[50], -301);
    EXPECT_EQ(volumetable[97], -13);
    EXPECT_EQ(volumetable[98], -9);
    EXPECT_EQ(volumetable[99], -4);
    EXPECT_EQ(volumetable[100], 0);
}

TEST(InterpTables, MatchTheCheckRows) {
    initinterptables();
    struct checkrow {
        const interptable* table;
        int32_t r;
        row values;
    };
    // Row 0 lies on a sample, so cubic passes that one sample through while lowpass still blends
    // its neighbours. Row 16 lies halfway and is symmetric, and row 31 is row 1 with its taps
    // reversed.
    const checkrow checks[] = {
        {&cubictable, 0, {0, 32757, 0, 0}},
        {&cubictable, 1, {-325, 32213, 1039, -170}},
        {&cubictable, 16, {-2047, 18425, 18425, -2047}},
        {&cubictable, 31, {-170, 1039, 32213, -325}},
        {&lowpasstable, 0, {7759, 17237, 7759, 0}},
        {&lowpasstable, 1, {7329, 17226, 8194, 6}},
        {&lowpasstable, 16, {1987, 14391, 14391, 1987}},
        {&lowpasstable, 31, {6, 8194, 17226, 7329}},
    };
    for (const checkrow& check : checks) {
        EXPECT_EQ(tablerow(*check.table, check.r), check.values)
            << (check.table == &cubictable ? "cubic" : "lowpass") << " row " << check.r;
    }
}

// A row's sum is its gain on a constant signal. If the sums differed from row to row, a steady
// level would ripple as the position moves between samples. Cubic row 16, for example, sums to 2 *
// (18425 - 2047) = 32756.
TEST(InterpTables, RowsKeepTheGain) {
    initinterptables();
    for (int32_t r = 0; r < INTERP_ROWS; ++r) {
        EXPECT_GE(rowsum(cubictable, r), 32756) << "cubic row " << r;
        EXPECT_LE(rowsum(cubictable, r), 32758) << "cubic row " << r;
        EXPECT_GE(rowsum(lowpasstable, r), 32755) << "lowpass row " << r;
        EXPECT_LE(rowsum(lowpasstable, r), 32756) << "lowpass row " << r;
    }
}
