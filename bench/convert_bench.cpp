// convertframe for every pair of formats on a 640 x 480 frame, against a plain copy of the
// source frame's bytes into the same destination and against SDL's own conversion of the same
// frame, with the ratios printed at the end of the run; also the SSE2 path held to non-temporal
// stores, and both store kinds on a frame larger than the cache. SDL_ConvertPixels refuses indexed
// formats, so for the pairs with an 8-bit side SDL's surface blit (the machinery SDL_ConvertPixels
// runs on) with the palette set is the baseline.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/cpufeatures.h"
#include "base/displaysettings.h"
#include "base/process.h"
#include "video/video.h"
#include "video/videointernal.h"

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;

// One conversion to measure. sourcebits goes to choosedisplay and desttype to convertframe; the
// two SDL formats name the matching pixel layouts, so that the baseline does the same kind of
// work.
struct pairinfo {
    const char* name;
    int32_t sourcebits;
    int32_t desttype;
    uint32_t sdlsource;
    uint32_t sdldest;
};

// The order matters: registerpairs takes entries 1 (8to16) and 3 (8to32) by index for the palette
// benchmarks. The names become part of the benchmark names that main looks up again for its table.
const pairinfo pairs[] = {
    {"8to15", 8, 15, SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB555},
    {"8to16", 8, 16, SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB565},
    {"8to24", 8, 24, SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_BGR24},
    {"8to32", 8, 32, SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB888},
    {"32to8", 32, 8, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_INDEX8},
    {"32to15", 32, 15, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB555},
    {"32to16", 32, 16, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565},
    {"32to24", 32, 24, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR24},
    {"32to32", 32, 32, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB888},
};

// Frames with the converters' slack, aligned as the allocator gives them.
struct frames {
    std::vector<uint8_t> source32;
    std::vector<uint8_t> source8;
    // Sized for 4 bytes per pixel, the widest destination, so that one buffer serves every pair.
    std::vector<uint8_t> destination;
};

// The frames are built on the first call and shared from then on. That call also chooses the
// display and fills the palette, so a benchmark must call this before it makes its own display
// choice, or the set-up would replace it.
frames& buffers() {
    static frames f = [] {
        frames made;
        made.source32.resize(WIDTH * HEIGHT * 4 + 16);
        made.source8.resize(WIDTH * HEIGHT + 16);
        made.destination.resize(WIDTH * HEIGHT * 4);
        // The fixed seed gives the same pixels and palette in each run, so that results from
        // different runs can be compared.
        std::mt19937 random(1);
        for (uint8_t& byte : made.source32) {
            byte = static_cast<uint8_t>(random());
        }
        for (uint8_t& byte : made.source8) {
            byte = static_cast<uint8_t>(random());
        }
        choosedisplay(dispwidth, dispheight, dispbits, 1);
        makedefaultpalette();
        // Replaces the lookup entries with random colours, masked so that the top byte of each
        // stays 0.
        for (int32_t i = 0; i < 256; ++i) {
            palettelut[i] = static_cast<uint32_t>(random()) & 0x00FFFFFFu;
        }
        return made;
    }();
    return f;
}

// Rounds up to whole bytes: 15 bits give (15 + 7) / 8 = 2, 24 bits give 3.
int32_t bytesper(int32_t bits) {
    return (bits + 7) / 8;
}

const uint8_t* sourcefor(const pairinfo& pair) {
    return pair.sourcebits == 8 ? buffers().source8.data() : buffers().source32.data();
}

// Copies as many bytes as a source frame of this depth holds: 640 x 480 x 1 = 307,200 for 8 bits,
// 1,228,800 for 32 bits. Nothing reads the destination, so DoNotOptimize and ClobberMemory keep
// the compiler from dropping the copy.
void copybaseline(benchmark::State& state, int32_t bits) {
    frames& f = buffers();
    const size_t bytes = static_cast<size_t>(WIDTH * HEIGHT * bytesper(bits));
    const uint8_t* source = bits == 8 ? f.source8.data() : f.source32.data();
    for (auto _ : state) {
        std::memcpy(f.destination.data(), source, bytes);
        benchmark::DoNotOptimize(f.destination.data());
        benchmark::ClobberMemory();
    }
}
// With an odd number of repetitions the median is one of the measured times, not the mean of two.
constexpr int32_t REPEATS = 9;
BENCHMARK_CAPTURE(copybaseline, copy8, 8)->Repetitions(REPEATS)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(copybaseline, copy32, 32)->Repetitions(REPEATS)->ReportAggregatesOnly(true);

// streambytes: the size above which the SSE2 path's stores bypass the cache (CONVERT_ORDINARY:
// never; CONVERT_NONTEMPORAL: always).
void convert(benchmark::State& state, const pairinfo& pair, uint32_t features, size_t streambytes) {
    // Fetched before the loop and before choosedisplay: the first call fills the buffers, which
    // must not be timed, and makes a display choice of its own.
    frames& f = buffers();
    setcpufeatures(features);
    convertstreambytes = streambytes;
    // convertframe has no parameter for the source depth, so it is set here through the display
    // choice.
    choosedisplay(dispwidth, dispheight, pair.sourcebits, dispfullscreen);
    const int32_t sourcepitch = WIDTH * bytesper(pair.sourcebits);
    const int32_t destpitch = WIDTH * bytesper(pair.desttype);
    for (auto _ : state) {
        convertframe(sourcefor(pair), sourcepitch, WIDTH, HEIGHT, f.destination.data(),
                     pair.desttype, destpitch);
        benchmark::DoNotOptimize(f.destination.data());
        benchmark::ClobberMemory();
    }
    // The threshold is global and outlives this benchmark. palettechanged does not set it and
    // relies on finding CONVERT_ORDINARY, whichever benchmark ran before.
    convertstreambytes = CONVERT_ORDINARY;
}

// 8 to 32 (or 16) bits with one palette entry changed before every frame: the SSE2 path then
// rebuilds its table of index pairs each time, as under palette animation.
void palettechanged(benchmark::State& state, const pairinfo& pair) {
    frames& f = buffers();
    setcpufeatures(CPU_MMX | CPU_MMXEXT);
    choosedisplay(dispwidth, dispheight, 8, dispfullscreen);
    uint32_t step = 0;
    for (auto _ : state) {
        // Flipping the lowest bit makes sure that the entry really changes, and keeps it within 24
        // bits. The index walks through the 256 entries and starts again, so frame 257 flips entry
        // 0 back.
        palettelut[step & 0xFF] ^= 1;
        ++step;
        convertframe(f.source8.data(), WIDTH, WIDTH, HEIGHT, f.destination.data(), pair.desttype,
                     WIDTH * bytesper(pair.desttype));
        benchmark::DoNotOptimize(f.destination.data());
        benchmark::ClobberMemory();
    }
}

// The two store kinds on a frame larger than the cache (1920 x 1080 x 32 bits from 32 bits),
// against a copy of it: what the display set-up measures on the real frame.
constexpr int32_t BIGWIDTH = 1920;
constexpr int32_t BIGHEIGHT = 1080;

// desttype 0 is not a format for convertframe here: it selects the plain copy, for which
// streambytes has no effect.
void bigframe(benchmark::State& state, int32_t desttype, size_t streambytes) {
    // Static, so the repetitions share one pair of buffers instead of allocating and filling 1920
    // x 1080 x 4 = 8,294,400 bytes each time.
    static std::vector<uint8_t> source(size_t{BIGWIDTH} * BIGHEIGHT * 4 + 16, 0x5A);
    static std::vector<uint8_t> destination(size_t{BIGWIDTH} * BIGHEIGHT * 4);
    setcpufeatures(CPU_MMX | CPU_MMXEXT);
    convertstreambytes = streambytes;
    choosedisplay(dispwidth, dispheight, 32, dispfullscreen);
    for (auto _ : state) {
        if (desttype == 0) {
            std::memcpy(destination.data(), source.data(), size_t{BIGWIDTH} * BIGHEIGHT * 4);
        } else {
            convertframe(source.data(), BIGWIDTH * 4, BIGWIDTH, BIGHEIGHT, destination.data(),
                         desttype, BIGWIDTH * bytesper(desttype));
        }
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    convertstreambytes = CONVERT_ORDINARY;
}

// Wraps the caller's pixels without copying them, so they must outlive the surface. The caller
// frees the surface; null means that SDL could not create it. For 15 bits the depth is given as
// 16, since such a pixel fills two bytes and a row 1280.
SDL_Surface* makesurface(void* pixels, uint32_t format, int32_t bits) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, WIDTH, HEIGHT, bits == 15 ? 16 : bits, WIDTH * bytesper(bits), format);
    // Only indexed formats carry a palette. It is filled from palettetable, because a new SDL
    // palette starts with all entries white and would give the blit no real colours to map.
    if (surface != nullptr && surface->format->palette != nullptr) {
        std::vector<SDL_Color> colours(256);
        for (int32_t i = 0; i < 256; ++i) {
            const ddpaletteentry& e = palettetable[i];
            colours[i] = SDL_Color{e.red, e.green, e.blue, 255};
        }
        SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, 256);
    }
    return surface;
}

void sdlbaseline(benchmark::State& state, const pairinfo& pair) {
    frames& f = buffers();
    const int32_t sourcepitch = WIDTH * bytesper(pair.sourcebits);
    const int32_t destpitch = WIDTH * bytesper(pair.desttype);
    // SDL_ConvertPixels handles the pairs without an 8-bit side; the others go on to the surface
    // blit below.
    if (pair.sourcebits == 32 && pair.desttype != 8) {
        for (auto _ : state) {
            if (SDL_ConvertPixels(WIDTH, HEIGHT, pair.sdlsource, sourcefor(pair), sourcepitch,
                                  pair.sdldest, f.destination.data(), destpitch) != 0) {
                // SkipWithError only marks the run as failed and does not leave the loop, hence
                // the break.
                state.SkipWithError(SDL_GetError());
                break;
            }
            benchmark::DoNotOptimize(f.destination.data());
            benchmark::ClobberMemory();
        }
        return;
    }
    // SDL takes a non-const pointer even for a surface that is only read; the cast is for that,
    // and the blit writes to the destination alone.
    SDL_Surface* source =
        makesurface(const_cast<uint8_t*>(sourcefor(pair)), pair.sdlsource, pair.sourcebits);
    SDL_Surface* destination = makesurface(f.destination.data(), pair.sdldest, pair.desttype);
    if (source == nullptr || destination == nullptr) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_Rect area{0, 0, WIDTH, HEIGHT};
        for (auto _ : state) {
            // SDL_LowerBlit does no clipping of its own, so the rectangles must lie inside both
            // surfaces, as the full 640 x 480 area does. The destination rectangle is a fresh copy
            // for each frame because SDL receives it as writable.
            SDL_Rect target = area;
            if (SDL_LowerBlit(source, &area, destination, &target) != 0) {
                state.SkipWithError(SDL_GetError());
                break;
            }
            benchmark::DoNotOptimize(f.destination.data());
            benchmark::ClobberMemory();
        }
    }
    // Reached after a failed creation too: SDL_FreeSurface ignores null, so whichever surface
    // exists is released.
    SDL_FreeSurface(source);
    SDL_FreeSurface(destination);
}

void repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(REPEATS)->ReportAggregatesOnly(true);
}

// Registers one group of benchmarks per pair, then the palette and big-frame ones. main finds the
// medians by these exact names, so a name changed here alone would show as 0.0 in the table.
// Without SSE2 the runs that measure its path are left out, and only portable/ and sdl/ remain.
void registerpairs() {
    for (const pairinfo& pair : pairs) {
        if (videohavesse2() != 0) {
            repeated(benchmark::RegisterBenchmark(
                (std::string("convertframe/") + pair.name).c_str(), convert, pair,
                CPU_MMX | CPU_MMXEXT, CONVERT_ORDINARY));
            repeated(benchmark::RegisterBenchmark((std::string("nontemporal/") + pair.name).c_str(),
                                                  convert, pair, CPU_MMX | CPU_MMXEXT,
                                                  CONVERT_NONTEMPORAL));
        }
        // Leaving CPU_MMXEXT out of the feature word is what sets these runs apart from
        // convertframe/, which has the same store setting.
        repeated(benchmark::RegisterBenchmark((std::string("portable/") + pair.name).c_str(),
                                              convert, pair, CPU_MMX, CONVERT_ORDINARY));
        repeated(benchmark::RegisterBenchmark((std::string("sdl/") + pair.name).c_str(),
                                              sdlbaseline, pair));
    }
    if (videohavesse2() != 0) {
        repeated(benchmark::RegisterBenchmark("palettechanged/8to16", palettechanged, pairs[1]));
        repeated(benchmark::RegisterBenchmark("palettechanged/8to32", palettechanged, pairs[3]));
        repeated(benchmark::RegisterBenchmark("big/copy", bigframe, 0, CONVERT_ORDINARY));
        for (const int32_t desttype : {16, 32}) {
            const std::string name = "big/32to" + std::to_string(desttype);
            repeated(benchmark::RegisterBenchmark((name + "/ordinary").c_str(), bigframe, desttype,
                                                  CONVERT_ORDINARY));
            repeated(benchmark::RegisterBenchmark((name + "/nontemporal").c_str(), bigframe,
                                                  desttype, CONVERT_NONTEMPORAL));
        }
    }
}

// Keeps the median time of every benchmark for the ratio table.
class ratioreporter : public benchmark::ConsoleReporter {
  public:
    // Keyed by the name given at registration, without the repetition count or the aggregate's
    // suffix, such as "sdl/8to16".
    std::map<std::string, double> medians; // CPU time of the process, ns

    // Called by the library as results come in. It picks out the median of each benchmark that ran
    // without error, then hands the reports to the base class so that the usual console output
    // still appears.
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred) {
                medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

    // Gives 0.0 for a benchmark that was not registered, was filtered out on the command line or
    // failed, so callers must check before dividing by it.
    double median(const std::string& name) const {
        const auto found = medians.find(name);
        return found != medians.end() ? found->second : 0.0;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Must come before RunSpecifiedBenchmarks, which runs only what is registered by then; the
    // copy baselines have registered themselves during static initialisation.
    registerpairs();
    // The repetitions of all benchmarks run in random order, so that a change in the machine's
    // load spreads over every ratio instead of favouring one side. Flags given later win.
    std::vector<char*> arguments(argv, argv + argc);
    // arguments holds a pointer into this string, so it must live as long as the arguments are in
    // use. It goes in at index 1, just behind the program name and ahead of the user's flags.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    // Initialize removes the flags it recognises and lowers the count, so it works on this copy
    // and leaves argc and argv as they were.
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    ratioreporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU time: on a shared machine the wall clock also counts the other programs' turns.
    std::printf("\nMedian CPU times per 640 x 480 frame over %d repetitions\n", REPEATS);
    std::printf("%-8s %12s %12s %12s %12s %14s %10s %10s\n", "pair", "convert us", "portable us",
                "sdl us", "copy us", "nontemporal us", "conv/copy", "sdl/conv");
    for (const pairinfo& pair : pairs) {
        const std::string fast = std::string("convertframe/") + pair.name;
        const std::string portable = std::string("portable/") + pair.name;
        // Without SSE2 there are no convertframe/ results, so the portable time stands in both
        // columns. The medians are in nanoseconds; dividing by 1000 gives microseconds.
        const double convertus = reporter.median(videohavesse2() != 0 ? fast : portable) / 1000.0;
        const double portableus = reporter.median(portable) / 1000.0;
        // The copy is chosen by source depth alone: 8to32 is held against a copy of 307,200 bytes
        // although it writes 1,228,800.
        const double copyus =
            reporter.median(pair.sourcebits == 8 ? "copybaseline/copy8" : "copybaseline/copy32") /
            1000.0;
        const double sdlus = reporter.median(std::string("sdl/") + pair.name) / 1000.0;
        const double streamus = reporter.median(std::string("nontemporal/") + pair.name) / 1000.0;
        // conv/copy is the cost relative to a copy, and sdl/conv above 1 means that convertframe
        // is faster. With convert 200, copy 100 and sdl 500 the line ends in 2.00x and 2.50x. A
        // missing divisor gives 0.00x instead of a division by zero.
        std::printf("%-8s %12.1f %12.1f %12.1f %12.1f %14.1f %9.2fx %9.2fx\n", pair.name, convertus,
                    portableus, sdlus, copyus, streamus, copyus > 0 ? convertus / copyus : 0.0,
                    convertus > 0 ? sdlus / convertus : 0.0);
    }
    // These figures read 0.0 where SSE2 is missing, as the benchmarks behind them are then not
    // registered.
    std::printf("\nWith a palette change before every frame: 8to16 %.1f us, 8to32 %.1f us\n",
                reporter.median("palettechanged/8to16") / 1000.0,
                reporter.median("palettechanged/8to32") / 1000.0);
    std::printf("%d x %d frame from 32 bits: copy %.1f us; to 16 bits ordinary %.1f us, "
                "non-temporal %.1f us; to 32 bits ordinary %.1f us, non-temporal %.1f us\n",
                BIGWIDTH, BIGHEIGHT, reporter.median("big/copy") / 1000.0,
                reporter.median("big/32to16/ordinary") / 1000.0,
                reporter.median("big/32to16/nontemporal") / 1000.0,
                reporter.median("big/32to32/ordinary") / 1000.0,
                reporter.median("big/32to32/nontemporal") / 1000.0);
    benchmark::Shutdown();
    return 0;
}
