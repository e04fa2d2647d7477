/*
 * Runs takeviewoptions on made-up command lines and checks what it leaves in the display, follow
 * and last-log globals, the log it hands back, its result and what it prints. takeoptions does
 * each run: it resets the display globals, captures both output streams and returns everything in
 * one optionsrun. Good options give 0, wrong ones APPINIT_BADARGS with a message on stderr, and
 * help or version APPINIT_DONE with text on stdout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/follow.h"
#include "app/openlog.h"
#include "app/viewoptions.h"
#include "platform/core/testing/coretesting.h"
#include "shell/apphooks.h"

namespace {

struct optionsrun {
    int32_t result;
    std::string log; // the log given, or "(none)"
    std::string out; // stdout
    std::string err; // stderr
};

int32_t boxcount() {
    headlessbox box{};
    getheadlessmessagebox(&box);
    return box.count;
}

// followon and startonlast are not reset here: the first is left for takeviewoptions to set, the
// second is prepared by the test that checks it.
optionsrun takeoptions(std::vector<std::string> words) {
    dispwidth = 640;
    dispheight = 480;
    dispzoom = DISPZOOM_AUTO;
    // The program name goes in before any pointer is taken, since inserting may move the strings.
    words.insert(words.begin(), "quorvex");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    optionsrun run{};
    const char* log = nullptr;
    run.result = takeviewoptions(static_cast<int32_t>(argv.size()), argv.data(), &log);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    // Copied into a string of its own, so the result does not depend on words, which ends with
    // this call.
    run.log = log != nullptr ? log : "(none)";
    return run;
}

TEST(ViewOptions, ZoomCompactFollowLastAndTheLogAreTaken) {
    struct row {
        std::vector<std::string> words;
        int32_t zoom, width, height, follow, last;
        std::string log;
    };
    // When an option is repeated the last one counts: zoom 3 followed by auto ends as auto.
    const std::vector<row> rows = {
        {{}, DISPZOOM_AUTO, 640, 480, 1, 0, "(none)"},
        {{"--zoom", "2", "my logs"}, 2, 640, 480, 1, 0, "my logs"},
        {{"--zoom=8", "--compact", "--no-follow"}, 8, 321, 200, 0, 0, "(none)"},
        {{"--zoom", "3", "--zoom", "auto"}, DISPZOOM_AUTO, 640, 480, 1, 0, "(none)"},
        // The word is the path as given: blanks, tabs and a leading dash after "--" stay.
        {{"a  b\tc", "--compact"}, DISPZOOM_AUTO, 321, 200, 1, 0, "a  b\tc"},
        {{"--", "--odd name"}, DISPZOOM_AUTO, 640, 480, 1, 0, "--odd name"},
        // The desktop entry's command, with and without a file handed over.
        {{"--compact", "--last-log"}, DISPZOOM_AUTO, 321, 200, 1, 1, "(none)"},
        {{"--compact", "--last-log", "/media/log.txt"},
         DISPZOOM_AUTO,
         321,
         200,
         1,
         1,
         "/media/log.txt"},
    };
    for (const row& r : rows) {
        // Starts from the opposite of the expected value, so the check passes only if the call
        // sets it in both directions.
        startonlast = 1 - r.last;
        const optionsrun run = takeoptions(r.words);
        EXPECT_EQ(run.result, 0) << run.err;
        EXPECT_EQ(dispzoom, r.zoom);
        EXPECT_EQ(dispwidth, r.width);
        EXPECT_EQ(dispheight, r.height);
        EXPECT_EQ(followon, r.follow);
        EXPECT_EQ(startonlast, r.last);
        EXPECT_EQ(run.log, r.log);
    }
    // Leaves the global off for the tests that follow.
    startonlast = 0;
}

// A wrong command line is a usage error on stderr, never a message box.
TEST(ViewOptions, UnknownOptionsAndBadValuesAreUsageErrors) {
    struct row {
        std::vector<std::string> words;
        const char* said;
    };
    const std::vector<row> rows = {
        {{"--zoom", "0"}, "--zoom: a whole number from 1 to 8 or auto, not \"0\""},
        {{"--zoom", "abc"}, "not \"abc\""},
        {{"--zoom=12"}, "not \"12\""},
        {{"--zoom", "9", "log"}, "not \"9\""},
        {{"--zoom"}, "--zoom"},
        {{"--foo"}, "--foo"},
        {{"log", "--no-such-option"}, "--no-such-option"},
        {{"one", "two"}, "two"},
        {{"-x"}, "-x"},
    };
    // Besides naming the culprit, each error points to --help, keeps stdout empty and leaves the
    // zoom at auto, even where a bad zoom was given.
    for (const row& r : rows) {
        const int32_t boxes = boxcount();
        const optionsrun run = takeoptions(r.words);
        EXPECT_EQ(run.result, APPINIT_BADARGS) << r.words[0];
        EXPECT_NE(run.err.find(r.said), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(boxcount(), boxes);
        EXPECT_EQ(dispzoom, DISPZOOM_AUTO);
    }
}

TEST(ViewOptions, HelpAndVersionPrintAndEndTheStart) {
    // Help is given even though a log comes before it on the command line.
    const optionsrun help = takeoptions({"somewhere", "--help"});
    EXPECT_EQ(help.result, APPINIT_DONE);
    // rfind from position 0 finds the text only at the very start, so nothing may be printed ahead
    // of the usage line.
    EXPECT_EQ(help.out.rfind("Usage: quorvex [OPTIONS] [LOG | FOLDER]\n", 0), 0u) << help.out;
    for (const char* part :
         {"--zoom N|auto", "--compact", "--last-log", "--version", "Exit status", "\n2 "}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    const optionsrun version = takeoptions({"--version"});
    EXPECT_EQ(version.result, APPINIT_DONE);
    EXPECT_EQ(version.out, "quorvex 1.0\n");
}

} // namespace
