#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/logsettings.h"
#include "tests/support/testfiles.h"

namespace {

std::string fixturepath(const char* name) {
    return processtemp() + std::string("quorvex_") + name;
}

// One line: label and 96 fields (missing ones "0"), ended by `end`.
std::string line(const std::string& label, const std::vector<std::string>& fields,
                 const char* end = "\r\n") {
    std::string text = label;
    for (int32_t s = 0; s < slotsperday; ++s) {
        text += ",";
        text += s < static_cast<int32_t>(fields.size()) ? fields[s] : "0";
    }
    return text + end;
}

loadproblem problem{};

// The day to start on, or -1 with the problem set.
int32_t loadbytes(const char* name, const std::string& bytes) {
    const std::string path = fixturepath(name);
    writefile(path, bytes);
    return loaddatafile(path.c_str(), &problem);
}

TEST(LoadData, ReadsLabelsReadingsAndMaxima) {
    std::string file = line("2003-05-01", {"0.1", "0", "0.02"}) +
                       line("2003-05-02", {"0.05", "0.3"}) + line("2003-05-03", {});
    ASSERT_EQ(loadbytes("three", file), 1); // the middle day
    EXPECT_EQ(daycount, 3);
    EXPECT_STREQ(daylabels[0], "2003-05-01");
    EXPECT_STREQ(daylabels[2], "2003-05-03");
    EXPECT_EQ(reading(0, 0), 249.0f); // 0.1 x 2500 - 0.5, truncated
    EXPECT_EQ(reading(0, 2), 49.0f);
    EXPECT_EQ(reading(1, 1), 749.0f);
    EXPECT_EQ(slotmax[0], 249);
    EXPECT_EQ(slotmax[1], 749);
    EXPECT_EQ(slotmax[2], 49);
    EXPECT_EQ(slotmax[3], 0);
    EXPECT_EQ(overallmax, 749);
}

// A long file where chosen days carry chosen fields in slot 0, to probe the scale of each day
// range and the field rules on a full-scale day.
TEST(LoadData, ScalesByDayRangeAndConvertsFields) {
    struct probe {
        int32_t day;
        const char* field;
        float stored;
    };
    const probe probes[] = {
        {0, "0.1", 249},      {132, "0.1", 249},
        {133, "0.1", 999},    {1539, "0.1", 999},
        {1540, "0.1", 0},     {1561, "0.1", 0},
        {1562, "0.1", 999},   {200, "0.0001", 0},
        {201, "0.0002", 1},   {202, "-0.0003", -3},
        {203, "?", 0},        {204, "?0.5", 0},
        {205, "", 0},         {206, "abc", 0},
        {207, "0.0125", 124}, {208, "1e300", 16777216},
        {209, "nan", 0},      {210, "-inf", -16777216},
    };
    std::vector<std::string> fields(1563, "0");
    for (const probe& p : probes) {
        fields[p.day] = p.field;
    }
    std::string file;
    for (int32_t d = 0; d < 1563; ++d) {
        file += line("day" + std::to_string(d), {fields[d]});
    }
    ASSERT_EQ(loadbytes("long", file), 781);
    ASSERT_EQ(daycount, 1563);
    for (const probe& p : probes) {
        EXPECT_EQ(reading(p.day, 0), p.stored) << "day " << p.day << " field " << p.field;
    }
    EXPECT_EQ(slotmax[0], 16777216); // the absurd field is held at the limit
    EXPECT_EQ(slotmax[1], 0);
}

// "readings = nearest" rounds each field to the nearest tenth of a watt-hour; without it the
// original household's truncation after taking 0.5 off stays. Only a "?" field is missing.
TEST(LoadData, ReadingsNearestRoundsAndOnlyAQuestionMarkIsMissing) {
    struct probe {
        const char* field;
        float truncated;
        float nearest;
        bool missing;
    };
    const probe probes[] = {
        {"0.25", 2499, 2500, false},
        {"0.12346", 1234, 1235, false},
        {"0.12344", 1233, 1234, false},
        {"-0.25", -2500, -2500, false},
        {"0.0001", 0, 1, false},
        {"?", 0, 0, true},
        {"0", 0, 0, false},
        {"?0.5", 0, 0, false},
        {"", 0, 0, false},
    };
    std::vector<std::string> fields;
    for (const probe& p : probes) {
        fields.push_back(p.field);
    }
    for (const int32_t readings : {readingstruncated, readingsnearest}) {
        defaultlogsettings();
        logsettings.quarterscaledays = 0;
        logsettings.blankcount = 0;
        logsettings.readings = readings;
        ASSERT_GE(loadbytes("nearest", line("2024-05-01", fields)), 0);
        for (size_t i = 0; i < std::size(probes); ++i) {
            const probe& p = probes[i];
            const int32_t slot = static_cast<int32_t>(i);
            EXPECT_EQ(reading(0, slot), readings == readingsnearest ? p.nearest : p.truncated)
                << p.field;
            EXPECT_EQ(readingmissing(0, slot), p.missing) << p.field;
        }
        EXPECT_FALSE(readingmissing(0, 95));
    }
    defaultlogsettings();
}

TEST(LoadData, NegativeAndMissingReadingsLeaveTheMaximaAlone) {
    std::vector<std::string> fields(96, "?");
    fields[10] = "-0.2";
    ASSERT_GE(loadbytes("negative", line("a", fields) + line("b", {"0", "0"})), 0);
    EXPECT_EQ(reading(0, 10), -500.0f);
    EXPECT_EQ(slotmax[10], 0);
    EXPECT_EQ(overallmax, 0);
}

TEST(LoadData, CountsDaysByCarriageReturnsAlone) {
    // The last line has no carriage return: not counted, not read.
    ASSERT_GE(loadbytes("tail", line("a", {"1"}) + line("b", {"2"}) + line("c", {"3"}, "")), 0);
    EXPECT_EQ(daycount, 2);
    EXPECT_STREQ(daylabels[1], "b");

    // Bare carriage returns: the byte after each one is discarded, so later labels lose their
    // first character.
    ASSERT_GE(loadbytes("bare", line("xa", {"1"}, "\r") + line("xb", {"2"}, "\r") +
                                    line("xc", {"3"}, "\r")),
              0);
    EXPECT_EQ(daycount, 3);
    EXPECT_STREQ(daylabels[0], "xa");
    EXPECT_STREQ(daylabels[1], "b");
    EXPECT_STREQ(daylabels[2], "c");
    EXPECT_EQ(reading(2, 0), 7499.0f);
}

TEST(LoadData, CutsLongLabelsAndFields) {
    // Cut after 255 characters: the field reads as "   ...1".
    std::vector<std::string> fields = {std::string(254, ' ') + "12", "0.2"};
    ASSERT_GE(loadbytes("long", line("exactly11ch", {}) + line("far-too-long-label", fields)), 0);
    EXPECT_STREQ(daylabels[0], "exactly11ch");
    EXPECT_STREQ(daylabels[1], "far-too-lon");
    EXPECT_EQ(reading(1, 0), 2499.0f);
    EXPECT_EQ(reading(1, 1), 499.0f); // the field after the cut one is read as usual
}

TEST(LoadData, ShortAndLongLinesStayOnTheirOwnDay) {
    std::vector<std::string> hundred(100, "0.1");
    std::string file = "short,0.1,0.2\r\n" + line("next", {"0.3"}) + line("extra", hundred) +
                       "nocomma\r\n" + line("last", {"0.4"});
    ASSERT_GE(loadbytes("short", file), 0);
    ASSERT_EQ(daycount, 5);
    EXPECT_EQ(reading(0, 1), 499.0f);
    EXPECT_EQ(reading(0, 2), 0.0f);
    EXPECT_EQ(reading(0, 95), 0.0f);
    EXPECT_STREQ(daylabels[1], "next");
    EXPECT_EQ(reading(1, 0), 749.0f);
    EXPECT_EQ(reading(2, 95), 249.0f); // the readings beyond the 96th are ignored
    EXPECT_STREQ(daylabels[3], "nocomma");
    EXPECT_EQ(reading(3, 0), 0.0f);
    EXPECT_STREQ(daylabels[4], "last");
    EXPECT_EQ(reading(4, 0), 999.0f);
}

TEST(LoadData, FileEndingInsideALineLeavesTheRestEmpty) {
    // The second carriage return is swallowed as the byte after the first, so the parse of
    // the third counted day meets the end of the file.
    ASSERT_GE(loadbytes("swallowed", "a,0.1\r\r" + line("b", {"0.2"})), 0);
    ASSERT_EQ(daycount, 3);
    EXPECT_STREQ(daylabels[0], "a");
    EXPECT_STREQ(daylabels[1], "b");
    EXPECT_EQ(reading(1, 0), 499.0f);
    EXPECT_STREQ(daylabels[2], "");
    EXPECT_EQ(reading(2, 0), 0.0f);
}

TEST(LoadData, RefusesMissingAndDaylessFiles) {
    struct refusal {
        const char* name;
        const char* bytes; // null: no file at all
        const char* message;
    };
    const refusal cases[] = {
        {"missing", nullptr, "cannot open"},
        {"directory", "", "cannot read"},
        {"empty", "", "holds no complete day"},
        {"nocr", "a,1,2,3\n", "holds no complete day"},
    };
    for (const refusal& c : cases) {
        const std::string path = fixturepath(c.name);
        std::remove(path.c_str());
        if (std::string(c.name) == "directory") {
            ASSERT_EQ(std::system(("mkdir -p '" + path + "'").c_str()), 0);
        } else if (c.bytes != nullptr) {
            writefile(path, c.bytes);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(loaddatafile(path.c_str(), &problem), -1) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // the problem is the caller's
        const std::string shown = problem.text.data();
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        EXPECT_NE(shown.find(path), std::string::npos) << shown;
        if (c.bytes == nullptr) {
            EXPECT_NE(shown.find("No such file or directory"), std::string::npos) << shown;
        }
    }
}

// The file is read in blocks; lines, labels, fields and the byte after a carriage return fall
// across block ends at every place when the blocks are small, and the table must not change.
TEST(LoadData, BlockSizeChangesNothing) {
    std::vector<std::string> fields = {"0.0312", "?", "", " 0.5", "+0.25", "0x1p-3", "1e400"};
    fields.push_back(std::string(300, '7'));
    fields.push_back("0.1" + std::string(300, '1'));
    std::string file = line("2004-06-21", fields) + line("a-label-far-too-long", {"1.5", "0.2"});
    file += "short,0.1\r\r" + line("lost-first", std::vector<std::string>(100, "0.01"));
    file +=
        "bare,0.3\r" + line("xend", {"0.4"}) + "again,0.5\r\r" + "tail," + std::string(400, '3');
    ASSERT_GE(loadbytes("blocks", file), 0);
    const int32_t days = daycount;
    ASSERT_EQ(days, 9);
    EXPECT_STREQ(daylabels[1], "a-label-far");
    EXPECT_STREQ(daylabels[5], "end");
    EXPECT_STREQ(daylabels[7], "tail"); // the text after the last line end is one more day
    EXPECT_EQ(reading(7, 0), 16777216.0f);
    EXPECT_STREQ(daylabels[8], "");
    const std::vector<float> values(readings, readings + days * slotsperday);
    std::vector<std::string> labels;
    for (int32_t d = 0; d < days; ++d) {
        labels.emplace_back(daylabels[d]);
    }
    const std::array<int32_t, slotsperday> maxima = slotmax;
    const int32_t overall = overallmax;

    const std::string path = fixturepath("blocks");
    for (const size_t blocksize : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{256}}) {
        ASSERT_EQ(loaddatablocks(path.c_str(), blocksize, &problem), days / 2) << blocksize;
        ASSERT_EQ(daycount, days) << blocksize;
        EXPECT_EQ(std::memcmp(readings, values.data(), values.size() * sizeof(float)), 0)
            << blocksize;
        for (int32_t d = 0; d < days; ++d) {
            EXPECT_EQ(daylabels[d], labels[d]) << blocksize << " day " << d;
        }
        EXPECT_EQ(slotmax, maxima) << blocksize;
        EXPECT_EQ(overallmax, overall) << blocksize;
    }
}

// What cannot be a day table is refused with a message that says why, and the table loaded
// before stays as it was.
TEST(LoadData, RefusesWhatIsNotADayFile) {
    const std::string fifo = fixturepath("fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = fixturepath("folder");
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    const std::string lfonly = fixturepath("lfonly");
    writefile(lfonly, "2003-05-01,0.1,0.2\n2003-05-02,0.3\n");
    struct refusal {
        std::string path;
        const char* message;
    };
    const refusal cases[] = {
        {"/dev/zero", "/dev/zero: it is not a regular file"},
        {fifo, "it is not a regular file"},
        {folder, "it is not a regular file"},
        {lfonly, "lines end in LF only; each day's line must end in CR LF"},
    };
    ASSERT_GE(loadbytes("kept", line("kept", {"0.1"}) + line("kept2", {"0.2"})), 0);
    float* const kept = readings;
    for (const refusal& c : cases) {
        EXPECT_EQ(loaddatafile(c.path.c_str(), &problem), -1) << c.path;
        const std::string shown = problem.text.data();
        EXPECT_NE(shown.find(c.path), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        EXPECT_EQ(daycount, 2);
        EXPECT_EQ(readings, kept);
        EXPECT_STREQ(daylabels[1], "kept2");
        EXPECT_EQ(reading(1, 0), 499.0f);
    }
    std::remove(fifo.c_str());
}

} // namespace
