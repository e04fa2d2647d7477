// Reading a reading: a decimal number with a point or a decimal comma, thousands grouped or not.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int32_t VALUE_OK = 0;
// empty, "?", "unknown", "unavailable", "null", "nan", "--", "-", "n/a", any case
constexpr int32_t VALUE_MISSING = 1;
constexpr int32_t VALUE_UNREADABLE = 2;
constexpr int32_t VALUE_TOOLARGE = 3;

constexpr double VALUELIMIT = 1e9; // larger magnitudes are taken for corrupt data

// decimalcomma: 1 when a comma is the decimal mark (then a point is refused); 0 when a point is,
// though a value with one comma and no point is read as a decimal comma when the file's
// delimiter is not a comma (commadelimited 0). A value with both marks groups thousands with
// the first and ends with the other as its decimal mark (1.796,000 or 1,796.000; with
// decimalcomma only the first).
int32_t parsevalue(std::string_view text, int32_t decimalcomma, int32_t commadelimited,
                   double* value);
