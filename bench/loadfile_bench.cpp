// Times loaddatafile on one file: the best of a few loads, as seconds
// and MB/s (1 MB = 10^6 bytes). Used by bench/loader-vs-pandas.
//     loadfile_bench FILE [LOADS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "household/daytable.h"
#include "household/fileproblem.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: loadfile_bench FILE [LOADS]\n");
        return 2;
    }
    // atoi turns text that is not a number into 0, which the check below rejects together with
    // negative counts.
    const int loads = argc == 3 ? std::atoi(argv[2]) : 3;
    struct stat st {};
    // The size is read once, before the first load, for the MB/s figure at the end.
    if (stat(argv[1], &st) != 0 || loads < 1) {
        std::fprintf(stderr, "loadfile_bench: cannot use %s\n", argv[1]);
        return 2;
    }
    double best = 0.0;
    for (int i = 0; i < loads; ++i) {
        const auto start = std::chrono::steady_clock::now();
        loadproblem problem{};
        if (loaddatafile(argv[1], &problem) < 0) {
            std::fprintf(stderr, "loadfile_bench: %s\n", problem.text.data());
            return 1;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // best starts at 0.0, which no load could beat, so the first time is taken as it is: 0.5,
        // 0.4 and 0.6 s leave 0.4.
        best = i == 0 || took.count() < best ? took.count() : best;
    }
    // A file of 5,000,000 bytes loaded in 0.02 s gives 250 MB/s.
    std::printf("%d days, %.3f s, %.1f MB/s\n", daycount, best,
                static_cast<double>(st.st_size) / best / 1e6);
    return 0;
}
