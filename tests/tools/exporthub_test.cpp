// quorvex-export's tariff band columns and its hub statistics, run as child processes: the
// bands add up to the day, and a hub database imported and exported again gives its hourly
// energy back.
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

// With "readings = nearest" (which the importer writes) a day's total is the sum of its
// four-decimal fields and a 0.25 kWh quarter's peak is 1000 W; without it, a log reads as it
// always has. A day of 96 "?" has no production to write.
TEST(ExportTotals, NearestReadingsGiveTheFieldsSumAndMissingDaysStayEmpty) {
    const std::string folder = freshfolder("nearest");
    std::map<int, std::string> quarters;
    std::map<int, std::string> missing;
    for (int slot = 0; slot < 96; ++slot) {
        quarters[slot] = "0.25";
        missing[slot] = "?";
    }
    writefile(
        folder + "/quodata.txt",
        logline("2024-06-01", quarters) +
            logline("2024-06-02",
                    {{40, "0.1234"}, {41, "0.0001"}, {50, "1.9999"}, {60, "0.3333"}, {61, "?"}}) +
            logline("2024-06-03", missing));
    struct kase {
        const char* settings;
        const char* rows;
    };
    const kase cases[] = {
        {"readings = nearest\n", "2024-06-01,24.0000,,1000,00:15,00:15,24:00,6.0000,18.0000\n"
                                 "2024-06-02,2.4567,,7999.6,12:45,10:15,15:15,0.1235,2.3332\n"
                                 "2024-06-03,,,,,,,,\n"},
        {"", "2024-06-01,23.9904,,999.6,00:15,00:15,24:00,5.9976,17.9928\n"
             "2024-06-02,2.4563,,7999.2,12:45,10:15,15:15,0.1233,2.3330\n"
             "2024-06-03,,,,,,,,\n"},
    };
    for (const kase& c : cases) {
        writefile(folder + "/quorvex.ini",
                  std::string("quarter-scale-days = 0\nblanked-days =\nmeter =\n") + c.settings);
        const result r = runexport("--band day=06:00-12:00 " + folder);
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), c.rows) << c.settings;
    }
}

// A made-up hub database of two June days (hourly sums, 5-minute rows for three hours of the
// second day, a missing hour) imported and exported as hub statistics: every exported hour's
// step of the sum is the database's, and state equals sum.
TEST(ExportHubStatistics, RoundTripsTheHourlySums) {
    const std::string folder = freshfolder("hubroundtrip");
    const std::string db = folder + "/hub.db";
    const int64_t day = utcday(2024, 6, 10);
    std::map<int64_t, double> sums; // UTC hour start -> the sum at its end
    std::string sql =
        std::string(hacreatesql) + hameta(7, "sensor.solar_energy", "kWh", 0, 1) + haschema(47);
    double sum = 1234.5;
    for (int64_t h = 0; h < 48; ++h) {
        const int64_t clock = h % 24;
        // A day's bell of production, in steps of 0.0004 kWh so that quarters are exact.
        const double energy = clock >= 4 && clock <= 18
                                  ? 0.0004 * static_cast<double>((clock - 3) * (19 - clock) * 25)
                                  : 0.0;
        sum += energy;
        if (h == 30) {
            continue; // the hub was down: no row, and the next one steps over two hours
        }
        const int64_t start = day + h * 3600;
        sums[start] = sum;
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", sum);
        sql += harow("statistics", 7, std::to_string(start), "NULL", text);
    }
    // The 5-minute rows of 08:00 to 11:00 on the second day: uneven inside each hour.
    for (int64_t h = 32; h < 35; ++h) {
        const double before = sums[day + (h - 1) * 3600];
        const double hour = sums[day + h * 3600] - before;
        for (int64_t five = 0; five < 12; ++five) {
            const double share = hour * static_cast<double>(five + 1) * (five + 2) / 2.0 / 78.0;
            char text[32];
            std::snprintf(text, sizeof text, "%.4f", before + share);
            sql += harow("statistics_short_term", 7, std::to_string(day + h * 3600 + five * 300),
                         "NULL", text);
        }
    }
    sql += harow("statistics_short_term", 7, std::to_string(day + 31 * 3600 + 3300), "NULL",
                 std::to_string(sums[day + 31 * 3600]));
    makedatabase(db, sql);

    std::string errors;
    ASSERT_EQ(runimport("--ha-db " + db +
                            " --statistic sensor.solar_energy --tz Europe/Berlin "
                            "--out " +
                            folder + "/log",
                        &errors),
              0)
        << errors;
    const result r = runexport("--format ha-statistics --statistic-id sensor.solar_energy --tz "
                               "Europe/Berlin " +
                               folder + "/log");
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto rows = csvrows(r.out);
    ASSERT_GT(rows.size(), 40u) << r.out;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "statistic_id,unit,start,state,sum");
    // The log's days are Berlin's standard time, so the hours before the first known one (and
    // the first, whose energy the database does not give) are missing and left out.
    EXPECT_NE(r.errors.find("hours left out"), std::string::npos) << r.errors;
    int64_t compared = 0;
    int64_t previousstart = 0;
    double previoussum = 0.0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string>& row = rows[i];
        ASSERT_EQ(row.size(), 5u) << r.out;
        EXPECT_EQ(row[0], "sensor.solar_energy");
        EXPECT_EQ(row[1], "kWh");
        EXPECT_EQ(row[3], row[4]);
        // dd.mm.yyyy HH:MM on Berlin's summer clock, UTC + 2.
        std::tm parts{};
        ASSERT_NE(strptime(row[2].c_str(), "%d.%m.%Y %H:%M", &parts), nullptr) << row[2];
        const int64_t start = static_cast<int64_t>(timegm(&parts)) - 7200;
        const double exported = std::stod(row[4]);
        if (i == 1) {
            // The first row's sum is its own hour's energy.
            ASSERT_TRUE(sums.count(start) && sums.count(start - 3600)) << row[2];
            EXPECT_EQ(tenths(row[4]), std::llround((sums[start] - sums[start - 3600]) * 10000))
                << row[2];
        } else if (start == previousstart + 3600 && sums.count(start) && sums.count(start - 3600)) {
            EXPECT_EQ(std::llround((exported - previoussum) * 10000),
                      std::llround((sums[start] - sums[start - 3600]) * 10000))
                << row[2];
            ++compared;
        }
        previousstart = start;
        previoussum = exported;
    }
    EXPECT_GT(compared, 35);
}

} // namespace
