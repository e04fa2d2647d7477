// Text without surrounding blanks: the one trimming rule of the readers of log settings, meter
// files and imported readings.
#pragma once
#include <string_view>

constexpr std::string_view BLANKCHARS = " \t";
constexpr std::string_view SPACECHARS = " \t\n\v\f\r"; // what isspace takes in the C locale

// text without the characters of strip at either end.
inline std::string_view trimmed(std::string_view text, std::string_view strip = BLANKCHARS) {
    const size_t first = text.find_first_not_of(strip);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(strip) - first + 1);
}
