// Fuzz target of the importer's core: the input's first three bytes choose the settings
// (kind, unit, zones, delimiter, decimal comma, time format or its detection, layout, columns
// found or given, --where, --value sums or a pattern, label, empty values, NEM12 channel, gap), its
// fourth where the bytes are split in two feeds, and the rest is one CSV file read from memory,
// twice as the importer reads a file. Whatever it holds, the log written from it has lines of a
// YYYY-MM-DD label and 96 fields, each "?" or a finite number, ending in CR LF, and days that
// follow one another.
#include <date/tz.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tools/import/importfile.h"
#include "tools/import/logtext.h"
#include "tools/import/runchecks.h"
#include "tools/import/summary.h"

namespace {

constexpr int32_t FUZZMAXDAYS = 400; // keeps every input fast; the limit's path is the same

void require(bool held) {
    if (!held) {
        std::abort();
    }
}

const date::time_zone* zone(int32_t choice) {
    static const date::time_zone* zones[4] = {};
    static const bool found = [] {
        const char* const names[] = {"Europe/Berlin", "Australia/Sydney", "America/New_York"};
        for (int32_t i = 0; i < 3; ++i) {
            try {
                zones[i + 1] = date::locate_zone(names[i]);
            } catch (const std::exception&) {
                zones[i + 1] = nullptr;
            }
        }
        return true;
    }();
    (void)found;
    return zones[choice & 3];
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
    if (size < 4) {
        return 0;
    }
    const uint8_t a = data[0];
    const uint8_t b = data[1];
    const uint8_t c = data[2];
    importsettings settings;
    settings.kind = (a & 3) - 1; // auto, interval, counter, power
    const char* const units[] = {"", "kWh", "Wh", "W", "kW", "", "", ""};
    const std::string unit = units[(a >> 2) & 7];
    const bool powerunit = unit == "W" || unit == "kW";
    if (unit.empty() || settings.kind == IMPORTKIND_AUTO ||
        powerunit == (settings.kind == IMPORTKIND_POWER)) {
        settings.unit = unit;
    }
    settings.labelstart = (a >> 5) & 1;
    settings.emptyzero = (a >> 6) & 1;
    settings.strict = (a >> 7) & 1;
    settings.zone = zone(b & 3);
    settings.inputzone = zone((b >> 2) & 3);
    constexpr char delimiters[] = {0, ',', ';', '\t'};
    settings.delimiter = delimiters[(b >> 4) & 3];
    settings.decimalcomma = (b >> 6) & 1;
    settings.layout = (b >> 7) != 0 ? LAYOUT_WIDE : LAYOUT_AUTO;
    const char* const formats[] = {"", "", "", "", "%d.%m.%Y %H:%M", "%m/%d/%Y %H:%M:%S"};
    settings.timeformat = formats[(c & 7) % 6];
    switch ((c >> 3) & 3) {
    case 1: // named columns; the value as a pattern, chosen by each block's header, at times
        settings.timecolumn = "time";
        settings.valuecolumns[0] = (c & 7) >= 6 ? "value*" : "value";
        settings.timeauto = 0;
        settings.valueauto = 0;
        break;
    case 2: // a date and a time column, two registers summed
        settings.timeauto = 0;
        settings.valueauto = 0;
        settings.datecolumn = "1";
        settings.timecolumn = "2";
        settings.valuecolumns[0] = "3";
        settings.valuecolumns[1] = "4";
        settings.values = 2;
        break;
    case 3: // one series of several
        settings.valuecolumns[0] = "3";
        settings.valueauto = 0;
        settings.wheres[0] = {"2", "a*"};
        settings.wherecount = 1;
        break;
    default:
        break;
    }
    const char* const channels[] = {"", "E1", "B1", ""};
    settings.channel = channels[(c >> 5) & 3];
    settings.maxgap = (c & 128) != 0 ? 5 * 60 : 0;
    settings.maxdays = FUZZMAXDAYS;
    settings.report = nullptr;

    const uint8_t* csv = data + 4;
    const size_t length = size - 4;
    const size_t split = length * data[3] / 255;
    auto run = std::make_unique<importrun>();
    importbegin(run.get(), settings);
    auto file = std::make_unique<importfile>();
    filebegin(file.get(), run.get(), "fuzz.csv");
    for (int32_t pass = 1; pass <= 2; ++pass) {
        if (pass == 2 && filerewind(file.get()) != 0) {
            break; // stopped, or the first pass read the rows
        }
        if (filefeed(file.get(), csv, split) == 0) {
            filefeed(file.get(), csv + split, length - split);
        }
    }
    if (filefinish(file.get()) != 0 || runfinish(run.get()) != 0) {
        require(run->stopped != 0 && !run->error.empty());
        return 0;
    }
    int64_t first = 0;
    int64_t last = 0;
    const bool any = writtenspan(run->total, &first, &last);
    if (any) {
        require(last >= first && last - first < FUZZMAXDAYS);
        checklog(logtext(run->total, first, last), last - first + 1);
    }
    // The checks before writing: a run without data offers one fix at most, and each fix
    // offered names options.
    const summary totals = summarize(*run, any, first, last);
    const std::string refusal = checkrun(run.get(), totals, any);
    require(std::isfinite(totals.energy) && (refusal.empty() || any || run->fixes.size() <= 1));
    for (const importfix& fix : run->fixes) {
        require(!fix.options.empty() && !fixtext(fix).empty());
    }
    return 0;
}
