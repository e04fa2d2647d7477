// One whole frame of the viewer on the headless machine (appframe: clear, lock, draw, unlock,
// present through the memory frame into the emulated desktop and on to the machine's picture,
// poll the keyboard), against a plain copy of one 640 x 480 frame (baseline). The parts of the
// presentation are measured too, so the ratio can be read: the conversion into the drawing
// surface and the window core's read-back of the emulated screen. The views' frames on a
// generated 20-year log (twentyyearlog.h) are measured beside the sample's, whole and drawn
// alone into a frame of the benchmark's own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/openlog.h"
#include "base/process.h"
#include "bench/twentyyearlog.h"
#include "draw/drawtarget.h"
#include "household/daytable.h"
#include "input/input.h"
#include "platform/core/platformhooks.h"
#include "platform/platform.h"
#include "shell/apphooks.h"
#include "shell/windowproc.h"
#include "video/video.h"
#include "views/views.h"
#include "views/viewstate.h"

namespace {

constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;

std::vector<uint32_t> source(static_cast<size_t>(WIDTH) * HEIGHT, 0x00336699);
std::vector<uint32_t> target(static_cast<size_t>(WIDTH) * HEIGHT);

// Every presentation ends in the window core reading the screen back; counting those reads
// tells that the frames reached the machine.
int32_t (*readscreen)(int32_t, int32_t, int32_t, int32_t, uint32_t*, int32_t) = nullptr;
int64_t readbacks = 0;

int32_t skipreadback = 0; // 1: the read-back is counted but not done, nor the machine's picture

int32_t countreadback(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out,
                      int32_t outpitch) {
    ++readbacks;
    if (skipreadback) {
        return -1;
    }
    return readscreen(x, y, width, height, out, outpitch);
}

// The viewer brought up as the entry does, without the sound: appinit on the sample data,
// the window, input and video. 1 when everything is up.
int32_t bringup() {
    static int32_t up = -1;
    if (up >= 0) {
        return up;
    }
    up = 0;
    syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_SILENT, 32, SYSCLOCK_REAL});
    datapath = SAMPLE_DATA;
    char exe[] = "exe";
    char* arguments[] = {exe};
    if (appinit(1, arguments) != 0) {
        return 0;
    }
    windowclass cls{CS_HREDRAW | CS_VREDRAW, windowproc, wingetinstance(),
                    IDI_APPLICATION,         IDC_ARROW,  apptitle};
    registerwindowclass(&cls);
    mainwindow = createwindow(0, apptitle, apptitle, WS_OVERLAPPEDWINDOW, 188, 130, WIDTH + 8,
                              HEIGHT + 27, wingetinstance());
    if (!mainwindow) {
        return 0;
    }
    showwindow(mainwindow, SW_SHOWNORMAL);
    if (!initdirectinput(mainwindow) || !initkeyboard(mainwindow) || !initmouse(mainwindow) ||
        !initdirectdraw(dispwidth, dispheight, dispbits) || !activedisplayhooks.readscreen) {
        return 0;
    }
    readscreen = activedisplayhooks.readscreen;
    activedisplayhooks.readscreen = countreadback;
    up = 1;
    return up;
}

// The logs the frames are drawn from.
constexpr int32_t samplelog = 0;
constexpr int32_t twentyyears = 1;
int32_t shownlog = samplelog; // appinit opened the sample

// Brings the viewer up and shows the log, opened as the viewer opens one at its start: day 240
// of the sample, the middle day of the 20-year log. 1 when it is shown.
int32_t showlog(int32_t which) {
    if (!bringup()) {
        return 0;
    }
    if (which != shownlog) {
        const std::string& path = which == samplelog ? std::string(SAMPLE_DATA) : twentyyearlog();
        if (path.empty() || openlog(path.c_str()) != 0) {
            return 0;
        }
        shownlog = which;
    }
    curday = which == samplelog ? 240 : daycount / 2;
    return 1;
}

void framecopybaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), target.size() * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(target.size() * 4));
}
BENCHMARK(framecopybaseline);

void wholeframe(benchmark::State& state, int32_t view, int32_t withoutreadback, int32_t log) {
    if (!showlog(log)) {
        state.SkipWithError("the viewer did not come up on the headless machine with the log");
        return;
    }
    viewmode = view;
    skipreadback = withoutreadback;
    const int64_t before = readbacks;
    for (auto _ : state) {
        appframe();
    }
    if (readbacks - before < static_cast<int64_t>(state.iterations())) {
        state.SkipWithError("frames were not presented");
    }
    skipreadback = 0;
}
BENCHMARK_CAPTURE(wholeframe, graph, viewgraph, 0, samplelog);
BENCHMARK_CAPTURE(wholeframe, image, viewimage, 0, samplelog);
// The same frames up to the emulated desktop, without the window core's read-back and the
// machine's copy of the picture.
BENCHMARK_CAPTURE(wholeframe, graph_withoutreadback, viewgraph, 1, samplelog);
BENCHMARK_CAPTURE(wholeframe, image_withoutreadback, viewimage, 1, samplelog);
BENCHMARK_CAPTURE(wholeframe, image_20years, viewimage, 0, twentyyears);
BENCHMARK_CAPTURE(wholeframe, history_20years, viewhistory, 0, twentyyears);

// The picture alone (drawpicture) drawn into a cleared 640 x 480 frame of the benchmark's own.
void drawonly(benchmark::State& state, int32_t view, int32_t log) {
    if (!showlog(log)) {
        state.SkipWithError("the viewer did not come up on the headless machine with the log");
        return;
    }
    viewmode = view;
    for (auto _ : state) {
        std::memset(target.data(), 0, target.size() * 4);
        setdrawtarget(target.data(), WIDTH * 4, WIDTH, HEIGHT);
        drawpicture();
        benchmark::ClobberMemory();
    }
    setdrawtarget(nullptr, 0, 0, 0);
}
BENCHMARK_CAPTURE(drawonly, image_20years, viewimage, twentyyears);
BENCHMARK_CAPTURE(drawonly, history_20years, viewhistory, twentyyears);

// The application's 32-bit memory frame converted into the 32-bit drawing surface: the
// presentation's own copy.
void convertonly(benchmark::State& state) {
    if (!bringup()) {
        state.SkipWithError("the viewer did not come up on the headless machine");
        return;
    }
    for (auto _ : state) {
        convertframe(reinterpret_cast<const uint8_t*>(source.data()), WIDTH * 4, WIDTH, HEIGHT,
                     reinterpret_cast<uint8_t*>(target.data()), 32, WIDTH * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(convertonly);

// What the window core does after every change of the screen: read the window's area of the
// emulated desktop back as 0x00RRGGBB words.
void readbackonly(benchmark::State& state) {
    if (!bringup()) {
        state.SkipWithError("the viewer did not come up on the headless machine");
        return;
    }
    for (auto _ : state) {
        readscreen(192, 157, WIDTH, HEIGHT, target.data(), WIDTH * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(readbackonly);

} // namespace

BENCHMARK_MAIN();
