#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "household/calendar.h"
#include "household/daytable.h"

namespace {

// A table of days labelled as given, each with one reading of 10 + its index in slot 40.
void maketable(const std::vector<std::string>& labels) {
    std::free(daylabels);
    std::free(readings);
    daycount = static_cast<int32_t>(labels.size());
    daylabels = static_cast<char(*)[labelsize]>(std::calloc(daycount, labelsize));
    readings = static_cast<float*>(std::calloc(static_cast<size_t>(daycount) * slotsperday, 4));
    for (int32_t d = 0; d < daycount; ++d) {
        std::snprintf(daylabels[d], labelsize, "%s", labels[d].c_str());
        readings[static_cast<size_t>(d) * slotsperday + 40] = static_cast<float>(10 + d);
    }
    ASSERT_EQ(buildcalendar(), 0);
}

// Consecutive dates from first (YYYY-MM-DD) for count days.
std::vector<std::string> dates(int32_t y, unsigned m, unsigned d, int32_t count) {
    using namespace std::chrono;
    const sys_days first{year{y} / month{m} / day{d}};
    std::vector<std::string> labels;
    for (int32_t i = 0; i < count; ++i) {
        const year_month_day date{first + days{i}};
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      unsigned(date.month()), unsigned(date.day()));
        labels.push_back(text);
    }
    return labels;
}

int32_t indexof(const char* label) {
    for (int32_t d = 0; d < daycount; ++d) {
        if (std::strcmp(daylabels[d], label) == 0) {
            return d;
        }
    }
    ADD_FAILURE() << label << " is not in the table";
    return -1;
}

TEST(Calendar, RowsFollowALeapYear) {
    struct rowcase {
        int32_t month, day, row;
    };
    const rowcase cases[] = {{1, 1, 0},  {1, 31, 30}, {2, 28, 58},  {2, 29, 59},
                             {3, 1, 60}, {6, 1, 152}, {12, 1, 335}, {12, 31, 365}};
    for (const rowcase& c : cases) {
        EXPECT_EQ(calendarrow(c.month, c.day), c.row) << c.month << "-" << c.day;
        int32_t month = 0;
        int32_t day = 0;
        calendarmonthday(c.row, &month, &day);
        EXPECT_EQ(month, c.month) << c.row;
        EXPECT_EQ(day, c.day) << c.row;
    }
    EXPECT_TRUE(leapyear(2020));
    EXPECT_TRUE(leapyear(2000));
    EXPECT_FALSE(leapyear(1900));
    EXPECT_FALSE(leapyear(2021));
}

// Days land at their year and row; 29 February's row stays empty in other years; labels that
// are no dates are left out, and years without any day are not shown.
TEST(Calendar, PlacesDatedDays) {
    std::vector<std::string> labels = dates(2019, 12, 30, 3);     // 2019-12-30 to 2020-01-01
    const std::vector<std::string> feb = dates(2020, 2, 27, 4);   // to 2020-03-01
    const std::vector<std::string> later = dates(2023, 2, 27, 3); // to 2023-03-01
    labels.insert(labels.end(), feb.begin(), feb.end());
    labels.push_back("total");
    labels.push_back("2020-02-30");
    labels.insert(labels.end(), later.begin(), later.end());
    maketable(labels);
    ASSERT_EQ(calendaryearcount, 3);
    EXPECT_EQ(calendaryears[0], 2019);
    EXPECT_EQ(calendaryears[1], 2020);
    EXPECT_EQ(calendaryears[2], 2023);
    EXPECT_EQ(calendarday(0, 364), indexof("2019-12-30"));
    EXPECT_EQ(calendarday(0, 365), indexof("2019-12-31"));
    EXPECT_EQ(calendarday(1, 0), indexof("2020-01-01"));
    EXPECT_EQ(calendarday(1, 59), indexof("2020-02-29"));
    EXPECT_EQ(calendarday(2, 58), indexof("2023-02-28"));
    EXPECT_EQ(calendarday(2, 59), -1);
    EXPECT_EQ(calendarday(2, 60), indexof("2023-03-01"));
    EXPECT_EQ(calendarday(1, 1), -1);
    EXPECT_EQ(calendarday(3, 0), -1);
    EXPECT_EQ(calendarday(0, 366), -1);
    EXPECT_EQ(dayyearindex(indexof("total")), -1);
    EXPECT_EQ(daycalendarrow(indexof("2020-02-30")), -1);
    EXPECT_EQ(dayyearindex(indexof("2023-03-01")), 2);
    EXPECT_EQ(daycalendarrow(indexof("2023-03-01")), 60);
}

// A year a step: the same date, 29 February to 28 February in a year without it, the nearest
// day of the year where the log lacks the date, and round from the last year to the first.
TEST(Calendar, YearStepKeepsTheDate) {
    std::vector<std::string> labels = dates(2019, 6, 1, 792); // to 2021-07-31
    maketable(labels);
    ASSERT_EQ(calendaryearcount, 3);
    struct stepcase {
        const char* from;
        int32_t delta;
        const char* to;
    };
    const stepcase cases[] = {
        {"2020-02-29", 1, "2021-02-28"},  {"2020-02-29", -1, "2019-06-01"},
        {"2021-02-28", -1, "2020-02-28"}, {"2020-03-01", 1, "2021-03-01"},
        {"2019-07-01", -1, "2021-07-01"}, {"2021-07-31", 1, "2019-07-31"},
        {"2020-10-01", 1, "2021-07-31"},  {"2020-06-01", 3, "2020-06-01"},
        {"2019-12-31", 2, "2021-07-31"},  {"2020-01-10", -4, "2019-06-01"},
    };
    for (const stepcase& c : cases) {
        EXPECT_STREQ(daylabels[yearstep(indexof(c.from), c.delta)], c.to)
            << c.from << " by " << c.delta;
    }
    // A day without a date, and a log of one year, stay where they are.
    labels.push_back("spare");
    maketable(labels);
    EXPECT_EQ(yearstep(indexof("spare"), 1), indexof("spare"));
    maketable(dates(2022, 1, 1, 40));
    EXPECT_EQ(yearstep(5, 1), 5);
    EXPECT_EQ(yearstep(5, -3), 5);
}

// Totals from 1 January, by the days the log holds, against the days the calendar has.
TEST(Calendar, YearToDate) {
    maketable(dates(2020, 12, 30, 63)); // to 2021-03-02; reading 10 + index
    // 2021-01-01 is day 2: through 2021-01-03 (row 2) days 2, 3, 4.
    EXPECT_EQ(yeartodate(1, 2), 12 + 13 + 14);
    EXPECT_EQ(yeardaysheld(1, 2), 3);
    EXPECT_EQ(yeardaysin(1, 2), 3);
    // Through 29 February's row in 2021: to 28 February, 59 days, the same as through row 58.
    EXPECT_EQ(yeartodate(1, 59), yeartodate(1, 58));
    EXPECT_EQ(yeardaysheld(1, 59), 59);
    EXPECT_EQ(yeardaysin(1, 59), 59);
    EXPECT_EQ(yeardaysin(1, 365), 365);
    EXPECT_EQ(yeardaysheld(1, 365), 61);
    // 2020 holds only its last two days, rows 364 and 365 of a leap year.
    EXPECT_EQ(yeartodate(0, 363), 0);
    EXPECT_EQ(yeardaysheld(0, 363), 0);
    EXPECT_EQ(yeartodate(0, 364), 10);
    EXPECT_EQ(yeartodate(0, 365), 10 + 11);
    EXPECT_EQ(yeardaysheld(0, 365), 2);
    EXPECT_EQ(yeardaysin(0, 365), 366);
    int64_t all = 0;
    for (int32_t d = 2; d < 63; ++d) {
        all += 10 + d;
    }
    EXPECT_EQ(yeartodate(1, 365), all);
}

} // namespace
