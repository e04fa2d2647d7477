// Missing quarters drawn as missing and each day against its best, on a made-up log of three
// years (2023 to 2025, so 29 February 2024) with one day missing whole and one quarter "?".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "household/calendar.h"
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/loadlog.h"
#include "household/logsettings.h"
#include "tests/support/testfiles.h"
#include "tests/tools/pngread.h"
#include "tests/views/viewtestsupport.h"
#include "views/cellcolours.h"
#include "views/history.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

using std::chrono::sys_days;
using ymd = std::chrono::year_month_day;

int32_t datenumber(int32_t y, int32_t m, int32_t d) {
    const ymd date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                   std::chrono::day{static_cast<unsigned>(d)}};
    return static_cast<int32_t>(sys_days{date}.time_since_epoch().count());
}

const int32_t firstdate = datenumber(2023, 1, 1);
const int32_t lastdate = datenumber(2025, 12, 31);
// Days three to five times as bright as any other: the best of their windows, or just outside.
const int32_t brightday = datenumber(2023, 12, 20) - firstdate;
const int32_t leapwindowend = datenumber(2023, 3, 15) - firstdate;
const int32_t leapwindowout = datenumber(2025, 2, 13) - firstdate;
const int32_t wholemissing = datenumber(2024, 3, 10) - firstdate;
const int32_t quartermissing = datenumber(2024, 7, 15) - firstdate;
constexpr int32_t missingslot = 50;
const int32_t leapday = datenumber(2024, 2, 29) - firstdate;

// The fixture's reading of a day and slot, in tenths of a watt-hour: a bell from 06:00 to
// 18:00 whose height changes from day to day; -1 for a "?" field.
int32_t units(int32_t day, int32_t slot) {
    if (day == wholemissing || (day == quartermissing && slot == missingslot)) {
        return -1;
    }
    if (slot < 24 || slot >= 72) {
        return 0;
    }
    const int32_t x = slot - 24;
    const int32_t height = day == leapwindowout   ? 500
                           : day == brightday     ? 400
                           : day == leapwindowend ? 300
                                                  : 1 + day * 37 % 101;
    return height * x * (47 - x) / 60;
}

int64_t fixturetotal(int32_t day) {
    int64_t total = 0;
    for (int32_t s = 0; s < slotsperday; ++s) {
        total += units(day, s) > 0 ? units(day, s) : 0;
    }
    return total;
}

std::string label(int32_t day) {
    const ymd date{sys_days{std::chrono::days{firstdate + day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The log and quorvex.ini (the importer's settings, then extra) in a fresh folder.
std::string writefixture(const std::string& name, const std::string& extra) {
    const std::string folder = freshfolder(name);
    std::string log;
    for (int32_t day = 0; day <= lastdate - firstdate; ++day) {
        log += label(day);
        for (int32_t s = 0; s < slotsperday; ++s) {
            const int32_t u = units(day, s);
            char field[24];
            std::snprintf(field, sizeof field,
                          u < 0    ? ",?"
                          : u == 0 ? ",0"
                                   : ",%d.%04d",
                          u / 10000, u % 10000);
            log += field;
        }
        log += "\r\n";
    }
    writefile(folder + "/quodata.txt", log);
    writefile(folder + "/quorvex.ini", "quarter-scale-days = 0\nblanked-days =\ngraph-step = "
                                       "auto\nimage-span = auto\nreadings = nearest\n" +
                                           extra);
    return folder;
}

// The percentage the day graph should show, or -1 for none, found by trying every day of the
// log against the same date of the years around it.
int32_t expectedofbest(int32_t day) {
    if (day == wholemissing) {
        return -1;
    }
    const ymd own{sys_days{std::chrono::days{firstdate + day}}};
    const int32_t month = static_cast<int32_t>(unsigned{own.month()});
    const int32_t date = static_cast<int32_t>(unsigned{own.day()});
    int64_t best = 0;
    for (int32_t other = 0; other <= lastdate - firstdate; ++other) {
        const int32_t at = firstdate + other;
        const int32_t year = static_cast<int32_t>(ymd{sys_days{std::chrono::days{at}}}.year());
        bool inside = false;
        for (int32_t y = year - 1; y <= year + 1; ++y) {
            const bool exists = ymd{
                std::chrono::year{y}, std::chrono::month{unsigned(month)},
                std::chrono::day{
                    unsigned(date)}}.ok();
            if (exists) {
                const int32_t centre = datenumber(y, month, date);
                inside = inside || (at >= centre - 15 && at <= centre + 15);
            } else { // 29 February in a year without one
                inside = inside || (at >= datenumber(y, 2, 14) && at <= datenumber(y, 3, 15));
            }
        }
        if (inside && fixturetotal(other) > best) {
            best = fixturetotal(other);
        }
    }
    return best > 0 ? static_cast<int32_t>(fixturetotal(day) * 100 / best) : -1;
}

int runsnapshot(const std::string& arguments) {
    const std::string command = std::string(SNAPSHOT_TOOL) + " " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

image snapshot(const std::string& folder, int32_t day, const char* view) {
    const std::string out = folder + "/" + view + std::to_string(day) + ".png";
    image shot;
    EXPECT_EQ(runsnapshot("--data " + folder + " --day " + std::to_string(day) + " --view " + view +
                          " --out " + out),
              0);
    EXPECT_TRUE(readpng(out, &shot)) << out;
    shot.pixels.resize(640 * 480);
    return shot;
}

int32_t greypixels(const image& shot) {
    int32_t count = 0;
    for (const uint32_t c : shot.pixels) {
        count += c == missinggrey ? 1 : 0;
    }
    return count;
}

// Whether the picture shows text (in the readouts' colour) at (x, y) on black.
bool pictureshows(const image& shot, int32_t x, int32_t y, const std::string& text) {
    testframe expected;
    locktestframe(expected, 640, 480, 0);
    computepalette();
    printtext(x, y, palette[192], -1, "%s", text.c_str());
    for (int32_t row = y; row < y + 8; ++row) {
        for (int32_t column = x; column < x + 6 * static_cast<int32_t>(text.size()) + 6; ++column) {
            if (shot.pixels[static_cast<size_t>(row) * 640 + column] !=
                pixelat(expected, column, row)) {
                return false;
            }
        }
    }
    return true;
}

int32_t slotx(int32_t s) {
    return 32 + 3 * s;
}

class ShowMissing : public testing::Test {
  protected:
    void TearDown() override { defaultlogsettings(); }
};

// In the image the "?" quarter is one grey cell and the day missing whole a grey row (less its
// marker row, white where nothing was produced); without the setting they are the ramp's 0.
TEST_F(ShowMissing, GreyCellsInTheImageOnlyWithTheSetting) {
    computepalette();
    for (int32_t entry = 0; entry < 256; ++entry) {
        ASSERT_NE(palette[static_cast<size_t>(entry)], missinggrey) << entry;
    }
    const std::string shown = writefixture("greyshown", "show-missing = yes\n");
    const std::string off = writefixture("greyoff", "show-missing = no\n");
    const std::string absent = writefixture("greyabsent", "");
    const int32_t band = 2 * 37 + 1; // the selected day's second row
    const image quarter = snapshot(shown, quartermissing, "image");
    EXPECT_EQ(quarter.pixels[band * 640 + slotx(missingslot) + 1], missinggrey);
    EXPECT_NE(quarter.pixels[band * 640 + slotx(missingslot + 1) + 1], missinggrey);
    EXPECT_EQ(greypixels(quarter), 3 * 2); // its three columns, two rows
    const image whole = snapshot(shown, wholemissing, "image");
    for (int32_t x = 32; x <= 320; ++x) {
        ASSERT_EQ(whole.pixels[band * 640 + x], missinggrey) << x;
    }
    EXPECT_EQ(greypixels(whole), 289);

    for (const std::string& folder : {off, absent}) {
        const image plain = snapshot(folder, quartermissing, "image");
        EXPECT_EQ(plain.pixels[band * 640 + slotx(missingslot) + 1], palette[0]) << folder;
        EXPECT_EQ(greypixels(plain), 0) << folder;
    }
    for (const int32_t day : {quartermissing, wholemissing}) {
        EXPECT_EQ(snapshot(off, day, "image").pixels, snapshot(absent, day, "image").pixels);
    }
}

// The history view draws its cells through the same colours: one grey row for the day missing
// whole and one grey cell for the "?" quarter in the 2024 block (a quarter a column at 96
// columns a year), and the readout under it counts the selected day's.
TEST_F(ShowMissing, GreyCellsInTheHistory) {
    const std::string shown = writefixture("historyshown", "show-missing = yes\n");
    const image history = snapshot(shown, 0, "history");
    EXPECT_EQ(greypixels(history), 96 + 1);
    const int32_t x = historyblockx(historylayout{1, 96, 0, 3, calendarrows}, 1);
    const int32_t y = historytoprow + calendarrow(7, 15);
    EXPECT_EQ(history.pixels[y * 640 + x + missingslot], missinggrey);
    EXPECT_NE(history.pixels[y * 640 + x + missingslot + 1], missinggrey);
    EXPECT_EQ(greypixels(snapshot(writefixture("historyabsent", ""), 0, "history")), 0);

    const image selected = snapshot(shown, quartermissing, "history");
    char readout[64];
    std::snprintf(readout, sizeof readout, "%s  %5.4f kWh  1 missing",
                  label(quartermissing).c_str(), fixturetotal(quartermissing) * 0.0001);
    EXPECT_TRUE(pictureshows(selected, historyleft, historytoprow + calendarrows + 2 + 18, readout))
        << readout;
}

// The sample's pictures the README shows (docs/, drawn before these settings existed and kept
// equal to the shipped sample's by the snapshot tests) stay pixel for pixel without the new
// settings and with them set to no; with show-missing = yes the same states change (the sample
// has "?" quarters near its middle day), so the comparison sees them.
TEST_F(ShowMissing, StoredSamplePicturesStayWithoutTheNewSettings) {
    const std::string sample = std::filesystem::path(SAMPLE_DATA).parent_path().string();
    const std::string shipped = readfile(sample + "/quorvex.ini");
    ASSERT_EQ(shipped.find("show-missing"), std::string::npos);
    ASSERT_EQ(shipped.find("day-vs-best"), std::string::npos);
    struct variant {
        const char* name;
        const char* added;
        bool same;
    };
    const variant variants[] = {
        {"shipped", "", true},
        {"no", "show-missing = no\nday-vs-best = no\n", true},
        {"yes", "show-missing = yes\n", false},
    };
    for (const variant& v : variants) {
        const std::string folder = freshfolder(std::string("stored") + v.name);
        for (const char* file : {"quodata.txt", "meter.csv"}) {
            std::filesystem::copy_file(sample + "/" + file, folder + "/" + file);
        }
        writefile(folder + "/quorvex.ini", shipped + "\n" + v.added);
        for (const char* view : {"graph", "image"}) {
            const std::string stored = std::string(DOCS_DIR) + "/" +
                                       (std::string(view) == "graph" ? "day-graph" : "image") +
                                       ".png";
            image expected;
            ASSERT_TRUE(readpng(stored, &expected)) << stored;
            const std::string out = folder + "/" + view + ".png";
            ASSERT_EQ(runsnapshot("--data " + folder + " --view " + view + " --out " + out), 0);
            image drawn;
            ASSERT_TRUE(readpng(out, &drawn));
            EXPECT_EQ(drawn.width == expected.width && drawn.height == expected.height &&
                          drawn.pixels == expected.pixels,
                      v.same)
                << v.name << " " << view << " against " << stored;
        }
    }
}

// In the day graph each missing quarter has a grey tick under the axis, and the readout counts
// them.
TEST_F(ShowMissing, TicksAndCountInTheDayGraph) {
    const std::string shown = writefixture("tickshown", "show-missing = yes\n");
    const image quarter = snapshot(shown, quartermissing, "graph");
    for (int32_t y = 150; y <= 153; ++y) {
        EXPECT_EQ(quarter.pixels[y * 640 + slotx(missingslot) + 1], missinggrey) << y;
        EXPECT_EQ(quarter.pixels[y * 640 + slotx(missingslot) + 2], missinggrey) << y;
    }
    EXPECT_EQ(greypixels(quarter), 2 * 4);
    EXPECT_TRUE(pictureshows(quarter, 32, 184, "1 missing"));
    const image whole = snapshot(shown, wholemissing, "graph");
    EXPECT_EQ(greypixels(whole), 96 * 2 * 4);
    EXPECT_TRUE(pictureshows(whole, 32, 184, "96 missing"));

    const image plain = snapshot(writefixture("tickabsent", ""), quartermissing, "graph");
    EXPECT_EQ(greypixels(plain), 0);
    EXPECT_TRUE(pictureshows(plain, 32, 184, "         "));
}

// "NN% of best" in the day graph: against the best day within 15 days of the same date in any
// year, rounded down; shown with either setting, in the graph only.
TEST_F(ShowMissing, OfBestAgainstTheSameDatesOfEveryYear) {
    struct setting {
        const char* ini;
        bool ofbest;
        bool count;
    };
    const setting settings[] = {
        {"", false, false},
        {"day-vs-best = yes\n", true, false},
        {"show-missing = yes\n", true, true},
        {"show-missing = no\nday-vs-best = no\n", false, false},
    };
    const int32_t days[] = {
        brightday,                            // itself the best: 100%
        datenumber(2025, 1, 4) - firstdate,   // 15 days after it, a year on
        datenumber(2025, 1, 5) - firstdate,   // 16 days after: out of reach
        datenumber(2023, 1, 1) - firstdate,   // the first day
        datenumber(2025, 12, 31) - firstdate, // the last day
        leapday,                              // 29 February
        leapwindowend,                        // the end of its window in 2023
        leapwindowout,                        // just outside it in 2025
        quartermissing,                       // a "?" quarter counts as 0
        wholemissing,                         // nothing known: no figure
        datenumber(2024, 3, 11) - firstdate,  // next to the missing day
    };
    // The fixture reaches what the cases say: the bright day is the best 15 days on, not 16.
    EXPECT_EQ(expectedofbest(brightday), 100);
    EXPECT_EQ(expectedofbest(days[1]), fixturetotal(days[1]) * 100 / fixturetotal(brightday));
    EXPECT_GT(expectedofbest(days[2]), fixturetotal(days[2]) * 100 / fixturetotal(brightday));
    EXPECT_EQ(expectedofbest(leapday), fixturetotal(leapday) * 100 / fixturetotal(leapwindowend));
    for (const setting& s : settings) {
        const std::string folder = writefixture("ofbest", s.ini);
        loadproblem problem{};
        ASSERT_GE(loadlog(folder.c_str(), &problem), 0) << problem.text.data();
        computepalette();
        for (const int32_t day : days) {
            curday = day;
            curslot = startslot;
            viewmode = viewgraph;
            testframe frame;
            locktestframe(frame, 640, 480, 0);
            drawpicture();
            const int32_t percent = expectedofbest(day);
            const std::string figure = std::to_string(percent) + "% of best";
            if (s.ofbest && percent >= 0) {
                EXPECT_TRUE(showstext(frame, 128, 16, figure.c_str(), palette[192]))
                    << s.ini << label(day) << " " << figure;
            } else {
                EXPECT_TRUE(showstext(frame, 128, 16, "            ", palette[192]))
                    << s.ini << label(day);
            }
            const bool counted = s.count && (day == wholemissing || day == quartermissing);
            EXPECT_EQ(showstext(frame, 32, 184, day == wholemissing ? "96 missing" : "1 missing",
                                palette[192]),
                      counted)
                << s.ini << label(day);
            // Not in the image view's readouts.
            switchview();
            locktestframe(frame, 640, 480, 0);
            int32_t first = 0;
            int32_t last = 0;
            drawreadouts(&first, &last);
            EXPECT_TRUE(showstext(frame, 128, 16, "            ", palette[192]));
        }
    }
}

} // namespace
