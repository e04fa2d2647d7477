// Fuzz target of the viewer's options: the input (up to its first zero byte) is split as the
// shell splits the command line and handed to takeviewoptions on the headless machine. The
// result must be 0, APPINIT_DONE or -1; on 0 the words left must be exactly the words that are
// none of the options or a value of --zoom, in their order, and the display settings must hold
// a zoom of auto or 1 to 8 and the full or the compact frame.
#include "app/viewoptions.h"
#include "platform/platform.h"
#include "shell/apphooks.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int32_t headless = syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_SILENT, 0, 0});
    require(headless == 0);
    std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data),
                                              strnlen(reinterpret_cast<const char*>(data), size))
                                : std::string();
    std::vector<char> line(text.begin(), text.end());
    line.push_back(0);
    std::array<char*, MAXARGS> argv{};
    int32_t argc = splitcommandline(line.data(), argv);
    std::vector<std::string> others;
    for (int32_t i = 1; i < argc; ++i) {
        const std::string word = argv[static_cast<size_t>(i)];
        if (word == "--zoom") {
            ++i;
        } else if (word != "--compact" && word.rfind("--zoom=", 0) != 0) {
            others.push_back(word);
        }
    }
    dispwidth = 640;
    dispheight = 480;
    dispzoom = DISPZOOM_AUTO;
    const int32_t result = takeviewoptions(&argc, argv.data());
    require(result == 0 || result == APPINIT_DONE || result == -1);
    require(dispzoom >= DISPZOOM_AUTO && dispzoom <= 8);
    require((dispwidth == 640 && dispheight == 480) ||
            (dispwidth == COMPACT_WIDTH && dispheight == COMPACT_HEIGHT));
    if (result == 0) {
        require(argc == static_cast<int32_t>(others.size()) + 1);
        require(std::strcmp(argv[0], "exe") == 0);
        for (size_t i = 0; i < others.size(); ++i) {
            require(others[i] == argv[i + 1]);
        }
    }
    return 0;
}
