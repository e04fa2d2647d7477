#include "tools/import/numbers.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t NUMBERLENGTH = 64;
constexpr std::array<std::string_view, 9> MISSINGWORDS{
    "", "?", "unknown", "unavailable", "null", "nan", "--", "-", "n/a"};
// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> POWERS = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr size_t MOSTDIGITS = 15; // below 2^53: exact as a double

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

// A number with thousands groups and one decimal mark, such as 1.796,000 or 1,796.000:
// written into *number without the group marks and with a decimal point. The groups must be
// of three digits each, after a first of one to three.
bool groupedthousands(std::string_view text, char decimal, std::array<char, NUMBERLENGTH>* number) {
    const char group = decimal == ',' ? '.' : ',';
    const size_t mark = text.rfind(decimal);
    size_t out = 0;
    size_t digits = 0; // digits since the last group mark, or since the sign
    bool grouped = false;
    size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        (*number)[out++] = text[at++];
    }
    for (; at < mark; ++at) {
        const char c = text[at];
        if (c == group) {
            if (digits == 0 || digits > 3 || (grouped && digits != 3)) {
                return false;
            }
            grouped = true;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            (*number)[out++] = c;
        } else {
            return false;
        }
    }
    if (!grouped || digits != 3) {
        return false;
    }
    (*number)[out++] = '.';
    for (at = mark + 1; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') {
            return false;
        }
        (*number)[out++] = c;
    }
    (*number)[out] = 0;
    return true;
}

// A plain decimal ([sign] digits [. digits]) of at most 15 digits, as strtod reads it: the
// digits are exact as an integer, and so is a power of ten up to 1e22, so their one division
// rounds as strtod does. False for any other text, which strtod then reads.
bool plaindecimal(const char* text, size_t length, double* value) {
    size_t at = 0;
    const bool negative = length > 0 && text[0] == '-';
    if (length > 0 && (text[0] == '-' || text[0] == '+')) {
        ++at;
    }
    uint64_t digits = 0;
    size_t count = 0;
    size_t fraction = 0;
    bool point = false;
    for (; at < length; ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            ++count;
            fraction += point ? 1 : 0;
        } else if (c == '.' && !point && count > 0) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0 || count > MOSTDIGITS) {
        return false;
    }
    const double magnitude = static_cast<double>(digits) / POWERS[fraction];
    *value = negative ? -magnitude : magnitude;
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
    const bool digitfirst = !text.empty() && text.front() >= '0' && text.front() <= '9';
    for (size_t w = 0; !digitfirst && w < MISSINGWORDS.size(); ++w) { // none starts with a digit
        if (sameword(text, MISSINGWORDS[w])) {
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
    size_t length = text.size();
    if (points != 0 && commas != 0) {
        // Both marks: the last one is the decimal mark, the others group thousands.
        const char decimal = text.find_last_of(".,") == text.rfind(',') ? ',' : '.';
        if ((decimal == '.' && decimalcomma != 0) || !groupedthousands(text, decimal, &number)) {
            return VALUE_UNREADABLE;
        }
        length = std::strlen(number.data());
    } else {
        const bool comma = decimalcomma != 0 || (commadelimited == 0 && commas == 1 && points == 0);
        if ((comma && points != 0) || (!comma && commas != 0)) {
            return VALUE_UNREADABLE;
        }
    }
    double plain = 0.0;
    if (plaindecimal(number.data(), length, &plain)) {
        if (std::fabs(plain) > VALUELIMIT) {
            return VALUE_TOOLARGE;
        }
        *value = plain;
        return VALUE_OK;
    }
    char* end = nullptr;
    errno = 0;
    double result = std::strtod(number.data(), &end);
    if (end != number.data() + length || !std::isfinite(result)) {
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
