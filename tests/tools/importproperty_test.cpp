// The importer's core on random exports made here: each kind, irregular steps, gaps, start and
// end labels, offsets, rows shuffled and repeated. For every file the energy written plus the
// energy reported left out equals the energy put in, and a plain second-by-second integration
// of the same rows, written independently below, gives the same quarters. Rows that give their
// own start and end, in every shape that does, put exactly their energy in their intervals.
#include <date/tz.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tools/import/importfile.h"
#include "tools/import/logtext.h"
#include "tools/import/summary.h"

namespace {

constexpr int64_t MAXGAP = 3600; // given to the importer; steps are short of it, gaps far above
constexpr int32_t FILES = 240;

struct reading {
    int64_t time = 0; // UTC seconds, the row's label
    double value = 0.0;
};

struct generated {
    int32_t kind = IMPORTKIND_INTERVAL;
    int32_t labelstart = 0;
    int64_t step = 0; // the regular step, or 0 for irregular ones
    std::vector<reading> rows;
    std::string csv;
    double energyin = 0.0;
};

std::string stamptext(int64_t utc, int64_t offset) {
    const int64_t local = utc + offset;
    const date::sys_seconds time{std::chrono::seconds{local}};
    std::string text = date::format("%Y-%m-%dT%H:%M:%S", time);
    if (offset == 0) {
        return text + "Z";
    }
    char zone[16];
    const int64_t magnitude = offset < 0 ? -offset : offset;
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+',
                  static_cast<int>(magnitude / 3600), static_cast<int>(magnitude / 60 % 60));
    return text + zone;
}

generated generate(std::mt19937* random) {
    auto pick = [&](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(*random);
    };
    auto real = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(*random);
    };
    generated g;
    g.kind = static_cast<int32_t>(pick(0, 2));
    const bool regular = pick(0, 1) == 0;
    const int64_t steps[] = {60, 300, 900};
    g.step = regular ? steps[pick(0, 2)] : 0;
    g.labelstart = regular && g.kind == IMPORTKIND_INTERVAL && pick(0, 1) == 0 ? 1 : 0;
    int64_t time = 1714521600 + pick(0, 400) * 900 + (regular ? 0 : pick(0, 899));
    const int64_t rows = regular ? pick(3, 120000 / g.step) : pick(3, 300);
    double counter = real(100.0, 50000.0);
    int64_t sincegap = 0;
    for (int64_t i = 0; i < rows; ++i) {
        if (i > 0) {
            // A gap now and then, with at least two rows after it and at the end.
            const bool gap = sincegap >= 2 && i + 2 < rows && pick(0, 30) == 0;
            const int64_t step = gap ? pick(2, 5) * 3600 + (regular ? 0 : pick(0, 600))
                                     : (regular ? g.step : pick(30, 600));
            time += step;
            sincegap = gap ? 0 : sincegap + 1;
        }
        reading r;
        r.time = time;
        if (g.kind == IMPORTKIND_INTERVAL) {
            r.value = pick(0, 4) == 0 ? 0.0 : real(0.0, 0.5);
        } else if (g.kind == IMPORTKIND_COUNTER) {
            // Still across some gaps (a quiet night), moving across others.
            counter += (sincegap == 0 && pick(0, 1) == 0) || pick(0, 5) == 0 ? 0.0 : real(0.0, 0.4);
            r.value = counter;
        } else {
            r.value = real(0.0, 6.0);
        }
        // Values go through the text with the digits they are read back with.
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", r.value);
        r.value = std::atof(text);
        g.rows.push_back(r);
    }
    // The rows as text: offsets of several zones, shuffled, some repeated exactly.
    const int64_t offsets[] = {0, 3600, 7200, -18000, 19800};
    std::vector<std::string> lines;
    for (const reading& r : g.rows) {
        char value[64];
        std::snprintf(value, sizeof value, "%.6f", r.value);
        lines.push_back(stamptext(r.time, offsets[pick(0, 4)]) + "," + value + "\n");
        if (pick(0, 20) == 0) {
            lines.push_back(lines.back());
        }
    }
    if (pick(0, 1) == 0) {
        std::shuffle(lines.begin(), lines.end(), *random);
    }
    g.csv = "time,value\n";
    for (const std::string& line : lines) {
        g.csv += line;
    }
    for (size_t i = 0; i < g.rows.size(); ++i) {
        if (g.kind == IMPORTKIND_INTERVAL) {
            g.energyin += g.rows[i].value;
        } else if (i > 0 && g.kind == IMPORTKIND_COUNTER) {
            g.energyin += g.rows[i].value - g.rows[i - 1].value;
        } else if (i > 0) {
            g.energyin += (g.rows[i].value + g.rows[i - 1].value) * 0.5 *
                          static_cast<double>(g.rows[i].time - g.rows[i - 1].time) / 3600.0;
        }
    }
    return g;
}

struct quarter {
    double energy = 0.0;
    int64_t covered = 0;
};

// Second by second: each second of a piece (a, b] gets its share of the piece's energy (for
// power, the line's value at the middle of the second), in the quarter of standard time.
struct seconds {
    std::map<int64_t, quarter> quarters;
    int64_t offset = 0;
    void piece(int64_t a, int64_t b, double energy) {
        for (int64_t s = a; s < b; ++s) {
            quarter& q = quarters[(s + offset) / 900];
            q.energy += energy / static_cast<double>(b - a);
            ++q.covered;
        }
    }
    void line(int64_t a, int64_t b, double pa, double pb) {
        for (int64_t s = a; s < b; ++s) {
            const double middle = static_cast<double>(s - a) + 0.5;
            const double power = pa + (pb - pa) * middle / static_cast<double>(b - a);
            quarter& q = quarters[(s + offset) / 900];
            q.energy += power / 3600.0;
            ++q.covered;
        }
    }
};

// The quarters the rows make, by the rules the importer documents, computed on their own.
seconds integrate(const generated& g, int64_t offset) {
    seconds out;
    out.offset = offset;
    const std::vector<reading>& rows = g.rows;
    const int64_t shift = g.labelstart != 0 ? g.step : 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int64_t end = rows[i].time + shift;
        const bool joined = i > 0 && rows[i].time - rows[i - 1].time <= MAXGAP;
        if (g.kind == IMPORTKIND_INTERVAL) {
            // After a gap, and first, a row covers the step after it.
            const int64_t length =
                joined ? rows[i].time - rows[i - 1].time : rows[i + 1].time - rows[i].time;
            out.piece(end - length, end, rows[i].value);
        } else if (i > 0 && g.kind == IMPORTKIND_COUNTER) {
            const double rise = rows[i].value - rows[i - 1].value;
            if (joined || rise == 0.0) {
                out.piece(rows[i - 1].time, end, rise);
            }
        } else if (joined) {
            out.line(rows[i - 1].time, end, rows[i - 1].value, rows[i].value);
        }
    }
    return out;
}

TEST(ImportProperty, WrittenPlusLeftOutIsWhatWentInAndSecondsAgree) {
    const date::time_zone* berlin = date::locate_zone("Europe/Berlin");
    std::mt19937 random(20261216);
    for (int32_t n = 0; n < FILES; ++n) {
        const generated g = generate(&random);
        const bool inberlin = n % 2 == 1;
        importsettings settings;
        settings.kind = g.kind;
        settings.unit = g.kind == IMPORTKIND_POWER ? "kW" : "kWh";
        settings.maxgap = MAXGAP;
        settings.labelstart = g.labelstart;
        settings.zone = inberlin ? berlin : nullptr;
        settings.inputzone = settings.zone;
        settings.report = nullptr;
        auto run = std::make_unique<importrun>();
        importbegin(run.get(), settings);
        auto file = std::make_unique<importfile>();
        filebegin(file.get(), run.get(), "generated.csv");
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(g.csv.data());
        ASSERT_EQ(filefeed(file.get(), bytes, g.csv.size()), 0) << n;
        const int32_t rewound = filerewind(file.get());
        ASSERT_GE(rewound, 0) << n << " " << run->error;
        if (rewound == 0) {
            ASSERT_EQ(filefeed(file.get(), bytes, g.csv.size()), 0) << n;
        }
        ASSERT_EQ(filefinish(file.get()), 0) << n << " " << run->error;
        ASSERT_EQ(runfinish(run.get()), 0) << n << " " << run->error;
        ASSERT_EQ(run->badrows, 0) << n;

        int64_t first = 0;
        int64_t last = 0;
        const bool any = writtenspan(run->total, &first, &last);
        const summary totals = summarize(*run, any, first, last);
        double written = 0.0;
        int64_t known = 0;
        if (any) {
            const std::string log = logtext(run->total, first, last);
            size_t at = 0;
            while (at < log.size()) {
                const size_t end = log.find_first_of(",\r", at);
                const std::string field = log.substr(at, end - at);
                if (at > 0 && log[at - 1] == ',' && field != "?") {
                    written += std::atof(field.c_str());
                    ++known;
                }
                at = end + (log[end] == '\r' ? 2 : 1);
            }
        }
        const double leftout = run->report.gapenergy + totals.uncovered;
        EXPECT_NEAR(written + leftout, g.energyin, 0.00005 * static_cast<double>(known) + 1e-6)
            << "file " << n << " kind " << g.kind << " rows " << g.rows.size();

        // The same quarters, known and unknown alike, from the seconds.
        const seconds check = integrate(g, inberlin ? 3600 : 0);
        int32_t mismatches = 0;
        for (const auto& [index, q] : check.quarters) {
            const int64_t day = (index >= 0 ? index : index - 95) / 96;
            const int64_t slot = index - day * 96;
            ASSERT_TRUE(day >= run->total.firstday &&
                        day < run->total.firstday + static_cast<int64_t>(run->total.days.size()))
                << n;
            const slotday& got = run->total.days[static_cast<size_t>(day - run->total.firstday)];
            const bool same = got.covered[static_cast<size_t>(slot)] == q.covered &&
                              std::fabs(got.energy[static_cast<size_t>(slot)] - q.energy) <=
                                  1e-7 * (1.0 + std::fabs(q.energy));
            if (!same && ++mismatches <= 3) {
                ADD_FAILURE() << "file " << n << " kind " << g.kind << " quarter " << index
                              << ": importer " << got.energy[static_cast<size_t>(slot)] << " over "
                              << got.covered[static_cast<size_t>(slot)] << " s, seconds "
                              << q.energy << " over " << q.covered << " s";
            }
        }
        int64_t coveredquarters = 0;
        for (const slotday& day : run->total.days) {
            for (int32_t covered : day.covered) {
                coveredquarters += covered > 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(coveredquarters, static_cast<int64_t>(check.quarters.size())) << "file " << n;
    }
}

// Rows that give their own start and end, in the shapes that say so: a range in the time field
// ("to", a hyphen or an en dash, spaces or no-break spaces), a from and an until pair of date
// and time columns, or from and to timestamps with dotted clocks and a trailing delimiter.
// Placeholders stand for missing values. Each row's energy lands exactly in its interval.
struct spanned {
    std::string csv;
    std::vector<std::array<int64_t, 2>> intervals; // of the rows with a value
    std::vector<double> values;
    double energyin = 0.0;
};

spanned generatespanned(std::mt19937* random) {
    auto pick = [&](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(*random);
    };
    const auto text = [](int64_t utc, const char* format) {
        return date::format(format, date::sys_seconds{std::chrono::seconds{utc}});
    };
    spanned out;
    const int64_t shape = pick(0, 2);
    const char* const separators[] = {" to ", "\xC2\xA0to ", " - ", "\xE2\x80\x93",
                                      " \xE2\x80\x93 "};
    const char* const placeholders[] = {"--", "-", "n/a", "N/A", "null", "NaN", ""};
    out.csv = shape == 0   ? "Interval;kWh\n"
              : shape == 1 ? "From (date);From (time);Until (date);Until (time);Register;kWh\n"
                           : "Meter;From;To;kWh;\n";
    int64_t time = 1714521600 + pick(0, 400) * 900;
    const int64_t rows = pick(3, 300);
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t start = time + (pick(0, 20) == 0 ? pick(1, 6) * 3600 : 0); // a gap
        const int64_t end = start + pick(1, 24) * 300; // whole intervals of 5 minutes
        time = end;
        std::string value;
        if (pick(0, 15) == 0) {
            value = placeholders[pick(0, 6)];
        } else {
            char number[32];
            std::snprintf(number, sizeof number, "%.6f",
                          static_cast<double>(pick(0, 500000)) / 1e6);
            value = number;
            out.intervals.push_back({start, end});
            out.values.push_back(std::atof(number));
            out.energyin += out.values.back();
            if (shape != 0) {
                value[value.find('.')] = ','; // a decimal comma with the semicolons
            }
        }
        if (shape == 0) {
            out.csv += text(start, "%Y-%m-%d %H:%M:%S") + separators[pick(0, 4)] +
                       text(end, "%Y-%m-%d %H:%M:%S") + ";" + value + "\n";
        } else if (shape == 1) {
            out.csv += text(start, "%d.%m.%Y;%H:%M:%S;") + text(end, "%d.%m.%Y;%H:%M:%S;") +
                       "Offtake;" + value + "\n";
        } else {
            out.csv += "571313104402686056;" + text(start, "%Y-%m-%d %H.%M;") +
                       text(end, "%Y-%m-%d %H.%M;") + value + ";\n";
        }
    }
    return out;
}

TEST(ImportProperty, RowsWithTheirStartAndEndPlaceTheirEnergyExactly) {
    const date::time_zone* berlin = date::locate_zone("Europe/Berlin");
    std::mt19937 random(20261218);
    for (int32_t n = 0; n < FILES / 2; ++n) {
        const spanned g = generatespanned(&random);
        const bool inberlin = n % 2 == 1; // UTC times, the days in Berlin's standard time
        importsettings settings;
        settings.zone = inberlin ? berlin : nullptr;
        settings.inputzone = nullptr;
        settings.report = nullptr;
        auto run = std::make_unique<importrun>();
        importbegin(run.get(), settings);
        auto file = std::make_unique<importfile>();
        filebegin(file.get(), run.get(), "spanned.csv");
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(g.csv.data());
        ASSERT_EQ(filefeed(file.get(), bytes, g.csv.size()), 0) << n;
        const int32_t rewound = filerewind(file.get());
        ASSERT_GE(rewound, 0) << n << " " << run->error;
        if (rewound == 0) {
            ASSERT_EQ(filefeed(file.get(), bytes, g.csv.size()), 0) << n;
        }
        ASSERT_EQ(filefinish(file.get()), 0) << n << " " << run->error;
        ASSERT_EQ(runfinish(run.get()), 0) << n << " " << run->error;
        ASSERT_EQ(run->badrows, 0) << n << "\n" << g.csv.substr(0, 400);
        seconds check;
        check.offset = inberlin ? 3600 : 0;
        for (size_t i = 0; i < g.intervals.size(); ++i) {
            check.piece(g.intervals[i][0], g.intervals[i][1], g.values[i]);
        }
        double written = 0.0;
        int32_t mismatches = 0;
        for (const auto& [index, q] : check.quarters) {
            const int64_t day = (index >= 0 ? index : index - 95) / 96;
            const int64_t slot = index - day * 96;
            ASSERT_TRUE(day >= run->total.firstday &&
                        day < run->total.firstday + static_cast<int64_t>(run->total.days.size()))
                << n;
            const slotday& got = run->total.days[static_cast<size_t>(day - run->total.firstday)];
            written += got.energy[static_cast<size_t>(slot)];
            const bool same = got.covered[static_cast<size_t>(slot)] == q.covered &&
                              std::fabs(got.energy[static_cast<size_t>(slot)] - q.energy) <=
                                  1e-7 * (1.0 + std::fabs(q.energy));
            if (!same && ++mismatches <= 3) {
                ADD_FAILURE() << "file " << n << " quarter " << index << ": importer "
                              << got.energy[static_cast<size_t>(slot)] << " over "
                              << got.covered[static_cast<size_t>(slot)] << " s, seconds "
                              << q.energy << " over " << q.covered << " s";
            }
        }
        EXPECT_NEAR(written, g.energyin, 1e-6 * static_cast<double>(g.values.size() + 1)) << n;
    }
}

} // namespace
