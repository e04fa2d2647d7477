// Fuzz target of the viewer's command line: the input is cut at its zero bytes into the words
// of argv (after the program's name), as the process gets them, and handed to takeviewoptions
// on the headless machine. The result must be 0, APPINIT_DONE or APPINIT_BADARGS, never a
// message box; the display settings must hold a zoom of auto or 1 to 8 and the full or the
// compact frame; on 0 the log must be the one word that is neither an option nor a value of
// --zoom, byte for byte (blanks and tabs kept), or none.
#include "app/viewoptions.h"
#include "platform/core/testing/coretesting.h"
#include "platform/platform.h"
#include "shell/apphooks.h"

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

int32_t boxcount() {
    headlessbox box{};
    getheadlessmessagebox(&box);
    return box.count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int32_t headless = syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_SILENT, 0, 0});
    require(headless == 0);
    std::vector<std::string> words{"quorvex"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0) {
        words.push_back(word);
    }
    // The log a plain reading finds: the words that are no option, after "--" every word.
    std::vector<std::string> logs;
    bool optionsend = false;
    for (size_t i = 1; i < words.size(); ++i) {
        if (!optionsend && words[i] == "--") {
            optionsend = true;
        } else if (!optionsend && words[i] == "--zoom") {
            ++i;
        } else if (optionsend || words[i].empty() || words[i][0] != '-') {
            logs.push_back(words[i]);
        }
    }
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    dispwidth = 640;
    dispheight = 480;
    dispzoom = DISPZOOM_AUTO;
    const int32_t boxes = boxcount();
    const char* log = nullptr;
    const int32_t result = takeviewoptions(static_cast<int32_t>(argv.size()), argv.data(), &log);
    require(result == 0 || result == APPINIT_DONE || result == APPINIT_BADARGS);
    require(boxcount() == boxes);
    require(dispzoom >= DISPZOOM_AUTO && dispzoom <= 8);
    require((dispwidth == 640 && dispheight == 480) ||
            (dispwidth == COMPACT_WIDTH && dispheight == COMPACT_HEIGHT));
    if (result == 0) {
        require(logs.size() <= 1);
        require(logs.empty() ? log == nullptr : log != nullptr && logs[0] == log);
    }
    return 0;
}
