// quorvex-export --by month|year, and the of_best_pct column, on small logs worked out by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/testfiles.h"

namespace {

struct result {
    int status;
    std::string out;
};

result runexport(const std::string& arguments) {
    const std::string command = std::string(EXPORT_TOOL) + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    result r{-1, ""};
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 4096> buffer;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        r.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A day's line: the label and 96 fields, "0" where fields gives none.
std::string dayline(const std::string& label, const std::map<int32_t, std::string>& fields) {
    std::string line = label;
    for (int32_t s = 0; s < 96; ++s) {
        const auto at = fields.find(s);
        line += "," + (at != fields.end() ? at->second : std::string("0"));
    }
    return line + "\r\n";
}

std::string alltheday(const char* field) {
    std::map<int32_t, std::string> fields;
    for (int32_t s = 0; s < 96; ++s) {
        fields[s] = field;
    }
    return dayline("", fields).substr(1);
}

// Every day from 2024-01-01 to 2025-03-01, nothing produced but on the days listed.
std::string periodlog() {
    const std::map<std::string, std::map<int32_t, std::string>> produced = {
        {"2024-01-31", {{41, "0.25"}, {90, "0.125"}}}, // 10:15 in the day band, 22:30 in none
        {"2024-01-30", {{40, "0.5"}}},
        {"2024-02-29", {{40, "1"}}},
        {"2024-03-01", {{40, "0.2"}}},
        {"2024-07-15", {{48, "0.3"}, {50, "?"}}},
        {"2025-01-30", {{40, "0.1"}}},
        {"2025-01-31", {{40, "0.05"}}},
        {"2025-02-28", {{40, "0.4"}}},
        {"2025-03-01", {{40, "0.6"}}},
    };
    using namespace std::chrono;
    std::string log;
    for (sys_days d = sys_days{2024y / January / 1}; d <= sys_days{2025y / March / 1};
         d += days{1}) {
        const year_month_day ymd{d};
        char label[16];
        std::snprintf(label, sizeof label, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
        const auto at = produced.find(label);
        if (std::string(label) == "2024-08-01") {
            log += label + std::string(",") + alltheday("?");
        } else {
            log += dayline(label,
                           at != produced.end() ? at->second : std::map<int32_t, std::string>{});
        }
    }
    return log;
}

const char* const settings = "quarter-scale-days = 0\nblanked-days =\nreadings = nearest\n";

class ExportPeriods : public testing::Test {
  protected:
    void SetUp() override {
        folder = freshfolder("periods");
        writefile(folder + "/quodata.txt", periodlog());
        writefile(folder + "/quorvex.ini", settings);
    }
    std::string folder;
};

// Months and years add up the days; each year's column holds the same span of the calendar
// (a month's last day standing for the last day in every year, so February 2025 is set against
// all 29 days of February 2024), empty where the log lacks a day of it.
TEST_F(ExportPeriods, AddsUpMonthsAndYearsAgainstTheSameDatesOfEveryYear) {
    const std::string months = "month,produced_kwh,days,missing_quarters,kwh_2024,kwh_2025\n"
                               "2024-01,0.8750,31,0,0.8750,0.1500\n"
                               "2024-02,1.0000,29,0,1.0000,0.4000\n"
                               "2024-03,0.2000,31,0,0.2000,\n"
                               "2024-04,0.0000,30,0,0.0000,\n"
                               "2024-05,0.0000,31,0,0.0000,\n"
                               "2024-06,0.0000,30,0,0.0000,\n"
                               "2024-07,0.3000,31,1,0.3000,\n"
                               "2024-08,0.0000,31,96,0.0000,\n"
                               "2024-09,0.0000,30,0,0.0000,\n"
                               "2024-10,0.0000,31,0,0.0000,\n"
                               "2024-11,0.0000,30,0,0.0000,\n"
                               "2024-12,0.0000,31,0,0.0000,\n"
                               "2025-01,0.1500,31,0,0.8750,0.1500\n"
                               "2025-02,0.4000,28,0,1.0000,0.4000\n"
                               "2025-03,0.6000,1,0,0.2000,0.6000\n";
    const result m = runexport("--by month " + folder);
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.out, months);
    // 2025 so far (1 January to 1 March) against the same dates of 2024, 29 February included.
    const result y = runexport("--by year " + folder);
    EXPECT_EQ(y.status, 0);
    EXPECT_EQ(y.out, "year,produced_kwh,days,missing_quarters,kwh_2024,kwh_2025\n"
                     "2024,2.3750,366,97,2.3750,\n"
                     "2025,1.1500,60,0,2.0750,1.1500\n");
    // --from and --to choose the days first; a period they cut is a span of its own.
    const result cut = runexport("--by month --from 2024-01-30 --to 2024-02-10 " + folder);
    EXPECT_EQ(cut.out, "month,produced_kwh,days,missing_quarters,kwh_2024\n"
                       "2024-01,0.8750,2,0,0.8750\n"
                       "2024-02,0.0000,10,0,0.0000\n");
}

// The bands add up per period as per day, other_kwh included; a period whose quarters are all
// missing has no energy cells at all.
TEST_F(ExportPeriods, BandsAddUpPerPeriod) {
    const result m = runexport("--by month --band day=06:00-18:00 --to 2024-02-29 " + folder);
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.out, "month,produced_kwh,days,missing_quarters,day_kwh,other_kwh,kwh_2024\n"
                     "2024-01,0.8750,31,0,0.7500,0.1250,0.8750\n"
                     "2024-02,1.0000,29,0,1.0000,0.0000,1.0000\n");
    const result y =
        runexport("--by year --band day=06:00-18:00 --band night=18:00-06:00 " + folder);
    EXPECT_EQ(y.out, "year,produced_kwh,days,missing_quarters,day_kwh,night_kwh,other_kwh,"
                     "kwh_2024,kwh_2025\n"
                     "2024,2.3750,366,97,2.2500,0.1250,0.0000,2.3750,\n"
                     "2025,1.1500,60,0,1.1500,0.0000,0.0000,2.0750,1.1500\n");

    writefile(folder + "/quodata.txt", "2024-08-01," + alltheday("?"));
    const result missing = runexport("--by month --band day=06:00-18:00 " + folder);
    EXPECT_EQ(missing.out, "month,produced_kwh,days,missing_quarters,day_kwh,other_kwh,kwh_2024\n"
                           "2024-08,,1,96,,,\n");
}

// --by day is the daily table as it always was, byte for byte; the other choices and the
// combinations that mean nothing are usage errors (status 2), undated or repeated dates a
// refusal (status 1).
TEST_F(ExportPeriods, ByDayIsTheDailyTableAndBadChoicesAreRefused) {
    for (const char* options : {"", "--band day=06:00-18:00 ", "--from 2024-07-01 "}) {
        const result plain = runexport(options + folder);
        const result byday = runexport(std::string("--by day ") + options + folder);
        EXPECT_EQ(plain.status, 0);
        EXPECT_EQ(byday.status, 0);
        EXPECT_EQ(byday.out, plain.out) << options;
        EXPECT_EQ(plain.out.substr(0, 5), "date,");
    }
    struct refusal {
        std::string arguments;
        int status;
        const char* says;
    };
    const refusal refusals[] = {
        {"--by week " + folder, 2, "--by"},
        {"--by " + folder, 2, "--by"},
        {"--by month --check " + folder, 2, "--check"},
        {"--by year --format ha-statistics --statistic-id sensor.pv " + folder, 2, "ha-statistics"},
    };
    for (const refusal& r : refusals) {
        const result run = runexport(r.arguments + " 2>&1");
        EXPECT_EQ(run.status, r.status) << r.arguments << ": " << run.out;
        EXPECT_NE(run.out.find(r.says), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("produced_kwh"), std::string::npos) << run.out;
    }
    writefile(folder + "/quodata.txt", dayline("2024-01-01", {}) + dayline("June 2", {}));
    const result undated = runexport("--by month " + folder + " 2>&1");
    EXPECT_EQ(undated.status, 1);
    EXPECT_NE(undated.out.find("day 1 is labelled 'June 2', not a date"), std::string::npos)
        << undated.out;
    writefile(folder + "/quodata.txt",
              dayline("2024-01-01", {{40, "1"}}) + dayline("2024-01-01", {{40, "1"}}));
    const result twice = runexport("--by year " + folder + " 2>&1");
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.out.find("day 1 repeats the date 2024-01-01 of day 0"), std::string::npos)
        << twice.out;
}

// With show-missing (or day-vs-best) the daily table ends its day columns with of_best_pct:
// the day against the best day within 15 days of the same date in any year, rounded down.
TEST_F(ExportPeriods, OfBestPercentWithEitherSetting) {
    const std::string log =
        dayline("2023-06-01", {{40, "0.4"}}) +    // best 0.8 on 2024-06-15: 50
        dayline("2023-06-10", {{40, "0.5"}}) +    // best 1.0 on 2024-06-25: 50
        dayline("2023-12-31", {{40, "0.3"}}) +    // best 0.6 fifteen days on, a year on: 50
        dayline("2024-01-15", {{40, "0.6"}}) +    // itself the best: 100
        "2024-01-16," + alltheday("?") +          // nothing known: empty
        dayline("2024-06-15", {{40, "0.8"}}) +    // best 1.0: 80
        dayline("2024-06-25", {{40, "1"}}) +      // 100
        dayline("2024-06-26", {{40, "0.0033"}}) + // 0.33%: 0
        dayline("2024-07-01", {{40, "0.6667"}});  // 66.67%: 66
    const std::vector<std::string> percents = {"50", "50", "50", "100", "", "80", "100", "0", "66"};
    writefile(folder + "/quodata.txt", log);
    const std::string plain = runexport(folder).out;
    ASSERT_EQ(plain.substr(0, plain.find('\n')),
              "date,produced_kwh,consumed_kwh,peak_w,peak_time,first_producing,last_producing");
    for (const char* setting : {"show-missing = yes\n", "day-vs-best = yes\n"}) {
        writefile(folder + "/quorvex.ini", std::string(settings) + setting);
        const result r = runexport(folder);
        ASSERT_EQ(r.status, 0);
        // The table as without the setting, each line with its figure after the day columns.
        std::string expected;
        size_t at = 0;
        for (size_t line = 0; at < plain.size(); ++line) {
            const size_t end = plain.find('\n', at);
            expected += plain.substr(at, end - at) + "," +
                        (line == 0 ? "of_best_pct" : percents[line - 1]) + "\n";
            at = end + 1;
        }
        EXPECT_EQ(r.out, expected) << setting;
        // Before the band columns, which still end the row with other_kwh.
        const result banded = runexport("--band day=06:00-18:00 " + folder);
        EXPECT_NE(banded.out.find("last_producing,of_best_pct,day_kwh,other_kwh\n"),
                  std::string::npos);
        EXPECT_NE(banded.out.find("2024-07-01,0.6667,,2666.8,10:15,10:15,10:15,66,0.6667,0.0000\n"),
                  std::string::npos)
            << banded.out;
    }
}

} // namespace
