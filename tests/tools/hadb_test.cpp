// quorvex-import --ha-db on small databases made here with the hub's statistics tables: the
// quarters a running sum and a mean give, the 5-minute rows taking over from the hourly ones,
// what it refuses, and that the file is never touched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/tools/hadbsupport.h"
#include "tests/tools/importsupport.h"

namespace {

using namespace importsupport;

// 2024-01-10, a winter day: Berlin's standard time is UTC + 1, so the UTC hour H is quarter
// 4 * (H + 1) of the log's day.
const int64_t DAY = utcday(2024, 1, 10);

std::string hour(int32_t h, int32_t minute = 0) {
    return std::to_string(DAY + h * 3600 + minute * 60);
}

// sensor.solar_energy (kWh, a sum) hour by hour: its first hour unknown; 07:00 0.4; 08:00
// also in 5-minute rows (0.1, 0.2, 0.3, 0.2 a quarter); 09:00 0.8; no rows 10:00 to 12:00, so
// 10:00 to 14:00 is a gap (1.0 kWh left out); 14:00 0.5; the sum starts again at 15:00 (0.3);
// 16:00 nothing; 17:00 a fall that is no new start (unknown); 18:00 0.1. sensor.solar_power
// (W, a mean): 400 W in the hour 07:00, 1200 W in 5-minute rows through 08:00.
std::string sumdatabase() {
    std::string sql = std::string(hacreatesql) + hameta(1, "sensor.solar_energy", "kWh", 0, 1) +
                      hameta(2, "sensor.solar_power", "W", 1, 0) +
                      hameta(3, "sensor.attic_temperature", "\u00b0C", 1, 0) + haschema(47);
    const std::vector<std::pair<int32_t, const char*>> hourly = {
        {6, "10.0"},  {7, "10.4"}, {8, "11.2"}, {9, "12.0"},  {13, "13.0"},
        {14, "13.5"}, {15, "0.3"}, {16, "0.3"}, {17, "0.25"}, {18, "0.35"}};
    for (const auto& [h, sum] : hourly) {
        sql += harow("statistics", 1, hour(h), "NULL", sum);
    }
    const char* const fives[] = {"10.4", "10.43", "10.46", "10.5",  "10.57", "10.64", "10.7",
                                 "10.8", "10.9",  "11.0",  "11.07", "11.14", "11.2"};
    for (int32_t i = 0; i < 13; ++i) {
        sql += harow("statistics_short_term", 1, hour(7, 55 + 5 * i), "NULL", fives[i]);
        sql += harow("statistics_short_term", 2, hour(7, 55 + 5 * i), "1200", "NULL");
    }
    sql += harow("statistics", 2, hour(7), "400", "NULL");
    sql += harow("statistics", 3, hour(7), "4.5", "NULL");
    return sql;
}

TEST(HaDatabase, ReadsQuartersFromTheSumAndFiveMinuteRowsWhereTheyExist) {
    const std::string folder = freshfolder("hadb_sum");
    const std::string db = folder + "/home-assistant_v2.db";
    makedatabase(db, sumdatabase());
    const std::string before = readfile(db);
    const std::vector<std::string> entries = folderentries(folder);

    struct kase {
        const char* statistic;
        std::map<int, std::string> quarters;
        const char* summary;
    };
    const kase cases[] = {
        {"sensor.solar_energy",
         {{32, "0.1"},   {33, "0.1"},   {34, "0.1"},   {35, "0.1"},   {36, "0.1"},   {37, "0.2"},
          {38, "0.3"},   {39, "0.2"},   {40, "0.2"},   {41, "0.2"},   {42, "0.2"},   {43, "0.2"},
          {60, "0.125"}, {61, "0.125"}, {62, "0.125"}, {63, "0.125"}, {64, "0.075"}, {65, "0.075"},
          {66, "0.075"}, {67, "0.075"}, {68, "0"},     {69, "0"},     {70, "0"},     {71, "0"},
          {76, "0.025"}, {77, "0.025"}, {78, "0.025"}, {79, "0.025"}},
         "1 hours from 5-minute rows, 6 from hourly rows spread evenly"},
        {"sensor.solar_power",
         {{32, "0.1"},
          {33, "0.1"},
          {34, "0.1"},
          {35, "0.1"},
          {36, "0.3"},
          {37, "0.3"},
          {38, "0.3"},
          {39, "0.3"}},
         "1 hours from 5-minute rows, 1 from hourly rows spread evenly"},
    };
    for (const kase& c : cases) {
        const std::string out = folder + "/" + c.statistic;
        std::string errors;
        ASSERT_EQ(runimport("--ha-db " + db + " --statistic " + c.statistic +
                                " --tz Europe/Berlin --out " + out,
                            &errors),
                  0)
            << errors;
        const std::vector<logday> days = readlog(out);
        ASSERT_EQ(days.size(), 1u) << c.statistic;
        EXPECT_EQ(days[0].label, "2024-01-10");
        EXPECT_EQ(days[0].fields, dayfields(c.quarters)) << c.statistic;
        EXPECT_NE(errors.find(c.summary), std::string::npos) << errors;
    }
    std::string errors;
    ASSERT_EQ(runimport("--ha-db " + db +
                            " --statistic sensor.solar_energy --tz Europe/Berlin "
                            "--dry-run --out " +
                            folder + "/dry",
                        &errors),
              0);
    EXPECT_NE(errors.find("1.000 kWh in 1 gaps"), std::string::npos) << errors;
    EXPECT_NE(errors.find("1 started again"), std::string::npos) << errors;
    EXPECT_NE(errors.find("1 other falls"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(folder + "/dry"));

    // Read-only: the same bytes, and no journal or lock file beside it.
    EXPECT_EQ(readfile(db), before);
    EXPECT_EQ(folderentries(folder).size(), entries.size() + 2);
}

// The choices are listed as try: lines when the statistic is missing, empty or unknown, and
// only those the importer reads; the others are named with their units.
TEST(HaDatabase, ListsTheStatisticsToChooseFrom) {
    const std::string folder = freshfolder("hadb_list");
    const std::string db = folder + "/hub.db";
    makedatabase(db, sumdatabase());
    for (const std::string& statistic :
         {std::string(""), std::string(" --statistic"), std::string(" --statistic sensor.nope")}) {
        std::string errors;
        EXPECT_EQ(runimport("--ha-db " + db + statistic + " --out " + folder + "/out", &errors), 1)
            << statistic;
        const size_t energy = errors.find("\n  try: --statistic sensor.solar_energy   # energy in "
                                          "kWh\n");
        const size_t power =
            errors.find("\n  try: --statistic sensor.solar_power    # power in W\n");
        EXPECT_NE(energy, std::string::npos) << errors;
        EXPECT_NE(power, std::string::npos) << errors;
        EXPECT_NE(errors.find("sensor.attic_temperature (\u00b0C)"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("try: --statistic sensor.attic"), std::string::npos) << errors;
        EXPECT_EQ(errors.substr(errors.size() - 1), "\n");
        EXPECT_GT(errors.rfind("  try:"), errors.find("nothing written")) << errors;
        EXPECT_FALSE(fs::exists(folder + "/out"));
    }
}

// What is not a current hub database is refused, saying what to do; the run writes nothing.
TEST(HaDatabase, RefusesOldLayoutsAndOtherFiles) {
    const std::string folder = freshfolder("hadb_refuse");
    const std::string old = folder + "/old.db";
    makedatabase(old, std::string(haoldcreatesql) + hameta(5, "sensor.pool_energy", "kWh", 0, 1) +
                          haschema(29) +
                          "INSERT INTO statistics (start, state, sum, metadata_id) VALUES "
                          "('2022-06-21 08:00:00.000000', 14.08, 0.0, 5);");
    const std::string text = folder + "/notes.db";
    writefile(text, "these are not the statistics you are looking for\n");
    const std::string empty = folder + "/empty.db";
    makedatabase(empty, "CREATE TABLE other (id INTEGER);");
    struct kase {
        std::string arguments;
        int status;
        const char* says;
    };
    const kase cases[] = {
        {"--ha-db " + old + " --statistic sensor.pool_energy", 1,
         "schema version 29, from before the statistics' start_ts columns (version 30); open "
         "it once with a current Home Assistant"},
        {"--ha-db " + text + " --statistic sensor.x", 1, "is not an SQLite database"},
        {"--ha-db " + empty + " --statistic sensor.x", 1, "not a Home Assistant recorder database"},
        {"--ha-db " + folder + "/missing.db --statistic sensor.x", 1, "cannot open"},
        {"--ha-db " + old + " --statistic sensor.x " + folder + "/file.csv", 2,
         "give one or the other"},
        {"--ha-db " + old + " --statistic sensor.x --kind counter", 2,
         "--kind does not apply to --ha-db"},
        {"--statistic sensor.x " + folder + "/file.csv", 2, "give --ha-db FILE too"},
    };
    for (const kase& c : cases) {
        std::string errors;
        EXPECT_EQ(runimport(c.arguments + " --out " + folder + "/out", &errors), c.status)
            << c.arguments;
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(folder + "/out"));
    }
}

} // namespace
