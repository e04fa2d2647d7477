#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "household/daytable.h"
#include "household/loadlog.h"
#include "tests/support/testfiles.h"
#include "tests/views/viewtestsupport.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

namespace fs = std::filesystem;

// A log line: the label, then 96 fields, "0" where set gives none.
std::string daylinefor(const char* label, std::initializer_list<std::pair<int, const char*>> set) {
    std::array<std::string, slotsperday> fields;
    fields.fill("0");
    for (const auto& [slot, field] : set) {
        fields[slot] = field;
    }
    std::string line = label;
    for (const std::string& f : fields) {
        line += "," + f;
    }
    return line + "\r\n";
}

// Four days read at full scale (quorvex.ini below): a field f gives the reading
// trunc(f * 10000 - 0.5) in tenths of a Wh, so "0.25006" is 2500. The meter knows the first
// three days' consumption and has no reading for the fourth.
const std::string fixturelog =
    // Day 0: 500 + 2500 + 2500 + 10 - 1000 = 4510; the first of two equal peaks wins.
    daylinefor("2021-06-01",
               {{30, "0.05006"}, {40, "0.25006"}, {41, "0.25006"}, {70, "0.00106"}, {80, "-0.1"}}) +
    // Day 1: nothing produced; missing fields count as 0.
    daylinefor("2021-06-02", {{10, "?"}, {50, "?x"}}) +
    // Day 2: 3 in the first quarter hour, 1234 in the last (ending at midnight).
    daylinefor("2021-06-03", {{0, "0.00036"}, {95, "0.12346"}}) +
    // Day 3: 11 at noon only.
    daylinefor("2021-06-04", {{47, "0.00116"}});

const char* const fixturemeter = "date,reading\n"
                                 "2021-05-31,100\n"
                                 "2021-06-01,112.5\n"
                                 "2021-06-02,120.25\n"
                                 "2021-06-03,121\n"
                                 "2021-06-04,?\n";

const char* const fixturesettings = "quarter-scale-days = 0\n"
                                    "blanked-days =\n"
                                    "meter = meter.csv\n";

const char* const header =
    "date,produced_kwh,consumed_kwh,peak_w,peak_time,first_producing,last_producing\n";

// Worked out by hand from the fields above: kWh = sum / 10000, W = reading * 0.4, times are
// the end of the quarter hour (slot s ends at (s + 1) * 15 minutes).
const std::array<const char*, 4> expectedrows = {
    "2021-06-01,0.4510,12.5000,1000,10:15,07:45,17:45\n",
    "2021-06-02,0.0000,7.7500,0,,,\n",
    "2021-06-03,0.1237,0.7500,493.6,24:00,00:15,24:00\n",
    "2021-06-04,0.0011,,4.4,12:00,12:00,12:00\n",
};

struct result {
    int status;
    std::string out;
};

// Runs the tool in a shell with the given arguments; its standard output, and the exit status.
result runexport(const std::string& arguments) {
    const std::string command = std::string(EXPORT_TOOL) + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    result r{-1, ""};
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 4096> buffer;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        r.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class Export : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::path(processtemp()) / "quorvex_export_fixture";
        fs::remove_all(folder);
        fs::create_directories(folder);
        writefile(folder / "quodata.txt", fixturelog);
        writefile(folder / "meter.csv", fixturemeter);
        writefile(folder / "quorvex.ini", fixturesettings);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string allrows() const {
        std::string text = header;
        for (const char* row : expectedrows) {
            text += row;
        }
        return text;
    }
    // Every entry of the folder, so that a temporary file left behind shows.
    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
            names.insert(e.path().filename().string());
        }
        return names;
    }
    fs::path folder;
};

TEST_F(Export, WritesEachDaysTotalsAsTheReadoutsShowThem) {
    const result r = runexport(folder.string());
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, allrows());
    EXPECT_EQ(runexport((folder / "quodata.txt").string()).out, allrows());

    // The viewer's readouts for the same days print the same figures: the day's energy and
    // consumption, and at the peak quarter hour its power and clock time.
    struct readout {
        int32_t peakslot;
        const char* produced;
        const char* consumed;
        const char* power;
        const char* clock;
    };
    const std::array<readout, 4> readouts = {{
        {40, "0.4510", "12.5000", "1000 W", "10:15 AM      "},
        {-1, "0.0000", "7.7500", nullptr, nullptr},
        {95, "0.1237", "0.7500", "493.6 W", "12:00 Midnight"},
        {47, "0.0011", "?.????", "4.4 W", "12:00 Noon    "},
    }};
    computepalette();
    loadproblem problem{};
    ASSERT_GE(loadlog(folder.c_str(), &problem), 0);
    ASSERT_EQ(daycount, 4);
    testframe frame;
    for (int32_t day = 0; day < daycount; ++day) {
        const readout& expect = readouts[day];
        curday = day;
        curslot = expect.peakslot < 0 ? 47 : expect.peakslot;
        viewmode = viewgraph;
        locktestframe(frame, 640, 480, 0);
        int32_t first = -1;
        int32_t last = -1;
        drawreadouts(&first, &last);
        EXPECT_TRUE(showstext(frame, 152, 192, expect.produced, palette[192])) << day;
        EXPECT_TRUE(showstext(frame, 232, 192, expect.consumed, palette[192])) << day;
        if (expect.power != nullptr) {
            EXPECT_TRUE(showstext(frame, 128, 32, expect.power, palette[192])) << day;
            EXPECT_TRUE(showstext(frame, 125, 24, expect.clock, palette[192])) << day;
        } else {
            EXPECT_EQ(first, 95) << "a day with no production keeps the views' empty span";
            EXPECT_EQ(last, 0);
        }
    }
}

TEST_F(Export, SelectsDaysByTheirDates) {
    struct range {
        const char* arguments;
        int32_t first;
        int32_t last; // inclusive; last < first for none
    };
    const range ranges[] = {
        {"--from 2021-06-02 --to 2021-06-03", 1, 2},
        {"--from 2021-06-03", 2, 3},
        {"--to 2021-06-01", 0, 0},
        {"--from 2020-02-29 --to 2021-06-01", 0, 0},
        {"--from 2021-06-05", 4, 3},
    };
    for (const range& r : ranges) {
        std::string expected = header;
        for (int32_t day = r.first; day <= r.last; ++day) {
            expected += expectedrows[day];
        }
        const result run = runexport(std::string(r.arguments) + " " + folder.string());
        EXPECT_EQ(run.status, 0) << r.arguments;
        EXPECT_EQ(run.out, expected) << r.arguments;
    }
}

TEST_F(Export, QuotesOddLabelsAndRefusesDateRangesOverThem) {
    const fs::path log = folder / "odd.txt";
    writefile(log, daylinefor("say \"hi\"", {{20, "0.00016"}}) + daylinefor("2021-01-01", {}));
    writefile(folder / "quorvex.ini", "quarter-scale-days = 0\n");
    const result r = runexport(log.string());
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(header) + "\"say \"\"hi\"\"\",0.0001,,0.4,05:15,05:15,05:15\n" +
                         "2021-01-01,0.0000,,0,,,\n");
    const result ranged = runexport("--from 2021-01-01 " + log.string() + " 2>/dev/null");
    EXPECT_NE(ranged.status, 0);
    EXPECT_EQ(ranged.out, "");
}

TEST_F(Export, OutReplacesTheFileWholeAndNeverAnInput) {
    const fs::path out = folder / "totals.csv";
    writefile(out, "an older export\n");
    ASSERT_EQ(runexport("--out " + out.string() + " " + folder.string()).status, 0);
    EXPECT_EQ(readfile(out), allrows());
    struct stat status {};
    ASSERT_EQ(stat(out.c_str(), &status), 0);
    EXPECT_NE(status.st_mode & 0044, 0u) << "readable as a new file would be, not 0600";

    // The log (by another path too), its settings and its meter file are inputs.
    fs::create_symlink(folder / "quodata.txt", folder / "alias.txt");
    const std::array<fs::path, 5> inputs = {folder / "quodata.txt", folder / "." / "quodata.txt",
                                            folder / "alias.txt", folder / "quorvex.ini",
                                            folder / "meter.csv"};
    for (const fs::path& input : inputs) {
        const result r =
            runexport("--out " + input.string() + " " + folder.string() + " 2>/dev/null");
        EXPECT_NE(r.status, 0) << input;
    }
    EXPECT_EQ(readfile(folder / "quodata.txt"), fixturelog);
    EXPECT_EQ(readfile(folder / "quorvex.ini"), fixturesettings);
    EXPECT_EQ(readfile(folder / "meter.csv"), fixturemeter);
    EXPECT_TRUE(fs::is_symlink(folder / "alias.txt"));
    const std::set<std::string> left = {"alias.txt", "meter.csv", "quodata.txt", "quorvex.ini",
                                        "totals.csv"};
    EXPECT_EQ(listing(), left);
}

TEST_F(Export, AFailedWriteLeavesWhatWasThere) {
    // A file size limit of one block stops the write part way; the old export stays.
    const fs::path out = folder / "totals.csv";
    std::string big;
    for (int32_t i = 0; i < 400; ++i) {
        big += fixturelog;
    }
    writefile(folder / "quodata.txt", big);
    writefile(out, "an older export\n");
    const std::string command = "sh -c \"trap '' XFSZ; ulimit -f 1; exec " +
                                std::string(EXPORT_TOOL) + " --out " + out.string() + " " +
                                folder.string() + "\" 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    EXPECT_EQ(readfile(out), "an older export\n");
    const std::set<std::string> left = {"meter.csv", "quodata.txt", "quorvex.ini", "totals.csv"};
    EXPECT_EQ(listing(), left);

    // Something that is not a file is written as it stands, never replaced.
    EXPECT_NE(runexport("--out /dev/full " + folder.string() + " 2>/dev/null").status, 0);
    struct stat device {};
    ASSERT_EQ(stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
}

TEST_F(Export, AnswersHelpAndVersionAndRefusesBadArguments) {
    const result help = runexport("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("quorvex-export [OPTIONS] [log]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find(std::string(header, std::strlen(header) - 1)), std::string::npos);
    const result version = runexport("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvex-export 1.0\n");

    struct badcase {
        const char* arguments;
        bool withlog; // the fixture's folder follows the arguments
    };
    const badcase bad[] = {
        {"--from 2021-02-29", true}, {"--from 2021-6-01", true},
        {"--to yesterday", true},    {"--from 2021-06-03 --to 2021-06-02", true},
        {"--frobnicate", true},      {"--out", false},
        {"--out ''", true},          {"''", false},
        {"two logs", false},         {"/nonexistent/quodata.txt", false},
    };
    for (const badcase& c : bad) {
        const std::string a = std::string(c.arguments) + (c.withlog ? " " + folder.string() : "");
        const result r = runexport(a + " 2>&1");
        EXPECT_NE(r.status, 0) << a;
        EXPECT_NE(r.out, "") << a << ": says nothing";
        EXPECT_EQ(r.out.find("date,"), std::string::npos) << a;
    }
}

// --check lists what the loader reads differently from what the lines hold, as the viewer does
// at start, and exits 1 when there is any; no CSV is written.
TEST_F(Export, CheckListsTheLinesReadDifferently) {
    const std::string log = (folder / "quodata.txt").string();
    const result damaged = runexport("--check " + folder.string() + " 2>/dev/null");
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, log + " line 2: reading 51 \"?x\" is not a number, read as 0 or cut\n" +
                               log +
                               ": 1 line read differently from what it holds; each day's line "
                               "is a date label and 96 readings, commas between, ending in CR "
                               "LF\n");

    writefile(folder / "quodata.txt",
              daylinefor("2021-06-01", {{40, "0.25"}}) + "2021-06-02,0.1,0.2\r\n");
    const result cut = runexport("--check " + log + " 2>&1");
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.out.find(log + " line 2: 2 of 96 readings, the rest read as 0\n"),
              std::string::npos)
        << cut.out;

    writefile(folder / "quodata.txt", daylinefor("2021-06-01", {{40, "0.25"}}));
    const result clean = runexport("--check " + log + " 2>&1");
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, log + ": every line reads as it stands\n");

    const result both =
        runexport("--check --out " + (folder / "x.csv").string() + " " + log + " 2>&1");
    EXPECT_NE(both.status, 0);
    EXPECT_NE(both.out.find("--check"), std::string::npos) << both.out;
    EXPECT_FALSE(fs::exists(folder / "x.csv"));
}

} // namespace
