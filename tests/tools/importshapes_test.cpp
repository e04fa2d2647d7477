// quorvex-import on the shapes real exports come in: small made-up files, one shape each, with
// the options that read them, and the guards that refuse what cannot be made sense of.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/importsupport.h"

namespace {

using namespace importsupport;

// Expected maps are keyed by quarter of the day, 0 being 00:00 to 00:15. Interval labels mark the
// end unless --label start is given, so a row at 00:15 fills quarter 0 in most cases here, while
// in the first case the row at 00:00 does. A quarter's value is compared as the text in the log,
// so the number of digits matters too.
TEST(ImportShapes, ReadsColumnsRegistersAndSums) {
    // Some expectations are derived. The counter goes 10, 10.5, 11.25, so three readings make two
    // quarters, 0.5 and 0.75. The summed registers give 50 + 25 = 75 Wh, written as 0.075 kWh.
    // 10:15 UTC is 11:15 in Berlin's standard time, although the clocks there show summer time,
    // and the quarter ending then is number 44. An hourly 0.4 starting at 12:00 is spread as 0.1
    // over quarters 48 to 51.
    checkshapes(
        {
            {"date and time in two columns, start labels",
             "--tz UTC --date 'From (date)' --time 'From (time)' --value kWh --label start",
             "From (date);From (time);kWh\n01.05.2024;00:00;0,1\n01.05.2024;00:15;0,2\n"
             "01.05.2024;00:30;0,3\n",
             {{0, "0.1"}, {1, "0.2"}, {2, "0.3"}}},
            {"registers interleaved, one chosen by a pattern",
             "--tz UTC --time Date --value Value --where 'Register=Offtake*'",
             "Date,Register,Value\n2024-05-01 00:15,Injection Day,9\n"
             "2024-05-01 00:15,Offtake Night,0.5\n2024-05-01 00:30,Injection Day,9\n"
             "2024-05-01 00:30,Offtake Night,0.25\n2024-05-01 00:45,Offtake Night,0.75\n",
             {{0, "0.5"}, {1, "0.25"}, {2, "0.75"}}},
            {"entity ids, two conditions",
             "--kind counter --tz UTC --time last_changed --value state --where "
             "entity_id=sensor.*export* "
             "--where 'unit=kWh'",
             "entity_id,state,unit,last_changed\nsensor.grid_export,10,kWh,2024-05-01T00:00:00Z\n"
             "sensor.grid_import,500,kWh,2024-05-01T00:00:00Z\n"
             "sensor.grid_export,10.5,kWh,2024-05-01T00:15:00Z\n"
             "sensor.grid_import,501,kWh,2024-05-01T00:15:00Z\n"
             "sensor.grid_export,11.25,kWh,2024-05-01T00:30:00Z\n",
             {{0, "0.5"}, {1, "0.75"}}},
            {"two tariff registers summed, Wh from the header",
             "--tz UTC --time Time --value 'Export T1 Wh' --value 'Export T2 Wh'",
             "Time,Export T1 Wh,Export T2 Wh\n2024-05-01 00:15,100,0\n2024-05-01 00:30,50,25\n"
             "2024-05-01 00:45,0,300\n",
             {{0, "0.1"}, {1, "0.075"}, {2, "0.3"}}},
            {"empty values are nothing measured with --empty zero",
             "--tz UTC --empty zero",
             "2024-05-01 00:15,1\n2024-05-01 00:30,\n2024-05-01 00:45,2\n",
             {{0, "1"}, {1, "0"}, {2, "2"}}},
            {"empty values are missing by default",
             "--tz UTC",
             "2024-05-01 00:15,1\n2024-05-01 00:30,\n2024-05-01 00:45,2\n",
             {{0, "1"}, {2, "2"}}},
            {"UTC times for a household in Berlin: the log's days are Berlin's standard time",
             "--tz Europe/Berlin --input-tz UTC",
             "2024-05-01 10:15,1\n2024-05-01 10:30,2\n2024-05-01 10:45+00:00,3\n",
             {{44, "1"}, {45, "2"}, {46, "3"}}},
            {"hourly reports labelled at the hour's start",
             "--tz UTC --label start",
             "Hour Start,kWh\n2024-05-01 12:00,0.4\n2024-05-01 13:00,0.8\n",
             {{48, "0.1"},
              {49, "0.1"},
              {50, "0.1"},
              {51, "0.1"},
              {52, "0.2"},
              {53, "0.2"},
              {54, "0.2"},
              {55, "0.2"}}},
        },
        "columns");
}

// No case here says how its times are written; each must be worked out from the rows alone. Only
// the month-first case falls on a day other than 2024-05-01, which is why it alone carries a day
// label.
TEST(ImportShapes, DetectsTimeFormsPreamblesOrderAndRepeats) {
    // In 05/13/2024 the 13 cannot be a month, which settles the order for the whole file. The Unix
    // time 1714522500 is 2024-05-01 00:15 UTC, so it ends quarter 0. In the last case the rows for
    // 00:15 and 00:30 come twice with equal values and must count once: adding them up would give
    // 2 and 4 instead of 1 and 2.
    checkshapes(
        {
            {"day first with seconds",
             "--tz UTC",
             "Zeit;Wert\n01.05.2024 00:15:00;1\n01.05.2024 00:30:00;3\n",
             {{0, "1"}, {1, "3"}}},
            {"month first, told by a day above 12",
             "--tz UTC",
             "05/13/2024 00:15,1\n05/13/2024 00:30,2\n",
             {{0, "1"}, {1, "2"}},
             "2024-05-13"},
            {"ISO with Z",
             "--tz UTC",
             "2024-05-01T00:15:00Z,1\n2024-05-01T00:30:00Z,2\n",
             {{0, "1"}, {1, "2"}}},
            {"Unix seconds", "--tz UTC", "1714522500,1\n1714523400,2\n", {{0, "1"}, {1, "2"}}},
            {"a device's preamble before the header",
             "--tz UTC",
             "Device: Inverter 5000\nSerial: 12345\nFirmware: 1.2.3\nSite: Home\nUnit: kWh\n"
             "Exported: 2024-05-02\n\ntime,energy\n2024-05-01 00:15,1\n2024-05-01 00:30,2\n",
             {{0, "1"}, {1, "2"}}},
            {"rows out of order, a block repeated",
             "--tz UTC",
             "t,v\n2024-05-01 00:45,3\n2024-05-01 00:15,1\n2024-05-01 00:30,2\n"
             "2024-05-01 00:15,1\n2024-05-01 00:30,2\n2024-05-01 01:00,4\n",
             {{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}}},
        },
        "forms");
    // Day and month order open on every row: refused, both forms offered.
    const std::string folder = freshfolder("forms_open");
    const std::string csv = folder + "/in.csv";
    // Both leading numbers are 12 or less in each row, so 5 January and 1 May fit equally well and
    // nothing in the file can decide between them.
    writefile(csv, "05/01/2024 00:15,1\n05/01/2024 00:30,2\n");
    std::string errors;
    EXPECT_EQ(runimport("--tz UTC --out " + folder + " " + csv, &errors), 1);
    EXPECT_NE(errors.find("('%d/%m/%Y %H:%M' or '%m/%d/%Y %H:%M'); --time-format chooses"),
              std::string::npos)
        << errors;
    // The input sits in the output folder, so a single entry means that in.csv is alone there and
    // the refused run left no log behind.
    EXPECT_TRUE(folderentries(folder).size() == 1u);
    // The same file is accepted once the order is given. Read day first, 05/01/2024 is 5 January,
    // which the label below confirms; read month first it would be 2024-05-01.
    ASSERT_EQ(runimport("--tz UTC --time-format '%d/%m/%Y %H:%M' --out " + folder + " " + csv), 0);
    EXPECT_EQ(readlog(folder)[0].label, "2024-01-05");
}

TEST(ImportShapes, ChoosesTheKindFromUnitAndValues) {
    // Power is integrated along the line between readings: 1000 W held for a quarter hour is 0.25
    // kWh, and the rise from 1000 to 3000 W averages 2000 W, so 0.5 kWh. A counter gives the
    // differences of its readings, so five of them fill four quarters, the last being 12002 -
    // 12001.25 = 0.75. The first reading of either kind only opens the first quarter.
    checkshapes(
        {
            {"power from a W header",
             "--tz UTC",
             "time,Power [W]\n2024-05-01 00:00,1000\n2024-05-01 00:15,1000\n"
             "2024-05-01 00:30,3000\n",
             {{0, "0.25"}, {1, "0.5"}}},
            {"a counter: large readings that never fall",
             "--tz UTC",
             "time,Meter (kWh)\n2024-05-01 00:00,12000\n2024-05-01 00:15,12000.5\n"
             "2024-05-01 00:30,12001\n2024-05-01 00:45,12001.25\n2024-05-01 01:00,12002\n",
             {{0, "0.5"}, {1, "0.5"}, {2, "0.25"}, {3, "0.75"}}},
        },
        "kinds");
    // The counter file from above is run again, this time to check what the summary says about it:
    // the detected kind, the source of the unit, and the totals.
    const std::string folder = freshfolder("kinds_summary");
    const std::string csv = folder + "/in.csv";
    writefile(csv, "time,Meter (kWh)\n2024-05-01 00:00,12000\n2024-05-01 00:15,12000.5\n"
                   "2024-05-01 00:30,12001\n2024-05-01 00:45,12001.25\n2024-05-01 01:00,12002\n");
    std::string errors;
    ASSERT_EQ(runimport("--tz UTC --dry-run --out " + folder + " " + csv, &errors), 0);
    EXPECT_NE(errors.find("counter (detected; --kind sets it), kWh (from the header"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("days: 1, 2024-05-01 to 2024-05-01"), std::string::npos) << errors;
    // Known and unknown quarters together make the 96 of one day.
    EXPECT_NE(errors.find("quarters: 4 known, 92 ?"), std::string::npos) << errors;
    // The total is the last reading less the first, 12002 - 12000. The largest quarter is named by
    // its start: the 0.75 kWh lie between 00:45 and 01:00.
    EXPECT_NE(errors.find("energy: 2.000 kWh in all; largest quarter 0.75 kWh, 2024-05-01 00:45"),
              std::string::npos)
        << errors;
    EXPECT_TRUE(folderentries(folder).size() == 1u) << "--dry-run writes nothing";
    // Start labels move interval energy only; a counter's readings are instants, and the
    // summary says so rather than ignoring the option silently.
    ASSERT_EQ(runimport("--tz UTC --label start --dry-run --out " + folder + " " + csv, &errors),
              0);
    EXPECT_NE(errors.find("start (--label), not applied: counter readings are instants"),
              std::string::npos)
        << errors;
}

// One row per day: hourly columns from the wall clock's 00:00. On Berlin's spring day the hour
// the clock skips must be empty; on the autumn day the column from 02:00 to 03:00 holds both
// passes of the repeated hour, two hours of energy.
TEST(ImportShapes, ReadsWideRowsAndTheirClockChangeDays) {
    // Builds a date followed by 24 hourly values, each 0.4 unless special replaces that hour; an
    // empty string there leaves the column empty. Over four quarters 0.4 is 0.1 each, and the
    // autumn day's 0.8 over eight quarters is 0.1 as well, so one expected value serves all three
    // days.
    const auto row = [](const std::string& date, const std::map<int, std::string>& special) {
        std::string text = date;
        for (int hour = 0; hour < 24; ++hour) {
            const auto found = special.find(hour);
            text += "," + (found != special.end() ? found->second : std::string("0.4"));
        }
        return text + "\n";
    };
    const std::string folder = freshfolder("wide");
    const std::string csv = folder + "/in.csv";
    struct kase {
        const char* what;
        std::string csv;
        const char* label;
        std::map<int, std::string> expected; // quarters that differ from 0.1
    };
    // The label is the log's first day, in standard time. 2 May and 27 October begin under summer
    // time, so their 00:00 is 23:00 of the day before and the log starts a day earlier. 31 March
    // begins under winter time and keeps its own date.
    const kase cases[] = {
        {"an ordinary day in UTC+1 standard time", row("2024-05-02", {}), "2024-05-01", {}},
        {"the spring day: 23 hours", row("2024-03-31", {{2, ""}}), "2024-03-31", {}},
        {"the autumn day: 25 hours", row("2024-10-27", {{2, "0.8"}}), "2024-10-26", {}},
    };
    for (const kase& c : cases) {
        writefile(csv, "Date," + std::string("h") + "\n" + c.csv);
        std::string errors;
        // The cases share one output folder, so from the second on it already holds a log, hence
        // --force. The count of known quarters below also shows that no day of an earlier case is
        // left over. No --layout is given, so the wide form has to be recognised.
        ASSERT_EQ(runimport("--tz Europe/Berlin --force --out " + folder + " " + csv, &errors), 0)
            << c.what << errors;
        const std::vector<logday> days = readlog(folder);
        // Standard time: the wall's 00:00 is 23:00 the day before in summer, 00:00 in winter.
        double total = 0.0;
        int known = 0;
        for (const logday& day : days) {
            for (const std::string& field : day.fields) {
                // An imported day can reach into two log days, which leaves the rest of both
                // unknown. Those quarters are skipped here, and the count below makes sure that no
                // more are missing than should be.
                if (field != "?") {
                    EXPECT_EQ(field, "0.1") << c.what << " " << day.label;
                    total += std::atof(field.c_str());
                    ++known;
                }
            }
        }
        EXPECT_EQ(days.front().label, c.label) << c.what;
        // The expected hours hang on the words "spring" and "autumn" in the case's description, so
        // rewording a description changes what is checked.
        const int hours = std::string(c.what).find("spring") != std::string::npos   ? 23
                          : std::string(c.what).find("autumn") != std::string::npos ? 25
                                                                                    : 24;
        // That is 92, 96 or 100 quarters. Together with the check on each field it catches an hour
        // lost or counted twice at the clock change.
        EXPECT_EQ(known, hours * 4) << c.what;
        EXPECT_NEAR(total, hours * 0.4, 1e-9) << c.what;
    }
    // Detected from the shape, or said with --layout wide; 96 columns too.
    std::string quarters = "2024-05-01";
    // Column q is quarter q, so the sixth value, 0.5, must come out in field 5. The other columns
    // hold a measured zero, which the log has to write as 0 and not as ?.
    for (int q = 0; q < 96; ++q) {
        quarters += q == 5 ? ",0.5" : ",0";
    }
    writefile(csv, "Datum," + std::string("values") + "\n" + quarters + "\n");
    ASSERT_EQ(runimport("--layout wide --tz UTC --force --out " + folder + " " + csv), 0);
    std::vector<std::string> expected(96, "0");
    expected[5] = "0.5";
    EXPECT_EQ(readlog(folder)[0].fields, expected);
}

// Berlin's autumn change written with both passes of each quarter side by side, rows in either
// order, and the spring and autumn days labelled at the interval's start: no row is lost.
TEST(ImportShapes, ReadsSideBySidePassesAndStartLabelsOnClockChangeDays) {
    const std::string folder = freshfolder("passes");
    const std::string csv = folder + "/in.csv";
    for (const bool reversed : {false, true}) { // true: the second passes hold other values
        std::string text = "time,kWh\n2024-10-27 01:45,0.1\n2024-10-27 02:00,0.1\n";
        // Both passes carry the same clock label with nothing to tell them apart. In the first
        // round the two lines are even identical, so they look just like an exact repeat, yet both
        // must be kept.
        for (const char* minute : {"15", "30", "45"}) {
            text += std::string("2024-10-27 02:") + minute + ",0.1\n";
            text += std::string("2024-10-27 02:") + minute + (reversed ? ",0.2\n" : ",0.1\n");
        }
        // This second 02:00 ends the first pass's last quarter, when summer time would reach
        // 03:00, so in standard time it is 02:00 and belongs to quarter 7.
        text += "2024-10-27 02:00,0.1\n2024-10-27 03:00,0.1\n2024-10-27 03:15,0.1\n";
        writefile(csv, text);
        std::string errors;
        ASSERT_EQ(
            runimport("--kind interval --tz Europe/Berlin --force --out " + folder + " " + csv,
                      &errors),
            0)
            << errors;
        // 01:45 is 00:45 standard time; the first passes end at 01:00 to 01:45, the second
        // ones at 02:00 to 02:45, then 03:00 and 03:15 are the same in standard time.
        std::map<int, std::string> want;
        // Eleven rows make eleven quarters, 2 to 12, without a hole. The quarter ending at 00:45
        // is number 2 and the one ending at 03:15 is number 12.
        for (int q = 2; q <= 12; ++q) {
            want[q] = "0.1";
        }
        // Only the second passes of 02:15, 02:30 and 02:45 hold 0.2, and they end quarters 8, 9
        // and 10. Swapped passes would put 0.2 into quarters 4 to 6, which the round with equal
        // values could not show.
        if (reversed) {
            want[8] = "0.2";
            want[9] = "0.2";
            want[10] = "0.2";
        }
        const std::vector<logday> days = readlog(folder);
        ASSERT_EQ(days.size(), 1u);
        EXPECT_EQ(days[0].fields, dayfields(want)) << reversed;
        EXPECT_NE(errors.find("0 repeats dropped, 0 bad"), std::string::npos) << errors;
    }
    // Start labels across both changes: each hour's energy in the hour after its label.
    struct change {
        const char* rows;
        const char* day;
        std::map<int, std::string> expected;
    };
    // The rows are one hour apart in real time though their labels are not. In spring 03:00
    // follows 01:00 directly and is 02:00 in standard time, so its 0.8 fills quarters 8 to 11. In
    // autumn the first 02:00 is 01:00 in standard time, quarters 4 to 7, and the second is 02:00,
    // quarters 8 to 11.
    const change changes[] = {
        {"2024-03-31 01:00,0.4\n2024-03-31 03:00,0.8\n2024-03-31 04:00,0.4\n",
         "2024-03-31",
         {{4, "0.1"},
          {5, "0.1"},
          {6, "0.1"},
          {7, "0.1"},
          {8, "0.2"},
          {9, "0.2"},
          {10, "0.2"},
          {11, "0.2"},
          {12, "0.1"},
          {13, "0.1"},
          {14, "0.1"},
          {15, "0.1"}}},
        {"2024-10-27 01:00,0.4\n2024-10-27 02:00,0.8\n2024-10-27 02:00,0.4\n2024-10-27 03:00,0.4\n",
         "2024-10-27",
         {{0, "0.1"},
          {1, "0.1"},
          {2, "0.1"},
          {3, "0.1"},
          {4, "0.2"},
          {5, "0.2"},
          {6, "0.2"},
          {7, "0.2"},
          {8, "0.1"},
          {9, "0.1"},
          {10, "0.1"},
          {11, "0.1"},
          {12, "0.1"},
          {13, "0.1"},
          {14, "0.1"},
          {15, "0.1"}}},
    };
    for (const change& c : changes) {
        writefile(csv, std::string("Hour Start,kWh\n") + c.rows);
        ASSERT_EQ(runimport("--kind interval --label start --tz Europe/Berlin --force --out " +
                            folder + " " + csv),
                  0)
            << c.day;
        const std::vector<logday> days = readlog(folder);
        ASSERT_EQ(days.size(), 1u) << c.day;
        EXPECT_EQ(days[0].label, c.day);
        EXPECT_EQ(days[0].fields, dayfields(c.expected)) << c.day;
    }
}

TEST(ImportShapes, ReadsNem12Channels) {
    const std::string folder = freshfolder("nem12");
    std::string errors;
    // With two channels in the file and none chosen, the run must fail and name both rather than
    // pick or add them.
    EXPECT_EQ(runimport("--tz UTC --out " + folder + " " IMPORT_DATA "/nem12.csv", &errors), 1);
    EXPECT_NE(errors.find("holds the channels E1, B1; choose one with --channel"),
              std::string::npos)
        << errors;
    struct kase {
        const char* channel;
        const char* values[4]; // the 30-minute values repeat every four
    };
    const kase cases[] = {{"E1", {"0.05", "0.1", "0.15", "0.2"}},
                          {"B1", {"0", "0.05", "0.1", "0"}}};
    for (const kase& c : cases) {
        ASSERT_EQ(runimport(std::string("--channel ") + c.channel + " --tz UTC --force --out " +
                                folder + " " IMPORT_DATA "/nem12.csv",
                            &errors),
                  0)
            << errors;
        const std::vector<logday> days = readlog(folder);
        ASSERT_EQ(days.size(), 1u);
        // Only the first twelve quarters, 00:00 to 03:00, are compared. Each 30-minute interval
        // covers two of them, which must hold the same value.
        for (int q = 0; q < 12; ++q) {
            const int interval = q / 2;
            // E1's values repeat every four intervals and B1's every three. Quarter 6 lies in
            // interval 3, so E1 expects its fourth value, 0.2, and B1 is back at its first, 0.
            const std::string want =
                std::string(c.channel) == "E1" ? c.values[interval % 4] : c.values[interval % 3];
            EXPECT_EQ(days[0].fields[static_cast<size_t>(q)], want) << c.channel << " " << q;
        }
    }
}

// Refusals that keep nonsense out: interleaved series, an implausible quarter with its likely
// fix, and energy in gaps reported; a counter that stood still across a gap made nothing.
TEST(ImportShapes, RefusesNonsenseAndReportsGaps) {
    const std::string folder = freshfolder("guards");
    const std::string csv = folder + "/in.csv";
    struct refusal {
        const char* arguments;
        const char* csv;
        const char* message;
    };
    const refusal refusals[] = {
        {"--time Date --value Value",
         "Date,Register,Value\n2024-05-01 00:15,Injection Day,9\n"
         "2024-05-01 00:15,Offtake Night,0.5\n2024-05-01 00:30,Injection Day,9\n"
         "2024-05-01 00:30,Offtake Night,0.25\n",
         "several series, told apart by column 2: 'Injection Day', 'Offtake Night'; choose one "
         "with --where"},
        {"--kind interval",
         "2024-05-01 00:15,7120\n2024-05-01 00:30,7121\n2024-05-01 00:45,7122\n"
         "2024-05-01 01:00,7123\n2024-05-01 01:15,7124\n",
         "in.csv:5: a quarter of 7124 kWh (2024-05-01) is more than 250 kWh, an average of 1 MW, "
         "which no household makes; these values rise like a meter's counter; the unit was "
         "assumed; nothing written\n  try: --kind counter\n"},
        {"", "2024-05-01 00:15,300\n2024-05-01 00:30,100\n2024-05-01 00:45,200\n",
         "in.csv:1: a quarter of 300 kWh (2024-05-01) is more than 250 kWh, an average of 1 MW, "
         "which no household makes; the unit was assumed; nothing written\n  try: --unit "
         "Wh\n"},
    };
    for (const refusal& r : refusals) {
        writefile(csv, r.csv);
        // The output goes to a folder apart from the input, so after a refusal it must have no
        // entries at all.
        const std::string out = freshfolder("guards_out");
        std::string errors;
        EXPECT_EQ(
            runimport(std::string(r.arguments) + " --tz UTC --out " + out + " " + csv, &errors), 1)
            << r.arguments;
        EXPECT_NE(errors.find(r.message), std::string::npos) << errors;
        EXPECT_TRUE(folderentries(out).empty()) << r.arguments;
    }

    // A counter unchanged over a night without rows: quarters of 0. One that rose across a gap:
    // ?, and the energy counted in the summary with a hint.
    writefile(csv, "time,Meter kWh\n2024-05-01 00:00,500\n2024-05-01 00:15,500.5\n"
                   "2024-05-01 04:00,500.5\n2024-05-01 04:15,501\n2024-05-01 06:15,503\n"
                   "2024-05-01 06:30,503.25\n");
    std::string errors;
    // Several levels of this path do not exist yet, so the run has to create them before it can
    // write.
    const std::string out = folder + "/made/on/the/way";
    ASSERT_EQ(runimport("--tz UTC --kind counter --out " + out + " " + csv, &errors), 0) << errors;
    // From 00:15 to 04:00 the counter stays at 500.5, so quarters 1 to 15 are known to be 0. From
    // 04:15 to 06:15 it rises from 501 to 503 with no telling when, so quarters 17 to 24 are
    // absent from the map and those 2 kWh appear in the summary instead. The still stretch is not
    // counted there, hence one gap and not two.
    std::map<int, std::string> want{{0, "0.5"}, {16, "0.5"}, {25, "0.25"}};
    for (int q = 1; q < 16; ++q) {
        want[q] = "0";
    }
    const std::vector<logday> days = readlog(out);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].fields, dayfields(want));
    EXPECT_NE(errors.find("left out: 2.000 kWh in 1 gaps longer than 30 minutes (a longer "
                          "--max-gap spreads it)"),
              std::string::npos)
        << errors;
}

} // namespace
