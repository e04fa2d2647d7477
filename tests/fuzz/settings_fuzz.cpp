// Fuzz target of the settings file and the meter file parsers, from memory. The input up to
// its first zero byte is a settings file, the rest a meter file (with no zero byte, the whole
// input is both). Read settings must lie in their bounds; a refusal must name a line of the
// input; a graph step's labels must all differ. Read meter rows must be sorted with no date twice,
// and the meter table built from them for a small day table must hold at each entry the reading
// dated like its day.
#include "household/daytable.h"
#include "household/meterfile.h"
#include "household/scales.h"
#include "household/settingsfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool held) {
    if (!held) {
        std::abort();
    }
}

int32_t linesin(const char* text, size_t size) {
    int32_t lines = 1;
    for (size_t i = 0; i < size; ++i) {
        lines += text[i] == '\n';
    }
    return lines;
}

void checkproblem(const fileproblem& problem, const char* text, size_t size) {
    require(problem.line >= 0 && problem.line <= linesin(text, size));
    require(std::memchr(problem.what.data(), 0, problem.what.size()) != nullptr);
    require(problem.what[0] != 0);
}

void checksettings(const char* text, size_t size) {
    logsettingsrecord settings{};
    fileproblem problem{};
    if (parselogsettings(text, size, "/fuzz", &settings, &problem) != 0) {
        checkproblem(problem, text, size);
        return;
    }
    require(settings.quarterscaledays >= 0);
    require(settings.blankcount >= 0 && settings.blankcount <= maxblankranges);
    for (int32_t i = 0; i < settings.blankcount; ++i) {
        const dayrange& range = settings.blanked[static_cast<size_t>(i)];
        require(range.first >= 0 && range.first <= range.last);
    }
    require(std::isfinite(settings.metermaxperday) && settings.metermaxperday > 0);
    require(settings.metersource == meternone || settings.metersource == meterfile);
    graphlabeltext repeated{};
    require(settings.graphstep == graphstepauto ||
            (settings.graphstep >= 1 && settings.graphstep <= graphstepmax &&
             graphlabelsdiffer(settings.graphstep, &repeated) == 1));
    require(settings.imagespan == imagespanauto || settings.imagespan == imagespandefault ||
            (std::isfinite(settings.imagespan) && settings.imagespan > 0));
    if (settings.metersource == meterfile) {
        const char* path = settings.meterpath.data();
        require(std::memchr(path, 0, settings.meterpath.size()) != nullptr);
        require(path[0] == '/' && settings.meterline >= 1);
    }
}

// Three days, the first two dated; the entry before day 0 is dated 2023-12-31.
void maketable() {
    if (daycount == 3) {
        return;
    }
    daycount = 3;
    daylabels = static_cast<char(*)[labelsize]>(std::calloc(3, labelsize));
    std::strcpy(daylabels[0], "2024-01-01");
    std::strcpy(daylabels[1], "2024-02-29");
    std::strcpy(daylabels[2], "not a date");
}

const meterrow* rowdated(const meterrows& rows, const char* label) {
    int32_t date = 0;
    require(parsedate(label, std::strlen(label), &date) == 1);
    for (int32_t i = 0; i < rows.count; ++i) {
        if (rows.rows[i].date == date) {
            return &rows.rows[i];
        }
    }
    return nullptr;
}

void checkentry(int32_t entry, const meterrow* row) {
    const double held = meterreadings[entry];
    if (row == nullptr || std::isnan(row->reading)) {
        require(std::isnan(held));
    } else {
        require(held == row->reading);
    }
}

void checkmeter(const char* text, size_t size) {
    meterrows rows{};
    fileproblem problem{};
    if (parsemeterrows(text, size, &rows, &problem) != 0) {
        checkproblem(problem, text, size);
        require(rows.rows == nullptr && rows.count == 0);
        return;
    }
    const int32_t lines = linesin(text, size);
    for (int32_t i = 0; i < rows.count; ++i) {
        const meterrow& row = rows.rows[i];
        require(row.line >= 1 && row.line <= lines);
        require(std::isnan(row.reading) || std::isfinite(row.reading));
        require(i == 0 || rows.rows[i - 1].date < row.date);
    }
    maketable();
    require(buildmetertable(&rows) == 0 && meterentries == 4);
    checkentry(0, rowdated(rows, "2023-12-31"));
    checkentry(1, rowdated(rows, "2024-01-01"));
    checkentry(2, rowdated(rows, "2024-02-29"));
    require(std::isnan(meterreadings[3]));
    freemeterrows(&rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input may come as a null pointer.
    const char* text = size > 0 ? reinterpret_cast<const char*>(data) : "";
    const void* zero = size > 0 ? std::memchr(text, 0, size) : nullptr;
    const size_t split =
        zero == nullptr ? size : static_cast<size_t>(static_cast<const char*>(zero) - text);
    checksettings(text, split);
    if (zero == nullptr) {
        checkmeter(text, size);
    } else {
        checkmeter(text + split + 1, size - split - 1);
    }
    return 0;
}
