#include <gtest/gtest.h>

#include <string>

#include "household/calendar.h"
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/logsettings.h"
#include "household/scales.h"
#include "tests/support/testfiles.h"
#include "tests/views/viewtestsupport.h"
#include "views/cellcolours.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

// A day line of 96 readings: v in every quarter but the one given, and "?" in quarter missing.
std::string dayline(const char* label, const char* v, int32_t slot, const char* at,
                    int32_t missing = -1) {
    std::string line = label;
    for (int32_t s = 0; s < slotsperday; ++s) {
        line += ",";
        line += s == slot ? at : s == missing ? "?" : v;
    }
    return line + "\r\n";
}

bool samecolours(const uint32_t* kept, int32_t day, int32_t group) {
    cellrow fresh{};
    daycellcolours(day, group, &fresh);
    for (int32_t c = 0; c < slotsperday / group; ++c) {
        if (kept[c] != fresh[c]) {
            return false;
        }
    }
    return true;
}

// The kept colours are those of the table shown: reloads that change one quarter, keeping the
// day count and the peak (a logger finishing a quarter hour), and a change of the image's scale
// or of show-missing make them again, in every group.
TEST(KeptColours, FollowTheTableAndTheScale) {
    computepalette();
    defaultlogsettings();
    const std::string path = processtemp() + "quorvex_kept.txt";
    const std::string peakday = dayline("2020-06-01", "0.1", 40, "0.2", 70);
    for (int32_t group : {1, 2, 4}) {
        loadproblem problem{};
        uint32_t shown = 0;
        for (const char* at : {"0.05", "0.1", "0.15", "0.05"}) {
            writefile(path, peakday + dayline("2020-06-02", "0.05", 40, at));
            ASSERT_GE(loaddatafile(path.c_str(), &problem), 0);
            const uint32_t cell = keptcellcolours(1, group)[40 / group];
            EXPECT_NE(cell, shown) << group << " " << at;
            EXPECT_TRUE(samecolours(keptcellcolours(1, group), 1, group)) << group << " " << at;
            shown = cell;
        }
        logsettings.imagespan = imagespanauto;
        EXPECT_TRUE(samecolours(keptcellcolours(1, group), 1, group)) << group;
        EXPECT_TRUE(samecolours(keptcellcolours(0, group), 0, group)) << group;
        defaultlogsettings();
        EXPECT_TRUE(samecolours(keptcellcolours(0, group), 0, group)) << group;
        logsettings.showmissing = 1;
        EXPECT_EQ(keptcellcolours(0, group)[70 / group], missinggrey) << group;
        EXPECT_TRUE(samecolours(keptcellcolours(0, group), 0, group)) << group;
        defaultlogsettings();
        EXPECT_NE(keptcellcolours(0, group)[70 / group], missinggrey) << group;
    }
}

// The history's rows are clipped to any frame, however narrow or short.
TEST(KeptColours, HistoryRowsStayInsideTheFrame) {
    computepalette();
    defaultlogsettings();
    const std::string path = processtemp() + "quorvex_kept_history.txt";
    std::string log;
    for (int32_t year = 2001; year <= 2012; ++year) {
        log += dayline((std::to_string(year) + "-07-01").c_str(), "0.1", 50, "0.3");
    }
    writefile(path, log);
    loadproblem problem{};
    ASSERT_GE(loaddatafile(path.c_str(), &problem), 0);
    ASSERT_EQ(buildcalendar(), 0);
    curday = 5;
    viewmode = viewhistory;
    for (int32_t width : {1, 25, 70, 321}) {
        for (int32_t height : {1, 15, 200}) {
            testframe frame;
            locktestframe(frame, width, height, 0);
            drawpicture();
            EXPECT_TRUE(paddingintact(frame)) << width << " x " << height;
        }
    }
    viewmode = viewgraph;
    freecalendar();
}

} // namespace
