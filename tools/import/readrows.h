// Reading one data row into the file's records: a time and values, a wide row of a day's
// intervals, or a NEM12 record; and the row helpers the header's reading shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/import/importfile.h"

// fields[index], or nullptr when the row is shorter.
const std::string* field(const std::string* fields, int32_t count, int32_t index);
// Fields of a record that are kept.
int32_t stored(int32_t count);
// The row's time text: the time column's, after the date column's when there is one (joined
// in scratch), or a range's start. False when a column is missing.
bool timetext(const importfile* file, const std::string* fields, int32_t count,
              std::string* scratch, std::string_view* out);
// The end of a row's interval, when its rows give one: the end of the range in the time column,
// or the end columns (a time of day alone is on the start's day, or the next when not after it).
int32_t endtime(const importfile* file, const std::string* fields, int32_t count,
                const stamp& start, stamp* end);
// A time in --time-format or the file's form.
int32_t readtime(const importfile* file, std::string_view text, stamp* time);
// A value; with --empty zero an empty field is 0.
int32_t readvalue(const importfile* file, const std::string& text, double* value);

// One record after the header, of either pass.
void datarow(importfile* file, const std::string* fields, int32_t count, int64_t line);
// One record of a NEM12 file.
void nem12record(importfile* file, const csvfeed& feed);
