#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/follow.h"
#include "app/openlog.h"
#include "household/daytable.h"
#include "household/loadlog.h"
#include "household/logsettings.h"
#include "platform/core/testing/coretesting.h"
#include "platform/kernel/testing/kerneltesting.h"
#include "shell/apphooks.h"
#include "tests/support/testfiles.h"
#include "views/viewstate.h"

namespace {

constexpr uint64_t millisecond = 1000000;

std::string dayline(int32_t day) {
    char label[16];
    std::snprintf(label, sizeof label, "2024-03-%02d", day);
    std::string text = label;
    for (int32_t s = 0; s < slotsperday; ++s) {
        text += s == 40 ? ",0." + std::to_string(day) : ",0";
    }
    return text + "\r\n";
}

std::string days(int32_t first, int32_t last) {
    std::string text;
    for (int32_t d = first; d <= last; ++d) {
        text += dayline(d);
    }
    return text;
}

int32_t boxcount() {
    headlessbox box;
    getheadlessmessagebox(&box);
    return box.count;
}

class Follow : public testing::Test {
  protected:
    void SetUp() override {
        folder = freshfolder("follow");
        log = folder + "/quodata.txt";
        sysusemanualclock(1);
        syssetmanualclock(5000 * millisecond);
        followon = 1;
        defaultlogsettings();
    }
    void TearDown() override {
        sysusemanualclock(0);
        defaultlogsettings();
    }
    // Lets time pass in frames of 16 ms, the frame hook's look at each.
    void frames(uint64_t ms) {
        for (uint64_t t = 0; t < ms; t += 16) {
            sysadvancemanualclock(16 * millisecond);
            followlog();
        }
    }
    std::string label() const { return daylabels[curday]; }
    std::string folder;
    std::string log;
};

TEST_F(Follow, AppendedDaysKeepTheSelectionOrFollowTheLastDay) {
    writefile(log, days(1, 5));
    ASSERT_EQ(openlog(folder.c_str()), 0);
    followlog();
    curday = 2;
    curslot = 30;
    const int32_t boxes = boxcount();

    writefile(log, days(6, 7), "ab");
    followlog();
    EXPECT_EQ(daycount, 5); // not looked at again within the second
    frames(960);
    EXPECT_EQ(daycount, 5);
    frames(48);
    ASSERT_EQ(daycount, 7);
    EXPECT_EQ(label(), "2024-03-03");
    EXPECT_EQ(curslot, 30);
    EXPECT_EQ(reading(6, 40), 1749.0f); // a quarter-scale day: 0.7 x 2500 - 0.5

    // The last day selected: a new day takes the selection along.
    curday = 6;
    writefile(log, dayline(8), "ab");
    frames(1100);
    ASSERT_EQ(daycount, 8);
    EXPECT_EQ(curday, 7);

    // Half a line written: read without it; the rest comes a moment later.
    const std::string next = dayline(9);
    writefile(log, next.substr(0, 100), "ab");
    testing::internal::CaptureStderr();
    frames(1100);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("line 9: no CR LF at its end"),
              std::string::npos);
    EXPECT_EQ(daycount, 8);
    EXPECT_EQ(curday, 7);
    writefile(log, next.substr(100), "ab");
    frames(1100);
    ASSERT_EQ(daycount, 9);
    EXPECT_EQ(curday, 8);
    EXPECT_EQ(label(), "2024-03-09");

    // Days put in before the selection: it is found again by its label.
    curday = 3;
    writefile(log, dayline(1) + dayline(2) + days(1, 9));
    frames(1100);
    ASSERT_EQ(daycount, 11);
    EXPECT_EQ(curday, 5);
    EXPECT_EQ(label(), "2024-03-04");
    EXPECT_EQ(boxcount(), boxes);
}

TEST_F(Follow, AFailedReloadKeepsTheTableAndTriesAgainAtTheNextChange) {
    writefile(log, days(1, 5));
    ASSERT_EQ(openlog(folder.c_str()), 0);
    curday = 1;
    const int32_t boxes = boxcount();

    // Being replaced: for a moment no complete day, then no file at all.
    writefile(log, "2024-03-01,0.5");
    frames(1100);
    EXPECT_EQ(daycount, 5);
    EXPECT_EQ(label(), "2024-03-02");
    std::filesystem::remove(log);
    frames(1100);
    EXPECT_EQ(daycount, 5);
    EXPECT_EQ(reading(4, 40), 1249.0f);
    EXPECT_EQ(boxcount(), boxes);

    // A bad settings file beside it fails the reload as quietly.
    writefile(folder + "/quorvex.ini", "graph-step = none\n");
    writefile(log, days(1, 6));
    frames(1100);
    EXPECT_EQ(daycount, 5);
    EXPECT_EQ(boxcount(), boxes);

    writefile(folder + "/quorvex.ini", "graph-step = 250\n");
    frames(1100);
    EXPECT_EQ(daycount, 5); // the settings alone are not looked at
    writefile(log, days(1, 7));
    frames(1100);
    ASSERT_EQ(daycount, 7);
    EXPECT_EQ(logsettings.graphstep, 250);
    EXPECT_EQ(label(), "2024-03-02");
    EXPECT_EQ(boxcount(), boxes);
}

TEST_F(Follow, NoFollowLeavesTheTableAsLoaded) {
    writefile(log, days(1, 5));
    const std::string argument = log;
    std::vector<char> word(argument.begin(), argument.end());
    word.push_back(0);
    char exe[] = "exe";
    char flag[] = "--no-follow";
    char* argv[] = {exe, flag, word.data()};
    ASSERT_EQ(appinit(3, argv), 0);
    EXPECT_EQ(followon, 0);
    writefile(log, dayline(6), "ab");
    frames(2100);
    EXPECT_EQ(daycount, 5);

    char* plain[] = {exe, word.data()};
    ASSERT_EQ(appinit(2, plain), 0);
    EXPECT_EQ(followon, 1);
    EXPECT_EQ(daycount, 6);
}

} // namespace
