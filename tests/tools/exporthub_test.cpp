// quorvex-export's tariff band columns, run as a child process: the bands add up to the day.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/testfiles.h"
#include "tests/tools/hadbsupport.h"
#include "tests/tools/importsupport.h"

namespace {

using namespace importsupport;

struct result {
    int status = -1;
    std::string out;
    std::string errors;
};

result runexport(const std::string& arguments) {
    const std::string errorfile = processtemp() + "quorvex_export_stderr.txt";
    const std::string outfile = processtemp() + "quorvex_export_stdout.txt";
    const int status = std::system(
        (std::string(EXPORT_TOOL) + " " + arguments + " >" + outfile + " 2>" + errorfile).c_str());
    result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readfile(outfile);
    r.errors = readfile(errorfile);
    return r;
}

std::vector<std::vector<std::string>> csvrows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream parts(line);
        std::string field;
        while (std::getline(parts, field, ',')) {
            fields.push_back(field);
        }
        if (!line.empty() && line.back() == ',') {
            fields.emplace_back();
        }
        rows.push_back(fields);
    }
    return rows;
}

// kWh with four decimals as tenths of a watt-hour, so that sums compare exactly.
int64_t tenths(const std::string& kwh) {
    return std::llround(std::stod(kwh) * 10000.0);
}

std::string logline(const std::string& label, const std::map<int, std::string>& set) {
    std::string line = label;
    for (int slot = 0; slot < 96; ++slot) {
        const auto found = set.find(slot);
        line += "," + (found != set.end() ? found->second : std::string("0"));
    }
    return line + "\r\n";
}

// A quarter belongs to the band holding its start: on the log's own clock, or on the wall
// clock of --tz (an hour later in a Berlin summer). The bands and other_kwh add up to the day.
TEST(ExportBands, AddUpToTheDayWithQuartersInTheBandOfTheirStart) {
    const std::string folder = freshfolder("bands");
    // Fields of five decimals read as whole tenths of a watt-hour however the loader rounds.
    const std::map<int, std::string> fields = {{0, "0.10006"},  {27, "0.05006"}, {28, "0.20006"},
                                               {43, "0.30006"}, {44, "0.40006"}, {87, "0.60006"},
                                               {88, "0.50006"}, {95, "0.01006"}};
    writefile(folder + "/quodata.txt",
              logline("2024-06-01", fields) + logline("2024-06-02", {{60, "1.23456"}}));
    writefile(folder + "/quorvex.ini", "quarter-scale-days = 0\nblanked-days =\n");
    const std::string bands = "--band peak=07:00-11:00,17:00-21:00 --band night=22:00-06:00 ";
    struct kase {
        const char* zone;
        const char* day1; // peak_kwh,night_kwh,other_kwh
        const char* day2;
    };
    const kase cases[] = {
        // 00:00, 22:00 and 23:45 at night; 07:00 and 10:45 in the peak; 06:45, 11:00 and 21:45
        // in none.
        {"", "0.5000,0.6100,1.0500", "0.0000,0.0000,1.2345"},
        // An hour later: 06:45 and 07:00 in the peak, 10:45 and 11:00 out, 21:45 at night.
        {"--tz Europe/Berlin ", "0.2500,1.2100,0.7000", "0.0000,0.0000,1.2345"},
    };
    for (const kase& c : cases) {
        const result r = runexport(bands + c.zone + folder);
        ASSERT_EQ(r.status, 0) << r.errors;
        const auto rows = csvrows(r.out);
        ASSERT_EQ(rows.size(), 3u) << r.out;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
                  "date,produced_kwh,consumed_kwh,peak_w,peak_time,first_producing,"
                  "last_producing,peak_kwh,night_kwh,other_kwh");
        for (size_t day = 1; day <= 2; ++day) {
            const std::vector<std::string>& row = rows[day];
            ASSERT_EQ(row.size(), 10u) << r.out;
            EXPECT_EQ(row[7] + "," + row[8] + "," + row[9], day == 1 ? c.day1 : c.day2) << c.zone;
            EXPECT_EQ(tenths(row[7]) + tenths(row[8]) + tenths(row[9]), tenths(row[1])) << r.out;
        }
    }
    struct refusal {
        const char* arguments;
        const char* says;
    };
    const refusal refusals[] = {
        {"--band peak=07:00-11:00 --band late=10:45-12:00", "overlaps the band peak at 10:45"},
        {"--band night=22:00-06:00 --band early=05:00-07:00", "overlaps the band night at 05:00"},
        {"--band peak=7:00-11:00", "is not a range HH:MM-HH:MM"},
        {"--band peak=07:00-24:01", "is not a range HH:MM-HH:MM"},
        {"--band peak=07:00-07:00", "holds no time"},
        {"--band peak", "give NAME=HH:MM-HH:MM"},
        {"--band other=07:00-08:00", "other_kwh"},
        {"--band a=01:00-02:00 --band a=03:00-04:00", "given twice"},
        {"--band 'a b=01:00-02:00'", "letters, digits"},
        {"--band a=01:00-02:00 --format ha-statistics --statistic-id sensor.x",
         "not to --format ha-statistics"},
    };
    for (const refusal& c : refusals) {
        const result r = runexport(std::string(c.arguments) + " " + folder);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << c.arguments << ": " << r.errors;
        EXPECT_EQ(r.out, "") << c.arguments;
    }
}

} // namespace
