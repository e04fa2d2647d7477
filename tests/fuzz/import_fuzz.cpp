// Fuzz target of the importer's core: the input's first byte chooses the settings (kind,
// zone, delimiter, decimal comma, time format, columns, gap), its second where the bytes are
// split in two feeds, and the rest is one CSV file read from memory. Whatever it holds, the
// log written from it has lines of a YYYY-MM-DD label and 96 fields, each "?" or a finite
// number, ending in CR LF, and days that follow one another.
#include <date/tz.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tools/import/importfile.h"
#include "tools/import/logtext.h"

namespace {

constexpr int32_t FUZZMAXDAYS = 400; // keeps every input fast; the limit's path is the same

void require(bool held) {
    if (!held) {
        std::abort();
    }
}

const date::time_zone* berlin() {
    static const date::time_zone* zone = [] {
        try {
            return date::locate_zone("Europe/Berlin");
        } catch (const std::exception&) {
            return static_cast<const date::time_zone*>(nullptr);
        }
    }();
    return zone;
}

bool isnumber(const std::string& field) {
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    return !field.empty() && *end == 0 && std::isfinite(value);
}

void checklog(const std::string& text, int64_t days) {
    size_t at = 0;
    int64_t lines = 0;
    std::string previous;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        require(end != std::string::npos);
        const std::string line = text.substr(at, end - at);
        require(line.size() > 10 && line[4] == '-' && line[7] == '-' && line[10] == ',');
        require(line.substr(0, 10) > previous);
        previous = line.substr(0, 10);
        int32_t fields = 0;
        size_t from = 11;
        while (from <= line.size()) {
            size_t comma = line.find(',', from);
            comma = comma == std::string::npos ? line.size() : comma;
            const std::string field = line.substr(from, comma - from);
            require(field == "?" || isnumber(field));
            ++fields;
            from = comma + 1;
        }
        require(fields == 96);
        ++lines;
        at = end + 2;
    }
    require(lines == days);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const uint8_t choice = data[0];
    importsettings settings;
    settings.kind = (choice & 3) % 3;
    settings.scale = (choice & 4) != 0 ? 0.001 : 1.0;
    settings.zone = (choice & 8) != 0 ? berlin() : nullptr;
    constexpr char delimiters[] = {0, ',', ';', '\t'};
    settings.delimiter = delimiters[(choice >> 4) & 3];
    settings.decimalcomma = (choice >> 6) & 1;
    if ((choice & 128) != 0) {
        settings.timeformat = "%d.%m.%Y %H:%M";
        settings.timecolumn = "time";
        settings.valuecolumn = "value";
        settings.maxgap = 5 * 60;
    }
    settings.maxdays = FUZZMAXDAYS;
    settings.report = nullptr;

    const uint8_t* csv = data + 2;
    const size_t length = size - 2;
    const size_t split = length * data[1] / 255;
    auto run = std::make_unique<importrun>();
    importbegin(run.get(), settings);
    auto file = std::make_unique<importfile>();
    filebegin(file.get(), run.get(), "fuzz.csv");
    if (filefeed(file.get(), csv, split) == 0) {
        filefeed(file.get(), csv + split, length - split);
    }
    if (filefinish(file.get()) != 0) {
        require(run->stopped != 0 && !run->error.empty());
        return 0;
    }
    int64_t first = 0;
    int64_t last = 0;
    if (writtenspan(run->total, &first, &last)) {
        require(last >= first && last - first < FUZZMAXDAYS);
        checklog(logtext(run->total, first, last), last - first + 1);
    }
    return 0;
}
