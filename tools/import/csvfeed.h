// Streaming a CSV file through libcsv: bytes go in as they are read, records come out through
// a callback with the line they are on. Only a record's fields and the first line are held.
#pragma once

#include <csv.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/import/importsettings.h"

struct csvfeed;
using csvrecordfn = void (*)(void* user, const csvfeed& feed);

struct csvfeed {
    csv_parser parser{};
    int32_t started = 0; // parser initialised (the delimiter is known)
    char delimiter = 0;  // 0 until given or detected
    std::string head;    // bytes held until the first line ends and shows the delimiter
    int64_t line = 1;    // line of the bytes being fed
    std::array<std::string, IMPORTMAXFIELDS> fields;
    int32_t count = 0;      // fields of the record so far (only IMPORTMAXFIELDS are kept)
    int64_t recordline = 0; // line the record's first field ended on
    csvrecordfn onrecord = nullptr;
    void* user = nullptr;
    int32_t stop = 0;   // set by the callback to ignore the rest
    int32_t failed = 0; // libcsv ran out of memory
};

// The delimiter a first line uses: a tab if it holds one, else a semicolon if it holds one,
// else a comma.
char detectdelimiter(std::string_view firstline);

void csvbegin(csvfeed* feed, char delimiter, csvrecordfn onrecord, void* user);
// 0, or -1 when libcsv failed.
int32_t csvfeedbytes(csvfeed* feed, const uint8_t* data, size_t size);
// Ends the last record (a file need not end in a line break) and frees the parser.
int32_t csvend(csvfeed* feed);
