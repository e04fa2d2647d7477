#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/viewoptions.h"
#include "shell/apphooks.h"

namespace {

struct optionsrun {
    int32_t result;
    std::vector<std::string> left; // the words after "exe" that the options left
    std::string out;               // stdout
    std::string err;               // stderr (the message box on the headless machine)
};

optionsrun takeoptions(std::vector<std::string> words) {
    dispwidth = 640;
    dispheight = 480;
    dispzoom = DISPZOOM_AUTO;
    words.insert(words.begin(), "exe");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    int32_t argc = static_cast<int32_t>(argv.size());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    optionsrun run{};
    run.result = takeviewoptions(&argc, argv.data());
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    run.left.assign(argv.begin() + 1, argv.begin() + argc);
    return run;
}

TEST(ViewOptions, ZoomAndCompactAreTakenAndOtherWordsKeptInOrder) {
    struct row {
        std::vector<std::string> words;
        int32_t zoom, width, height;
        std::vector<std::string> left;
    };
    const std::vector<row> rows = {
        {{}, DISPZOOM_AUTO, 640, 480, {}},
        {{"--zoom", "2", "my", "logs"}, 2, 640, 480, {"my", "logs"}},
        {{"a", "--zoom=8", "--compact", "b"}, 8, 321, 200, {"a", "b"}},
        {{"--zoom", "3", "--zoom", "auto"}, DISPZOOM_AUTO, 640, 480, {}},
        {{"--compact", "--no-such-option"}, DISPZOOM_AUTO, 321, 200, {"--no-such-option"}},
    };
    for (const row& r : rows) {
        const optionsrun run = takeoptions(r.words);
        EXPECT_EQ(run.result, 0) << run.err;
        EXPECT_EQ(dispzoom, r.zoom);
        EXPECT_EQ(dispwidth, r.width);
        EXPECT_EQ(dispheight, r.height);
        EXPECT_EQ(run.left, r.left);
    }
}

TEST(ViewOptions, ZoomOutsideOneToEightIsRefusedWithAMessage) {
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--zoom", "9"}, {"--zoom", "0"}, {"--zoom=12"}, {"--zoom", "two"}, {"--zoom"}}) {
        const optionsrun run = takeoptions(words);
        EXPECT_EQ(run.result, -1) << words.back();
        EXPECT_NE(run.err.find("--zoom takes a whole number from 1 to 8 or auto"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(dispzoom, DISPZOOM_AUTO);
    }
}

TEST(ViewOptions, HelpAndVersionPrintAndEndTheStart) {
    const optionsrun help = takeoptions({"somewhere", "--help"});
    EXPECT_EQ(help.result, APPINIT_DONE);
    EXPECT_EQ(help.out.rfind("Usage: quorvex [OPTIONS] [LOG | FOLDER]\n", 0), 0u) << help.out;
    for (const char* part : {"--zoom N|auto", "--compact", "--version", "Exit status"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    const optionsrun version = takeoptions({"--version"});
    EXPECT_EQ(version.result, APPINIT_DONE);
    EXPECT_EQ(version.out, "quorvex 1.0\n");
}

} // namespace
