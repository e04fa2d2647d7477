// The loader with show-missing = yes against the same log without it, in one run: the sample's
// lines repeated to a 20-year log (7305 days from 2000-01-01, with the sample's "?" quarters),
// loaded through loadlog (log, settings file, meter) from two folders that differ only in that
// key. The loads alternate so that both see the same machine; prints each side's best and
// median and their ratios (with show-missing over without), and what the day graph's "of best"
// costs a frame on that log.
//     showmissing_bench [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "household/dayofbest.h"
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "household/loadlog.h"
#include "household/logsettings.h"

namespace {

constexpr int32_t logdays = 7305; // 2000-01-01 to 2019-12-31

std::string readwhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writewhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// Seconds of one load of folder; negative when it fails.
double timeload(const std::string& folder) {
    const auto start = std::chrono::steady_clock::now();
    loadproblem problem{};
    if (loadlog(folder.c_str(), &problem) < 0) {
        std::fprintf(stderr, "showmissing_bench: %s\n", problem.text.data());
        return -1.0;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    if (argc > 2 || rounds < 1) {
        std::fprintf(stderr, "usage: showmissing_bench [ROUNDS]\n");
        return 2;
    }
    const std::string sample = readwhole(SAMPLE_DATA);
    std::vector<std::string> fields; // each line after its label
    for (size_t at = 0; at < sample.size();) {
        const size_t comma = sample.find(',', at);
        const size_t end = sample.find("\r\n", at);
        if (comma == std::string::npos || end == std::string::npos) {
            break;
        }
        fields.push_back(sample.substr(comma, end + 2 - comma));
        at = end + 2;
    }
    if (fields.empty()) {
        std::fprintf(stderr, "showmissing_bench: cannot read %s\n", SAMPLE_DATA);
        return 1;
    }
    std::string log;
    const std::chrono::sys_days first{std::chrono::year{2000} / 1 / 1};
    for (int32_t i = 0; i < logdays; ++i) {
        const std::chrono::year_month_day date{first + std::chrono::days{i}};
        char label[16];
        std::snprintf(label, sizeof label, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        log += label + fields[static_cast<size_t>(i) % fields.size()];
    }
    const std::string base = std::filesystem::temp_directory_path().string() +
                             "/quorvex_showmissing_bench_" + std::to_string(getpid());
    const std::string settings =
        "quarter-scale-days = 0\nblanked-days =\ngraph-step = auto\nimage-span = auto\n"
        "readings = nearest\n";
    const std::string plain = base + "/plain";
    const std::string shown = base + "/shown";
    std::filesystem::create_directories(plain);
    std::filesystem::create_directories(shown);
    if (!writewhole(plain + "/quodata.txt", log) || !writewhole(shown + "/quodata.txt", log) ||
        !writewhole(plain + "/quorvex.ini", settings) ||
        !writewhole(shown + "/quorvex.ini", settings + "show-missing = yes\n")) {
        std::fprintf(stderr, "showmissing_bench: cannot write under %s\n", base.c_str());
        return 1;
    }
    std::vector<double> without;
    std::vector<double> with;
    int32_t failed = 0;
    for (int32_t round = 0; round < rounds + 1 && failed == 0; ++round) {
        const double a = timeload(plain);
        const double b = timeload(shown);
        failed = a < 0 || b < 0 || logsettings.showmissing != 1 ? 1 : 0;
        if (round > 0) { // the first round warms the page cache and the allocator
            without.push_back(a);
            with.push_back(b);
        }
    }
    std::filesystem::remove_all(base);
    if (failed != 0) {
        return 1;
    }
    // The day graph works out its day against its best once a frame: every day of the log in turn.
    const auto start = std::chrono::steady_clock::now();
    int64_t percents = 0;
    for (int32_t day = 0; day < daycount; ++day) {
        percents += dayofbest(day, nullptr);
    }
    const std::chrono::duration<double> ofbest = std::chrono::steady_clock::now() - start;
    const double bestwithout = *std::min_element(without.begin(), without.end());
    const double bestwith = *std::min_element(with.begin(), with.end());
    std::printf("%d days, %d rounds\n", daycount, rounds);
    std::printf("without show-missing: best %.4f s, median %.4f s\n", bestwithout, median(without));
    std::printf("with show-missing:    best %.4f s, median %.4f s\n", bestwith, median(with));
    std::printf("ratio with/without:   best %.3f, median %.3f (at most 1.10 wanted)\n",
                bestwith / bestwithout, median(with) / median(without));
    std::printf("of best: %.1f us a day on average (%lld in all)\n",
                ofbest.count() / daycount * 1e6, static_cast<long long>(percents));
    return 0;
}
