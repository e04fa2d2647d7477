// Streaming a CSV file through libcsv: bytes go in as they are read, records come out through
// a callback with the line they are on. Only a record's fields and the first lines are held,
// and a record is held only up to CSVMAXROW bytes: a longer one is reported and skipped to the
// next line end. A UTF-8 byte-order mark at the start is dropped. Text whose first lines are not
// valid UTF-8 is read as ISO 8859-1 (Latin-1) and its fields given in UTF-8.
#pragma once

#include <csv.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/import/importsettings.h"

constexpr size_t CSVMAXROW = 65536; // bytes of a record with its line end

struct csvfeed;
using csvrecordfn = void (*)(void* user, const csvfeed& feed);
using csvlongfn = void (*)(void* user, int64_t line); // a record too long, from that line

struct csvfeed {
    csv_parser parser{};
    int32_t started = 0; // parser initialised (the delimiter is known)
    char delimiter = 0;  // 0 until given or detected
    std::string head;    // bytes held until the first lines show the delimiter
    int32_t headlines = 0;
    int64_t line = 1; // line of the bytes being fed
    std::array<std::string, IMPORTMAXFIELDS> fields;
    int32_t count = 0;      // fields of the record so far (only IMPORTMAXFIELDS are kept)
    int64_t recordline = 0; // line the record's first field ended on
    size_t rowbytes = 0;    // bytes of the record being read
    int64_t rowline = 0;    // line it began on
    int32_t skipping = 0;   // 1: dropping bytes up to the next line end (after a long record)
    int32_t bommatched = 0; // bytes of a leading byte-order mark matched; 3 once decided
    csvrecordfn onrecord = nullptr;
    csvlongfn onlong = nullptr;
    void* user = nullptr;
    int32_t stop = 0;   // set by the callback to ignore the rest
    int32_t failed = 0; // libcsv ran out of memory
    int32_t latin1 = 0; // 1: the bytes are Latin-1, converted to UTF-8 field by field
};

// The delimiter the first lines use: the one of tab, semicolon and comma found on the most of
// them (a tab, then a semicolon, on a tie).
char detectdelimiter(std::string_view head);
// Whether text is UTF-8 (a sequence cut at its end counts as valid).
bool validutf8(std::string_view text);

void csvbegin(csvfeed* feed, char delimiter, csvrecordfn onrecord, csvlongfn onlong, void* user);
// 0, or -1 when libcsv failed.
int32_t csvfeedbytes(csvfeed* feed, const uint8_t* data, size_t size);
// Ends the last record (a file need not end in a line break) and frees the parser.
int32_t csvend(csvfeed* feed);
