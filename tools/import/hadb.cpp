/*
 * Reads one statistic's hourly and short-term rows from a Home Assistant recorder database in
 * SQLite, opened read-only. hadbread opens the file and hands the connection to hadbreadopen,
 * which lists the statistics, picks the wanted one, settles its kind and scale and then loads the
 * rows of both tables. Results gather in the caller's hadata by appending, so it has to start out
 * empty. All queries share one step budget, and each failure comes back as a HADB_ status with its
 * text in error. When a choice is missing or cannot be used, the list is already filled, and
 * hachoices turns it into suggestions for the command line.
 */
#include "tools/import/hadb.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t BUSYMILLISECONDS = 2000; // a hub writing holds its lock far shorter
constexpr int32_t FIRSTSTARTTS = 30;       // the schema version that added start_ts
constexpr double LATEST = 7258118400.0;    // 2200-01-01: later start_ts are not times
constexpr int64_t STEPSPERROW = 2000;      // virtual machine steps a query may take per row

// A hostile file can hold a view that never ends; the budget stops any query that runs far
// longer than reading its rows takes.
struct budget {
    // Counts progress callbacks, not steps: hadbreadopen asks for one callback per 1000 virtual
    // machine steps.
    int64_t left = 0;
};

// A nonzero return makes SQLite interrupt the running statement. With left at 2, two callbacks
// pass and the third stops the query; left then stays negative, which is how hadbreadopen tells a
// spent budget from other errors.
int progress(void* user) {
    budget* b = static_cast<budget*>(user);
    return --b->left < 0 ? 1 : 0;
}

// Percent-encodes every byte outside the unreserved set and the slash, since a ?, # or % in a path
// would otherwise be read as URI syntax: "a b?.db" becomes "file:a%20b%3F.db?mode=ro". The
// unsigned copy keeps bytes above 0x7F at two hex digits, so the four-byte buffer fits with its
// terminator.
std::string escapeduri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            std::array<char, 4> hex{};
            std::snprintf(hex.data(), hex.size(), "%%%02X", u);
            uri += hex.data();
        }
    }
    return uri + "?mode=ro";
}

std::string textcolumn(sqlite3_stmt* statement, int column) {
    // The text is asked for before the byte count, because this call may convert the value and the
    // count has to describe the converted form. NULL gives an empty string.
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int bytes = sqlite3_column_bytes(statement, column);
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
               : std::string();
}

// Prepares sql; nullptr when a table or column it names is missing (or the file is damaged).
sqlite3_stmt* prepared(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

// The message comes from the connection's latest error, so this has to run before another SQLite
// call replaces it.
int32_t damaged(sqlite3* db, std::string* error) {
    *error = std::string("the database cannot be read: ") + sqlite3_errmsg(db);
    return HADB_DAMAGED;
}

// The newest entry decides. 0 stands for unknown: no such table, no rows, a value that is not an
// integer, or one outside 1 to 99999. That is no failure, as the number is only used in a message.
int32_t schemaversion(sqlite3* db) {
    sqlite3_stmt* statement =
        prepared(db, "SELECT schema_version FROM schema_changes ORDER BY change_id DESC LIMIT 1");
    int32_t version = 0;
    if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW &&
        sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
        const int64_t value = sqlite3_column_int64(statement, 0);
        version = value > 0 && value < 100000 ? static_cast<int32_t>(value) : 0;
    }
    sqlite3_finalize(statement);
    return version;
}

// The rows of one table for the chosen statistic, in order of start_ts.
int32_t readrows(sqlite3* db, const char* table, hadata* data, std::vector<harow>* rows,
                 std::string* error) {
    // Only the column and table names, both fixed words from this code, are joined into the SQL;
    // the statistic's id is bound as a parameter.
    const std::string column = data->kind == HAKIND_ENERGY ? "sum" : "mean";
    const std::string sql = "SELECT start_ts, " + column + " FROM " + table +
                            " WHERE metadata_id = ? ORDER BY start_ts";
    sqlite3_stmt* statement = prepared(db, sql.c_str());
    if (statement == nullptr) {
        *error = std::string("the table ") + table + " has no start_ts or " + column +
                 " column: " + sqlite3_errmsg(db);
        return HADB_NOTHUB;
    }
    sqlite3_bind_int64(statement, 1, data->chosen.id);
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        // Tested before a row is added, so exactly HAMAXROWS rows still pass and one more usable
        // or unusable row fails the read.
        if (static_cast<int64_t>(rows->size()) >= HAMAXROWS) {
            sqlite3_finalize(statement);
            *error = std::string("the table ") + table + " holds more than " +
                     std::to_string(HAMAXROWS) + " rows of " + data->chosen.statisticid;
            return HADB_DAMAGED;
        }
        // The type is read before the value, since SQLite leaves it undefined once a conversion
        // has taken place.
        const int type = sqlite3_column_type(statement, 0);
        const double start = sqlite3_column_double(statement, 0);
        // A row without a usable time cannot be placed, so it is counted and dropped. The range
        // test is written as a negation so that a NaN fails it too.
        if ((type != SQLITE_INTEGER && type != SQLITE_FLOAT) || !(start >= 0.0 && start < LATEST)) {
            ++data->badrows;
            continue;
        }
        harow row;
        row.start = static_cast<int64_t>(std::llround(start));
        const int valuetype = sqlite3_column_type(statement, 1);
        row.value = sqlite3_column_double(statement, 1);
        // A row with a time but no finite number is kept and flagged, so the gap stays visible.
        // The value stays in the statistic's own unit; data->scale is not applied here.
        row.missing =
            (valuetype != SQLITE_INTEGER && valuetype != SQLITE_FLOAT) || !std::isfinite(row.value)
                ? 1
                : 0;
        rows->push_back(row);
    }
    sqlite3_finalize(statement);
    // Anything but SQLITE_DONE means the rows are incomplete, including the interrupt from a spent
    // budget, whose text hadbreadopen replaces.
    if (result != SQLITE_DONE) {
        return damaged(db, error);
    }
    // ORDER BY on a column of mixed types can interleave; the rounding can tie.
    std::stable_sort(rows->begin(), rows->end(),
                     [](const harow& a, const harow& b) { return a.start < b.start; });
    return HADB_OK;
}

} // namespace

// The scale brings a value to kWh or kW: 1500 in Wh times 0.001 is 1.5 kWh. Units match exactly,
// case included, and the matching flag has to be set as well, so kWh with only a mean is
// HAKIND_NONE. The scale is written on every path.
int32_t hakind(const hastatistic& statistic, double* scale) {
    const std::string& unit = statistic.unit;
    if (statistic.hassum != 0 && (unit == "kWh" || unit == "Wh" || unit == "MWh")) {
        *scale = unit == "Wh" ? 0.001 : unit == "MWh" ? 1000.0 : 1.0;
        return HAKIND_ENERGY;
    }
    if (statistic.hasmean != 0 && (unit == "W" || unit == "kW")) {
        *scale = unit == "W" ? 0.001 : 1.0;
        return HAKIND_POWER;
    }
    *scale = 1.0;
    return HAKIND_NONE;
}

// Works on an open connection and leaves closing it to the caller. The statistics are listed
// before the layout and the choice are checked, so they are there for hachoices when one of those
// checks fails.
int32_t hadbreadopen(sqlite3* db, const std::string& statisticid, hadata* data,
                     std::string* error) {
    budget steps;
    sqlite3_progress_handler(db, 1000, progress, &steps);
    // Set before the first query runs; it covers 100 million steps, enough for the page count to
    // be asked under the same limit.
    steps.left = 100000;
    const auto readall = [&]() -> int32_t {
        data->schema = schemaversion(db);
        sqlite3_stmt* meta = prepared(db, "SELECT id, statistic_id, unit_of_measurement, "
                                          "has_mean, has_sum FROM statistics_meta");
        if (meta == nullptr) {
            *error = std::string("it is not a Home Assistant recorder database with statistics "
                                 "(no statistics_meta table: ") +
                     sqlite3_errmsg(db) + ")";
            return HADB_NOTHUB;
        }
        int result = SQLITE_ROW;
        // At 100000 entries the loop ends with result still SQLITE_ROW, which is why the check
        // below accepts that value beside SQLITE_DONE: a list cut there is used as it is.
        while ((result = sqlite3_step(meta)) == SQLITE_ROW && data->statistics.size() < 100000) {
            hastatistic statistic;
            statistic.id = sqlite3_column_int64(meta, 0);
            statistic.statisticid = textcolumn(meta, 1);
            statistic.unit = textcolumn(meta, 2);
            statistic.hasmean = sqlite3_column_int(meta, 3) != 0 ? 1 : 0;
            statistic.hassum = sqlite3_column_int(meta, 4) != 0 ? 1 : 0;
            data->statistics.push_back(statistic);
        }
        sqlite3_finalize(meta);
        if (result != SQLITE_DONE && result != SQLITE_ROW) {
            return damaged(db, error);
        }
        std::sort(data->statistics.begin(), data->statistics.end(),
                  [](const hastatistic& a, const hastatistic& b) {
                      return a.statisticid < b.statisticid;
                  });
        // Never stepped: preparing it is enough to learn whether the column exists. This probe
        // decides the layout, not the schema version, which may be unknown.
        sqlite3_stmt* layout = prepared(db, "SELECT start_ts FROM statistics LIMIT 0");
        sqlite3_finalize(layout);
        if (layout == nullptr) {
            const std::string version =
                data->schema > 0 ? std::to_string(data->schema) : std::string("unknown");
            *error = "the database is of schema version " + version +
                     ", from before the statistics' start_ts columns (version " +
                     std::to_string(FIRSTSTARTTS) +
                     "); open it once with a current Home Assistant, which migrates it, and "
                     "import the migrated file";
            return HADB_OLDLAYOUT;
        }
        if (statisticid.empty()) {
            *error = "choose the statistic to read with --statistic";
            return HADB_NOSTATISTIC;
        }
        const auto found = std::find_if(
            data->statistics.begin(), data->statistics.end(),
            [&](const hastatistic& statistic) { return statistic.statisticid == statisticid; });
        if (found == data->statistics.end()) {
            *error = "the database holds no statistic " + statisticid;
            return HADB_UNKNOWN;
        }
        data->chosen = *found;
        data->kind = hakind(data->chosen, &data->scale);
        if (data->kind == HAKIND_NONE) {
            *error = "the statistic " + statisticid + " is in " +
                     (data->chosen.unit.empty() ? std::string("no unit") : data->chosen.unit) +
                     (data->chosen.hassum != 0 ? " with a sum" : "") +
                     (data->chosen.hasmean != 0 ? " with a mean" : "") +
                     ": energy with a sum (kWh, Wh, MWh) or power with a mean (W, kW) is read";
            return HADB_UNUSABLE;
        }
        // The short-term rows are read only once the hourly ones are complete; a failure there
        // still leaves the hourly rows in data.
        int32_t status = readrows(db, "statistics", data, &data->hourly, error);
        if (status == HADB_OK) {
            status = readrows(db, "statistics_short_term", data, &data->shortterm, error);
        }
        return status;
    };
    // The budget grows with what the file holds: a query may take some steps per row.
    sqlite3_stmt* pages = prepared(db, "PRAGMA page_count");
    if (pages != nullptr && sqlite3_step(pages) == SQLITE_ROW) {
        const int64_t count = sqlite3_column_int64(pages, 0);
        // A page count of 1000 adds 1000 * 4096 / 16 * 2000 / 1000 = 512000 callbacks, or 512
        // million steps. The sum is for all the queries together and is not refilled between them.
        steps.left += (count > 0 ? count : 0) * 4096 / 16 * STEPSPERROW / 1000;
    }
    sqlite3_finalize(pages);
    const int32_t status = readall();
    // The handler holds a pointer to the local steps while the connection lives on, so it has to
    // be removed before returning.
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (status != HADB_OK && steps.left < 0) {
        *error = "the database cannot be read: a query took far longer than its rows need";
        return HADB_DAMAGED;
    }
    return status;
}

int32_t hadbread(const std::string& path, const std::string& statisticid, hadata* data,
                 std::string* error) {
    sqlite3* db = nullptr;
    // SQLITE_OPEN_URI is what makes SQLite read the name as the URI built by escapeduri.
    const int opened = sqlite3_open_v2(escapeduri(path).c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // A failed open can still leave a handle, which holds the message and has to be closed after
    // the text is copied. Without a handle, the text comes from the result code, and closing null
    // does nothing.
    if (opened != SQLITE_OK) {
        *error = "cannot open " + path + ": " +
                 (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
        sqlite3_close(db);
        return HADB_CANNOTOPEN;
    }
    sqlite3_busy_timeout(db, BUSYMILLISECONDS);
    // The schema comes from the file, so both settings are made before the first query: its views
    // may then not call functions or virtual tables that are not marked innocuous, and SQL that
    // could corrupt the file is refused.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    int32_t status = hadbreadopen(db, statisticid, data, error);
    // SQLite opens a file without reading its header, so bytes that are no database show up only
    // at the first query, as one of these two statuses. The error code is looked at while the
    // connection is still open.
    if (status == HADB_NOTHUB || status == HADB_DAMAGED) {
        // "file is not a database" is SQLite's word for bytes it does not know.
        const int code = sqlite3_errcode(db);
        if (code == SQLITE_NOTADB || code == SQLITE_CANTOPEN) {
            *error = path + " is not an SQLite database (" + sqlite3_errmsg(db) + ")";
            status = HADB_CANNOTOPEN;
        } else {
            *error = path + ": " + *error;
        }
    } else if (status != HADB_OK) {
        *error = path + ": " + *error;
    }
    // Every statement has been finalized by now, which sqlite3_close needs in order to succeed.
    sqlite3_close(db);
    return status;
}

namespace {

// An id as the shell takes it: quoted unless it is only letters, digits and . _ : -.
std::string shellword(const std::string& text) {
    // An empty id counts as not plain, so it becomes '' and remains a word of its own.
    const bool plain =
        !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789._:-") == std::string::npos;
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) {
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
        // quote and opens them again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

// Goes through the list twice: first for the widest quoted id among the readable statistics, then
// to write the lines, so that their # notes line up. The unreadable ones are gathered into one
// line that comes first.
std::string hachoices(const hadata& data) {
    std::string lines;
    std::string others;
    size_t width = 0;
    for (const hastatistic& statistic : data.statistics) {
        double scale = 1.0;
        if (hakind(statistic, &scale) != HAKIND_NONE) {
            width = std::max(width, shellword(statistic.statisticid).size());
        }
    }
    for (const hastatistic& statistic : data.statistics) {
        double scale = 1.0;
        const int32_t kind = hakind(statistic, &scale);
        const std::string unit = statistic.unit.empty() ? "no unit" : statistic.unit;
        if (kind == HAKIND_NONE) {
            others += (others.empty() ? "" : ", ") + statistic.statisticid + " (" + unit + ")";
            continue;
        }
        const std::string word = shellword(statistic.statisticid);
        // width covers this word, as the first pass applied the same hakind test, so the unsigned
        // subtraction cannot wrap: a width of 12 and a word of 10 give 5 spaces, and the widest
        // word gets 3.
        lines += "  try: --statistic " + word + std::string(width - word.size() + 3, ' ') + "# " +
                 (kind == HAKIND_ENERGY ? "energy in " : "power in ") + unit + "\n";
    }
    std::string out;
    if (!others.empty()) {
        out += "  not read (neither energy with a sum nor power with a mean): " + others + "\n";
    }
    if (lines.empty()) {
        out += "  no statistic holds energy with a sum in kWh, Wh or MWh, or power with a mean "
               "in W or kW\n";
    }
    return out + lines;
}
