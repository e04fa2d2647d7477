// Cost of drawing one whole picture of each view (the history of the sample's six years at full
// width), against clearing the frame once (baseline).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "draw/drawtarget.h"
#include "household/calendar.h"
#include "household/daytable.h"
#include "household/fileproblem.h"
#include "views/palette.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

std::vector<uint32_t> pixels(640 * 480);

// Only success is remembered: after a failed load the next call tries again, while after a good
// one it returns at once.
bool setup() {
    static bool loaded = false;
    if (!loaded) {
        computepalette();
        loadproblem problem{};
        loaded = loaddatafile(SAMPLE_DATA, &problem) >= 0 && buildcalendar() == 0;
        // The pitch is in bytes, 2560 for a row of 640 pixels. The target points into the vector,
        // so pixels must not be resized afterwards.
        setdrawtarget(pixels.data(), 640 * 4, 640, 480);
    }
    return loaded;
}

void clearframebaseline(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        std::memset(pixels.data(), 0, pixels.size() * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(clearframebaseline);

void drawview(benchmark::State& state, int32_t view) {
    if (!setup()) {
        state.SkipWithError("cannot load the sample data");
        return;
    }
    curday = 240;
    // Each run starts from the graph, so that the switch below does not depend on the view an
    // earlier run left.
    viewmode = viewgraph;
    if (view == viewimage) {
        switchview();
    } else if (view == viewhistory) {
        switchhistory();
    }
    for (auto _ : state) {
        // The clear is timed along with the drawing; subtract the baseline to get the drawing
        // alone.
        std::memset(pixels.data(), 0, pixels.size() * 4);
        drawpicture();
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK_CAPTURE(drawview, graph, viewgraph);
BENCHMARK_CAPTURE(drawview, image, viewimage);
BENCHMARK_CAPTURE(drawview, history, viewhistory);

} // namespace

BENCHMARK_MAIN();
