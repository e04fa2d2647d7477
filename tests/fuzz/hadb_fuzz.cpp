// Fuzz target of the Home Assistant database reader: the input's first byte chooses the zone
// and the statistic (none, which lists the choices, or one of those the file holds), the rest is
// the database file, opened read-only from memory. Whatever it holds, the reader refuses it with
// a message or places its rows, and the log written from them has lines of a YYYY-MM-DD label
// and 96 fields, each "?" or a finite number, on days that follow one another.
#include <date/tz.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tools/import/hadb.h"
#include "tools/import/hadbplace.h"
#include "tools/import/logtext.h"

namespace {

constexpr int32_t FUZZMAXDAYS = 400;

void require(bool held) {
    if (!held) {
        std::abort();
    }
}

const date::time_zone* zone(int32_t choice) {
    static const date::time_zone* zones[4] = {};
    static const bool found = [] {
        const char* const names[] = {"Europe/Berlin", "Asia/Kathmandu", "America/New_York"};
        for (int32_t i = 0; i < 3; ++i) {
            try {
                zones[i + 1] = date::locate_zone(names[i]);
            } catch (const std::exception&) {
                zones[i + 1] = nullptr;
            }
        }
        return true;
    }();
    (void)found;
    return zones[choice & 3];
}

void checklog(const std::string& text, int64_t days) {
    size_t at = 0;
    int64_t lines = 0;
    std::string previous;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        require(end != std::string::npos);
        const std::string line = text.substr(at, end - at);
        require(line.size() > 10 && line[4] == '-' && line[7] == '-' && line[10] == ',');
        require(line.substr(0, 10) > previous);
        previous = line.substr(0, 10);
        int32_t fields = 0;
        size_t from = 11;
        while (from <= line.size()) {
            size_t comma = line.find(',', from);
            comma = comma == std::string::npos ? line.size() : comma;
            const std::string field = line.substr(from, comma - from);
            char* stop = nullptr;
            const double value = std::strtod(field.c_str(), &stop);
            require(field == "?" || (!field.empty() && *stop == 0 && std::isfinite(value)));
            ++fields;
            from = comma + 1;
        }
        require(fields == 96);
        ++lines;
        at = end + 2;
    }
    require(lines == days);
}

// Reads the statistic of the given id from bytes as a read-only database in memory.
int32_t readbytes(const uint8_t* data, size_t size, const std::string& id, hadata* out,
                  std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    unsigned char* copy = static_cast<unsigned char*>(sqlite3_malloc64(size > 0 ? size : 1));
    require(copy != nullptr);
    std::memcpy(copy, data, size);
    int32_t status = -1;
    if (sqlite3_deserialize(
            db, "main", copy, static_cast<sqlite3_int64>(size), static_cast<sqlite3_int64>(size),
            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        status = hadbreadopen(db, id, out, error);
        require(status == HADB_OK || !error->empty());
    }
    sqlite3_close(db);
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const uint8_t choice = data[0];
    hadata listing;
    std::string error;
    readbytes(data + 1, size - 1, "", &listing, &error);
    if (listing.statistics.empty() || (choice & 0x3c) == 0) {
        hachoices(listing);
        return 0;
    }
    const std::string id =
        listing.statistics[((choice >> 2) & 15) % listing.statistics.size()].statisticid;
    hadata read;
    error.clear();
    if (readbytes(data + 1, size - 1, id, &read, &error) != HADB_OK) {
        return 0;
    }
    require(read.kind != HAKIND_NONE && read.chosen.statisticid == id);
    importsettings settings;
    settings.zone = zone(choice & 3);
    settings.maxgap = (choice & 0x40) != 0 ? 5 * 60 : 0;
    settings.maxdays = FUZZMAXDAYS;
    settings.report = nullptr;
    auto run = std::make_unique<importrun>();
    importbegin(run.get(), settings);
    haplacement placement;
    if (haplace(run.get(), "fuzz.db", read, &placement) != 0) {
        require(run->stopped != 0 && !run->error.empty());
        return 0;
    }
    int64_t first = 0;
    int64_t last = 0;
    if (writtenspan(run->total, &first, &last)) {
        require(last >= first && last - first < FUZZMAXDAYS + 2);
        checklog(logtext(run->total, first, last), last - first + 1);
    }
    return 0;
}
