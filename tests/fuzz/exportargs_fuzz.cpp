// Fuzz target of quorvex-export's command line: the input, split at zero bytes, is the
// argument list. The reader must answer every list with an exit status or with options the
// export can use as they are: dates that are real calendar days in order, and a log name.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "household/meterfile.h"
#include "tools/export/exportargs.h"

namespace {

constexpr size_t maxarguments = 16;

void require(bool held) {
    if (!held) {
        std::abort();
    }
}

// The date as the option gave it must read back as the day stored.
void requiredate(const std::string& text, int32_t days) {
    if (text.empty()) {
        return;
    }
    int32_t again = 0;
    require(parsedate(text.c_str(), text.size(), &again) == 1);
    require(again == days);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = {"quorvex-export"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < maxarguments; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty() && words.size() < maxarguments) {
        words.push_back(word);
    }
    std::vector<const char*> argv;
    for (const std::string& w : words) {
        argv.push_back(w.c_str());
    }
    exportoptions o;
    std::ostringstream out;
    std::ostringstream err;
    const int32_t status =
        parseexportargs(static_cast<int>(argv.size()), argv.data(), &o, out, err);
    if (status != exportcontinue) {
        require(status == 0 || status == 2); // help or version, or a usage error
        require(status == 0 || !err.str().empty());
        return 0;
    }
    require(!o.log.empty());
    requiredate(o.from, o.fromdays);
    requiredate(o.to, o.todays);
    require(o.from.empty() || o.to.empty() || o.fromdays <= o.todays);
    return 0;
}
