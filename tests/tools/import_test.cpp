// quorvex-import, run as a child process on small CSV files: what it writes, and what it
// refuses. Expected quarters are worked out by hand from the rows, in the zone's standard time.
#include <gtest/gtest.h>

#include "tests/tools/importsupport.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace importsupport;

// Each kind of value, its unit, and energy shared across quarters in proportion to time (or
// along the power line). Written in UTC, so quarters are the clock's.
TEST(Import, ReadsEachKindOfValue) {
    struct kase {
        const char* what;
        const char* arguments;
        const char* csv;
        std::map<int, std::string> expected;
    };
    const kase cases[] = {
        {"interval kWh, the first row's step taken from the next row",
         "",
         "timestamp,value\n2024-05-01 00:15,0.25\n2024-05-01 00:30,0.5\n",
         {{0, "0.25"}, {1, "0.5"}}},
        {"24:00 ends the day",
         "",
         "2024-05-01 23:45,1\n2024-05-01 24:00,2\n",
         {{94, "1"}, {95, "2"}}},
        {"interval Wh",
         "--unit Wh",
         "2024-05-01T00:15:00,250\n2024-05-01T00:30:00,1500\n",
         {{0, "0.25"}, {1, "1.5"}}},
        {"interval straddling quarters; a quarter under half covered is ?",
         "",
         "t,v\n2024-05-01 00:10,0.1\n2024-05-01 00:20,0.2\n2024-05-01 00:50,0.6\n"
         "2024-05-01 01:05,0.15\n",
         {{0, "0.2"}, {1, "0.3"}, {2, "0.3"}, {3, "0.2"}}},
        {"counter kWh",
         "--kind counter",
         "2024-05-01 00:00,10\n2024-05-01 00:15,10.25\n2024-05-01 00:30,10.75\n",
         {{0, "0.25"}, {1, "0.5"}}},
        {"counter Wh, a reading straddling",
         "--kind counter --unit Wh",
         "2024-05-01 00:00,1000\n2024-05-01 00:15,1300\n2024-05-01 00:45,1900\n",
         {{0, "0.3"}, {1, "0.3"}, {2, "0.3"}}},
        {"power W, along the line between samples",
         "--kind power",
         "2024-05-01 00:00,0\n2024-05-01 00:30,2000\n2024-05-01 00:45,2000\n",
         {{0, "0.125"}, {1, "0.375"}, {2, "0.5"}}},
        {"power kW",
         "--kind power --unit kW",
         "2024-05-01 00:00,1\n2024-05-01 00:15,1\n2024-05-01 00:30,3\n",
         {{0, "0.25"}, {1, "0.5"}}},
    };
    const std::string folder = freshfolder("kinds");
    const std::string csv = folder + "/in.csv";
    for (const kase& c : cases) {
        writefile(csv, c.csv);
        ASSERT_EQ(
            runimport(std::string(c.arguments) + " --tz UTC --force --out " + folder + " " + csv),
            0)
            << c.what;
        const std::vector<logday> days = readlog(folder);
        ASSERT_EQ(days.size(), 1u) << c.what;
        EXPECT_EQ(days[0].label, "2024-05-01") << c.what;
        EXPECT_EQ(days[0].fields, dayfields(c.expected)) << c.what;
    }
}

// A home-automation counter export: named columns, offsets, an unavailable reading, a glitch
// reading of 0, a reset, a small drop, a gap, a reset to 0 and a last drop nothing follows;
// placed in Berlin's standard time (UTC+1 in June too).
TEST(Import, FollowsACounterThroughResetsAndGaps) {
    const std::string folder = freshfolder("counter");
    ASSERT_EQ(runimport("--kind counter --time last_changed --value state --tz Europe/Berlin "
                        "--out " +
                        folder + " " IMPORT_DATA "/homehistory.csv"),
              0);
    const std::vector<logday> days = readlog(folder);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].label, "2024-06-01");
    // 10:00Z is 11:00 standard time, quarter 44. The 0 at 10:25Z, with 1520.85 after it, was a
    // misreading: 1520.35 to 1520.85 is the energy. The reset at 10:45Z counts its 0.2 kWh (0.7
    // follows); the drop from 0.7 to 0.65 counts nothing until 1.0; 11:30Z to 13:00Z is a gap.
    // The reset to 0 at 13:30Z climbs to 0.15; the 0 at 14:00Z, which nothing follows, is left
    // out.
    EXPECT_EQ(days[0].fields, dayfields({{44, "0.25"},
                                         {45, "0.5"},
                                         {46, "0.2"},
                                         {47, "0.5"},
                                         {48, "0"},
                                         {49, "0.3"},
                                         {56, "0.1"},
                                         {57, "0"},
                                         {58, "0.15"}}));
}

// Gaps longer than --max-gap write ?, and a day without data is a line of ?, so the days stay
// continuous. A row after a gap covers one step.
TEST(Import, WritesGapsAndEmptyDaysAsMissing) {
    const std::string folder = freshfolder("gaps");
    const std::string csv = folder + "/in.csv";
    writefile(csv, "2024-05-01 10:15,1\n2024-05-01 10:30,2\n2024-05-01 12:30,3\n"
                   "2024-05-01 12:45,4\n2024-05-01 13:00,\n2024-05-01 13:15,5\n"
                   "2024-05-03 00:15,6\n2024-05-03 00:30,7\n");
    ASSERT_EQ(runimport("--tz UTC --out " + folder + " " + csv), 0);
    std::vector<logday> days = readlog(folder);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].label, "2024-05-01");
    EXPECT_EQ(days[0].fields, dayfields({{40, "1"}, {41, "2"}, {49, "3"}, {50, "4"}, {52, "5"}}));
    EXPECT_EQ(days[1].label, "2024-05-02");
    EXPECT_EQ(days[1].fields, dayfields({}));
    EXPECT_EQ(days[2].label, "2024-05-03");
    EXPECT_EQ(days[2].fields, dayfields({{0, "6"}, {1, "7"}}));

    // With a longer allowed gap the 2-hour step is data: its energy is shared over it.
    ASSERT_EQ(runimport("--tz UTC --max-gap 120 --force --out " + folder + " " + csv), 0);
    days = readlog(folder);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].fields[42], "0.375");
    EXPECT_EQ(days[0].fields[49], "0.375");
}

// Interval energy at a regular step (hourly) fills the quarters of each step in proportion to
// time; the default gap is twice the median step (at least 30 minutes), so a longer hole stays
// a gap, in an hourly file as in a 15-minute one. Rows too sparse for a given --max-gap end
// with a hint.
TEST(Import, ReadsHourlyIntervalsAndKeepsLongerStepsGaps) {
    struct kase {
        const char* what;
        const char* csv;
        std::map<int, std::string> expected;
    };
    const kase cases[] = {
        {"hourly, the rows of 04:00 and 05:00 missing",
         "time,kWh\n2024-05-01 01:00,1\n2024-05-01 02:00,2\n2024-05-01 03:00,0.4\n"
         "2024-05-01 06:00,3\n2024-05-01 07:00,0.8\n",
         {{0, "0.25"},  {1, "0.25"}, {2, "0.25"},  {3, "0.25"},  {4, "0.5"},
          {5, "0.5"},   {6, "0.5"},  {7, "0.5"},   {8, "0.1"},   {9, "0.1"},
          {10, "0.1"},  {11, "0.1"}, {20, "0.75"}, {21, "0.75"}, {22, "0.75"},
          {23, "0.75"}, {24, "0.2"}, {25, "0.2"},  {26, "0.2"},  {27, "0.2"}}},
        {"15 minutes, a row without a value and 45 minutes without rows",
         "2024-05-01 00:15,1\n2024-05-01 00:30,2\n2024-05-01 00:45,\n2024-05-01 01:00,3\n"
         "2024-05-01 01:45,4\n2024-05-01 02:00,5\n",
         {{0, "1"}, {1, "2"}, {3, "3"}, {6, "4"}, {7, "5"}}},
    };
    const std::string folder = freshfolder("hourly");
    const std::string csv = folder + "/in.csv";
    for (const kase& c : cases) {
        writefile(csv, c.csv);
        ASSERT_EQ(runimport("--tz UTC --force --out " + folder + " " + csv), 0) << c.what;
        const std::vector<logday> days = readlog(folder);
        ASSERT_EQ(days.size(), 1u) << c.what;
        EXPECT_EQ(days[0].fields, dayfields(c.expected)) << c.what;
    }

    const std::string daily = folder + "/daily.csv";
    writefile(daily, "2024-05-01 00:00,9.6\n2024-05-02 00:00,9.6\n2024-05-03 00:00,9.6\n");
    const std::string out = freshfolder("hourly_out");
    std::string errors;
    EXPECT_EQ(runimport("--tz UTC --max-gap 30 --out " + out + " " + daily, &errors), 1);
    EXPECT_NE(errors.find("no data to write from 3 rows"), std::string::npos) << errors;
    EXPECT_NE(errors.find("a longer --max-gap"), std::string::npos) << errors;
    EXPECT_TRUE(folderentries(out).empty());
}

// Berlin's daylight-saving days, from wall-clock times with and without offsets: each day has
// 96 quarters of standard time (UTC+1), the repeated autumn hour read in order.
TEST(Import, FoldsDaylightSavingDaysIntoStandardTime) {
    struct change {
        int month, day;               // the day of the change, 2024
        int64_t summerfrom, summerto; // UTC seconds of daylight saving
    };
    const int64_t summerfrom = utcday(2024, 3, 31) + 3600;
    const int64_t summerto = utcday(2024, 10, 27) + 3600;
    const change changes[] = {{3, 31, summerfrom, summerto}, {10, 27, summerfrom, summerto}};
    const std::string folder = freshfolder("dst");
    const std::string csv = folder + "/in.csv";
    for (const change& c : changes) {
        for (const bool withoffset : {false, true}) {
            // From the standard-time day before the change to the day after it; every quarter's
            // value is its standard-time quarter number.
            const int64_t firstend = utcday(2024, c.month, c.day) - 86400 - 3600 + 900;
            std::string text = "timestamp,value\r\n";
            for (int64_t q = 0; q < 3 * 96; ++q) {
                const int64_t end = firstend + q * 900;
                const bool summer = end >= c.summerfrom && end < c.summerto;
                const int64_t wall = end + (summer ? 7200 : 3600);
                text += utctext(wall, "%Y-%m-%d %H:%M");
                text += withoffset ? (summer ? "+02:00" : "+01:00") : "";
                text += "," + std::to_string((q % 96) + 1) + "\r\n";
            }
            writefile(csv, text);
            const std::string what = std::to_string(c.month) + (withoffset ? " offsets" : " wall");
            // The values climb like a counter reset each day: the kind is said.
            ASSERT_EQ(
                runimport("--kind interval --tz Europe/Berlin --force --out " + folder + " " + csv),
                0)
                << what;
            const std::vector<logday> days = readlog(folder);
            ASSERT_EQ(days.size(), 3u) << what;
            EXPECT_EQ(days[1].label, utctext(utcday(2024, c.month, c.day), "%Y-%m-%d")) << what;
            for (const logday& day : days) {
                for (int slot = 0; slot < 96; ++slot) {
                    EXPECT_EQ(day.fields[static_cast<size_t>(slot)], std::to_string(slot + 1))
                        << what << " " << day.label << " quarter " << slot;
                }
            }
        }
    }
}

// Semicolons, tabs, a decimal comma (detected or given), quoted fields, columns by name or
// number, a time format.
TEST(Import, ReadsDelimitersDecimalCommasAndTimeFormats) {
    struct kase {
        const char* arguments;
        const char* csv; // nullptr: the semicolon fixture
    };
    const kase cases[] = {
        {"--time-format '%d.%m.%Y %H:%M' --time Zeitstempel --value 'Energie (kWh)'", nullptr},
        {"--time-format '%d.%m.%Y %H:%M' --delimiter semicolon --decimal-comma --time 1 "
         "--value 2",
         nullptr},
        {"", "2024-01-15 00:15;0,125\n2024-01-15 00:30;0,25\n2024-01-15 00:45;1,5\n"},
        {"--value 3", "time\tx\tkWh\n2024-01-15 00:15\ta\t0.125\n2024-01-15 00:30\tb\t0.25\n"
                      "2024-01-15 00:45\tc\t1.5\n"},
        {"--decimal-comma", "\"2024-01-15 00:15\",\"0,125\"\n\"2024-01-15 00:30\",\"0,25\"\n"
                            "\"2024-01-15 00:45\",\"1,5\"\n"},
        {"--value KWH --time Time", "Time,kWh\n2024-01-15T00:15+01:00,0.125\n"
                                    "2024-01-14T23:30Z,0.25\n2024-01-15T00:45+01:00,1.5\n"},
        {"", "2024-01-15T00:15:00.500+0100,0.125\n2024-01-15 00:30:00,250e-3\n"
             "2024-01-15T00:45:00+01,1.5\n"},
        // A UTF-8 byte-order mark before a header, before data, and with the delimiter given.
        {"--time Zeit --value kwh", "\xEF\xBB\xBFZeit,kWh\n2024-01-15 00:15,0.125\n"
                                    "2024-01-15 00:30,0.25\n2024-01-15 00:45,1.5\n"},
        {"", "\xEF\xBB\xBF"
             "2024-01-15 00:15,0.125\n2024-01-15 00:30,0.25\n2024-01-15 00:45,1.5\n"},
        {"--delimiter semicolon --time zeit --value 2",
         "\xEF\xBB\xBFZeit;kWh\n2024-01-15 00:15;0.125\n2024-01-15 00:30;0.25\n"
         "2024-01-15 00:45;1.5\n"},
    };
    const std::string folder = freshfolder("formats");
    const std::string csv = folder + "/in.csv";
    for (const kase& c : cases) {
        if (c.csv != nullptr) {
            writefile(csv, c.csv);
        }
        const std::string input = c.csv != nullptr ? csv : IMPORT_DATA "/semicolon.csv";
        ASSERT_EQ(runimport(std::string(c.arguments) + " --tz Europe/Berlin --force --out " +
                            folder + " " + input),
                  0)
            << c.arguments;
        const std::vector<logday> days = readlog(folder);
        ASSERT_EQ(days.size(), 1u) << c.arguments;
        EXPECT_EQ(days[0].label, "2024-01-15");
        EXPECT_EQ(days[0].fields, dayfields({{0, "0.125"}, {1, "0.25"}, {2, "1.5"}}))
            << c.arguments;
    }
}

// Files are merged by time: two that split a day add up, one given twice counts once.
TEST(Import, MergesSeveralFiles) {
    const std::string folder = freshfolder("merge");
    const std::string morning = folder + "/morning.csv";
    const std::string evening = folder + "/evening.csv";
    writefile(morning, "2024-05-01 08:15,1\n2024-05-01 08:30,2\n");
    writefile(evening, "2024-05-01 18:15,3\n2024-05-01 18:30,4\n2024-05-02 00:00,5\n");
    ASSERT_EQ(runimport("--tz UTC --out " + folder + " " + evening + " " + morning + " " + morning),
              0);
    const std::vector<logday> days = readlog(folder);
    ASSERT_EQ(days.size(), 1u);
    // 18:30 to midnight is a gap; the midnight row covers the last quarter.
    EXPECT_EQ(days[0].fields, dayfields({{32, "1"}, {33, "2"}, {72, "3"}, {73, "4"}, {95, "5"}}));
}

// Bad rows are reported with file and line, the first ten of them, then counted; more than 1%
// of them writes nothing unless --keep-going, and then the good rows are written. An exact
// repeat is dropped, not bad. With --strict the first bad row ends the import.
TEST(Import, ReportsBadRowsAndStopsOnThemWhenStrict) {
    const std::string folder = freshfolder("badrows");
    const std::string csv = folder + "/in.csv";
    std::string text = "timestamp,value\n2024-05-01 00:15,1\nyesterday,2\n2024-05-01 00:30,x\n"
                       "2024-05-01 00:30,2\n2024-05-01 00:15,1\n2024-05-01 00:45\n";
    for (int i = 0; i < 9; ++i) {
        text += "2024-05-01 25:00,1\n";
    }
    text += "2024-05-01 01:00,4\n";
    writefile(csv, text);
    std::string errors;
    const std::string refused = freshfolder("badrows_refused");
    EXPECT_EQ(runimport("--tz UTC --out " + refused + " " + csv, &errors), 1);
    EXPECT_NE(errors.find("12 of 15 data rows are bad"), std::string::npos) << errors;
    EXPECT_TRUE(folderentries(refused).empty());

    ASSERT_EQ(runimport("--keep-going --tz UTC --out " + folder + " " + csv, &errors), 0);
    EXPECT_NE(errors.find(csv + ":3: cannot read the time 'yesterday'"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find(csv + ":4: cannot read the value 'x'"), std::string::npos);
    EXPECT_NE(errors.find(csv + ":7: no column 2"), std::string::npos);
    EXPECT_NE(errors.find(csv + ":14: cannot read the time"), std::string::npos);
    EXPECT_EQ(errors.find(csv + ":15:"), std::string::npos) << "only ten are reported";
    EXPECT_NE(errors.find("2 more bad rows"), std::string::npos) << errors;
    EXPECT_NE(errors.find("1 repeats dropped, 12 bad"), std::string::npos) << errors;
    const std::vector<logday> days = readlog(folder);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].fields, dayfields({{0, "1"}, {1, "2"}, {2, "2"}, {3, "2"}}));

    const std::string strictfolder = freshfolder("strict");
    EXPECT_EQ(runimport("--strict --tz UTC --out " + strictfolder + " " + csv, &errors), 1);
    EXPECT_NE(errors.find(csv + ":3: cannot read the time 'yesterday'"), std::string::npos);
    EXPECT_EQ(errors.find(csv + ":4:"), std::string::npos) << errors;
    EXPECT_TRUE(folderentries(strictfolder).empty());
}

// A row longer than 64 KiB (one long field, or a great many fields) is a bad row, skipped to
// the next line end without being held; the rows around it import. Only regular files are
// read: a device, a FIFO or a folder is refused at once.
TEST(Import, SkipsOverlongRowsAndRefusesWhatIsNotAFile) {
    const std::string folder = freshfolder("longrow");
    const std::string csv = folder + "/in.csv";
    const std::string good = "2024-05-01 00:45,3\r\n2024-05-01 01:00,4\r\n";
    for (const std::string& row : {std::string(1 << 20, 'x'), std::string(1 << 20, ',')}) {
        writefile(csv,
                  "time,kWh\r\n2024-05-01 00:15,1\r\n2024-05-01 00:30,2\r\n" + row + "\r\n" + good);
        std::string errors;
        ASSERT_EQ(runimport("--keep-going --tz UTC --force --out " + folder + " " + csv, &errors),
                  0);
        EXPECT_NE(errors.find(csv + ":4: the row is longer than 65536 bytes"), std::string::npos)
            << errors;
        const std::vector<logday> days = readlog(folder);
        ASSERT_EQ(days.size(), 1u);
        EXPECT_EQ(days[0].fields, dayfields({{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}}));
        const std::string strict = freshfolder("longrow_strict");
        EXPECT_EQ(runimport("--strict --tz UTC --out " + strict + " " + csv), 1);
        EXPECT_TRUE(folderentries(strict).empty());
    }

    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo, folder}) {
        const std::string out = freshfolder("longrow_out");
        std::string errors;
        EXPECT_EQ(runimport("--tz UTC --out " + out + " " + path, &errors), 1) << path;
        EXPECT_NE(errors.find("cannot read " + path + ": it is not a regular file"),
                  std::string::npos)
            << errors;
        EXPECT_TRUE(folderentries(out).empty()) << path;
    }
}

// An existing log is never replaced without --force, and is checked before any input is read.
TEST(Import, RefusesToOverwriteALogWithoutForce) {
    const std::string folder = freshfolder("overwrite");
    const std::string csv = folder + "/in.csv";
    writefile(csv, "2024-05-01 00:15,1\n2024-05-01 00:30,2\n");
    writefile(folder + "/quodata.txt", "keep me\r\n");
    std::string errors;
    EXPECT_EQ(runimport("--tz UTC --out " + folder + " " + csv, &errors), 1);
    EXPECT_NE(errors.find("--force"), std::string::npos) << errors;
    EXPECT_EQ(runimport("--tz UTC --out " + folder + " /nonexistent/in.csv", &errors), 1);
    EXPECT_NE(errors.find("--force"), std::string::npos) << errors;
    EXPECT_EQ(readfile(folder + "/quodata.txt"), "keep me\r\n");
    EXPECT_FALSE(fs::exists(folder + "/quorvex.ini"));

    fs::remove(folder + "/quodata.txt");
    writefile(folder + "/quorvex.ini", "blanked-days = 3-4\n");
    EXPECT_EQ(runimport("--tz UTC --out " + folder + " " + csv), 1);
    EXPECT_EQ(readfile(folder + "/quorvex.ini"), "blanked-days = 3-4\n");

    ASSERT_EQ(runimport("--tz UTC --force --out " + folder + " " + csv), 0);
    EXPECT_EQ(readlog(folder)[0].fields, dayfields({{0, "1"}, {1, "2"}}));
    EXPECT_EQ(readfile(folder + "/quorvex.ini"),
              "quarter-scale-days = 0\nblanked-days =\ngraph-step = auto\nimage-span = auto\n"
              "readings = nearest\nshow-missing = yes\nzone = UTC\n");
}

// The settings file names the meter file by its absolute path; one that does not open is an
// error that writes nothing.
TEST(Import, NamesTheMeterFileInTheSettings) {
    const std::string folder = freshfolder("meter");
    const std::string csv = folder + "/in.csv";
    writefile(csv, "2024-05-01 00:15,1\n2024-05-01 00:30,2\n");
    const std::string meter = folder + "/meter.csv";
    // The largest rise from one day to the next is 12.5 kWh (a gap of two days is none).
    writefile(meter, "2024-05-01,1000\n2024-05-02,1012.5\n2024-05-03,?\n2024-05-05,1100\n");
    const std::string out = folder + "/out";
    fs::create_directories(out);
    EXPECT_EQ(runimport("--tz UTC --meter " + folder + "/nometer.csv --out " + out + " " + csv), 1);
    EXPECT_TRUE(folderentries(out).empty());
    const std::string relative = fs::relative(meter, fs::current_path()).string();
    ASSERT_EQ(runimport("--tz UTC --meter " + relative + " --out " + out + " " + csv), 0);
    const std::string settings = "quarter-scale-days = 0\nblanked-days =\ngraph-step = "
                                 "auto\nimage-span = auto\nreadings = nearest\nshow-missing = "
                                 "yes\nzone = UTC\nmeter = " +
                                 fs::absolute(meter).lexically_normal().string();
    EXPECT_EQ(readfile(out + "/quorvex.ini"), settings + "\nmeter-max-per-day = 25\n");
    // Small rises, or a file that is no meter file: the viewer's 16 kWh.
    for (const char* text : {"2024-05-01,1000\n2024-05-02,1007.75\n", "not,a,meter\n"}) {
        writefile(meter, text);
        ASSERT_EQ(runimport("--tz UTC --force --meter " + meter + " --out " + out + " " + csv), 0);
        EXPECT_EQ(readfile(out + "/quorvex.ini"), settings + "\nmeter-max-per-day = 16\n") << text;
    }
}

// A failed import leaves no log, no settings and no temporary file behind.
TEST(Import, LeavesNothingWhenItFails) {
    const std::string folder = freshfolder("fails");
    const std::string good = folder + "/good.csv";
    writefile(good, "2024-05-01 00:15,1\n2024-05-01 00:30,2\n");
    const std::string header = folder + "/header.csv";
    writefile(header, "timestamp,value\n");
    const std::string named = folder + "/named.csv";
    writefile(named, "when,kWh\n2024-05-01 00:15,1\n");
    const std::string cases[] = {
        good + " " + folder + "/missing.csv",
        header,
        "--value energy " + named,
        "--time-format '%d.%m.%Y' --strict " + good,
    };
    for (const std::string& arguments : cases) {
        const std::string out = freshfolder("fails_out");
        EXPECT_EQ(runimport("--tz UTC --out " + out + " " + arguments), 1) << arguments;
        EXPECT_TRUE(folderentries(out).empty()) << arguments;
    }
}

TEST(Import, AnswersHelpVersionAndBadArguments) {
    std::string errors;
    EXPECT_EQ(runimport("--help"), 0);
    EXPECT_EQ(runimport("--version"), 0);
    const std::string folder = freshfolder("arguments");
    const std::string csv = folder + "/in.csv";
    writefile(csv, "2024-05-01 00:15,1\n2024-05-01 00:30,2\n");
    const std::string out = freshfolder("arguments_out");
    const std::string bad[] = {
        "--kind watts",
        "--kind power --unit kWh",
        "--kind counter --unit W",
        "--max-gap 0",
        "--max-gap x",
        "--tz Mars/Olympus",
        "--time 0",
        "--value 999",
        "--delimiter pipe",
        "--frobnicate",
        "--where Register",
        "--where =x",
        "--label middle",
        "--empty none",
        "--layout tall",
        "--input-tz Mars/Olympus",
    };
    for (const std::string& arguments : bad) {
        EXPECT_EQ(runimport(arguments + " --out " + out + " " + csv, &errors), 2) << arguments;
        EXPECT_FALSE(errors.empty()) << arguments;
    }
    EXPECT_EQ(runimport(csv), 2);
    EXPECT_EQ(runimport("--out " + out), 2);
    EXPECT_EQ(runimport("--out " + csv + " " + csv), 2) << "--out names a file";
    EXPECT_TRUE(folderentries(out).empty());
}

// The sample log written out as interval energy (a row at every quarter's end, UTC; missing
// quarters as rows without a value) imports back to the same fields.
TEST(Import, RoundTripsTheSampleLog) {
    std::ifstream sample(SAMPLE_DATA, std::ios::binary);
    std::vector<logday> expected;
    std::string line;
    while (std::getline(sample, line, '\n')) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        logday day;
        std::stringstream fields(line);
        std::string field;
        std::getline(fields, day.label, ',');
        while (std::getline(fields, field, ',')) {
            day.fields.push_back(field);
        }
        ASSERT_EQ(day.fields.size(), 96u);
        expected.push_back(day);
    }
    ASSERT_FALSE(expected.empty());
    const int year = std::atoi(expected[0].label.substr(0, 4).c_str());
    const int month = std::atoi(expected[0].label.substr(5, 2).c_str());
    const int dayofmonth = std::atoi(expected[0].label.substr(8, 2).c_str());
    const int64_t start = utcday(year, month, dayofmonth);

    const std::string folder = freshfolder("roundtrip");
    const std::string csv = folder + "/sample.csv";
    {
        std::ofstream out(csv, std::ios::binary);
        out << "timestamp,value\r\n";
        for (size_t d = 0; d < expected.size(); ++d) {
            for (size_t s = 0; s < 96; ++s) {
                const int64_t end = start + static_cast<int64_t>(d * 86400 + (s + 1) * 900);
                const std::string& field = expected[d].fields[s];
                out << utctext(end, "%Y-%m-%dT%H:%M:%SZ") << ',' << (field[0] == '?' ? "" : field)
                    << "\r\n";
            }
        }
    }
    ASSERT_EQ(runimport("--tz UTC --out " + folder + " " + csv), 0);
    const std::vector<logday> days = readlog(folder);
    ASSERT_EQ(days.size(), expected.size());
    int32_t mismatches = 0;
    for (size_t d = 0; d < days.size(); ++d) {
        EXPECT_EQ(days[d].label, expected[d].label);
        for (size_t s = 0; s < 96 && mismatches < 10; ++s) {
            const std::string& want = expected[d].fields[s];
            const std::string& got = days[d].fields[s];
            const bool same = want[0] == '?'
                                  ? got == "?"
                                  : got != "?" && std::fabs(std::atof(got.c_str()) -
                                                            std::atof(want.c_str())) <= 0.00005;
            if (!same) {
                ++mismatches;
                ADD_FAILURE() << expected[d].label << " quarter " << s << ": " << got << " for "
                              << want;
            }
        }
    }
}

} // namespace
