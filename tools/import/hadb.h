// Reading a Home Assistant recorder database (SQLite): its long-term statistics, hourly in
// `statistics` and every 5 minutes in `statistics_short_term`, of one statistic named in
// `statistics_meta`. The file is opened read-only (a URI with mode=ro) with a busy timeout, so a
// running hub is never locked for long, and nothing is ever written to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

constexpr int32_t HADB_OK = 0;
constexpr int32_t HADB_CANNOTOPEN = 1;  // not readable, or not an SQLite database
constexpr int32_t HADB_NOTHUB = 2;      // no statistics tables
constexpr int32_t HADB_OLDLAYOUT = 3;   // before the start_ts columns (schema below 30)
constexpr int32_t HADB_NOSTATISTIC = 4; // no --statistic, or an empty one
constexpr int32_t HADB_UNKNOWN = 5;     // no statistic of that id
constexpr int32_t HADB_UNUSABLE = 6;    // neither energy with a sum nor power with a mean
constexpr int32_t HADB_DAMAGED = 7;     // a query failed part way (a damaged file)

constexpr int32_t HAKIND_NONE = 0;
constexpr int32_t HAKIND_ENERGY = 1; // has_sum in kWh, Wh or MWh: the running sum's steps
constexpr int32_t HAKIND_POWER = 2;  // has_mean in W or kW: the means integrated

constexpr int64_t HAMAXROWS = 4000000; // rows read of one table; more is refused

struct hastatistic {
    int64_t id = 0;
    std::string statisticid; // such as sensor.solar_energy
    std::string unit;
    int32_t hasmean = 0;
    int32_t hassum = 0;
};

// One row of a statistics table: start_ts, and the sum or the mean as the kind needs.
struct harow {
    int64_t start = 0; // UTC seconds
    double value = 0.0;
    int32_t missing = 0; // the value is NULL or not a finite number
};

struct hadata {
    int32_t schema = 0; // the last schema_changes row's version; 0 unknown
    std::vector<hastatistic> statistics;
    hastatistic chosen;
    int32_t kind = HAKIND_NONE;
    double scale = 1.0; // to kWh, or to kW for power
    std::vector<harow> hourly;
    std::vector<harow> shortterm;
    int64_t badrows = 0; // rows whose start_ts is not a time
};

// How a statistic of that unit and those flags is read.
int32_t hakind(const hastatistic& statistic, double* scale);

// Reads the statistic of the given id (empty: none chosen) from an open database into *data.
// HADB_OK, or another code with *error saying what is wrong (the statistics are listed in
// data->statistics for the choices).
int32_t hadbreadopen(sqlite3* db, const std::string& statisticid, hadata* data, std::string* error);

// Opens the file read-only and reads as hadbreadopen does.
int32_t hadbread(const std::string& path, const std::string& statisticid, hadata* data,
                 std::string* error);

// The statistics the importer can read, one "  try: --statistic ID   # what" line each, and a
// line naming the others with their units.
std::string hachoices(const hadata& data);
