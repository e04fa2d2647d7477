/*
 * Checks how splitcommandline turns one writable line into an argument array. It cuts the line at
 * spaces and tabs, puts "exe" in slot 0 and points the later slots at the words. Quotes,
 * backslashes and newlines are ordinary characters to it.
 */
#include <gtest/gtest.h>

#include "shell/shell.h"

#include <memory>
#include <string>
#include <vector>

namespace {

struct splitcase {
    const char* line;
    std::vector<std::string> words; // after "exe"
};

// Copies the words out, because argv points into the caller's line, which is changed by the call.
std::vector<std::string> split(std::string& line) {
    std::array<char*, MAXARGS> argv{};
    const int32_t argc = splitcommandline(line.data(), argv);
    std::vector<std::string> words;
    for (int32_t i = 1; i < argc; ++i) {
        words.emplace_back(argv[static_cast<size_t>(i)]);
    }
    EXPECT_STREQ(argv[0], "exe");
    return words;
}

TEST(CommandLine, SplitsAtSpacesAndTabsOnly) {
    const std::vector<splitcase> cases = {
        {"", {}},
        {"   \t  ", {}},
        {"a  b\tc", {"a", "b", "c"}},
        {"  lead trail \t", {"lead", "trail"}},
        {"\"two words\"", {"\"two", "words\""}},
        {"back\\slash \\\"", {"back\\slash", "\\\""}},
        {"new\nline", {"new\nline"}},
    };
    for (const splitcase& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(split(line), c.words) << "line: [" << c.line << "]";
    }
}

TEST(CommandLine, CutsTheLineInPlace) {
    std::string line = "a  b\tc";
    std::array<char*, MAXARGS> argv{};
    ASSERT_EQ(splitcommandline(line.data(), argv), 4);
    // Every blank became a terminator; the words point into the line itself.
    EXPECT_EQ(line, std::string("a\0\0b\0c", 6));
    EXPECT_EQ(argv[1], line.data());
    EXPECT_EQ(argv[2], line.data() + 3);
    EXPECT_EQ(argv[3], line.data() + 5);
}

TEST(CommandLine, NullLineGivesOnlyTheProgramName) {
    std::array<char*, MAXARGS> argv{};
    EXPECT_EQ(splitcommandline(nullptr, argv), 1);
    EXPECT_STREQ(argv[0], "exe");
}

TEST(CommandLine, DropsArgumentsBeyondSixtyThree) {
    std::string line;
    for (int i = 0; i < 100; ++i) {
        line += "w" + std::to_string(i) + " ";
    }
    // Exactly MAXARGS slots: a write past them shows under AddressSanitizer.
    auto argv = std::make_unique<std::array<char*, MAXARGS>>();
    // Slot 0 holds the program's name, so 63 of the 100 words fit, w0 to w62.
    ASSERT_EQ(splitcommandline(line.data(), *argv), MAXARGS);
    EXPECT_STREQ((*argv)[1], "w0");
    EXPECT_STREQ((*argv)[MAXARGS - 1], "w62");
}

} // namespace
