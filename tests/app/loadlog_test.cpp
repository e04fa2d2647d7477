/*
 * Writes small logs into fresh folders, with or without a quorvex.ini and a meter file beside
 * them, loads them, and checks the readings, labels, settings and consumption that result. Data
 * goes from the files through openlog, or through appinit where the command line matters, into the
 * global day table and logsettings, which the tests then compare with worked values. Those globals
 * outlive a test, so the fixture puts the default settings back before and after each one.
 * Refusals are judged by the message box the headless machine records, whose count runs on from
 * test to test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/openlog.h"
#include "household/consumption.h"
#include "household/daytable.h"
#include "household/loadlog.h"
#include "household/logsettings.h"
#include "input/acquire.h"
#include "platform/core/testing/coretesting.h"
#include "shell/apphooks.h"
#include "tests/support/testfiles.h"
#include "tests/views/viewtestsupport.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

// A fresh folder for one test's files.
// A log of the given labels; every day reads 0.1 kWh in slot 0.
std::string logof(const std::vector<std::string>& labels) {
    // The CR LF belongs to a complete day: the loader reads a log without a last line that lacks
    // it. A label goes in as it stands, so it must not hold a comma.
    std::string text;
    for (const std::string& label : labels) {
        text += label + ",0.1";
        for (int32_t s = 1; s < slotsperday; ++s) {
            text += ",0";
        }
        text += "\r\n";
    }
    return text;
}

// Seven days in calendar order, so day n is 2024-01-(n+1) and the meter dates a day needs can be
// worked out by hand.
const std::vector<std::string> januarydays = {"2024-01-01", "2024-01-02", "2024-01-03",
                                              "2024-01-04", "2024-01-05", "2024-01-06",
                                              "2024-01-07"};

// What the "Home sum" readout shows for day.
std::string homesum(int32_t day) {
    // The readout is drawn for real and then looked for in the frame. drawreadouts takes the day
    // and the view from globals, so curday and viewmode are set first, and the palette is computed
    // first because palette[192] is the colour the text is compared in.
    testframe frame;
    locktestframe(frame, 640, 480, 0);
    computepalette();
    curday = day;
    viewmode = viewgraph;
    int32_t first = 0;
    int32_t last = 0;
    drawreadouts(&first, &last);
    // The placeholders are tried before a number. Dashes are what a day outside the meter table
    // shows, question marks a day whose difference is missing or implausible.
    for (const char* text : {"------", "?.????"}) {
        if (showstext(frame, 232, 192, text, palette[192])) {
            return text;
        }
    }
    // No placeholder was found, so a number has to be on the screen. It is taken from
    // dayconsumption, printed with four decimals and looked for in the same place. "unknown" and
    // "not drawn" match no expected text, so a disagreement between calculation and drawing fails
    // the caller and says which side is at odds.
    float kwh = 0;
    if (dayconsumption(day, &kwh) != consumptionknown) {
        return "unknown";
    }
    char shown[32];
    std::snprintf(shown, sizeof shown, "%5.4f", kwh);
    return showstext(frame, 232, 192, shown, palette[192]) ? shown : "not drawn";
}

// The text of the message box shown since count boxes, or "" when none was.
std::string boxshownafter(int32_t count) {
    // The count only grows, so a larger one means a box has appeared since. Passing 0 gives the
    // latest box of the whole run, which suits callers that have just caused one.
    headlessbox box;
    getheadlessmessagebox(&box);
    return box.count > count ? box.text : "";
}

int32_t boxcount() {
    headlessbox box;
    getheadlessmessagebox(&box);
    return box.count;
}

// Starts each test from the default settings and title, whatever the test before it loaded.
class LoadLog : public testing::Test {
  protected:
    void SetUp() override {
        apptitle = "Quorvex by Ladrimon";
        defaultlogsettings();
    }
    void TearDown() override {
        defaultlogsettings();
        // One test points datapath into a string of its own. A failed ASSERT leaves that test
        // early, so the pointer is put back here, where it is done in any case.
        datapath = "quodata.txt";
    }
};

// With no quorvex.ini in the folder the built-in values hold. The blanked range 1540 to 1561 lies
// far beyond the seven days of this log, so it is checked in logsettings and not through readings.
TEST_F(LoadLog, WithoutSettingsKeepsTheHouseholdsValues) {
    const std::string folder = freshfolder("plain");
    writefile(folder + "/quodata.txt", logof(januarydays));
    ASSERT_EQ(openlog(folder.c_str()), 0);
    EXPECT_EQ(logsettings.quarterscaledays, 133);
    ASSERT_EQ(logsettings.blankcount, 1);
    EXPECT_EQ(logsettings.blanked[0].first, 1540);
    EXPECT_EQ(logsettings.blanked[0].last, 1561);
    // Day 0 is below 133 and so on the quarter scale: 0.1 x 2500 - 0.5 = 249.5, kept as 249. The
    // full scale is four times that, 0.1 x 10000 - 0.5 = 999.5, kept as 999; the other tests tell
    // the scale of a day by these two values.
    EXPECT_EQ(reading(0, 0), 249.0f);
    EXPECT_EQ(homesum(0), "4.0000"); // the built-in meter table
    EXPECT_EQ(homesum(1), "1.0000");
}

// Loads the same log twice with different settings, to show that the scale and the blanked days
// come from the file. The indented second line continues the list of blanked-days.
TEST_F(LoadLog, SettingsChangeTheScaleAndTheBlankedDays) {
    const std::string folder = freshfolder("scale");
    writefile(folder + "/quodata.txt", logof(januarydays));
    // A byte-order mark, comments, CR LF line ends and blanks around the values are allowed.
    writefile(folder + "/quorvex.ini", "\xEF\xBB\xBF; household settings\r\n"
                                       "quarter-scale-days = 2\r\n"
                                       "# days 0, 3 and 4\r\n"
                                       "blanked-days =  0 ,\r\n"
                                       "    3-4\r\n");
    ASSERT_EQ(openlog(folder.c_str()), 0);
    // Days 0 and 1 are on the quarter scale and the rest on the full one. Day 0 still reads 0,
    // because blanking wins over the scale, and the range 3-4 takes in both its ends.
    const float expected[] = {0, 249, 999, 0, 0, 999, 999};
    for (int32_t day = 0; day < 7; ++day) {
        EXPECT_EQ(reading(day, 0), expected[day]) << "day " << day;
    }
    // No meter named: every day as outside the built-in table.
    EXPECT_EQ(homesum(0), "------");
    EXPECT_EQ(homesum(6), "------");

    // An empty blanked-days means no range at all. Days 0, 3 and 4 read 999 again, so the ranges
    // of the first load do not linger into the second; plain LF line ends do as well as CR LF.
    writefile(folder + "/quorvex.ini", "quarter-scale-days = 0\nblanked-days =\n");
    ASSERT_EQ(openlog(folder.c_str()), 0);
    for (int32_t day = 0; day < 7; ++day) {
        EXPECT_EQ(reading(day, 0), 999.0f) << "day " << day;
    }
}

// A day's consumption is its own meter reading less the one dated the day before, so a gap or a
// "?" in the meter file costs two days: that date and the next. The file also shows what is
// accepted: a header on the first line, empty lines, quotes and blanks around fields, and a date
// that is out of order and not in the log.
TEST_F(LoadLog, MeterFileGivesTheConsumption) {
    const std::string folder = freshfolder("meter");
    std::vector<std::string> days = januarydays;
    days.insert(days.end(), {"2024-01-08", "2024-01-09", "2024-01-10"});
    writefile(folder + "/quodata.txt", logof(days));
    // A bare file name is found beside the settings file, not in the working directory.
    writefile(folder + "/quorvex.ini", "meter = readings.csv\n");
    // Large readings: a float table would be off in the third decimal of the difference.
    writefile(folder + "/readings.csv", "date,reading\r\n"
                                        "\r\n"
                                        "2023-12-31,98765.4321\r\n"
                                        "2024-01-01,98777.7331\r\n"
                                        " \"2024-01-02\" , \"98780\" \r\n"
                                        "2024-01-04,98790.5\r\n"
                                        "2024-01-05,98791\r\n"
                                        "2024-01-06,?\r\n"
                                        "1999-05-05,17\r\n"
                                        "2024-01-07,98790\r\n"
                                        "2024-01-08,98789.9\r\n"
                                        "2024-01-09,98800\r\n"
                                        "2024-01-10,98800\r\n");
    ASSERT_EQ(openlog(folder.c_str()), 0);
    struct dayshown {
        int32_t day;
        const char* text;
    };
    // Worked from the file above: day 0 is 98777.7331 - 98765.4321 = 12.3010, day 1 is 98780 -
    // 98777.7331 = 2.2669 and day 4 is 98791 - 98790.5 = 0.5. Day 7 would be 98789.9 - 98790,
    // below zero, and so counts as unknown.
    const dayshown cases[] = {
        {0, "12.3010"},                // against the reading dated the day before day 0
        {1, "2.2669"},  {2, "?.????"}, // 2024-01-03 has no reading
        {3, "?.????"},  {4, "0.5000"}, {5, "?.????"}, // "?" on 2024-01-06
        {6, "?.????"},                                // after the "?"
        {7, "?.????"},                                // 2024-01-08 reads less than the day before
        {9, "0.0000"}, // 2024-01-10 reads as the day before: nothing used
    };
    for (const dayshown& c : cases) {
        EXPECT_EQ(homesum(c.day), c.text) << "day " << c.day;
    }

    // A lower limit: a difference of 2.2669 becomes absurd, 0.5 stays.
    writefile(folder + "/quorvex.ini",
              "meter-max-per-day = 2.25\nmeter = " + folder + "/readings.csv\n");
    // The new limit of 2.25 lies just below the 2.2669 of day 1. The meter file is named by its
    // full path this time, which is taken as it is.
    ASSERT_EQ(openlog(folder.c_str()), 0);
    EXPECT_EQ(homesum(1), "?.????");
    EXPECT_EQ(homesum(4), "0.5000");

    // A second load without settings goes back to the built-in table.
    std::filesystem::remove(folder + "/quorvex.ini");
    ASSERT_EQ(openlog(folder.c_str()), 0);
    EXPECT_EQ(homesum(0), "4.0000");
}

// Only a label written YYYY-MM-DD counts as a date. The meter file has readings for 2024-02-27 and
// 2024-03-01, so days 1 and 3 would show 1.0000 and 0.5000 if the loader guessed dates from
// neighbouring days or accepted "2024-3-1". Day 2 has two proper dates: 3.5 - 2 = 1.5.
TEST_F(LoadLog, LabelsThatAreNoDatesHaveNoReadings) {
    const std::string folder = freshfolder("labels");
    writefile(folder + "/quodata.txt", logof({"day one", "2024-02-28", "2024-02-29", "2024-3-1"}));
    writefile(folder + "/quorvex.ini", "meter = m.csv\n");
    writefile(folder + "/m.csv", "2024-02-27,1\n2024-02-28,2\n2024-02-29,3.5\n2024-03-01,4\n");
    ASSERT_EQ(openlog(folder.c_str()), 0);
    EXPECT_EQ(homesum(0), "?.????"); // neither its label nor the day before are dates
    EXPECT_EQ(homesum(1), "?.????"); // the day before has no date
    EXPECT_EQ(homesum(2), "1.5000");
    EXPECT_EQ(homesum(3), "?.????");
}

// Each bad file is refused with a message box naming the file, the line and the problem;
// appinit then fails, and the log loaded before stays as it was.
TEST_F(LoadLog, RefusesBadSettingsAndMeterFiles) {
    // One bad input and the start of the message it must give. The problem text may stop short,
    // since the comparison covers only its length.
    struct refusal {
        const char* ini;
        const char* meter; // written as m.csv unless null
        const char* file;  // the file named in the message
        const char* problem;
    };
    std::string manyranges = "blanked-days = 0";
    for (int32_t i = 1; i <= 64; ++i) {
        manyranges += (i % 16 == 0 ? ",\n  " : ",") + std::to_string(i * 2);
    }
    // 262 characters in all, past the longest line the settings reader takes.
    const std::string longline = "meter = " + std::string(250, 'x') + ".csv";
    const refusal cases[] = {
        {"quarter-scale-days = 5\ncolour = red\n", nullptr, "quorvex.ini",
         "line 2: unknown key \"colour\""},
        {"quarter-scale-days = 12x\n", nullptr, "quorvex.ini",
         "line 1: quarter-scale-days: \"12x\" is not a number of days"},
        {"quarter-scale-days = -1\n", nullptr, "quorvex.ini", "line 1: quarter-scale-days"},
        {"quarter-scale-days = 2147483648\n", nullptr, "quorvex.ini", "line 1: quarter-scale-days"},
        {"quarter-scale-days = 2\nquarter-scale-days = 3\n", nullptr, "quorvex.ini",
         "line 2: quarter-scale-days is given more than once"},
        {"blanked-days = 5, 20-10\n", nullptr, "quorvex.ini",
         "line 1: blanked-days: the range \"20-10\" ends before it begins"},
        {"blanked-days = 5-\n", nullptr, "quorvex.ini",
         "line 1: blanked-days: \"5-\" is not a day or a range"},
        {"blanked-days = 1,,2\n", nullptr, "quorvex.ini", "line 1: blanked-days"},
        {manyranges.c_str(), nullptr, "quorvex.ini", "line 5: blanked-days: more than 64 ranges"},
        {"quarter-scale-days = 2\n  3\n", nullptr, "quorvex.ini",
         "line 2: an indented line continues quarter-scale-days"},
        {"meter-max-per-day = 0\n", nullptr, "quorvex.ini",
         "line 1: meter-max-per-day: \"0\" is not a number of kWh above 0"},
        {"meter-max-per-day = inf\n", nullptr, "quorvex.ini", "line 1: meter-max-per-day"},
        {"meter-max-per-day = 1e39\n", nullptr, "quorvex.ini", "line 1: meter-max-per-day"},
        {"; viewer\n[viewer]\nquarter-scale-days = 1\n", nullptr, "quorvex.ini",
         "line 2: a [section] header"},
        {"quarter-scale-days 5\n", nullptr, "quorvex.ini", "line 1: expected key = value"},
        {"graph-step = 0\n", nullptr, "quorvex.ini",
         "line 1: graph-step: \"0\" is not auto or a whole number of watts from 1 to 10000000"},
        {"\ngraph-step = 80.5\n", nullptr, "quorvex.ini", "line 2: graph-step: \"80.5\""},
        {"graph-step = 880\n", nullptr, "quorvex.ini",
         "line 1: graph-step: a step of 880 W labels two lines \" 11k\"; take auto or a step "
         "such as 1000"},
        {"image-span = -5\n", nullptr, "quorvex.ini",
         "line 1: image-span: \"-5\" is not auto or a number of watts above 0"},
        {"image-span = Auto\n", nullptr, "quorvex.ini", "line 1: image-span: \"Auto\""},
        {"readings = rounded\n", nullptr, "quorvex.ini",
         "line 1: readings: \"rounded\" is not nearest or truncated"},
        {"readings = nearest\nzone = Europe/Atlantis\n", nullptr, "quorvex.ini",
         "line 2: zone: \"Europe/Atlantis\" is not a time zone this system knows; name the "
         "zone the log was imported with (its --tz), such as Europe/Berlin"},
        {"image-span = auto\nimage-span = 900\n", nullptr, "quorvex.ini",
         "line 2: image-span is given more than once"},
        {"show-missing = true\n", nullptr, "quorvex.ini",
         "line 1: show-missing: \"true\" is not yes or no"},
        {"day-vs-best = yes\nday-vs-best = no\n", nullptr, "quorvex.ini",
         "line 2: day-vs-best is given more than once"},
        {longline.c_str(), nullptr, "quorvex.ini", "line 1: the line is longer than"},
        {"\nmeter = absent.csv\n", nullptr, "quorvex.ini",
         "line 2: meter file " /* then the resolved path */},
        {"meter = m.csv\n", "2024-01-01,1\n2024-01-02,abc\n", "m.csv",
         "line 2: \"abc\" is not a meter reading in kWh"},
        {"meter = m.csv\n", "2024-01-01,1\r\n2024-02-30,5\r\n", "m.csv",
         "line 2: \"2024-02-30\" is not a date YYYY-MM-DD"},
        {"meter = m.csv\n", "2024-01-01,1\ndate,reading\n", "m.csv", "line 2: \"date\""},
        {"meter = m.csv\n", "2024-01-01,1\n2024-01-02\n", "m.csv", "line 2: expected date,reading"},
        {"meter = m.csv\n", "2024-01-01,1,2\n", "m.csv", "line 1: more fields than date,reading"},
        {"meter = m.csv\n", "2024-01-02,1\n2024-01-01,1\n\n2024-01-02,3\n2024-01-01,2\n", "m.csv",
         "line 4: the date 2024-01-02 is given again (first on line 1)"},
    };
    const std::string folder = freshfolder("refusals");
    const std::string good = freshfolder("good");
    writefile(good + "/quodata.txt", logof({"kept"}));
    writefile(folder + "/quodata.txt", logof(januarydays));
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.ini);
        // Puts a known table of one day in place before each refusal, so that a partly applied
        // load would show in the checks below.
        ASSERT_EQ(openlog(good.c_str()), 0);
        // A meter file left by the case before would otherwise still be there for this one.
        std::filesystem::remove(folder + "/m.csv");
        writefile(folder + "/quorvex.ini", c.ini);
        if (c.meter != nullptr) {
            writefile(folder + "/m.csv", c.meter);
        }
        const int32_t before = boxcount();
        // Cleared so that the check below can tell whether the failed start went on to ask for the
        // keyboard.
        keyboardacquire = 0;
        testing::internal::CaptureStderr();
        const std::string argument = folder;
        // argv takes writable, zero-terminated words, hence the copy into a vector of char.
        std::vector<char> word(argument.begin(), argument.end());
        word.push_back(0);
        char exe[] = "exe";
        char* argv[] = {exe, word.data()};
        EXPECT_EQ(appinit(2, argv), -1);
        testing::internal::GetCapturedStderr();
        const std::string shown = boxshownafter(before);
        // Only the beginning is compared: the box may go on after the problem, as with the path of
        // the missing meter file.
        const std::string expected = folder + "/" + c.file + " " + c.problem;
        EXPECT_EQ(shown.substr(0, expected.size()), expected) << shown;
        EXPECT_EQ(keyboardacquire, 0);
        ASSERT_EQ(daycount, 1);
        EXPECT_STREQ(daylabels[0], "kept");
        // Several cases set quarter-scale-days correctly and fail on a later line. The value must
        // still be 133, so nothing of a refused file is kept, not even the lines before the error.
        EXPECT_EQ(logsettings.quarterscaledays, 133);
        EXPECT_EQ(logsettings.metersource, meterbuiltin);
    }
    // The missing meter file is named whole, with the reason.
    writefile(folder + "/quorvex.ini", "meter = absent.csv\n");
    testing::internal::CaptureStderr();
    // "absent.csv" is resolved against the folder of the settings file, and the message shows the
    // resolved path with the system's reason.
    EXPECT_EQ(openlog(folder.c_str()), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxshownafter(0), folder + "/quorvex.ini line 1: meter file " + folder +
                                    "/absent.csv: cannot open: No such file or directory");
    // A FIFO (which would block the start) as the meter file or as the settings file.
    ASSERT_EQ(mkfifo((folder + "/pipe.csv").c_str(), 0600), 0);
    writefile(folder + "/quorvex.ini", "meter = pipe.csv\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(openlog(folder.c_str()), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxshownafter(0), folder + "/quorvex.ini line 1: meter file " + folder +
                                    "/pipe.csv: it is not a regular file");
    // The regular file has to go first, as mkfifo fails on a path that exists.
    std::filesystem::remove(folder + "/quorvex.ini");
    ASSERT_EQ(mkfifo((folder + "/quorvex.ini").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(openlog(folder.c_str()), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(boxshownafter(0).find(folder + "/quorvex.ini"), std::string::npos);
    EXPECT_NE(boxshownafter(0).find("it is not a regular file"), std::string::npos);
}

// Runs appinit with the command line's words in the working directory folder.
int32_t appinitin(const std::string& folder, const std::vector<std::string>& words) {
    // Holds the words as writable, zero-terminated copies for as long as appinit runs; argv only
    // points into them, and is filled once all the words are stored.
    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    storage.push_back({'e', 'x', 'e', 0});
    for (const std::string& w : words) {
        storage.emplace_back(w.begin(), w.end());
        storage.back().push_back(0);
    }
    for (std::vector<char>& s : storage) {
        argv.push_back(s.data());
    }
    // The working directory belongs to the whole process, so it is restored before returning, or
    // later relative paths would go astray. The checks are EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(folder.c_str()), 0);
    const int32_t result = appinit(static_cast<int32_t>(argv.size()), argv.data());
    EXPECT_EQ(chdir(previous), 0);
    return result;
}

// Each log has its own first label, and the settings files differ, so the label tells which log
// was loaded and the reading of day 0 which settings were used.
TEST_F(LoadLog, TakesTheLogFromTheArgument) {
    const std::string top = freshfolder("arguments");
    const std::string spaced = top + "/my solar log";
    std::filesystem::create_directories(spaced);
    // Doubled blanks and a tab: the path arrives as the one word it is.
    const std::string blanks = top + "/two  blanks\tand a tab";
    std::filesystem::create_directories(blanks);
    writefile(blanks + "/quodata.txt", logof({"blanks", "b"}));
    std::filesystem::create_directories(top + "/other");
    writefile(top + "/quodata.txt", logof({"2024-01-01"}));
    writefile(top + "/quorvex.ini", "quarter-scale-days = 0\n");
    writefile(top + "/other/named.txt", logof({"named", "2024-01-01"}));
    writefile(top + "/other/quorvex.ini", "blanked-days = 1\n");
    // No settings file is written here, so this log reads with the defaults, although the folder
    // above has one.
    writefile(spaced + "/quodata.txt", logof({"spaced", "b", "c"}));

    struct argumentcase {
        std::vector<std::string> words;
        int32_t days;
        const char* label;
        float day0; // the ini beside the log decides the scale
    };
    const argumentcase cases[] = {
        {{}, 1, "2024-01-01", 999},                       // quodata.txt here
        {{top}, 1, "2024-01-01", 999},                    // a folder
        {{top + "/"}, 1, "2024-01-01", 999},              // a folder with its slash
        {{top + "/other/named.txt"}, 2, "named", 249},    // a file, absolute
        {{"other/named.txt"}, 2, "named", 249},           // a file, relative
        {{spaced}, 3, "spaced", 249},                     // a folder with spaces
        {{"my solar log/quodata.txt"}, 3, "spaced", 249}, // a file below it
        {{blanks}, 2, "blanks", 249},                     // doubled blanks and a tab
        {{"two  blanks\tand a tab/quodata.txt"}, 2, "blanks", 249},
    };
    // The day count, the label and the scale must all change from case to case, as each start
    // replaces the table and settings of the one before. Only the settings in top itself set
    // quarter-scale-days to 0, so 999 appears just for the log there.
    for (const argumentcase& c : cases) {
        SCOPED_TRACE(c.words.empty() ? "none" : c.words[0]);
        ASSERT_EQ(appinitin(top, c.words), 0);
        ASSERT_EQ(daycount, c.days);
        EXPECT_STREQ(daylabels[0], c.label);
        EXPECT_EQ(reading(0, 0), c.day0);
    }
    // The 249 in the table is also what the defaults give, so it does not prove that
    // other/quorvex.ini was read. The blanked day 1 does.
    ASSERT_EQ(appinitin(top, {top + "/other/named.txt"}), 0);
    EXPECT_EQ(reading(1, 0), 0.0f); // other/quorvex.ini blanks day 1 of named.txt

    // No argument: datapath, with the settings beside it.
    const std::string data = top + "/other/named.txt";
    datapath = data.c_str();
    // The working directory has a quodata.txt of its own, labelled "spaced"; getting "named" shows
    // that datapath decides.
    ASSERT_EQ(appinitin(spaced, {}), 0);
    EXPECT_STREQ(daylabels[0], "named");
    EXPECT_EQ(logsettings.blanked[0].first, 1);

    // A folder without a log is refused, naming the file it looked for.
    testing::internal::CaptureStderr();
    // The folder does hold a log, but under another name: in a folder only quodata.txt is looked
    // for.
    EXPECT_EQ(appinitin(top, {top + "/other"}), -1);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("cannot open " + top + "/other/quodata.txt"), std::string::npos) << shown;

    // Named relative to the working folder, the missing log is named in full on stderr; the
    // box keeps the name as given.
    datapath = "quodata.txt";
    testing::internal::CaptureStderr();
    // The same missing file, now reached through the relative datapath from inside the folder.
    EXPECT_EQ(appinitin(top + "/other", {}), -1);
    const std::string relative = testing::internal::GetCapturedStderr();
    EXPECT_NE(relative.find("no log at " + top + "/other/quodata.txt"), std::string::npos)
        << relative;
    EXPECT_EQ(boxshownafter(0), "cannot open quodata.txt: No such file or directory");
}

} // namespace
