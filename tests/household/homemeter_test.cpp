#include "household/homemeter.h"

#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::set<int> missingentries = {0,   147, 201, 205, 367, 368, 369, 370, 371, 372,
                                      405, 416, 454, 469, 470, 566, 646, 653, 654, 655};

// The day's consumption as the readout computes it: today's reading less yesterday's,
// rounded to single precision.
float dayuse(int day) {
    return static_cast<float>(homemeter[day + 28] - homemeter[day + 27]);
}

std::string kwh(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%5.4f", value);
    return text;
}

TEST(HomeMeter, HoldsTheFixedReadings) {
    struct row {
        int entry;
        float value;
    };
    const row rows[] = {{0, 0.0f},      {1, 4.0f},     {2, 9.66f},     {27, 107.0f},
                        {28, 111.0f},   {29, 112.0f},  {30, 113.0f},   {146, 584.5f},
                        {147, 0.0f},    {148, 594.0f}, {366, 1148.5f}, {373, 1173.5f},
                        {768, 2321.1f}, {769, 2326.5f}};
    for (const row& r : rows) {
        EXPECT_EQ(homemeter[r.entry], r.value) << "entry " << r.entry;
    }
}

TEST(HomeMeter, ZeroExactlyOnTheMissingDays) {
    for (int k = 0; k < static_cast<int>(homemeter.size()); k++) {
        EXPECT_EQ(homemeter[k] == 0.0f, missingentries.count(k) == 1) << "entry " << k;
    }
}

// Between two readings, also across missing days, the meter only moves forward and by less
// than 16 kWh a day: that is what the readout trusts to show a day's use.
TEST(HomeMeter, RisesPlausiblyBetweenReadings) {
    int last = 1;
    for (int k = 2; k < static_cast<int>(homemeter.size()); k++) {
        if (homemeter[k] == 0.0f) {
            continue;
        }
        float perday = (homemeter[k] - homemeter[last]) / static_cast<float>(k - last);
        EXPECT_GE(perday, 0.0f) << "entries " << last << " to " << k;
        EXPECT_LT(perday, 16.0f) << "entries " << last << " to " << k;
        last = k;
    }
}

TEST(HomeMeter, GivesTheReadoutsDailyUse) {
    EXPECT_EQ(dayuse(0), 4.0f);
    EXPECT_EQ(dayuse(1), 1.0f);
    EXPECT_EQ(kwh(dayuse(0)), "4.0000");
    EXPECT_EQ(kwh(dayuse(741)), "5.3999");
}

} // namespace
