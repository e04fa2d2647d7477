/*
 * Writes logs with damaged or unusual lines to files, loads them, and checks both the table of
 * readings and the report of the lines that were read differently from what they hold. Small
 * builders put the log text together, and the expected readings are worked out apart from the
 * loader. The first two tests load each log whole and then in small blocks, so that one set of
 * expectations covers every block size. The last one goes through the folder loader and checks the
 * text printed on stderr. The table, the settings and the report are globals that the next load
 * overwrites.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "household/daytable.h"
#include "household/loadlog.h"
#include "household/logsettings.h"
#include "household/readreport.h"
#include "tests/support/testfiles.h"

namespace {

// A day of `count` readings 0.2, 0.4, ... (slot s holds 0.2 x (s + 1) kWh).
std::string dayline(const std::string& label, int32_t count) {
    std::string text = label;
    // Slot s is written as (s + 1)e-1, so slot 0 holds 0.1 and slot 95 holds 9.6. An empty label
    // makes the text start with a comma, which lets a caller put its own label and first field in
    // front.
    for (int32_t s = 0; s < count; ++s) {
        text += "," + std::to_string(s + 1) + "e-1";
    }
    return text + "\r\n";
}

// Five clean days with `damaged` as the third line.
std::string logwith(const std::string& damaged) {
    return dayline("2024-03-01", 96) + dayline("2024-03-02", 96) + damaged +
           dayline("2024-03-04", 96) + dayline("2024-03-05", 96);
}

// For slot 0 this is 1000 - 0.5 = 999.5, cut to 999; for slot 95 it is 95999.
float clean(int32_t slot) {
    // (slot + 1) / 10 kWh at the full scale, less half a unit, truncated.
    return static_cast<float>(static_cast<int32_t>((slot + 1) / 10.0 * 10000.0 - 0.5));
}

class ReadReport : public testing::Test {
  protected:
    void SetUp() override {
        defaultlogsettings();
        // By default the first days of a log are read at a quarter of the scale and some later
        // ones as blank. With both counts at 0 all days use the factor 10000 that clean() expects.
        logsettings.quarterscaledays = 0;
        logsettings.blankcount = 0;
    }
    // The settings are global, so tests that run later in the same process would otherwise inherit
    // the changed scale.
    void TearDown() override { defaultlogsettings(); }
};

// Reads path in blocks of every size given and checks that the table and the report stay the
// same; hands back the report.
readreport loadinblocks(const std::string& path) {
    loadproblem problem{};
    EXPECT_GE(loaddatafile(path.c_str(), &problem), 0);
    // Both the report and the readings are copied here, because each load in the loop below
    // replaces them.
    const readreport first = loadreport;
    const std::vector<float> values(readings, readings + daycount * slotsperday);
    // With blocks of one byte, a block end falls between any two bytes, also between CR and LF.
    for (const size_t block : {size_t{1}, size_t{7}, size_t{100}}) {
        EXPECT_GE(loaddatablocks(path.c_str(), block, &problem), 0);
        // The length comes from the new daycount, so a different number of days fails here too.
        EXPECT_EQ(std::vector<float>(readings, readings + daycount * slotsperday), values) << block;
        EXPECT_EQ(loadreport.lines, first.lines) << block;
        // The count of lines may exceed the entries kept in detail, so the loop stops at whichever
        // is smaller.
        for (int32_t i = 0; i < reportshown && i < first.lines; ++i) {
            EXPECT_EQ(loadreport.first[i].line, first.first[i].line) << block;
            EXPECT_EQ(loadreport.first[i].kinds, first.first[i].kinds) << block;
            EXPECT_EQ(loadreport.first[i].readings, first.first[i].readings) << block;
            EXPECT_EQ(loadreport.first[i].badfield, first.first[i].badfield) << block;
        }
    }
    return first;
}

// The four damaged logs a user may meet: each is read as before (the table below) and told.
TEST_F(ReadReport, TellsWhatTheDamagedLinesHoldAndReadsThemAsBefore) {
    std::string twohundred = "2024-03-03";
    for (int32_t s = 0; s < 200; ++s) {
        twohundred += "," + std::to_string(s + 1) + "e-1";
    }
    twohundred += "\r\n";
    std::string abc = dayline("2024-03-03", 96);
    // The leading comma matters: without it the search could also match inside 16e-1. The sixth
    // reading is slot 5, while badfield counts from 1 and gives 6.
    abc.replace(abc.find(",6e-1,"), 6, ",abc,"); // reading 6
    struct row {
        const char* name;
        std::string third;
        uint32_t kinds;
        int32_t readings, badfield;
        int32_t zerofrom; // the third day reads as a clean day before this slot, 0 after
        int32_t zeroslot; // one more slot read as 0, or -1
    };
    // The 200 readings are all counted, but only the first 96 have a slot. The line cut at 49
    // keeps slots 0 to 48 and reads as 0 from slot 49 on.
    const row rows[] = {
        {"two-hundred", twohundred, readtoomany, 200, 0, 96, -1},
        {"abc", abc, readnotnumber, 96, 6, 96, 5},
        {"cut-49", dayline("2024-03-03", 49), readtoofew, 49, 0, 49, -1},
    };
    const std::string folder = freshfolder("damaged");
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = folder + "/" + r.name + ".txt";
        writefile(path, logwith(r.third));
        const readreport report = loadinblocks(path);
        ASSERT_EQ(daycount, 5);
        ASSERT_EQ(report.lines, 1);
        EXPECT_EQ(report.first[0].line, 3);
        EXPECT_EQ(report.first[0].kinds, r.kinds);
        EXPECT_EQ(report.first[0].readings, r.readings);
        EXPECT_EQ(report.first[0].badfield, r.badfield);
        for (int32_t s = 0; s < slotsperday; ++s) {
            const float expected = s < r.zerofrom && s != r.zeroslot ? clean(s) : 0.0f;
            EXPECT_EQ(reading(2, s), expected) << s;
            // The day before the damaged line must keep its own readings.
            EXPECT_EQ(reading(1, s), clean(s)) << s;
        }
    }

    // 100 kB of random bytes: read as always, the same in every block size, and told.
    std::mt19937 random(14);
    std::string noise(100 * 1024, 0);
    for (char& c : noise) {
        // The generator has a fixed seed, so each run tests the same bytes.
        c = static_cast<char>(random() & 0xFF);
    }
    const std::string path = folder + "/random.bin";
    writefile(path, noise);
    const readreport report = loadinblocks(path);
    EXPECT_GT(report.lines, reportshown);
    // The kinds are bits that can be combined, and noise may set others as well, so only this one
    // is tested.
    EXPECT_NE(report.first[0].kinds & readnottext, 0u);
}

TEST_F(ReadReport, NamesEachKindOfLineOnItsLine) {
    struct row {
        const char* name;
        std::string text;
        // Counted from 1; 0 means that the log must give no report at all.
        int64_t line;
        uint32_t kinds;
    };
    // Leaves out only the final LF, so the text still ends in CR and its last day counts as
    // complete.
    const size_t lastcr = logwith(dayline("2024-03-03", 96)).size() - 1;
    // A lone "?" is a missing reading and is not reported, while an empty field is. The byte E4
    // followed by "r" is not valid UTF-8, but C3 A4 is. After the bare CR the loader drops one
    // byte, here the "x" of "x03". The unended line holds two readings, yet is told only as
    // unended.
    const row rows[] = {
        {"long label", logwith(dayline("2024-03-03-and-more", 96)), 3, readlabelcut},
        {"control byte in the label", logwith(dayline("2024\x01-03-03", 96)), 3, readnottext},
        {"UTF-8 label", logwith(dayline("m\xC3\xA4rz 3", 96)), 0, 0},
        {"Latin-1 label", logwith(dayline("m\xE4rz 3", 96)), 3, readnottext},
        {"field of junk bytes", logwith("2024-03-03,\xFF\xFE" + dayline("", 95)), 3,
         readnotnumber | readnottext},
        {"empty field", logwith("2024-03-03," + dayline("", 95)), 3, readnotnumber},
        {"missing readings", logwith("2024-03-03,?" + dayline("", 95)), 0, 0},
        {"blanks and signs", logwith("2024-03-03, 0.5,+0.25" + dayline("", 94)), 0, 0},
        {"CR without LF", dayline("2024-03-01", 96) + "2024-03-02,1\r" + dayline("x03", 96), 2,
         readtoofew | readlonecr},
        {"no end on the last line", dayline("2024-03-01", 96) + "2024-03-02,0.1,0.2", 2,
         readunended},
        {"the last line ends in CR only", logwith(dayline("2024-03-03", 96)).substr(0, lastcr), 0,
         0},
    };
    const std::string folder = freshfolder("kinds");
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = folder + "/log.txt";
        writefile(path, r.text);
        const readreport report = loadinblocks(path);
        if (r.line == 0) {
            EXPECT_EQ(report.lines, 0);
            continue;
        }
        ASSERT_EQ(report.lines, 1);
        EXPECT_EQ(report.first[0].line, r.line);
        EXPECT_EQ(report.first[0].kinds, r.kinds);
    }
}

// At a load the report goes to stderr: the first 10 lines with file and line, then the count.
TEST_F(ReadReport, LoadPrintsTheFirstTenLinesAndTheCount) {
    const std::string folder = freshfolder("printed");
    std::string text;
    for (int32_t d = 1; d <= 14; ++d) {
        text += dayline("2024-04-" + std::to_string(10 + d), d == 2 ? 96 : 50);
    }
    text += "2024-05-01,0.1,x";
    writefile(folder + "/quodata.txt", text);
    loadproblem problem{};
    testing::internal::CaptureStderr();
    ASSERT_GE(loadlog(folder.c_str(), &problem), 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string log = folder + "/quodata.txt";
    // Position 0 means that nothing is printed before the first reported line.
    EXPECT_EQ(printed.find(log + " line 1: 50 of 96 readings, the rest read as 0\n"), 0u)
        << printed;
    EXPECT_EQ(printed.find(log + " line 2:"), std::string::npos);
    EXPECT_NE(printed.find(log + " line 11: 50 of 96"), std::string::npos);
    EXPECT_EQ(printed.find(log + " line 12:"), std::string::npos);
    EXPECT_NE(printed.find(log + ": 14 lines read differently from what they hold"),
              std::string::npos)
        << printed;
    int32_t lines = 0;
    for (const char c : printed) {
        lines += c == '\n' ? 1 : 0;
    }
    // Ten reported lines and the closing count.
    EXPECT_EQ(lines, 11);

    // One line with two kinds of damage: both are told in one message, and the "?" is not named as
    // a bad reading.
    writefile(folder + "/quodata.txt", dayline("2024-04-01", 96) + "2024-04-02,0.1,x,?\r\n");
    testing::internal::CaptureStderr();
    ASSERT_GE(loadlog(folder.c_str(), &problem), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              log +
                  " line 2: 3 of 96 readings, the rest read as 0; reading 2 \"x\" is not a "
                  "number, read as 0 or cut\n" +
                  log +
                  ": 1 line read differently from what it holds; each day's line is a "
                  "date label and 96 readings, commas between, ending in CR LF\n");

    // A log without damage must print nothing, not even a count of 0.
    writefile(folder + "/quodata.txt", dayline("2024-04-01", 96));
    testing::internal::CaptureStderr();
    ASSERT_GE(loadlog(folder.c_str(), &problem), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
