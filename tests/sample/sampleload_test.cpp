// The shipped sample as the viewer loads it, with its settings and meter file: every day's
// readouts have a value, and its pictures fit the default scale.
#include <gtest/gtest.h>

#include "household/consumption.h"
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/loadlog.h"
#include "household/logsettings.h"
#include "household/scales.h"

namespace {

TEST(SampleLog, LoadsWithItsMeterAndFitsTheDefaultGrid) {
    loadproblem problem{};
    ASSERT_GE(loadlog(SAMPLEFOLDER, &problem), 0) << problem.text.data();
    EXPECT_EQ(logsettings.metersource, meterfile);
    EXPECT_EQ(logsettings.quarterscaledays, 133);
    EXPECT_TRUE(dayblanked(1540) && dayblanked(1561) && !dayblanked(1539) && !dayblanked(1562));

    // The default scale, and the highest quarter hour under its top line (13 lines of 80 W,
    // 0.4 W a unit).
    EXPECT_EQ(graphstep(), graphstepdefault);
    EXPECT_LT(overallmax * 4, 13 * graphstepdefault * 10);

    // A consumption on every day, but for the few the meter was not read; each plausible.
    int32_t unread = 0;
    for (int32_t day = 0; day < daycount; ++day) {
        float kwh = 0;
        const int32_t known = dayconsumption(day, &kwh);
        ASSERT_NE(known, consumptionoutside) << "day " << day;
        if (known == consumptionmissing) {
            ++unread;
            continue;
        }
        EXPECT_GT(kwh, 1.0f) << "day " << day;
        EXPECT_LT(kwh, 16.0f) << "day " << day;
    }
    EXPECT_GT(unread, 0);
    EXPECT_LE(unread, daycount / 50);
}

} // namespace
