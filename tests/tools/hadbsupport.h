// Small Home Assistant recorder databases for tests: the statistics tables as the hub makes
// them (the current layout with start_ts, and the old one with a text start), and rows.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

// The tables of a schema 47 database, reduced to the statistics.
constexpr const char* hacreatesql =
    "CREATE TABLE statistics_meta (id INTEGER NOT NULL, statistic_id VARCHAR(255), source "
    "VARCHAR(32), unit_of_measurement VARCHAR(255), has_mean BOOLEAN, has_sum BOOLEAN, name "
    "VARCHAR(255), PRIMARY KEY (id));"
    "CREATE TABLE schema_changes (change_id INTEGER NOT NULL, schema_version INTEGER, changed "
    "DATETIME NOT NULL, PRIMARY KEY (change_id));"
    "CREATE TABLE statistics (id INTEGER NOT NULL, created CHAR(0), created_ts FLOAT, "
    "metadata_id INTEGER, start CHAR(0), start_ts FLOAT, mean FLOAT, min FLOAT, max FLOAT, "
    "last_reset CHAR(0), last_reset_ts FLOAT, state FLOAT, sum FLOAT, PRIMARY KEY (id), FOREIGN "
    "KEY(metadata_id) REFERENCES statistics_meta (id) ON DELETE CASCADE);"
    "CREATE TABLE statistics_short_term (id INTEGER NOT NULL, created CHAR(0), created_ts "
    "FLOAT, metadata_id INTEGER, start CHAR(0), start_ts FLOAT, mean FLOAT, min FLOAT, max "
    "FLOAT, last_reset CHAR(0), last_reset_ts FLOAT, state FLOAT, sum FLOAT, PRIMARY KEY (id), "
    "FOREIGN KEY(metadata_id) REFERENCES statistics_meta (id) ON DELETE CASCADE);"
    "CREATE UNIQUE INDEX ix_statistics_statistic_id_start_ts ON statistics (metadata_id, "
    "start_ts);"
    "CREATE UNIQUE INDEX ix_statistics_short_term_statistic_id_start_ts ON "
    "statistics_short_term (metadata_id, start_ts);";

// The same of a schema 29 database: start is text, there is no start_ts.
constexpr const char* haoldcreatesql =
    "CREATE TABLE statistics_meta (id INTEGER NOT NULL, statistic_id VARCHAR(255), source "
    "VARCHAR(32), unit_of_measurement VARCHAR(255), has_mean BOOLEAN, has_sum BOOLEAN, name "
    "VARCHAR(255), PRIMARY KEY (id));"
    "CREATE TABLE schema_changes (change_id INTEGER NOT NULL, schema_version INTEGER, changed "
    "DATETIME, PRIMARY KEY (change_id));"
    "CREATE TABLE statistics (id INTEGER NOT NULL, created DATETIME, start DATETIME, mean "
    "FLOAT, min FLOAT, max FLOAT, last_reset DATETIME, state FLOAT, sum FLOAT, metadata_id "
    "INTEGER, PRIMARY KEY (id));"
    "CREATE TABLE statistics_short_term (id INTEGER NOT NULL, created DATETIME, start DATETIME, "
    "mean FLOAT, min FLOAT, max FLOAT, last_reset DATETIME, state FLOAT, sum FLOAT, metadata_id "
    "INTEGER, PRIMARY KEY (id));";

inline std::string hameta(int32_t id, const std::string& statistic, const std::string& unit,
                          int32_t hasmean, int32_t hassum) {
    return "INSERT INTO statistics_meta VALUES (" + std::to_string(id) + ", '" + statistic +
           "', 'recorder', '" + unit + "', " + std::to_string(hasmean) + ", " +
           std::to_string(hassum) + ", NULL);";
}

inline std::string haschema(int32_t version) {
    return "INSERT INTO schema_changes (schema_version, changed) VALUES (" +
           std::to_string(version) + ", '2024-01-01 00:00:00.000000');";
}

// A row of statistics or statistics_short_term; the state is a constant, as real hubs write it.
inline std::string harow(const std::string& table, int32_t metadata, const std::string& start,
                         const std::string& mean, const std::string& sum) {
    return "INSERT INTO " + table +
           " (created_ts, metadata_id, start_ts, mean, state, sum) VALUES (" + start + " + 10, " +
           std::to_string(metadata) + ", " + start + ", " + mean + ", 39.2355, " + sum + ");";
}

// A new database file made by running sql.
inline void makedatabase(const std::string& path, const std::string& sql) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}
