/*
 * Reads a settings file of key = value lines into a logsettingsrecord that starts from the
 * household's own values. inih pulls its lines through readline and passes each key to handlekey;
 * both work on one settingsparse, which carries the line number, the keys seen so far and whether
 * something failed. After a failure readline hands out no further line, so the first message
 * stands. On -1 the record may already hold part of the file's values, so callers must not rely on
 * it.
 */
#include "household/settingsfile.h"

#include <ini.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "household/filepaths.h"
#include "household/scales.h"
#include "household/trimmed.h"
#include "household/wallclock.h"
#include "household/wholefile.h"

namespace {

constexpr size_t settingsfilelimit = 1 << 20;
constexpr int32_t quotedlength = 40; // how much of a bad value a message repeats

// These numbers index both keynames and settingsparse::seen, so the order here and in keynames
// must stay the same.
constexpr int32_t keyquarterscale = 0;
constexpr int32_t keyblanked = 1;
constexpr int32_t keymeter = 2;
constexpr int32_t keymetermax = 3;
constexpr int32_t keygraphstep = 4;
constexpr int32_t keyimagespan = 5;
constexpr int32_t keyreadings = 6;
constexpr int32_t keyshowmissing = 7;
constexpr int32_t keydayvsbest = 8;
constexpr int32_t keyzone = 9;
constexpr std::array<const char*, 10> keynames = {
    "quarter-scale-days", "blanked-days", "meter",        "meter-max-per-day", "graph-step",
    "image-span",         "readings",     "show-missing", "day-vs-best",       "zone"};

// inih reads lines through readline below, which counts them, so that a problem the handler
// finds is named with its line; readline itself refuses what inih would misread or accept
// silently: a line too long for inih's buffer, a zero byte, a [section] header.
struct settingsparse {
    // Borrowed from the caller and not necessarily zero-terminated; size is what bounds it.
    const char* text;
    size_t size;
    // Offset of the next line to hand out; equal to size once all are read.
    size_t at;
    int32_t line;     // lines handed to inih so far
    int32_t indented; // the current line begins with a blank: inih continues the last key
    int32_t lastkey;  // -1 before the first
    const char* folder;
    logsettingsrecord* settings;
    // One flag per key, in the order of keynames. It catches a key given twice, and at the end
    // tells whether blanked-days was given at all.
    std::array<int32_t, keynames.size()> seen;
    fileproblem* problem;
    int32_t failed;
};

bool isspacechar(char c) {
    // isspace is undefined for negative values, which a signed char gives for bytes from 0x80 on.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isdigitchar(char c) {
    return c >= '0' && c <= '9';
}

// Records the first problem with the current line; 0 for inih's handler result.
__attribute__((format(printf, 2, 3))) int32_t fail(settingsparse* parse, const char* format, ...) {
    // This flag makes readline end the input and lets parselogsettings tell this failure from
    // inih's own.
    parse->failed = 1;
    parse->problem->line = parse->line;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(parse->problem->what.data(), parse->problem->what.size(), format, arguments);
    va_end(arguments);
    return 0;
}

// The length of a bad value a message repeats.
int shown(std::string_view value) {
    return value.size() > quotedlength ? quotedlength : static_cast<int>(value.size());
}

// A whole number of days, 0 to INT32_MAX, digits only.
bool parseday(std::string_view text, int32_t* day) {
    // from_chars would read "-5" as a number, so the first character must be a digit.
    if (text.empty() || !isdigitchar(text.front())) {
        return false;
    }
    // Wider than the result, so that 2147483648 is read and then refused by the comparison;
    // numbers too long even for 64 bits come back as an error.
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > INT32_MAX) {
        return false;
    }
    *day = static_cast<int32_t>(value);
    return true;
}

// "first-last" or "n", ranges separated by commas; nothing at all for no blanked days.
int32_t parseblanked(settingsparse* parse, const char* key, std::string_view value) {
    logsettingsrecord* settings = parse->settings;
    if (!value.empty() && value.back() == ',') {
        value.remove_suffix(1); // the list goes on on the next line
    }
    // An empty value is a valid choice: the count stays as it is, and as the key is marked as
    // seen, the household's ranges are not put back.
    if (value.empty()) {
        return 1;
    }
    // For "3-5, 9" the first pass stores 3 to 5 and leaves " 9"; the second finds no dash, stores
    // 9 to 9 and, with no comma left, returns.
    for (;;) {
        const size_t comma = value.find(',');
        const std::string_view item = trimmed(value.substr(0, comma), SPACECHARS);
        const size_t dash = item.find('-');
        dayrange range{};
        const bool single = dash == std::string_view::npos;
        // Without a dash both calls parse the whole item. "-5" fails on its empty first part, and
        // "3-5-7" on "5-7", which is not digits throughout.
        if (!parseday(trimmed(item.substr(0, dash), SPACECHARS), &range.first) ||
            !parseday(single ? trimmed(item, SPACECHARS)
                             : trimmed(item.substr(dash + 1), SPACECHARS),
                      &range.last)) {
            return fail(parse, "%s: \"%.*s\" is not a day or a range first-last of days", key,
                        shown(item), item.data());
        }
        if (range.first > range.last) {
            return fail(parse, "%s: the range \"%.*s\" ends before it begins", key, shown(item),
                        item.data());
        }
        // Tested before the write, as blankcount is the index of the next free place. It also
        // counts the ranges of earlier lines when the list is continued.
        if (settings->blankcount == maxblankranges) {
            return fail(parse, "%s: more than %d ranges", key, maxblankranges);
        }
        settings->blanked[static_cast<size_t>(settings->blankcount)] = range;
        ++settings->blankcount;
        if (comma == std::string_view::npos) {
            return 1;
        }
        value.remove_prefix(comma + 1);
    }
}

// The whole value as a finite number above 0 (also as a float).
bool parsepositive(std::string_view value, double* number) {
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), *number);
    // Converted even when parsing failed, and from_chars leaves *number untouched on bad input, so
    // the caller must have set it. The test on the float refuses 1e-60, which is above 0 as a
    // double but 0 once stored.
    const float stored = static_cast<float>(*number);
    return !value.empty() && error == std::errc{} && end == value.data() + value.size() &&
           std::isfinite(*number) && std::isfinite(stored) && stored > 0;
}

int32_t parsemetermax(settingsparse* parse, const char* key, std::string_view value) {
    double kwh = 0;
    if (!parsepositive(value, &kwh)) {
        return fail(parse, "%s: \"%.*s\" is not a number of kWh above 0", key, shown(value),
                    value.data());
    }
    parse->settings->metermaxperday = static_cast<float>(kwh);
    return 1;
}

// A whole number of watts between grid lines whose 14 labels all differ, or auto.
int32_t parsegraphstep(settingsparse* parse, const char* key, std::string_view value) {
    if (value == "auto") {
        parse->settings->graphstep = graphstepauto;
        return 1;
    }
    int32_t step = 0;
    // 0 must be refused as a number because it is the stored value of auto.
    if (!parseday(value, &step) || step < 1 || step > graphstepmax) {
        return fail(parse, "%s: \"%.*s\" is not auto or a whole number of watts from 1 to %d", key,
                    shown(value), value.data(), graphstepmax);
    }
    graphlabeltext repeated{};
    if (graphlabelsdiffer(step, graphlabelsbyline, &repeated) == 0) {
        // The suggested step is the smallest of the automatic series that is not below the given
        // one: 300 gives 300 * 65 / 2 = 9750, for which autographstep returns 400. The product
        // fits in 32 bits because step is at most graphstepmax.
        return fail(parse,
                    "%s: a step of %d W labels two lines \"%s\"; take auto or a step such as "
                    "%d",
                    key, step, repeated.data(), autographstep(step * 65 / 2));
    }
    parse->settings->graphstep = step;
    return 1;
}

// Watts above 0, or auto.
int32_t parseimagespan(settingsparse* parse, const char* key, std::string_view value) {
    if (value == "auto") {
        parse->settings->imagespan = imagespanauto;
        return 1;
    }
    double watts = 0;
    // auto is stored as 0 and the default is -1; accepting only numbers above 0 keeps a given span
    // apart from both.
    if (!parsepositive(value, &watts)) {
        return fail(parse, "%s: \"%.*s\" is not auto or a number of watts above 0", key,
                    shown(value), value.data());
    }
    parse->settings->imagespan = watts;
    return 1;
}

// yes or no.
int32_t parseswitch(settingsparse* parse, const char* key, std::string_view value, int32_t* on) {
    // The comparison is exact, so "Yes" is refused, and *on keeps its value then.
    if (value != "yes" && value != "no") {
        return fail(parse, "%s: \"%.*s\" is not yes or no", key, shown(value), value.data());
    }
    *on = value == "yes" ? 1 : 0;
    return 1;
}

int32_t parsemeter(settingsparse* parse, const char* key, std::string_view value) {
    logsettingsrecord* settings = parse->settings;
    settings->meterline = parse->line;
    if (value.empty()) {
        settings->metersource = meternone;
        return 1;
    }
    // inih hands the value terminated, so value.data() is a C string.
    if (joinpath(settings->meterpath.data(), settings->meterpath.size(), parse->folder,
                 value.data()) != 0) {
        return fail(parse, "%s: the path \"%.*s...\" is too long", key, shown(value), value.data());
    }
    // Set after the path was joined, so the source does not name a file while the path is
    // unusable.
    settings->metersource = meterfile;
    return 1;
}

// A zone of the system's tzdata, as quorvex-import's --tz names it.
int32_t parsezone(settingsparse* parse, const char* key, std::string_view value) {
    // inih hands the value terminated, so value.data() is a C string.
    parse->settings->zone = value.empty() ? nullptr : findzone(value.data());
    if (parse->settings->zone == nullptr) {
        return fail(parse,
                    "%s: \"%.*s\" is not a time zone this system knows; name the zone the log "
                    "was imported with (its --tz), such as Europe/Berlin (the names are the files "
                    "under /usr/share/zoneinfo), or take the line out for the log's standard time",
                    key, shown(value), value.data());
    }
    return 1;
}

// Called by inih for each key; by its convention nonzero means accepted and 0 an error. The
// section argument has no name because readline lets no section header through.
int handlekey(void* user, const char*, const char* name, const char* text) {
    settingsparse* parse = static_cast<settingsparse*>(user);
    const std::string_view value = text;
    int32_t key = 0;
    while (key < static_cast<int32_t>(keynames.size()) &&
           std::strcmp(name, keynames[static_cast<size_t>(key)]) != 0) {
        ++key;
    }
    if (key == static_cast<int32_t>(keynames.size())) {
        return fail(parse, "unknown key \"%.*s\"", shown(name), name);
    }
    const char* keyname = keynames[static_cast<size_t>(key)];
    // inih reports an indented line as the previous key again, with the line's content as the
    // value. This has to come before the seen test, which would call the second line of a
    // blanked-days list a repeat. With no key before it, lastkey is -1 and an indented line is
    // handled as an ordinary one.
    if (parse->indented != 0 && key == parse->lastkey) {
        if (key == keyblanked) {
            return parseblanked(parse, keyname, value);
        }
        return fail(parse, "an indented line continues %s, which takes one value", keyname);
    }
    parse->lastkey = key;
    if (parse->seen[static_cast<size_t>(key)] != 0) {
        return fail(parse, "%s is given more than once", keyname);
    }
    parse->seen[static_cast<size_t>(key)] = 1;
    if (key == keyquarterscale) {
        if (!parseday(value, &parse->settings->quarterscaledays)) {
            return fail(parse, "%s: \"%.*s\" is not a number of days from 0 to 2147483647", keyname,
                        shown(value), value.data());
        }
        return 1;
    }
    if (key == keyblanked) {
        return parseblanked(parse, keyname, value);
    }
    if (key == keymeter) {
        return parsemeter(parse, keyname, value);
    }
    if (key == keymetermax) {
        return parsemetermax(parse, keyname, value);
    }
    if (key == keygraphstep) {
        return parsegraphstep(parse, keyname, value);
    }
    if (key == keyimagespan) {
        return parseimagespan(parse, keyname, value);
    }
    if (key == keyshowmissing) {
        return parseswitch(parse, keyname, value, &parse->settings->showmissing);
    }
    if (key == keydayvsbest) {
        return parseswitch(parse, keyname, value, &parse->settings->dayvsbest);
    }
    if (key == keyzone) {
        return parsezone(parse, keyname, value);
    }
    // Every other key has returned by now. A key added to keynames breaks this assertion, a
    // reminder that it needs a branch above, or its value would be read as one for readings.
    static_assert(keyreadings + 3 == keynames.size() - 1, "the readings key is left");
    if (value == "nearest" || value == "truncated") {
        parse->settings->readings = value == "nearest" ? readingsnearest : readingstruncated;
        return 1;
    }
    return fail(parse, "%s: \"%.*s\" is not nearest or truncated", keyname, shown(value),
                value.data());
}

// Takes the place of fgets for inih: fills line, which has room bytes including the terminating
// zero, and returns it, or null at the end of the input.
char* readline(char* line, int room, void* stream) {
    settingsparse* parse = static_cast<settingsparse*>(stream);
    if (parse->failed != 0 || parse->at >= parse->size) {
        return nullptr;
    }
    const char* start = parse->text + parse->at;
    const size_t left = parse->size - parse->at;
    const void* newline = std::memchr(start, '\n', left);
    const size_t length =
        newline == nullptr ? left : static_cast<size_t>(static_cast<const char*>(newline) - start);
    // For "a=1\nb" the first call has length 3 and moves to offset 4; the second finds no newline,
    // takes the one byte left and reaches size.
    parse->at += newline == nullptr ? left : length + 1;
    // Counted before the checks, so that a refused line is named by its own number.
    ++parse->line;
    const std::string_view text(start, length);
    // One byte is kept for the zero: with room 200, 199 characters fit and 200 do not.
    if (length >= static_cast<size_t>(room)) {
        fail(parse, "the line is longer than %d characters", room - 1);
        return nullptr;
    }
    // inih works on C strings, so whatever follows a zero byte would be dropped without notice.
    if (text.find('\0') != std::string_view::npos) {
        fail(parse, "a zero byte in the line");
        return nullptr;
    }
    parse->indented = !text.empty() && isspacechar(text.front()) ? 1 : 0;
    std::string_view content = text;
    // A UTF-8 byte order mark would hide a '[' behind it. It is passed over for this check alone;
    // the copy below keeps it.
    if (parse->line == 1 && content.substr(0, 3) == "\xEF\xBB\xBF") {
        content.remove_prefix(3);
    }
    content = trimmed(content, SPACECHARS);
    if (!content.empty() && content.front() == '[') {
        fail(parse, "a [section] header: the keys stand outside sections");
        return nullptr;
    }
    std::memcpy(line, start, length);
    line[length] = 0;
    return line;
}

} // namespace

int32_t parselogsettings(const char* text, size_t size, const char* folder,
                         logsettingsrecord* settings, fileproblem* problem) {
    *settings = householdlogsettings();
    settings->metersource = meternone;
    // parseblanked appends at blankcount, so without this reset the file's ranges would be added
    // to the household's.
    settings->blankcount = 0; // set again by blanked-days, or back to the default at the end
    settingsparse parse{};
    parse.text = text;
    parse.size = size;
    parse.folder = folder;
    parse.settings = settings;
    parse.problem = problem;
    parse.lastkey = -1;
    const int result = ini_parse_stream(readline, &parse, handlekey, &parse);
    // Must come before the look at result: a line refused by readline is just the end of input to
    // inih, which may then return 0, and a key refused by handlekey gives a positive line number
    // that would replace the message with the one for syntax.
    if (parse.failed != 0) {
        return -1;
    }
    if (result < 0) {
        problem->line = 0;
        std::snprintf(problem->what.data(), problem->what.size(), "cannot parse: out of memory");
        return -1;
    }
    if (result != 0) {
        // Only inih's own syntax check is left: a line that is no comment and has no '='.
        problem->line = result;
        std::snprintf(problem->what.data(), problem->what.size(), "expected key = value");
        return -1;
    }
    // Count and ranges go back together when the key is absent.
    if (parse.seen[keyblanked] == 0) {
        const logsettingsrecord household = householdlogsettings();
        settings->blankcount = household.blankcount;
        settings->blanked = household.blanked;
    }
    return 0;
}

int32_t readlogsettings(const char* path, const char* folder, logsettingsrecord* settings,
                        fileproblem* problem) {
    char* text = nullptr;
    size_t size = 0;
    // A file that cannot be read leaves *settings as it was, unlike one that fails in parsing.
    if (readwholefile(path, settingsfilelimit, &text, &size, problem) != 0) {
        return -1;
    }
    const int32_t result = parselogsettings(text, size, folder, settings, problem);
    std::free(text);
    return result;
}
