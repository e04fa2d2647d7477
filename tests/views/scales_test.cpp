/*
 * Pins the scales of the day graph and the day image. The first tests call the scale functions
 * directly with worked values at their turning points, and one passes settings text through the
 * parser. The fixture tests then build a table in memory, set the shared logsettings, draw into a
 * test frame and compare pixels with positions and colours worked out again in the test. In those,
 * readings go in first, finishtable recomputes the maxima, and drawing comes last. A reading unit
 * is 0.4 W, so 15000 units are 6000 W.
 */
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
        int32_t step, line;
        const char* label;
    };
    const row rows[] = {
        {80, 0, "   0"},        {80, 13, "1040"},    {250, 1, " 250"},    {250, 13, "3250"},
        {769, 13, "9997"},      {770, 0, "   0"},    {770, 1, "0.8k"},    {770, 12, "9.2k"},
        {770, 13, " 10k"},      {2500, 1, "2.5k"},   {2500, 3, "7.5k"},   {2500, 4, " 10k"},
        {2500, 13, " 33k"},     {800, 13, " 10k"},   {800, 12, "9.6k"},   {80000, 13, "1.0M"},
        {80000, 12, "960k"},    {800000, 1, "800k"}, {800000, 2, "1.6M"}, {800000, 13, " 10M"},
        {10000000, 13, "130M"},
    };
    for (const row& r : rows) {
        EXPECT_STREQ(graphlabel(r.step * r.line, r.step).data(), r.label)
            << r.step << " line " << r.line;
    }
}

TEST(GraphScale, AutoTakesTheSmallestStepOfTheSeriesThatHoldsThePeak) {
    struct row {
        int32_t maxunits, step;
    };
    // 13 lines of S watts hold a peak of m units when 13 S >= 0.4 m, that is 65 S >= 2 m: each
    // mantissa of the series at the last peak it holds and at the first it does not.
    const row rows[] = {{0, 10},       {325, 10},      {326, 20},      {650, 20},
                        {651, 25},     {812, 25},      {813, 40},      {1300, 40},
                        {1301, 50},    {1625, 50},     {1626, 80},     {2600, 80},
                        {2601, 100},   {15000, 500},   {16251, 800},   {26000, 800},
                        {26001, 1000}, {65000, 2000},  {65001, 2500},  {81250, 2500},
                        {81251, 4000}, {130000, 4000}, {130001, 5000}, {16777216, 800000}};
    // The pairs sit on both sides of a change: 325 units are 130 W, just what 13 lines of 10 W
    // hold, and 326 units are 130.4 W, which needs step 20.
    for (const row& r : rows) {
        EXPECT_EQ(autographstep(r.maxunits), r.step) << r.maxunits;
    }
    // Every step auto takes is 1, 2, 2.5, 4, 5 or 8 times a power of ten, holds the peak while
    // the step before it in that series would not, and labels its lines with 14 different
    // texts.
    std::vector<int64_t> series;
    // The mantissas are ten times their real value so that 2.5 stays an integer: 25 x 10 / 10
    // gives 25. The list comes out in ascending order, which the look at the element before a step
    // relies on below.
    for (int64_t decade = 10; decade <= 10000000; decade *= 10) {
        for (const int64_t mantissa : {10, 20, 25, 40, 50, 80}) {
            series.push_back(mantissa * decade / 10);
        }
    }
    int32_t previous = 0;
    // Peaks grow by about a tenth each round, and the + 1 gets the loop away from 0 and past the
    // small values where the division gains nothing.
    for (int32_t peak = 0; peak <= 16777216; peak = peak * 11 / 10 + 1) {
        const int32_t step = autographstep(peak);
        ASSERT_GE(step, previous);
        previous = step;
        const auto at = std::find(series.begin(), series.end(), step);
        ASSERT_NE(at, series.end()) << step << " is not in the series";
        EXPECT_GE(65 * static_cast<int64_t>(step), 2 * static_cast<int64_t>(peak)) << peak;
        // The smallest step, 10, has no step before it to compare with.
        if (at != series.begin()) {
            EXPECT_LT(65 * *(at - 1), 2 * static_cast<int64_t>(peak))
                << peak << ": " << *(at - 1) << " would hold it, not only " << step;
        }
        graphlabeltext repeated{};
        EXPECT_EQ(graphlabelsdiffer(step, &repeated), 1) << step << " repeats " << repeated.data();
    }
}

TEST(GraphScale, DefaultsAreTheOriginalFactors) {
    defaultlogsettings();
    EXPECT_EQ(logsettings.graphstep, 80);
    EXPECT_EQ(graphstep(), 80);
    // 8 rows per line over 2.5 x 80 units per line is 0.04 rows per unit.
    EXPECT_EQ(graphrowsperunit(80), 0.04); // the same double, so every bar top is unchanged
    EXPECT_EQ(imagefactor(), 0.109);
}

TEST(GraphScale, SettingsTakeStepsAndSpans) {
    struct row {
        const char* text;
        int32_t step;
        double span;
    };
    // A key left out of the text keeps its default, so the rows naming one key also check that the
    // other is untouched.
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
    // The settings are global, so a step or span set here would otherwise carry over into later
    // tests.
    void TearDown() override { defaultlogsettings(); }
    uint32_t at(int32_t x, int32_t y) const { return pixelat(frame, x, y); }
    testframe frame;
};

// Left column of slot s: slot 10 starts at 62. Neighbouring slots share a border column, so the
// probes below add 1 to land inside the slot.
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
        // Locking the frame again blanks it, so bars of the previous step cannot satisfy the
        // probes of this one.
        locktestframe(frame, 640, 480, 0);
        maketable(2);
        curday = 0;
        // Selects a slot away from 10 to 15, because the selected bar is drawn in other colours.
        curslot = 0;
        for (int32_t i = 0; i < 6; ++i) {
            setreading(0, 10 + i, values[i]);
        }
        // setreading leaves the maxima alone; without this call the automatic step would not see
        // the peak of 15000. As day 0 holds each slot's maximum, no envelope rises above its bars.
        finishtable();
        logsettings.graphstep = r.setting;
        EXPECT_EQ(graphstep(), r.step);
        drawdaygraph();
        for (int32_t i = 0; i < 6; ++i) {
            // At step 80 the reading 2600 gives 148 - 104 = 44, and 3700 gives exactly 0. The
            // reading 3 truncates to row 147 at all four steps, so even a tiny bar shows above the
            // baseline.
            const int32_t top = static_cast<int32_t>(148 - double{values[i]} * 8 / (2.5 * r.step));
            if (top < 0) {
                continue; // above the frame: clipped
            }
            // Slots 11 and 15 end an hour and have the brighter inner colour.
            const uint32_t inner = palette[(10 + i) % 4 == 3 ? 116 : 108];
            EXPECT_EQ(at(slotx(10 + i) + 1, top), inner) << values[i];
            // A bar that reaches row 0 has no row above it to probe.
            if (top > 0) {
                EXPECT_NE(at(slotx(10 + i) + 1, top - 1), inner) << values[i];
            }
        }
        EXPECT_TRUE(showstext(frame, 0, 144, "   0", palette[192]));
        EXPECT_TRUE(showstext(frame, 0, 40, r.top, palette[192]));
        const graphlabeltext second = graphlabel(r.step, r.step);
        EXPECT_TRUE(showstext(frame, 0, 136, second.data(), palette[192]));
        EXPECT_TRUE(paddingintact(frame));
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
    // 12660 lies exactly 2340 units below the peak, the end of the ramp at span 936. No value here
    // gives an entry of -1, which the image would leave to the next cell.
    const float values[] = {15000, 14000, 12660, 10000, 5000, 100, -40};
    for (const row& r : rows) {
        SCOPED_TRACE(r.span);
        locktestframe(frame, 640, 480, 0);
        maketable(10);
        for (int32_t i = 0; i < 7; ++i) {
            setreading(3, 20 + 2 * i, values[i]);
        }
        finishtable();
        // The expected entries below are written with 15000 as the peak.
        ASSERT_EQ(overallmax, 15000);
        logsettings.imagespan = r.span;
        curday = 3;
        drawdayimage();
        // Read only after drawing, since drawdayimage sets scrolltop; it is negative when the
        // table has fewer days than the image has bands.
        const int32_t y = 2 * (curday - scrolltop);
        for (int32_t i = 0; i < 7; ++i) {
            // The peak gives 255.99999, hence entry 255 and not 256. The reading 14000 gives 146
            // at factor 0.109 and 238 at 255 / 15000. Readings beyond the span go negative and are
            // clamped to the first colour.
            const int32_t entry = std::clamp(
                static_cast<int32_t>(255.99999 - (15000 - values[i]) * r.factor), 0, 255);
            EXPECT_EQ(at(slotx(20 + 2 * i) + 1, y), palette[entry]) << values[i];
        }
        // Slot 21 was never set, and a reading of 0 has the first colour at every span.
        EXPECT_EQ(at(slotx(21) + 1, y), palette[0]);
    }
}

} // namespace
