// quorvex-makesample: writes a made-up multi-year solar log in the viewer's data file format,
// with the household's meter readings (meter.csv) and the settings that name them (quorvex.ini)
// in the same folder.
#include "tools/makesample/makesample.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

constexpr int defaultdays = 1800;
constexpr int maxdays = 100000;
constexpr uint64_t sampleseed = 0x5eed2001110100ULL;
constexpr uint64_t meterseed = 0x5eed2001110101ULL;
// The meter's reading at the start of day 0, in kWh; about one day in 150 has none.
constexpr double meterstart = 18734.512;
constexpr double unreadshare = 0.0067;
// The first days were logged at four times the later scale, in the same unit.
constexpr int earlydays = 133;
// Day 0 of the log is 1 November 2001.
constexpr int startyear = 2001;
constexpr int startmonth = 11;
constexpr int startday = 1;

namespace {

struct civildate {
    int year;
    int month;
    int day;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysfromcivil(civildate d) {
    int64_t y = d.month <= 2 ? d.year - 1 : d.year;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (d.month > 2 ? d.month - 3 : d.month + 9) + 2) / 5 + d.day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

civildate civilfromdays(int64_t z) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    civildate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

// A reading in kWh: whole/10000 written with exactly four decimals ("0.0312"), or with
// trailing zeros dropped ("1.248"), as the early logger did. Nothing at all is written as "0".
void writereading(FILE* out, int32_t tenthousandths, bool trimmed) {
    if (tenthousandths == missingreading) {
        std::fputs("?", out);
        return;
    }
    if (tenthousandths == 0) {
        std::fputs("0", out);
        return;
    }
    char decimals[8];
    std::snprintf(decimals, sizeof decimals, "%04d", static_cast<int>(tenthousandths % 10000));
    if (trimmed) {
        int length = 4;
        while (length > 1 && decimals[length - 1] == '0') {
            length--;
        }
        decimals[length] = 0;
    }
    std::fprintf(out, "%d.%s", static_cast<int>(tenthousandths / 10000), decimals);
}

int writesample(FILE* out, int days) {
    seedrandom(sampleseed);
    int64_t first = daysfromcivil({startyear, startmonth, startday});
    dayunits units;
    for (int day = 0; day < days; day++) {
        civildate date = civilfromdays(first + day);
        int dayofyear = static_cast<int>(first + day - daysfromcivil({date.year, 1, 1})) + 1;
        makedayunits(dayofyear, day / 365.25, units);
        markmissing(units);
        std::fprintf(out, "%04d-%02d-%02d", date.year, date.month, date.day);
        for (int slot = 0; slot < slotsperday; slot++) {
            std::fputc(',', out);
            bool early = day < earlydays;
            int32_t value = units[slot];
            if (early && value != missingreading) {
                value *= 4;
            }
            writereading(out, value, early);
        }
        std::fputs("\r\n", out);
    }
    return std::ferror(out) ? -1 : 0;
}

// date,reading rows from the end of the day before day 0 to the end of the last day, in kWh
// with the meter's three decimals; a day without a reading is written `?`.
int writemeter(FILE* out, int days) {
    seedrandom(meterseed);
    int64_t first = daysfromcivil({startyear, startmonth, startday});
    double reading = meterstart;
    std::fputs("date,reading_kwh\n", out);
    for (int day = -1; day < days; day++) {
        civildate date = civilfromdays(first + day);
        if (day >= 0) {
            int dayofyear = static_cast<int>(first + day - daysfromcivil({date.year, 1, 1})) + 1;
            int weekday = static_cast<int>((first + day + 3) % 7); // 0 is Monday
            reading += dayconsumptionkwh(dayofyear, weekday);
        }
        std::fprintf(out, "%04d-%02d-%02d,", date.year, date.month, date.day);
        if (day >= 0 && randomunit() < unreadshare) {
            std::fputs("?\n", out);
        } else {
            std::fprintf(out, "%.3f\n", reading);
        }
    }
    return std::ferror(out) ? -1 : 0;
}

constexpr const char* samplesettings =
    "; The sample's settings: its first 133 days were logged at a quarter of the later scale,\n"
    "; days 1540 to 1561 are blanked, and the household's meter readings are in meter.csv.\n"
    "quarter-scale-days = 133\n"
    "blanked-days = 1540-1561\n"
    "meter = meter.csv\n";

// Writes one file with write(out, days); 0, or 1 after saying what failed.
int writefile(const std::string& name, int (*write)(FILE*, int), int days) {
    FILE* out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "quorvex-makesample: cannot create '%s'\n", name.c_str());
        return 1;
    }
    int result = write(out, days);
    if (std::fclose(out) != 0 || result != 0) {
        std::fprintf(stderr, "quorvex-makesample: writing '%s' failed\n", name.c_str());
        return 1;
    }
    return 0;
}

int writesettings(FILE* out, int) {
    std::fputs(samplesettings, out);
    return std::ferror(out) ? -1 : 0;
}

int usage() {
    std::fprintf(stderr, "usage: quorvex-makesample [--days N] [--out FILE]\n"
                         "  --days N   number of days, 1 to 100000 (default 1800)\n"
                         "  --out FILE output file (default quodata.txt); meter.csv and\n"
                         "             quorvex.ini are written beside it\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int days = defaultdays;
    const char* outname = "quodata.txt";
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--days") == 0 && i + 1 < argc) {
            char* end = nullptr;
            long value = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == 0 || *end != 0 || value < 1 || value > maxdays) {
                std::fprintf(stderr, "quorvex-makesample: bad day count '%s'\n", argv[i]);
                return usage();
            }
            days = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outname = argv[++i];
        } else {
            std::fprintf(stderr, "quorvex-makesample: unexpected argument '%s'\n", argv[i]);
            return usage();
        }
    }

    std::string folder = outname;
    size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    if (writefile(outname, writesample, days) != 0 ||
        writefile(folder + "meter.csv", writemeter, days) != 0 ||
        writefile(folder + "quorvex.ini", writesettings, days) != 0) {
        return 1;
    }
    return 0;
}
