#include "tools/import/numbers.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

constexpr size_t NUMBERLENGTH = 64;

bool sameword(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

int32_t parsevalue(std::string_view text, int32_t decimalcomma, int32_t commadelimited,
                   double* value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    constexpr std::array<std::string_view, 6> missing{"",     "?",  "unknown", "unavailable",
                                                      "null", "nan"};
    for (std::string_view word : missing) {
        if (sameword(text, word)) {
            return VALUE_MISSING;
        }
    }
    if (text.size() >= NUMBERLENGTH) {
        return VALUE_UNREADABLE;
    }
    size_t points = 0;
    size_t commas = 0;
    std::array<char, NUMBERLENGTH> number{};
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        points += c == '.';
        commas += c == ',';
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' ||
                             c == '+' || c == 'e' || c == 'E';
        if (!allowed) {
            return VALUE_UNREADABLE;
        }
        number[i] = c == ',' ? '.' : c;
    }
    const bool comma = decimalcomma != 0 || (commadelimited == 0 && commas == 1 && points == 0);
    if ((comma && points != 0) || (!comma && commas != 0)) {
        return VALUE_UNREADABLE;
    }
    char* end = nullptr;
    errno = 0;
    double result = std::strtod(number.data(), &end);
    if (end != number.data() + text.size() || !std::isfinite(result)) {
        return errno == ERANGE ? VALUE_TOOLARGE : VALUE_UNREADABLE;
    }
    if (std::fabs(result) > VALUELIMIT) {
        return VALUE_TOOLARGE;
    }
    if (errno == ERANGE) {
        result = 0.0; // too small to tell from nothing
    }
    *value = result;
    return VALUE_OK;
}
