// The checks quorvex-import makes before writing, run as a child process on small made-up
// files: each rule either reads its fixture right or refuses it, and a refusal ends with the
// fixes that work, as "  try: OPTIONS" lines. Following a printed fix gives the right total.
#include <gtest/gtest.h>

#include "tests/tools/importsupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace importsupport;

// The sum of a day's known quarters.
double daytotal(const logday& day) {
    double total = 0.0;
    for (const std::string& field : day.fields) {
        total += field == "?" ? 0.0 : std::atof(field.c_str());
    }
    return total;
}

// The "  try: " lines of a refusal, in order.
std::vector<std::string> trylines(const std::string& errors) {
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = errors.find("\n  try: ", at)) != std::string::npos) {
        at += 8;
        lines.push_back(errors.substr(at, errors.find('\n', at) - at));
    }
    return lines;
}

std::string clock(int hour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

// Two days of hourly end-labelled production written in UTC for a house at UTC+10: the sun is
// up from 23:00 to 07:00 UTC. Each day makes 16 kWh.
std::string utcproduction() {
    std::string text = "time,kWh\n";
    const double shape[8] = {0.5, 1.5, 2.5, 3.5, 3.5, 2.5, 1.5, 0.5};
    for (int day = 1; day <= 3; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            const int sunhour = (hour + 24 - 23) % 24; // hours since 23:00 UTC
            const double value = sunhour < 8 ? shape[sunhour] : 0.0;
            char row[64];
            std::snprintf(row, sizeof row, "2024-01-%02d %s,%g\n", day, clock(hour, 0).c_str(),
                          value);
            text += row;
        }
    }
    return text;
}

// An "energy today" counter every 15 minutes from 06:00 to 18:00 on two days: 0.25 kWh a
// quarter, so each day ends at 12 kWh; nothing is written at night.
std::string energytoday() {
    std::string text = "time,Energy today\n";
    for (int day = 1; day <= 2; ++day) {
        for (int q = 24; q <= 72; ++q) {
            char row[64];
            std::snprintf(row, sizeof row, "2024-05-%02d %s,%g\n", day,
                          clock(q / 4, q % 4 * 15).c_str(), (q - 24) * 0.25);
            text += row;
        }
    }
    return text;
}

struct kase {
    const char* what;
    const char* arguments;
    std::vector<std::string> files;
    int status;
    std::vector<std::string> said = {};  // in stderr
    std::vector<std::string> tries = {}; // the try lines, exactly, in order
    std::map<int, double> totals = {};   // day index: its total (checked when written)
    std::map<std::pair<int, int>, std::string> quarters = {}; // day, quarter: its field
};

void runcase(const kase& c) {
    const std::string folder = freshfolder("checks");
    std::string paths;
    for (size_t i = 0; i < c.files.size(); ++i) {
        const std::string path = folder + "/in" + std::to_string(i) + ".csv";
        writefile(path, c.files[i]);
        paths += " " + path;
    }
    const std::string out = folder + "/out";
    std::string errors;
    ASSERT_EQ(runimport(std::string(c.arguments) + " --out " + out + paths, &errors), c.status)
        << c.what << "\n"
        << errors;
    for (const std::string& said : c.said) {
        EXPECT_NE(errors.find(said), std::string::npos) << c.what << ": " << said << "\n" << errors;
    }
    EXPECT_EQ(trylines(errors), c.tries) << c.what << "\n" << errors;
    if (c.status != 0) {
        EXPECT_FALSE(fs::exists(out + "/quodata.txt")) << c.what;
        return;
    }
    const std::vector<logday> days = readlog(out);
    for (const auto& [index, total] : c.totals) {
        ASSERT_LT(static_cast<size_t>(index), days.size()) << c.what;
        EXPECT_NEAR(daytotal(days[static_cast<size_t>(index)]), total, 1e-6)
            << c.what << " day " << index;
    }
    for (const auto& [at, field] : c.quarters) {
        ASSERT_LT(static_cast<size_t>(at.first), days.size()) << c.what;
        EXPECT_EQ(days[static_cast<size_t>(at.first)].fields[static_cast<size_t>(at.second)], field)
            << c.what << " day " << at.first << " quarter " << at.second;
    }
}

// A value column that never changes is an identifier or a status: refused, the numeric
// columns named, and each that reads right offered.
TEST(ImportChecks, RefusesAConstantValueColumn) {
    std::string csv = "time,logger,kWh\n";
    for (int i = 1; i <= 16; ++i) {
        csv += "2024-05-01 " + clock(i / 4, i % 4 * 15) + ",4711," + std::to_string(i) + "\n";
    }
    runcase({"a logger number in the value column",
             "--tz UTC",
             {csv},
             1,
             {"the value column holds 4711 on every row", "2 'logger', 3 'kWh'"},
             {"--value 3"}});
    runcase({"the fix followed",
             "--tz UTC --value 3",
             {csv},
             0,
             {},
             {},
             {},
             {{{0, 0}, "1"}, {{0, 1}, "2"}}});
}

// Production centred far from midday: the times are in another zone. Only the fix that
// centres it is offered, and following it writes the days whole.
TEST(ImportChecks, RefusesProductionAtTheWrongTimeOfDay) {
    const std::string csv = utcproduction();
    runcase({"UTC read as Brisbane",
             "--tz Australia/Brisbane",
             {csv},
             1,
             {"production centres on 02:0"},
             {"--input-tz UTC"}});
    runcase({"the fix followed",
             "--tz Australia/Brisbane --input-tz UTC",
             {csv},
             0,
             {"first interval: 09:00-10:00 local, 2024-01-01"},
             {},
             {{1, 16.0}}});
    runcase({"a header that says UTC",
             "--tz Australia/Brisbane",
             {"Time (UTC),kWh\n" + csv.substr(csv.find('\n') + 1)},
             0,
             {"UTC (from the header 'Time (UTC)'"},
             {},
             {{1, 16.0}}});
}

// An "energy today" counter: read as a counter whose falls are resets; the night is 0 and the
// first reading after the reset lands in its own quarter, so each day's total is its last
// reading.
TEST(ImportChecks, ReadsADailyResetCounter) {
    const std::string today = energytoday();
    runcase({"detected",
             "--tz UTC",
             {today},
             0,
             {"counter, reset each day"},
             {},
             {{1, 12.0}},
             {{{0, 10}, "?"}, {{0, 72}, "0"}, {{1, 10}, "0"}, {{1, 23}, "0"}, {{1, 24}, "0.25"}}});
    runcase({"given as interval: the command line wins",
             "--tz UTC --kind interval",
             {today},
             0,
             {"interval (--kind)"}});
    // A reset whose first reading is already up: that reading is the quarter's energy.
    std::string late = "time,kWh\n2024-05-01 17:45,11\n2024-05-01 18:00,12\n";
    for (int q = 1; q <= 16; ++q) {
        late += "2024-05-02 " + clock(6 + q / 4, q % 4 * 15) + "," + std::to_string(q * 0.5) + "\n";
    }
    runcase({"the first reading after the reset",
             "--tz UTC --kind counter",
             {late},
             0,
             {},
             {},
             {},
             {{{0, 71}, "1"},
              {{1, 0}, "0"},
              {{1, 23}, "0"},
              {{1, 24}, "0.5"},
              {{1, 39}, "0.5"},
              {{1, 40}, "?"}}});
}

// Power named in the header or in the series --where selects is never energy; interval
// values in kW are the interval's average power.
TEST(ImportChecks, ReadsPowerNamedAnywhere) {
    const std::string power = "time,AC Power\n2024-05-01 00:00,1000\n2024-05-01 00:15,1000\n"
                              "2024-05-01 00:30,3000\n2024-05-01 00:45,3000\n";
    runcase({"power in words",
             "--tz UTC",
             {power},
             0,
             {"power (its name says power"},
             {},
             {},
             {{{0, 0}, "0.25"}, {{0, 1}, "0.5"}, {{0, 2}, "0.75"}}});
    const std::string series = "time,Read Type,Value\n"
                               "2024-05-01 00:30,Active Import Interval (kW),2\n"
                               "2024-05-01 00:30,Active Import Interval (kWh),9\n"
                               "2024-05-01 01:00,Active Import Interval (kW),4\n"
                               "2024-05-01 01:00,Active Import Interval (kWh),9\n"
                               "2024-05-01 01:30,Active Import Interval (kW),4\n"
                               "2024-05-01 01:30,Active Import Interval (kWh),9\n";
    runcase({"average kW of a selected series",
             "--tz UTC --value 3 --kind interval --where '2=Active Import Interval (kW)'",
             {series},
             0,
             {"interval of average power", "series column 2 'Read Type' = "},
             {},
             {},
             {{{0, 0}, "0.5"}, {{0, 1}, "0.5"}, {{0, 2}, "1"}, {{0, 3}, "1"}}});
    runcase({"a selected series named an interval in kW is its average",
             "--tz UTC --value 3 --where '2=Active Import Interval (kW)'",
             {series},
             0,
             {"interval of average power (its name says power"},
             {},
             {},
             {{{0, 0}, "0.5"}, {{0, 1}, "0.5"}, {{0, 2}, "1"}, {{0, 3}, "1"}}});
    runcase(
        {"a series choice lists each choice",
         "--tz UTC --value 3",
         {series},
         1,
         {"several series"},
         {"--where '2=Active Import Interval (kW)'", "--where '2=Active Import Interval (kWh)'"}});
    runcase({"an energy unit for a power column",
             "--tz UTC --unit kWh",
             {"time,Power (kW)\n2024-05-01 00:00,1\n2024-05-01 00:15,1\n2024-05-01 00:30,3\n"},
             1,
             {"holds power, yet --unit kWh reads it as energy"},
             {"--unit kW"}});
}

// A time column that holds no time: each column that reads as times is offered with each
// numeric column, and where the rows then hold several series, with each series as well.
TEST(ImportChecks, OffersColumnsAndSeriesThatWork) {
    std::string csv = "meter,Read Value,Read Type,Read End\n";
    for (int q = 1; q <= 8; ++q) {
        const std::string time = "13-05-2024 " + clock(q / 4, q % 4 * 15);
        csv += "X1," + std::to_string(q) + ",Import (kWh)," + time + "\n";
        csv += "X1," + std::to_string(q % 3) + ",Export (kWh)," + time + "\n";
    }
    runcase({"the time in column 4",
             "--tz UTC",
             {csv},
             1,
             {"the rows hold several series, told apart by column 3"},
             {"--where '3=Import (kWh)'", "--where '3=Export (kWh)'"}});
    runcase({"the first followed",
             "--tz UTC --time 4 --value 2 --where '3=Import (kWh)'",
             {csv},
             0,
             {"series column 3 'Read Type' = 'Import (kWh)'"},
             {},
             {},
             {{{0, 0}, "1"}, {{0, 7}, "8"}}});
}

// Labels and zones from the time column's name; the command line wins.
TEST(ImportChecks, ReadsLabelsAndZonesFromTheHeader) {
    const std::string body = "2024-05-01 00:00,1\n2024-05-01 01:00,2\n2024-05-01 02:00,3\n";
    struct labelcase {
        const char* header;
        const char* arguments;
        const char* said;
        int firstquarter; // where the 1 kWh of the first row lands
    };
    const labelcase cases[] = {
        {"Start Time", "", "start (from the header 'Start Time'", 0},
        {"interval_start", "", "first interval: 00:00-01:00 local", 0},
        {"Von", "", "start (from the header 'Von'", 0},
        {"Interval End", "", "end (from the header 'Interval End'", -4},
        {"Date", "", "end (nothing in the file says", -4},
        {"Start Time", "--label end", "end (--label)", -4},
    };
    for (const labelcase& c : cases) {
        // Ended-labelled, the 00:00 row's hour lies in the day before.
        std::map<std::pair<int, int>, std::string> want;
        if (c.firstquarter >= 0) {
            want[{0, 0}] = "0.25";
            want[{0, 4}] = "0.5";
        } else {
            want[{1, 0}] = "0.5";
        }
        runcase({c.header,
                 (std::string("--tz UTC ") + c.arguments).c_str(),
                 {std::string(c.header) + ",kWh\n" + body},
                 0,
                 {c.said},
                 {},
                 {},
                 want});
    }
}

// Around the clock changes no row with a time and a value is lost: a spring end time at the
// skipped hour is the change, repeated autumn end times are the two passes in file order, a
// start inside the skipped hour is the hour after, with a note.
TEST(ImportChecks, LosesNoEnergyAtClockChanges) {
    // Berlin, 2024-03-31: the clock goes from 02:00 to 03:00. Hourly, the end time 02:00 is
    // the change; 03:00 is not written.
    std::string spring = "time,kWh\n";
    for (int hour = 1; hour <= 24; ++hour) {
        if (hour != 3) {
            spring += "2024-03-31 " + clock(hour, 0) + (hour % 2 == 0 ? ",2\n" : ",1\n");
        }
    }
    spring += "2024-04-01 01:00,1\n"; // 12 hours of 2 kWh, 12 of 1
    runcase({"spring, end-labelled", "--tz Europe/Berlin", {spring}, 0, {}, {}, {{0, 36.0}}});
    std::string springstart = "time,kWh\n";
    for (int hour = 0; hour <= 23; ++hour) {
        if (hour != 3) {
            springstart += "2024-03-31 " + clock(hour, 0) + (hour == 2 ? ",2\n" : ",1\n");
        }
    }
    runcase({"spring, start-labelled inside the skipped hour",
             "--tz Europe/Berlin --label start",
             {springstart},
             0,
             {"1 times in the hour the spring change skips were read as the change itself (a "
              "start there is the hour after the change)"},
             {},
             {},
             {{{0, 4}, "0.25"}, {{0, 8}, "0.5"}, {{0, 12}, "0.25"}, {{0, 88}, "0.25"}}});
    // 2024-10-27: 02:00 to 03:00 comes twice; the end times 03:00 and 03:00 are both written.
    std::string autumn = "time,kWh\n2024-10-26 23:00,1\n2024-10-27 00:00,1\n";
    for (const char* end : {"01:00", "02:00", "03:00", "03:00", "04:00", "05:00"}) {
        autumn += std::string("2024-10-27 ") + end + ",1\n";
    }
    runcase({"autumn, end-labelled",
             "--tz Europe/Berlin",
             {autumn},
             0,
             {"1 end times repeated by the autumn change were read as the first and the second "
              "pass"},
             {},
             {},
             {{{1, 0}, "0.25"},
              {{1, 4}, "0.25"},
              {{1, 8}, "0.25"},
              {{1, 16}, "0.25"},
              {{1, 20}, "?"}}});
}

// Daily files of a counter, given out of order: read in time order, the counter carries over
// the night between them, so the night is 0 and not ?.
TEST(ImportChecks, CarriesACounterAcrossFiles) {
    const std::string first = "time,Meter\n2024-05-01 20:00,100\n2024-05-01 20:15,100.5\n"
                              "2024-05-01 20:30,101\n2024-05-01 20:45,101.5\n";
    const std::string second = "time,Meter\n2024-05-02 06:00,101.5\n2024-05-02 06:15,102\n"
                               "2024-05-02 06:30,102.25\n";
    runcase({"two daily files, the later first",
             "--tz UTC --kind counter",
             {second, first},
             0,
             {},
             {},
             {},
             {{{0, 95}, "0"}, {{1, 0}, "0"}, {{1, 23}, "0"}, {{1, 24}, "0.5"}}});
}

// A day of quarters that is near zero from 07:00 to 17:00 and 0.3 kWh otherwise: what a solar
// household takes from the grid, centred at night.
std::string nightshaped(const std::string& header) {
    std::string text = header + "\n";
    for (int q = 1; q <= 96; ++q) {
        const bool day = q > 28 && q <= 68;
        text += (q < 96 ? "2024-05-01 " + clock(q / 4, q % 4 * 15) : "2024-05-02 00:00") + "," +
                (day ? "0" : "0.3") + "\n";
    }
    return text;
}

// Exports met in the field whose first reading went wrong: the value after an identifier
// column, power named "Wattage", dates that read both ways, a serial number in a preamble, a
// block's value named in full, and grid import that is no production.
TEST(ImportChecks, ReadsWhatRealExportsHold) {
    const std::string devices = "# a note before the header\n"
                                "DateTime,Device ID,Name,Avg Wattage,kWh\n"
                                "2024-05-01 00:00:00,ab12cd34,Dryer,400,0.4\n"
                                "2024-05-01 00:00:00,mains,Total Usage,800,0.8\n"
                                "2024-05-01 01:00:00,ab12cd34,Dryer,200,0.2\n"
                                "2024-05-01 01:00:00,mains,Total Usage,1200,1.2\n";
    runcase({"devices by hour: the value is the first numeric column, its average watts",
             "--tz UTC --where 2=mains --label start",
             {devices},
             0,
             {"column 4 'Avg Wattage'; interval of average power"},
             {},
             {{0, 2.0}},
             {{{0, 0}, "0.2"}, {{0, 3}, "0.2"}, {{0, 4}, "0.3"}, {{0, 8}, "?"}}});
    std::string monthfirst = "time,kWh\n";
    for (int day = 2; day <= 4; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            monthfirst += "1/" + std::to_string(day) + "/2024 " + std::to_string(hour) + ":00," +
                          std::to_string(hour % 5) + "\n";
        }
    }
    runcase({"dates that read both ways: only the reading whose days run on is offered",
             "--tz UTC",
             {monthfirst},
             1,
             {"every date reads day first and month first alike"},
             {"--time-format '%m/%d/%Y %H:%M'"}});
    runcase({"the fix followed",
             "--tz UTC --time-format '%m/%d/%Y %H:%M'",
             {monthfirst},
             0,
             {"first interval: 23:00-00:00 local, 2024-01-01"},
             {},
             {{1, 46.0}}});
    std::string serial = "sep=;\nVersion CSV|Tool Beam|Decimalpoint comma\n\n;SN: 2001122827\n"
                         ";2001122827\n;Counter\nDD.MM.YYYY HH:mm;kWh\n";
    for (int q = 0; q < 40; ++q) {
        serial += "01.05.2024 " + clock(q / 4, q % 4 * 15) + ";" +
                  (q < 32 ? std::string() : "100," + std::to_string(q - 32)) + "\n";
    }
    runcase({"a serial number of ten digits before the header is no Unix time",
             "--tz UTC",
             {serial},
             0,
             {"column 2 'kWh'; counter"},
             {},
             {{0, 0.7}},
             {{{0, 31}, "?"}, {{0, 33}, "0.1"}}});
    std::string blocks = "Detailed Usage\n\n";
    const auto block = [&](const char* kind, int day, const char* value) {
        blocks += std::string("\"Data for period starting: 2024-05-0") + std::to_string(day) +
                  "\"\nEnergy\xC2\xA0 " + kind + " time period,Usage\xC2\xA0 " + kind +
                  "(kWh),Reading quality\n";
        for (int q = 0; q < 8; ++q) {
            blocks += "\"2024-05-0" + std::to_string(day) + " " + clock(q / 4, q % 4 * 15) +
                      " to 2024-05-0" + std::to_string(day) + " " +
                      clock((q + 1) / 4, (q + 1) % 4 * 15) + "\",\"" + value + "\",\"\"\n";
        }
        blocks += "\n";
    };
    for (int day = 1; day <= 4; ++day) {
        block("Delivered", day, "0.100");
    }
    block("Received", 4, "0.300");
    runcase({"the blocks of a header named in full, first met after the first lines",
             "--tz UTC --value 'Usage Received(kWh)'",
             {blocks},
             0,
             {},
             {},
             {{0, 2.4}},
             {{{0, 0}, "0.3"}, {{0, 7}, "0.3"}}});
    for (const char* csv : {"Date;Register;Time;Value (kWh)\n01.05.2024;Export;12:15;0,25\n"
                            "01.05.2024;Export;12:30;0,3\n01.05.2024;Export;12:45;0,2\n",
                            "Time;Date;kWh\n12:15;01.05.2024;0,25\n12:30;01.05.2024;0,3\n"
                            "12:45;01.05.2024;0,2\n"}) {
        runcase({"a date and a time of day apart, in either order: joined, not a series",
                 "--tz UTC",
                 {csv},
                 0,
                 {"first interval: 12:00-12:15 local, 2024-05-01"},
                 {},
                 {{0, 0.75}},
                 {{{0, 48}, "0.25"}, {{0, 49}, "0.3"}, {{0, 50}, "0.2"}}});
    }
    std::string inverters = "time,device,serial,W\n";
    for (int q = 1; q <= 16; ++q) {
        const std::string time = "2024-05-01 " + clock(q / 4, q % 4 * 15);
        inverters += time + ",1,A1," + std::to_string(q * 100) + "\n";
        inverters += time + ",2,B2," + std::to_string(q * 200) + "\n";
    }
    runcase({"a series to choose whose second column is its device number: each choice offered "
             "with the value column that reads",
             "--tz UTC",
             {inverters},
             1,
             {"the rows hold several series, told apart by column 3"},
             {"--where 3=A1 --value 4", "--where 3=B2 --value 4"}});
    runcase({"a start and an end in the hour the spring change skips: the hour after it",
             "--tz America/Los_Angeles",
             {"TYPE,DATE,START TIME,END TIME,USAGE (kWh)\n"
              "Electric usage,2024-03-10,01:00,01:59,0.4\n"
              "Electric usage,2024-03-10,02:00,02:59,0.8\n"
              "Electric usage,2024-03-10,04:00,04:59,1.2\n"},
             0,
             {"1 times in the hour the spring change skips"},
             {},
             {{0, 2.4}},
             {{{0, 4}, "0.1"}, {{0, 8}, "0.2"}, {{0, 11}, "0.2"}, {{0, 12}, "0.3"}}});
    runcase({"grid import centred at night is not refused as production",
             "--tz UTC",
             {nightshaped("time,Grid import (kWh)")},
             0,
             {},
             {},
             {{0, 16.8}}});
    runcase({"the same values under a header that names nothing are",
             "--tz UTC",
             {nightshaped("time,kWh")},
             1,
             {"production centres on"}});
}

} // namespace
