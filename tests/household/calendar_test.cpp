#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "household/calendar.h"
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "tests/support/testfiles.h"

namespace {

using namespace std::chrono;

std::string isodate(sys_days day) {
    const year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Loads a log of one line of zeros a day with these labels.
void loadlabels(const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& label : labels) {
        text += label;
        for (int32_t s = 0; s < slotsperday; ++s) {
            text += ",0";
        }
        text += "\r\n";
    }
    const std::string path = processtemp() + "quorvex_calendar.txt";
    writefile(path, text);
    loadproblem problem{};
    ASSERT_GE(loaddatafile(path.c_str(), &problem), 0) << problem.text.data();
}

// Every date from first to last, leaving out those in skipped.
std::vector<std::string> dates(sys_days first, sys_days last,
                               const std::vector<std::string>& skipped = {}) {
    std::vector<std::string> labels;
    for (sys_days day = first; day <= last; day += days{1}) {
        const std::string label = isodate(day);
        bool skip = false;
        for (const std::string& s : skipped) {
            skip = skip || s == label;
        }
        if (!skip) {
            labels.push_back(label);
        }
    }
    return labels;
}

int32_t dayof(const char* label) {
    for (int32_t d = 0; d < daycount; ++d) {
        if (std::string(daylabels[d]) == label) {
            return d;
        }
    }
    return -1;
}

struct stepcase {
    const char* from;
    int32_t delta;
    const char* to; // the label [ or ] goes to
};

void checksteps(const std::vector<stepcase>& cases) {
    for (const stepcase& c : cases) {
        const int32_t from = dayof(c.from);
        ASSERT_GE(from, 0) << c.from;
        EXPECT_STREQ(daylabels[stepyear(from, c.delta)], c.to) << c.from << " by " << c.delta;
    }
}

// A log from 2022-07-01 to 2025-03-15: whole years in the middle, parts at both ends.
const sys_days logfirst = sys_days{2022y / July / 1};
const sys_days loglast = sys_days{2025y / March / 15};

TEST(Calendar, YearStepsKeepTheDateAndWrapRoundTheLog) {
    loadlabels(dates(logfirst, loglast));
    checksteps({
        {"2023-08-01", 1, "2024-08-01"},
        {"2023-08-01", -1, "2022-08-01"},
        {"2024-08-01", 1, "2022-08-01"},  // 2025-08-01 is past the end: round to the first year
        {"2022-08-01", -1, "2024-08-01"}, // and back from the first to the latest that has it
        {"2025-03-01", 1, "2023-03-01"},  // 2022 starts in July
        {"2023-03-01", -1, "2025-03-01"},
        {"2024-02-29", 1, "2025-02-28"}, // no 29 February in 2025
        {"2024-02-29", -1, "2023-02-28"},
        {"2023-02-28", 1, "2024-02-28"}, // the 28th stays the 28th
        {"2025-03-15", -1, "2024-03-15"},
        {"2022-12-31", 1, "2023-12-31"},
        {"2023-12-31", 1, "2024-12-31"},
        {"2024-12-31", 1, "2022-12-31"},
    });
    EXPECT_EQ(dayinyear(dayof("2024-02-29"), 2023), -1);
    EXPECT_EQ(dayinyear(dayof("2024-02-29"), 2024), dayof("2024-02-29"));
    EXPECT_EQ(dayinyear(dayof("2023-03-10"), 2022), -1); // before the log
    EXPECT_EQ(dayinyear(dayof("2023-03-10"), 2025), dayof("2025-03-10"));
    EXPECT_EQ(dayinyear(dayof("2023-03-20"), 2025), -1); // after it
    int32_t first = 0;
    int32_t last = 0;
    ASSERT_EQ(logyears(&first, &last), 1);
    EXPECT_EQ(first, 2022);
    EXPECT_EQ(last, 2025);
}

// Days left out of the log move every later day from where its date says: the dates are
// still found, and a date the log lacks is not taken for its neighbour.
TEST(Calendar, FindsDatesInALogWithGaps) {
    loadlabels(dates(logfirst, loglast, {"2022-07-02", "2023-05-01", "2024-08-01"}));
    checksteps({
        {"2023-08-01", 1, "2022-08-01"},  // 2024-08-01 is a gap: on round to 2022
        {"2023-05-02", -1, "2024-05-02"}, // 2022 starts later, 2025 ends before
        {"2024-05-01", -1, "2024-05-01"}, // 2023-05-01 is a gap: no other year has the date
    });
    EXPECT_EQ(dayinyear(dayof("2024-05-01"), 2023), -1);
    EXPECT_EQ(dayinyear(dayof("2024-05-02"), 2023), dayof("2023-05-02"));
    EXPECT_EQ(dayofdate({2024, 12, 31}), dayof("2024-12-31"));
    EXPECT_EQ(dayofdate({2024, 2, 30}), -1);
}

// Days whose labels are no dates have no other years; a day whose date no other year holds
// stays where it is.
TEST(Calendar, StaysWithoutAnotherYear) {
    loadlabels({"2024-06-01", "day two", "2024-06-03", "2025-06-02"});
    EXPECT_EQ(stepyear(1, 1), 1);
    EXPECT_EQ(stepyear(1, -1), 1);
    EXPECT_EQ(dayinyear(1, 2025), -1);
    EXPECT_EQ(stepyear(0, 1), 0);  // 2025 holds no 1 June
    EXPECT_EQ(stepyear(2, -1), 2); // nor 3 June
    loadlabels({"first", "second"});
    int32_t first = 0;
    int32_t last = 0;
    EXPECT_EQ(logyears(&first, &last), 0);
    EXPECT_EQ(stepyear(0, 1), 0);
}

} // namespace
