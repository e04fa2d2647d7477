// Fuzz target of the command-line split: every input (up to its first zero byte) is split in
// place, and the result must be the words a plain reading of the same text finds: "exe", then
// each run of characters other than space and tab, in order and at most 63 of them, each
// pointing into the text and ended by a zero that replaced a blank or by the text's end; every
// blank of the text must have become a zero and nothing else may have changed.
#include "shell/shell.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void require(bool held) {
    if (!held) {
        std::abort();
    }
}

bool blank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string original =
        size > 0 ? std::string(reinterpret_cast<const char*>(data),
                               strnlen(reinterpret_cast<const char*>(data), size))
                 : std::string();
    std::vector<std::string> words;
    std::vector<size_t> starts;
    for (size_t i = 0; i < original.size(); ++i) {
        if (!blank(original[i]) && (i == 0 || blank(original[i - 1]))) {
            size_t stop = i;
            while (stop < original.size() && !blank(original[stop])) {
                ++stop;
            }
            words.push_back(original.substr(i, stop - i));
            starts.push_back(i);
        }
    }

    std::vector<char> line(original.begin(), original.end());
    line.push_back(0);
    std::array<char*, MAXARGS> argv{};
    const int32_t argc = splitcommandline(line.data(), argv);

    const size_t kept = words.size() < MAXARGS - 1 ? words.size() : MAXARGS - 1;
    require(argc == static_cast<int32_t>(kept) + 1);
    require(argv[0] && std::strcmp(argv[0], "exe") == 0);
    for (size_t i = 0; i < kept; ++i) {
        require(argv[i + 1] == line.data() + starts[i]);
        require(words[i] == argv[i + 1]);
    }
    for (size_t i = static_cast<size_t>(argc); i < MAXARGS; ++i) {
        require(argv[i] == nullptr);
    }
    for (size_t i = 0; i < original.size(); ++i) {
        require(line[i] == (blank(original[i]) ? 0 : original[i]));
    }
    require(line[original.size()] == 0);
    return 0;
}
