// The same date across years (--compare) and times on the household's wall clock (zone = NAME),
// in the pictures quorvex-snapshot writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "draw/printtext.h"
#include "tests/support/testfiles.h"
#include "tests/support/testframe.h"
#include "tests/tools/importsupport.h"
#include "tests/tools/pngread.h"
#include "views/compareyears.h"
#include "views/palette.h"

namespace {

using namespace std::chrono;
using namespace importsupport;

constexpr sys_days fixturefirst = sys_days{2023y / January / 1};
constexpr int32_t fixturedays = 3 * 365 + 1; // to 2025-12-31, with 2024-02-29

int32_t fixtureday(year_month_day date) {
    return (sys_days{date} - fixturefirst).count();
}

// A made-up day: tenths of a watt-hour from slot 24 to 71, larger in each later year.
int32_t fixtureunits(int32_t day, int32_t slot) {
    if (slot < 24 || slot >= 72) {
        return 0;
    }
    const int32_t year = static_cast<int32_t>(year_month_day{fixturefirst + days{day}}.year());
    return ((day * 37 + slot * 11) % 400 + 50) * (year - 2022);
}

// The day's total as the legend should print it, from the fields written.
std::string fixturetotal(int32_t day) {
    int64_t units = 0;
    for (int32_t s = 0; s < 96; ++s) {
        units += fixtureunits(day, s);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%04lld", static_cast<long long>(units / 10000),
                  static_cast<long long>(units % 10000));
    return text;
}

// The fixture log and its settings (the importer's, and extra lines) in a fresh folder.
std::string writefixture(const std::string& name, const std::string& extra) {
    std::string log;
    for (int32_t d = 0; d < fixturedays; ++d) {
        const year_month_day date{fixturefirst + days{d}};
        char label[32];
        std::snprintf(label, sizeof label, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        log += label;
        for (int32_t s = 0; s < 96; ++s) {
            const int32_t u = fixtureunits(d, s);
            char field[32];
            std::snprintf(field, sizeof field, ",%d.%04d", u / 10000, u % 10000);
            log += u == 0 ? std::string(",0") : std::string(field);
        }
        log += "\r\n";
    }
    const std::string folder = freshfolder(name);
    writefile(folder + "/quodata.txt", log);
    writefile(folder + "/quorvex.ini", "quarter-scale-days = 0\nblanked-days =\ngraph-step = auto\n"
                                       "image-span = auto\nreadings = nearest\n" +
                                           extra);
    return folder;
}

struct run {
    int status;
    std::string out;
};

run runsnapshot(const std::string& arguments) {
    const std::string command =
        std::string("timeout 60 ") + SNAPSHOT_TOOL + " " + arguments + " 2>&1";
    run r{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        r.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The picture of a day and slot of the log in folder, with more options.
image snapshot(const std::string& folder, int32_t day, int32_t slot,
               const std::string& options = "") {
    const std::string out = folder + "/shot.png";
    std::remove(out.c_str());
    const run r = runsnapshot("--data " + folder + " --day " + std::to_string(day) + " --slot " +
                              std::to_string(slot) + " " + options + " --out " + out);
    image shot;
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(readpng(out, &shot)) << out;
    return shot;
}

// The picture shows exactly text in colour at (x, y) on black, the cell after it black too.
bool showstext(const image& shot, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
    testframe expected;
    locktestframe(expected, 640, 480, 0);
    printtext(x, y, colour, -1, "%s", text.c_str());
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

// Pixels of a colour on the graph below the legend.
int32_t graphpixels(const image& shot, uint32_t colour) {
    int32_t count = 0;
    for (int32_t y = 16; y <= 148; ++y) {
        for (int32_t x = 32; x <= 320; ++x) {
            count += shot.pixels[static_cast<size_t>(y) * 640 + x] == colour ? 1 : 0;
        }
    }
    return count;
}

uint32_t yearcolour(int32_t year) {
    return compareyearcolours[static_cast<size_t>(year - 2023)];
}

std::string legend(int32_t year, int32_t day) {
    return std::to_string(year) + " " + (day < 0 ? std::string("------") : fixturetotal(day));
}

// --compare outlines the same date of the other years, each in its colour, and names each year
// with its total that day; 29 February has no other year, and 28 February is the 28th.
TEST(SnapshotYears, CompareOutlinesAndNamesTheSameDateInTheOtherYears) {
    computepalette();
    const std::string folder = writefixture("compare", "");
    struct comparecase {
        year_month_day selected;
        std::vector<year_month_day> others; // in the legend's order; year only where absent
        std::vector<bool> present;
    };
    const std::vector<comparecase> cases = {
        {2024y / June / 15, {2023y / June / 15, 2025y / June / 15}, {true, true}},
        {2023y / February / 28, {2024y / February / 28, 2025y / February / 28}, {true, true}},
        {2024y / February / 29, {2023y / March / 1, 2025y / March / 1}, {false, false}},
        {2025y / December / 31, {2023y / December / 31, 2024y / December / 31}, {true, true}},
    };
    for (const comparecase& c : cases) {
        SCOPED_TRACE(fixtureday(c.selected));
        const image shot = snapshot(folder, fixtureday(c.selected), 47, "--compare");
        for (size_t i = 0; i < c.others.size(); ++i) {
            const int32_t year = static_cast<int32_t>(c.others[i].year());
            const int32_t day = c.present[i] ? fixtureday(c.others[i]) : -1;
            EXPECT_TRUE(showstext(shot, 80 * static_cast<int32_t>(i), 0, legend(year, day),
                                  yearcolour(year)))
                << legend(year, day);
            if (c.present[i]) {
                EXPECT_GT(graphpixels(shot, yearcolour(year)), 96) << year;
            } else {
                EXPECT_EQ(graphpixels(shot, yearcolour(year)), 0) << year;
            }
        }
        EXPECT_EQ(graphpixels(shot, yearcolour(static_cast<int32_t>(c.selected.year()))), 0);
        // Without the option no legend and no outline.
        const image plain = snapshot(folder, fixtureday(c.selected), 47);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 640; ++x) {
                ASSERT_EQ(plain.pixels[static_cast<size_t>(y) * 640 + x], 0u) << x << "," << y;
            }
        }
        for (int32_t year = 2023; year <= 2025; ++year) {
            EXPECT_EQ(graphpixels(plain, yearcolour(year)), 0);
        }
    }
    const run refused = runsnapshot("--data " + folder + " --view image --compare --out " + folder +
                                    "/refused.png");
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_NE(refused.out.find("--compare draws on the day graph"), std::string::npos);
}

// The time readout, "%2d:%02d" at (125, 24) and its part of the day at (155, 24).
bool showstime(const image& shot, const std::string& time, const std::string& part) {
    return showstext(shot, 125, 24, time, palette[192]) &&
           showstext(shot, 155, 24, part, palette[192]);
}

// With zone = Europe/Berlin the readout is the end of the quarter on that date's wall clock;
// the log's slots stay the zone's standard time.
TEST(SnapshotYears, ZoneReadsTheQuarterOnTheWallClock) {
    computepalette();
    const std::string zoned = writefixture("zoned", "zone = Europe/Berlin\n");
    const std::string standard = writefixture("standard", "");
    struct timecase {
        year_month_day date;
        int32_t slot;
        const char* time;
        const char* part;
    };
    const timecase cases[] = {
        {2024y / July / 15, 54, " 2:45", " PM      "},    // 13:45 standard time, summer
        {2024y / July / 15, 91, "12:00", " Midnight"},    // 23:00
        {2024y / July / 15, 95, " 1:00", " AM      "},    // 24:00, an hour into the next day
        {2024y / January / 15, 54, " 1:45", " PM      "}, // winter: the standard time
        {2024y / March / 31, 7, " 2:00", " AM      "},    // ends as the clock jumps to 3:00
        {2024y / March / 31, 8, " 3:15", " AM      "},
        {2024y / October / 27, 3, " 2:00", " AM      "}, // 2:00 summer time, shown once
        {2024y / October / 27, 5, " 2:30", " AM 1st  "},
        {2024y / October / 27, 7, " 3:00", " AM 1st  "}, // as the clock goes back
        {2024y / October / 27, 8, " 2:15", " AM 2nd  "},
        {2024y / October / 27, 9, " 2:30", " AM 2nd  "},
        {2024y / October / 27, 11, " 3:00", " AM 2nd  "},
        {2024y / October / 27, 12, " 3:15", " AM      "},
    };
    for (const timecase& c : cases) {
        SCOPED_TRACE(std::to_string(fixtureday(c.date)) + " slot " + std::to_string(c.slot));
        const image shot = snapshot(zoned, fixtureday(c.date), c.slot);
        EXPECT_TRUE(showstime(shot, c.time, c.part));
        // Without the key the readout is the log's standard time, the rest the same.
        const image plain = snapshot(standard, fixtureday(c.date), c.slot);
        const int32_t minutes = (c.slot + 1) * 15;
        char time[16];
        std::snprintf(time, sizeof time, "%2d:%02d", (minutes / 60 + 11) % 12 + 1, minutes % 60);
        const char* part = minutes < 720    ? " AM      "
                           : minutes == 720 ? " Noon    "
                           : minutes < 1440 ? " PM      "
                                            : " Midnight";
        EXPECT_TRUE(showstime(plain, time, part)) << time << part;
        for (int32_t y = 0; y < 480; ++y) {
            for (int32_t x = 0; x < 640; ++x) {
                const bool readout = y >= 24 && y < 32 && x >= 125 && x < 155 + 6 * 9;
                if (!readout) {
                    ASSERT_EQ(shot.pixels[static_cast<size_t>(y) * 640 + x],
                              plain.pixels[static_cast<size_t>(y) * 640 + x])
                        << x << "," << y;
                }
            }
        }
    }
}

// A zone the system does not know stops the picture with a settings problem that says how to
// fix it; no time is guessed.
TEST(SnapshotYears, RefusesAZoneTheSystemDoesNotKnow) {
    for (const char* zone : {"Mars/Olympus", "", "../../etc/passwd"}) {
        const std::string folder =
            writefixture("unknownzone", std::string("zone = ") + zone + "\n");
        const run r = runsnapshot("--data " + folder + " --out " + folder + "/shot.png");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(folder + "/quorvex.ini line 6: zone: \"" + zone +
                             "\" is not a time zone this system knows; name the zone the log was "
                             "imported with (its --tz)"),
                  std::string::npos)
            << r.out;
        EXPECT_FALSE(std::filesystem::exists(folder + "/shot.png"));
    }
}

// The readout on the wall clock agrees with the times the importer read: quarters written in
// UTC around each zone's autumn change, imported with --tz, read back one by one. Where the
// clock shows a time twice, the first is marked 1st and the second 2nd.
TEST(SnapshotYears, ZoneReadoutGivesBackTheTimesImported) {
    computepalette();
    struct autumn {
        const char* zone;
        int64_t change; // UTC seconds the clock goes back at
        int64_t before; // the offset before it and after it, in seconds
        int64_t after;
    };
    const int64_t berlinchange =
        sys_seconds{sys_days{2024y / October / 27} + hours{1}}.time_since_epoch().count();
    const int64_t newyorkchange =
        sys_seconds{sys_days{2024y / November / 3} + hours{6}}.time_since_epoch().count();
    const autumn zones[] = {
        {"Europe/Berlin", berlinchange, 7200, 3600},
        {"Europe/Dublin", berlinchange, 3600, 0},
        {"America/New_York", newyorkchange, -14400, -18000},
    };
    constexpr int32_t rows = 14;
    for (const autumn& z : zones) {
        SCOPED_TRACE(z.zone);
        const std::string folder = freshfolder("roundtrip");
        std::string csv = "time,kWh\n";
        std::vector<int32_t> wall(rows); // minutes after midnight, 1 to 1440
        std::map<int32_t, int32_t> seen;
        for (int32_t i = 0; i < rows; ++i) {
            const int64_t end = z.change + 900 * (i - 7);
            const sys_days date = floor<days>(sys_seconds{seconds{end}});
            const year_month_day ymd{date};
            const int64_t second = end - sys_seconds{date}.time_since_epoch().count();
            char line[64];
            std::snprintf(line, sizeof line, "%04d-%02u-%02uT%02d:%02d:00Z,0.%04d\n",
                          static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                          static_cast<unsigned>(ymd.day()), static_cast<int>(second / 3600),
                          static_cast<int>(second % 3600 / 60), 100 + i);
            csv += line;
            // The offset in force during the quarter: the change ends the quarter before it.
            const int64_t local = end + (end <= z.change ? z.before : z.after);
            const int32_t minute = static_cast<int32_t>(((local % 86400) + 86400) % 86400 / 60);
            wall[i] = minute == 0 ? 1440 : minute;
            ++seen[wall[i]];
        }
        writefile(folder + "/in.csv", csv);
        std::string errors;
        ASSERT_EQ(runimport(std::string("--tz ") + z.zone + " --kind interval --unit kWh --out " +
                                folder + " " + folder + "/in.csv",
                            &errors),
                  0)
            << errors;
        EXPECT_NE(readfile(folder + "/quorvex.ini").find(std::string("\nzone = ") + z.zone + "\n"),
                  std::string::npos);
        const std::vector<logday> log = readlog(folder);
        std::map<int32_t, int32_t> passes;
        for (int32_t i = 0; i < rows; ++i) {
            int32_t day = -1;
            int32_t slot = -1;
            for (size_t d = 0; d < log.size(); ++d) {
                for (size_t f = 0; f < log[d].fields.size(); ++f) {
                    if (log[d].fields[f] != "?" &&
                        std::lround(std::stod(log[d].fields[f]) * 10000) == 100 + i) {
                        day = static_cast<int32_t>(d);
                        slot = static_cast<int32_t>(f);
                    }
                }
            }
            ASSERT_GE(day, 0) << "row " << i;
            const int32_t m = wall[i];
            char time[16];
            std::snprintf(time, sizeof time, "%2d:%02d", (m / 60 + 11) % 12 + 1, m % 60);
            std::string part = m < 720 ? " AM" : m == 720 ? " Noon" : m < 1440 ? " PM" : " Mid.";
            if (seen[m] == 2) {
                part += ++passes[m] == 1 ? " 1st" : " 2nd";
            } else if (m == 1440) {
                part = " Midnight";
            }
            part.resize(9, ' ');
            const image shot = snapshot(folder, day, slot);
            EXPECT_TRUE(showstime(shot, time, part)) << "row " << i << ": " << time << part;
        }
    }
}

} // namespace
