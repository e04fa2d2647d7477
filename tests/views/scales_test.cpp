#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "household/daytable.h"
#include "household/logsettings.h"
#include "household/scales.h"
#include "household/settingsfile.h"
#include "tests/views/viewtestsupport.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

TEST(GraphScale, LabelsKeepFourCharactersAndTurnToKilowattsBeyond9999) {
    struct row {
        int32_t step, line, form;
        const char* label;
    };
    constexpr int32_t line = graphlabelsbyline;
    constexpr int32_t scale = graphlabelsbyscale;
    const row rows[] = {
        // By line, as an explicit graph-step always drew them.
        {80, 0, line, "   0"},
        {80, 13, line, "1040"},
        {250, 1, line, " 250"},
        {250, 13, line, "3250"},
        {769, 13, line, "9997"},
        {770, 0, line, "   0"},
        {770, 1, line, "0.8k"},
        {770, 12, line, "9.2k"},
        {770, 13, line, " 10k"},
        {2500, 1, line, "2.5k"},
        {2500, 3, line, "7.5k"},
        {2500, 4, line, " 10k"},
        {2500, 13, line, " 33k"},
        {800, 13, line, " 10k"},
        {800, 12, line, "9.6k"},
        {80000, 13, line, "1.0M"},
        {80000, 12, line, "960k"},
        {800000, 1, line, "800k"},
        {800000, 2, line, "1.6M"},
        {800000, 13, line, " 10M"},
        {10000000, 13, line, "130M"},
        // By scale the top line's unit and decimals are every line's.
        {750, 13, scale, "9750"},
        {1000, 1, scale, "  1k"},
        {1000, 13, scale, " 13k"},
        {2500, 1, scale, "  3k"},
        {2500, 4, scale, " 10k"},
        {8000, 1, scale, "  8k"},
        {60000, 13, scale, "780k"},
        {100000, 1, scale, "0.1M"},
        {100000, 9, scale, "0.9M"},
        {100000, 13, scale, "1.3M"},
        {750000, 13, scale, "9.8M"},
        {1000000, 1, scale, "  1M"},
        {10000000, 13, scale, "130M"},
        {1000000, 0, scale, "   0"},
    };
    for (const row& r : rows) {
        EXPECT_STREQ(graphlabel(r.step * r.line, r.step, r.form).data(), r.label)
            << r.step << " line " << r.line << " form " << r.form;
    }
}

TEST(GraphScale, AutoTakesTheSmallestStepOfTheSeriesThatHoldsThePeak) {
    struct row {
        int32_t maxunits, step;
    };
    // 13 lines of S watts hold a peak of m units when 13 S >= 0.4 m, that is 65 S >= 2 m: steps
    // at the last peak they hold and the first they do not. 12.5 W is no whole step, and 800 W,
    // 80 kW and 800 kW would label two lines alike in one form (" 2k" for 1600 and 2400 W).
    const row rows[] = {
        {0, 10},          {325, 10},         {326, 15},           {487, 15},
        {488, 16},        {520, 16},         {521, 20},           {812, 25},
        {813, 30},        {975, 30},         {976, 40},           {1300, 40},
        {1301, 50},       {1625, 50},        {1626, 60},          {1950, 60},
        {1951, 75},       {2437, 75},        {2438, 80},          {2600, 80},
        {2601, 100},      {4062, 125},       {15000, 500},        {24375, 750},
        {24376, 1000},    {32500, 1000},     {32501, 1250},       {435000, 15000},
        {65000, 2000},    {65001, 2500},     {81250, 2500},       {81251, 3000},
        {97500, 3000},    {97501, 4000},     {130000, 4000},      {130001, 5000},
        {2437500, 75000}, {2437501, 100000}, {24375001, 1000000}, {16777216, 600000},
    };
    for (const row& r : rows) {
        EXPECT_EQ(autographstep(r.maxunits), r.step) << r.maxunits;
    }
}

// Every step auto takes holds the peak while the step before it would not, so the peak fills at
// least two thirds of the grid; and its 14 labels differ in one form for the whole scale.
TEST(GraphScale, AutoFillsTwoThirdsOfTheGridWithOneLabelForm) {
    int32_t previous = 0;
    int32_t before = 0; // the step auto took before this one
    for (int64_t wide = 0; wide <= 2147483647; wide = wide * 21 / 20 + 1) {
        const int32_t peak = static_cast<int32_t>(wide);
        const int32_t step = autographstep(peak);
        ASSERT_GE(step, previous);
        if (step != previous) {
            before = previous;
            previous = step;
        }
        if (step == graphstepmax) {
            break;
        }
        EXPECT_GE(65 * static_cast<int64_t>(step), 2 * wide) << peak;
        if (before > 0) {
            EXPECT_LT(65 * static_cast<int64_t>(before), 2 * wide)
                << peak << ": " << before << " would hold it, not only " << step;
            EXPECT_LE(2 * step, 3 * before) << step << " after " << before;
            // The peak's 0.4 W a unit against the top line's 13 steps.
            EXPECT_GE(3 * 2 * wide, 2 * 65 * static_cast<int64_t>(step)) << peak;
        }
        graphlabeltext repeated{};
        EXPECT_EQ(graphlabelsdiffer(step, graphlabelsbyscale, &repeated), 1)
            << step << " repeats " << repeated.data();
        char unit = 0;
        int32_t decimals = -1;
        for (int32_t k = 1; k < graphlines; ++k) {
            const std::string label = graphlabel(step * k, step, graphlabelsbyscale).data();
            ASSERT_EQ(label.size(), 4u) << step;
            const char last = label.back();
            const char thisunit = last == 'k' || last == 'M' ? last : ' ';
            const int32_t thisdecimals = label.find('.') == std::string::npos ? 0 : 1;
            if (k > 1) {
                EXPECT_EQ(thisunit, unit) << step << " line " << k << " " << label;
                EXPECT_EQ(thisdecimals, decimals) << step << " line " << k << " " << label;
            }
            unit = thisunit;
            decimals = thisdecimals;
        }
    }
    EXPECT_EQ(previous, graphstepmax);
}

TEST(GraphScale, DefaultsAreTheOriginalFactors) {
    defaultlogsettings();
    EXPECT_EQ(logsettings.graphstep, 80);
    EXPECT_EQ(graphstep(), 80);
    EXPECT_EQ(graphrowsperunit(80), 0.04); // the same double, so every bar top is unchanged
    EXPECT_EQ(imagefactor(), 0.109);
}

TEST(GraphScale, SettingsTakeStepsAndSpans) {
    struct row {
        const char* text;
        int32_t step;
        double span;
    };
    const row rows[] = {
        {"", 80, imagespandefault},
        {"graph-step = 250\n", 250, imagespandefault},
        {"graph-step = auto\nimage-span = auto\n", graphstepauto, imagespanauto},
        {"image-span = 936\n", 80, 936.0},
        {"image-span = 1500.5\ngraph-step = 2500\n", 2500, 1500.5},
    };
    for (const row& r : rows) {
        logsettingsrecord settings{};
        fileproblem problem{};
        ASSERT_EQ(parselogsettings(r.text, std::char_traits<char>::length(r.text), "", &settings,
                                   &problem),
                  0)
            << r.text << problem.what.data();
        EXPECT_EQ(settings.graphstep, r.step) << r.text;
        EXPECT_EQ(settings.imagespan, r.span) << r.text;
    }
}

class ScaleViews : public testing::Test {
  protected:
    void SetUp() override {
        computepalette();
        locktestframe(frame, 640, 480, 0);
        defaultlogsettings();
    }
    void TearDown() override { defaultlogsettings(); }
    uint32_t at(int32_t x, int32_t y) const { return pixelat(frame, x, y); }
    testframe frame;
};

int32_t slotx(int32_t s) {
    return 32 + 3 * s;
}

// The day graph at each step: bar tops at trunc(148 - u x 8 / (2.5 S)), the lines labelled S x k.
TEST_F(ScaleViews, DayGraphBarsAndLabelsFollowTheStep) {
    struct row {
        int32_t setting; // graph-step, or graphstepauto
        int32_t step;    // the step drawn
        const char* top; // the label of line 13
    };
    const row rows[] = {{80, 80, "1040"},
                        {250, 250, "3250"},
                        {2500, 2500, " 33k"},
                        {graphstepauto, 500, "6500"}}; // the peak below is 6000 W
    const float values[] = {15000, 12345, 3700, 2600, 777, 3};
    for (const row& r : rows) {
        SCOPED_TRACE(r.setting);
        locktestframe(frame, 640, 480, 0);
        maketable(2);
        curday = 0;
        curslot = 0;
        for (int32_t i = 0; i < 6; ++i) {
            setreading(0, 10 + i, values[i]);
        }
        finishtable();
        logsettings.graphstep = r.setting;
        EXPECT_EQ(graphstep(), r.step);
        drawdaygraph();
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t top = static_cast<int32_t>(148 - double{values[i]} * 8 / (2.5 * r.step));
            if (top < 0) {
                continue; // above the frame: clipped
            }
            const uint32_t inner = palette[(10 + i) % 4 == 3 ? 116 : 108];
            EXPECT_EQ(at(slotx(10 + i) + 1, top), inner) << values[i];
            if (top > 0) {
                EXPECT_NE(at(slotx(10 + i) + 1, top - 1), inner) << values[i];
            }
        }
        EXPECT_TRUE(showstext(frame, 0, 144, "   0", palette[192]));
        EXPECT_TRUE(showstext(frame, 0, 40, r.top, palette[192]));
        const graphlabeltext second = graphlabel(r.step, r.step, graphlabelform());
        EXPECT_TRUE(showstext(frame, 0, 136, second.data(), palette[192]));
        EXPECT_TRUE(paddingintact(frame));
    }
}

// A 13.4 kW envelope under auto: 1250 W a line, the top at 16.25 kW, every label in whole
// kilowatts; the same step set explicitly keeps each line's own form.
TEST_F(ScaleViews, AutoLabelsTheDayGraphInOneForm) {
    struct row {
        int32_t setting;
        const char* line4; // 5000 W
        const char* line13;
    };
    const row rows[] = {{graphstepauto, "  5k", " 16k"}, {1250, "5.0k", " 16k"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.setting);
        locktestframe(frame, 640, 480, 0);
        maketable(1);
        curday = 0;
        setreading(0, 40, 33500);
        finishtable();
        logsettings.graphstep = r.setting;
        ASSERT_EQ(graphstep(), 1250);
        drawdaygraph();
        EXPECT_TRUE(showstext(frame, 0, 112, r.line4, palette[192]));
        EXPECT_TRUE(showstext(frame, 0, 40, r.line13, palette[192]));
    }
}

// A 6 kW log: the peak is 15000 units. The ramp reaches 936 W (2340 units) below it at
// image-span 936, and all the way to 0 at auto.
TEST_F(ScaleViews, ImageSpanSetsHowFarBelowThePeakTheRampReaches) {
    struct row {
        double span;
        double factor;
    };
    const row rows[] = {{imagespandefault, 0.109},
                        {936.0, 255.0 / 2340.0},
                        {imagespanauto, 255.0 / 15000.0},
                        {3000.0, 255.0 / 7500.0}};
    const float values[] = {15000, 14000, 12660, 10000, 5000, 100, -40};
    for (const row& r : rows) {
        SCOPED_TRACE(r.span);
        locktestframe(frame, 640, 480, 0);
        maketable(10);
        for (int32_t i = 0; i < 7; ++i) {
            setreading(3, 20 + 2 * i, values[i]);
        }
        finishtable();
        ASSERT_EQ(overallmax, 15000);
        logsettings.imagespan = r.span;
        curday = 3;
        drawdayimage();
        const int32_t y = 2 * (curday - scrolltop);
        for (int32_t i = 0; i < 7; ++i) {
            const int32_t entry = std::clamp(
                static_cast<int32_t>(255.99999 - (15000 - values[i]) * r.factor), 0, 255);
            EXPECT_EQ(at(slotx(20 + 2 * i) + 1, y), palette[entry]) << values[i];
        }
        EXPECT_EQ(at(slotx(21) + 1, y), palette[0]);
    }
}

} // namespace
