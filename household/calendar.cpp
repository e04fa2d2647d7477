#include "household/calendar.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "household/daytable.h"
#include "household/meterfile.h"

namespace {

constexpr size_t datelength = 10; // YYYY-MM-DD

std::chrono::year_month_day ymd(civildate date) {
    return {std::chrono::year{date.year}, std::chrono::month{static_cast<unsigned>(date.month)},
            std::chrono::day{static_cast<unsigned>(date.day)}};
}

// Days since 1970-01-01 of day's label, or 0 when it is no date.
int32_t labeldays(int32_t day, int32_t* days) {
    return parsedate(daylabels[day], strnlen(daylabels[day], labelsize), days);
}

bool leapyear(int32_t year) {
    return std::chrono::year{year}.is_leap();
}

} // namespace

int32_t daydate(int32_t day, civildate* date) {
    int32_t days = 0;
    if (day < 0 || day >= daycount || labeldays(day, &days) == 0) {
        return 0;
    }
    const std::chrono::year_month_day calendar{std::chrono::sys_days{std::chrono::days{days}}};
    date->year = static_cast<int32_t>(calendar.year());
    date->month = static_cast<int32_t>(static_cast<unsigned>(calendar.month()));
    date->day = static_cast<int32_t>(static_cast<unsigned>(calendar.day()));
    return 1;
}

int32_t dayofdate(civildate date) {
    const std::chrono::year_month_day calendar = ymd(date);
    if (!calendar.ok() || daycount <= 0) {
        return -1;
    }
    const int32_t wanted =
        static_cast<int32_t>(std::chrono::sys_days{calendar}.time_since_epoch().count());
    // A log of consecutive days holds the date where its distance from the first day says.
    int32_t first = 0;
    if (labeldays(0, &first) != 0) {
        const int64_t guess = static_cast<int64_t>(wanted) - first;
        int32_t days = 0;
        if (guess >= 0 && guess < daycount && labeldays(static_cast<int32_t>(guess), &days) != 0 &&
            days == wanted) {
            return static_cast<int32_t>(guess);
        }
    }
    // Otherwise the labels, in date order, are searched: dates YYYY-MM-DD sort as text.
    std::array<char, labelsize> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
    int32_t low = 0;
    int32_t high = daycount;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        const int compared = std::strncmp(daylabels[middle], text.data(), labelsize);
        if (compared == 0) {
            return middle;
        }
        if (compared < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return -1;
}

int32_t logyears(int32_t* first, int32_t* last) {
    civildate date{};
    int32_t day = 0;
    while (day < daycount && daydate(day, &date) == 0) {
        ++day;
    }
    if (day == daycount) {
        return 0;
    }
    *first = date.year;
    day = daycount - 1;
    while (daydate(day, &date) == 0) {
        --day;
    }
    *last = date.year;
    return 1;
}

int32_t dayinyear(int32_t day, int32_t year) {
    civildate date{};
    if (daydate(day, &date) == 0) {
        return -1;
    }
    date.year = year;
    return dayofdate(date);
}

int32_t stepyear(int32_t day, int32_t delta) {
    civildate date{};
    int32_t first = 0;
    int32_t last = 0;
    if (daydate(day, &date) == 0 || logyears(&first, &last) == 0) {
        return day;
    }
    const int32_t span = last - first + 1;
    for (int32_t k = 1; k < span; ++k) {
        const int32_t offset = ((date.year - first + delta * k) % span + span) % span;
        civildate target = date;
        target.year = first + offset;
        if (target.month == 2 && target.day == 29 && !leapyear(target.year)) {
            target.day = 28;
        }
        const int32_t found = dayofdate(target);
        if (found >= 0) {
            return found;
        }
    }
    return day;
}
