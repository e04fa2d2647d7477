// Checks the shipped quodata.txt the way the viewer reads it: day lines ended by CR LF, a date
// label and 96 readings, early days at a quarter of the later scale.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int sampledays = 1800;
constexpr int earlydays = 133;
constexpr int blankfirst = 1540;
constexpr int blanklast = 1561;

struct sampleday {
    std::string label;
    std::vector<std::string> fields;
    std::vector<int> stored; // as the viewer stores it, missing readings as 0
};

std::string readsample() {
    std::ifstream in(SAMPLEFILE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at CR LF; returns false when a line ends otherwise.
bool splitlines(const std::string& text, std::vector<std::string>& lines) {
    size_t start = 0;
    while (start < text.size()) {
        size_t cr = text.find('\r', start);
        if (cr == std::string::npos || cr + 1 >= text.size() || text[cr + 1] != '\n') {
            return false;
        }
        lines.push_back(text.substr(start, cr - start));
        start = cr + 2;
    }
    return true;
}

int storereading(const std::string& field, int day) {
    if (field[0] == '?') {
        return 0;
    }
    double scale = day < earlydays ? 2500.0 : 10000.0;
    return static_cast<int>(std::atof(field.c_str()) * scale - 0.5);
}

bool isdecimal(const std::string& field) {
    size_t dot = field.find('.');
    std::string digits = field;
    if (dot != std::string::npos) {
        digits.erase(dot, 1);
    }
    return !digits.empty() && dot != 0 && digits.size() <= 9 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class SampleFile : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        text = readsample();
        std::vector<std::string> lines;
        if (!splitlines(text, lines)) {
            return;
        }
        for (size_t d = 0; d < lines.size(); d++) {
            sampleday day;
            std::stringstream line(lines[d]);
            std::getline(line, day.label, ',');
            for (std::string field; std::getline(line, field, ',');) {
                day.fields.push_back(field);
                day.stored.push_back(field.empty() ? 0 : storereading(field, static_cast<int>(d)));
            }
            days.push_back(day);
        }
    }
    static bool blanked(int day) { return day >= blankfirst && day <= blanklast; }

    static inline std::string text;
    static inline std::vector<sampleday> days;
};

TEST_F(SampleFile, HasOneCrLfLineOfALabelAndNinetySixReadingsPerDay) {
    ASSERT_EQ(std::count(text.begin(), text.end(), '\r'), sampledays);
    ASSERT_EQ(static_cast<int>(days.size()), sampledays) << "a line does not end in CR LF";
    for (int d = 0; d < sampledays; d++) {
        ASSERT_LE(days[d].label.size(), 11u) << "day " << d;
        ASSERT_EQ(days[d].fields.size(), 96u) << "day " << d;
        for (const std::string& field : days[d].fields) {
            ASSERT_TRUE(field == "?" || isdecimal(field))
                << "day " << d << " field '" << field << "'";
        }
    }
}

TEST_F(SampleFile, LabelsAreConsecutiveDates) {
    ASSERT_EQ(static_cast<int>(days.size()), sampledays);
    std::chrono::sys_days previous{};
    for (int d = 0; d < sampledays; d++) {
        int year = 0;
        unsigned month = 0;
        unsigned day = 0;
        char rest = 0;
        ASSERT_EQ(std::sscanf(days[d].label.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &rest),
                  3)
            << days[d].label;
        std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                         std::chrono::day{day}};
        ASSERT_TRUE(date.ok()) << days[d].label;
        if (d > 0) {
            ASSERT_EQ(std::chrono::sys_days{date} - previous, std::chrono::days{1})
                << days[d].label;
        }
        previous = std::chrono::sys_days{date};
    }
}

// The day graph's default scale: 13 lines of 80 W above 0, a unit being 0.4 W of average power
// over its quarter hour. The log's highest quarter hour stays below the top line, and fills
// most of the grid.
TEST_F(SampleFile, ReadingsFitTheDefaultScale) {
    ASSERT_EQ(static_cast<int>(days.size()), sampledays);
    int top = 0;
    for (const sampleday& day : days) {
        for (int v : day.stored) {
            EXPECT_GE(v, 0);
            top = std::max(top, v);
        }
    }
    constexpr int gridtop = 13 * 80 * 10 / 4;
    EXPECT_LT(top, gridtop);
    EXPECT_GE(top, gridtop * 9 / 10);
}

TEST_F(SampleFile, NightsAreDarkAndDaysYieldPlausibly) {
    ASSERT_EQ(static_cast<int>(days.size()), sampledays);
    for (int d = 0; d < sampledays; d++) {
        if (blanked(d)) {
            continue;
        }
        const std::vector<int>& v = days[d].stored;
        int sum = 0;
        for (int s = 0; s < 96; s++) {
            sum += v[s];
            if (s < 12 || s >= 88) { // before 3:00 and after 22:00
                EXPECT_EQ(v[s], 0) << "day " << d << " slot " << s;
            }
        }
        EXPECT_GE(sum, 1500) << "day " << d;   // 0.15 kWh
        EXPECT_LE(sum, 100000) << "day " << d; // 10 kWh
    }
}

// Early days are written four times larger; stored, they must carry on smoothly into the later
// scale rather than jump by a factor of four.
TEST_F(SampleFile, EarlyScaleJoinsTheLaterOne) {
    ASSERT_EQ(static_cast<int>(days.size()), sampledays);
    auto total = [](int first, int last) {
        long sum = 0;
        for (int d = first; d <= last; d++) {
            for (int v : days[d].stored) {
                sum += v;
            }
        }
        return static_cast<double>(sum);
    };
    double before = total(earlydays - 14, earlydays - 1);
    double after = total(earlydays, earlydays + 13);
    EXPECT_GT(after / before, 0.6);
    EXPECT_LT(after / before, 1.7);
}

TEST_F(SampleFile, MissesAFewReadings) {
    ASSERT_EQ(static_cast<int>(days.size()), sampledays);
    int missing = 0;
    int daysmissing = 0;
    for (const sampleday& day : days) {
        int n = static_cast<int>(std::count(day.fields.begin(), day.fields.end(), "?"));
        missing += n;
        daysmissing += n > 0 ? 1 : 0;
    }
    EXPECT_GE(daysmissing, 5);
    EXPECT_LE(daysmissing, 60);
    EXPECT_LT(missing, 600);
}

} // namespace
