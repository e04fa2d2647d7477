/*
 * Collects what a load met in the lines of a log and prints it as sentences, and also tells
 * whether bytes are well-formed text. Problems are added one by one; kinds found in the same line
 * are joined in one entry, which relies on the calls for a line following each other. Details are
 * kept for the first lines up to a fixed number while the count runs on, so the closing summary
 * still gives the full total.
 */
#include "household/readreport.h"

#include "household/daytable.h"

readreport loadreport{};
FILE* readreportout = stderr;

namespace {

// The quoted text with every byte that is not printable ASCII as \xNN.
void printquoted(FILE* out, const std::array<char, reportquotesize>& quote) {
    std::fputc('"', out);
    // Ends at the first zero or at the end of the array, so a quote that fills it completely needs
    // no terminator.
    for (const char c : quote) {
        if (c == 0) {
            break;
        }
        // Where char is signed, a byte such as 0xE9 would be negative and fail the range tests.
        // Quotes and backslashes are escaped too, so that the printed text can be read back
        // without doubt.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            std::fprintf(out, "\\x%02X", byte);
        } else {
            std::fputc(c, out);
        }
    }
    std::fputc('"', out);
}

void printproblem(FILE* out, const char* path, const readproblem& p) {
    std::fprintf(out, "%s line %lld:", path, static_cast<long long>(p.line));
    // A blank before the first finding, "; " before each later one.
    const char* separator = " ";
    if ((p.kinds & readunended) != 0) {
        std::fprintf(out, "%sno CR LF at its end, so it is not read", separator);
        separator = "; ";
    }
    if ((p.kinds & readtoofew) != 0) {
        std::fprintf(out, "%s%d of %d readings, the rest read as 0", separator, p.readings,
                     slotsperday);
        separator = "; ";
    }
    if ((p.kinds & readtoomany) != 0) {
        std::fprintf(out, "%s%d readings, only the first %d are read", separator, p.readings,
                     slotsperday);
        separator = "; ";
    }
    if ((p.kinds & readlabelcut) != 0) {
        std::fprintf(out, "%sthe date label is longer than %d characters and is cut: ", separator,
                     labelsize - 1);
        printquoted(out, p.label);
        separator = "; ";
    }
    if ((p.kinds & readnotnumber) != 0) {
        std::fprintf(out, "%sreading %d ", separator, p.badfield);
        printquoted(out, p.field);
        std::fprintf(out, " is not a number, read as 0 or cut");
        separator = "; ";
    }
    if ((p.kinds & readnottext) != 0) {
        std::fprintf(out, "%sbytes that are not text", separator);
        separator = "; ";
    }
    if ((p.kinds & readlonecr) != 0) {
        std::fprintf(out, "%sa CR without LF, so the byte after it is skipped", separator);
    }
    std::fputc('\n', out);
}

} // namespace

void addreadproblem(readreport* report, const readproblem& problem) {
    if (report->lines > 0 && report->lastline == problem.line) {
        // Entry lines - 1 exists as long as lines is at most reportshown: with ten lines it is
        // index 9, while the eleventh line was counted but not stored.
        if (report->lines <= reportshown) {
            report->first[static_cast<size_t>(report->lines - 1)].kinds |= problem.kinds;
        }
        return;
    }
    if (report->lines < reportshown) {
        report->first[static_cast<size_t>(report->lines)] = problem;
    }
    // Updated for lines beyond the stored ones as well, or a second problem in the same line would
    // count it twice.
    report->lastline = problem.line;
    ++report->lines;
}

void printreadreport(FILE* out, const char* path, const readreport& report) {
    if (report.lines == 0) {
        return;
    }
    const int64_t shown = report.lines < reportshown ? report.lines : reportshown;
    for (int64_t i = 0; i < shown; ++i) {
        printproblem(out, path, report.first[static_cast<size_t>(i)]);
    }
    std::fprintf(out,
                 "%s: %lld line%s read differently from what %s; each day's line is a date "
                 "label and %d readings, commas between, ending in CR LF\n",
                 path, static_cast<long long>(report.lines), report.lines == 1 ? "" : "s",
                 report.lines == 1 ? "it holds" : "they hold", slotsperday);
}

int32_t istext(const char* text, size_t length) {
    size_t i = 0;
    while (i < length) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
                return 0;
            }
            ++i;
            continue;
        }
        // Lead byte: 2, 3 or 4 byte sequences, no overlong forms, no surrogates, at most U+10FFFF.
        size_t extra = 0;
        // Bounds for the first byte after the lead; the later ones may be 0x80 to 0xBF. The
        // narrower bounds refuse E0 80 80 (overlong), ED A0 80 (a surrogate) and F4 90 80 80
        // (above U+10FFFF).
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF) {
            extra = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            extra = 2;
            low = byte == 0xE0 ? 0xA0 : 0x80;
            high = byte == 0xED ? 0x9F : 0xBF;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            extra = 3;
            low = byte == 0xF0 ? 0x90 : 0x80;
            // Stray continuation bytes, C0, C1 and F5 upwards match no range and end in the branch
            // below.
            high = byte == 0xF4 ? 0x8F : 0xBF;
        } else {
            return 0;
        }
        // The rest must hold the lead and its extra bytes: a final E2 82 leaves 2 bytes with extra
        // 2, and is refused.
        if (length - i <= extra) {
            return 0;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            const unsigned char from = k == 1 ? low : 0x80;
            const unsigned char to = k == 1 ? high : 0xBF;
            if (next < from || next > to) {
                return 0;
            }
        }
        i += extra + 1;
    }
    return 1;
}
