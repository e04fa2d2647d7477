// The viewer's start on the headless machine: from the start of a process to the first frame
// it presents (the shell's entry with appinit and the loader, window, input, video and sound,
// then the first appframe), against the loader alone on the same sample data (baseline), with
// the bare start and end of a process beside them. The same start on a generated 20-year log
// (twentyyearlog.h) is measured in the same run.
//
// The program starts copies of itself: "--first-frame [LOG]" runs the entry (on the sample, or
// on LOG) and ends the process as soon as the first frame has reached the machine;
// "--first-history-frame LOG" does the same with Y pressed before the first frame, so that
// the first frame is the history view's; "--exit-at-once" ends at once. The frame hook is
// wrapped at link time (--wrap) for that.
#include <benchmark/benchmark.h>

#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "app/keyactions.h"
#include "bench/twentyyearlog.h"
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "platform/core/platformhooks.h"
#include "platform/input/keycodes.h"
#include "platform/platform.h"
#include "shell/shell.h"

extern "C" {
void __real__Z8appframev();
void __wrap__Z8appframev();
}

namespace {

int32_t (*readscreen)(int32_t, int32_t, int32_t, int32_t, uint32_t*, int32_t) = nullptr;
int64_t readbacks = 0;
int32_t historyfirst = 0; // the child opens the history view before its first frame

int32_t countreadback(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out,
                      int32_t outpitch) {
    ++readbacks;
    return readscreen(x, y, width, height, out, outpitch);
}

// The child: the viewer's entry, as the program's main runs it, on the headless machine, on
// the sample or on the log named as its argument.
int32_t runtofirstframe(const char* log) {
    syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_AUTO, 32, SYSCLOCK_REAL});
    datapath = SAMPLE_DATA;
    char name[] = "quorvex";
    std::string argument = log ? log : "";
    char* arguments[] = {name, argument.data()};
    winmain(wingetinstance(), nullptr, log ? 2 : 1, arguments, SW_SHOWNORMAL);
    return 1; // the entry never returns before its first frame was shown
}

// Starts this program again with one argument (and the log, if not null) and waits for it.
// Its exit status, or -1.
int32_t runself(const char* argument, const char* log = nullptr) {
    char self[] = "/proc/self/exe";
    std::string word = argument;
    std::string logword = log ? log : "";
    char* argv[] = {self, word.data(), log ? logword.data() : nullptr, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, argv, environ) != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

void loaderalone(benchmark::State& state) {
    syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_SILENT, 32, SYSCLOCK_REAL});
    for (auto _ : state) {
        loadproblem problem{};
        if (loaddatafile(SAMPLE_DATA, &problem) < 0) {
            state.SkipWithError("cannot load the sample data");
            return;
        }
        benchmark::DoNotOptimize(readings);
    }
}
BENCHMARK(loaderalone)->Unit(benchmark::kMillisecond)->UseRealTime();

void processonly(benchmark::State& state) {
    for (auto _ : state) {
        if (runself("--exit-at-once") != 0) {
            state.SkipWithError("the child did not end with status 0");
            return;
        }
    }
}
BENCHMARK(processonly)->Unit(benchmark::kMillisecond)->UseRealTime();

void starttofirstframe(benchmark::State& state) {
    for (auto _ : state) {
        if (runself("--first-frame") != 0) {
            state.SkipWithError("the child showed no frame");
            return;
        }
    }
}
BENCHMARK(starttofirstframe)->Unit(benchmark::kMillisecond)->UseRealTime();

void starttofirstframe20years(benchmark::State& state) {
    const std::string& log = twentyyearlog();
    if (log.empty()) {
        state.SkipWithError("the 20-year log could not be written");
        return;
    }
    for (auto _ : state) {
        if (runself("--first-frame", log.c_str()) != 0) {
            state.SkipWithError("the child showed no frame");
            return;
        }
    }
}
BENCHMARK(starttofirstframe20years)->Unit(benchmark::kMillisecond)->UseRealTime();

void starttofirsthistoryframe20years(benchmark::State& state) {
    const std::string& log = twentyyearlog();
    if (log.empty()) {
        state.SkipWithError("the 20-year log could not be written");
        return;
    }
    for (auto _ : state) {
        if (runself("--first-history-frame", log.c_str()) != 0) {
            state.SkipWithError("the child showed no frame");
            return;
        }
    }
}
BENCHMARK(starttofirsthistoryframe20years)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The first frame hook call takes over the screen read-back (and opens the history view when
// asked); once a frame has been read back the child ends at once.
void __wrap__Z8appframev() {
    if (!readscreen && activedisplayhooks.readscreen) {
        readscreen = activedisplayhooks.readscreen;
        activedisplayhooks.readscreen = countreadback;
        if (historyfirst) {
            applykeyaction(DIKEY_Y);
        }
    }
    __real__Z8appframev();
    if (readbacks > 0) {
        _exit(0);
    }
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--exit-at-once") == 0) {
        return 0;
    }
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--first-frame") == 0) {
        return runtofirstframe(argc == 3 ? argv[2] : nullptr);
    }
    if (argc == 3 && std::strcmp(argv[1], "--first-history-frame") == 0) {
        historyfirst = 1;
        return runtofirstframe(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
