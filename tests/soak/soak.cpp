// quorvex-soak: the viewer's real entry and main loop on the headless machine for N frames,
// with random keys, mouse motion, focus losses and returns, minimise and restore, re-sizes,
// lost surfaces and injected display, input and allocation failures. Then the storm stops,
// the viewer must show frames again, and Escape must end the entry with status 0. The peak of
// resident memory after a warm-up and at the end must agree within a slack.
//
// Usage: quorvex-soak [--frames N] [--seed S] [--bits 8|16|32] [--data FILE] [--rss-slack-kb K]
// Exit status 0 when every check held; 1 when one failed; 2 for bad arguments.
//
// The frame hook is wrapped at link time (--wrap): the wrapper scripts this frame's events and
// failures, then runs the viewer's own appframe. Events that must arrive while the window is
// inactive (the return of the focus, the restore) wait behind a wait marker, which the main
// loop's waitmessage releases.
#include "base/process.h"
#include "household/daytable.h"
#include "platform/core/testing/coretesting.h"
#include "platform/display/testing/displaytesting.h"
#include "platform/input/keycodes.h"
#include "platform/kernel/testing/kerneltesting.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "video/videomemory.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

extern "C" {
void __real__Z8appframev();
void __wrap__Z8appframev();
}

namespace {

// Frames after the storm in which the viewer must present again.
constexpr int64_t CALMFRAMES = 30;

struct soakoptions {
    int64_t frames = 100000;
    uint32_t seed = 1;
    int32_t bits = 32;
    const char* data = SAMPLE_DATA;
    int64_t rssslackkb = 2048;
};

struct memoryuse {
    int64_t rsskb = 0;  // VmRSS
    int64_t peakkb = 0; // VmHWM
};

struct soakcounts {
    int64_t frames = 0;
    int64_t keys = 0;
    int64_t focuslosses = 0;
    int64_t minimises = 0;
    int64_t resizes = 0;
    int64_t losses = 0;
    int64_t displayfaults = 0;
    int64_t inputfaults = 0;
    int64_t allocfaults = 0;
    int64_t scriptfull = 0;
    int32_t calmpictures = 0; // pictures presented in the calm frames
    int32_t lastpicturelit = 0;
    int32_t lastwidth = 0;
    int32_t lastheight = 0;
};

soakoptions options;
soakcounts counts;
memoryuse warm;
memoryuse end;
std::mt19937 generator;
int32_t startpictures = 0;

memoryuse readmemory() {
    memoryuse use;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return use;
    }
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        long value = 0;
        if (std::sscanf(line, "VmRSS: %ld kB", &value) == 1) {
            use.rsskb = value;
        } else if (std::sscanf(line, "VmHWM: %ld kB", &value) == 1) {
            use.peakkb = value;
        }
    }
    std::fclose(status);
    return use;
}

// Resident memory settles in the first thousand frames or so (the allocator's thresholds
// follow the largest frames it has seen); the comparison starts after that.
int64_t warmupframes() {
    const int64_t half = options.frames / 2 < 2000 ? options.frames / 2 : 2000;
    return half > options.frames / 10 ? half : options.frames / 10;
}

uint32_t below(uint32_t limit) {
    return static_cast<uint32_t>(generator() % limit);
}

bool chance(uint32_t perthousand) {
    return below(1000) < perthousand;
}

void noteresult(int32_t result) {
    if (result != 0) {
        counts.scriptfull++;
    }
}

// A key code as the input devices number it: set-1 code, plus 128 for the E0 keys.
void presskey(uint32_t code) {
    const uint32_t scan = code & 0x7F;
    const int32_t extended = (code & DIKEY_EXTENDED) ? 1 : 0;
    const uint32_t character = code == DIKEY_A ? 'a' : code == DIKEY_ENTER ? 13 : 0;
    noteresult(scriptkey(mainwindow, scan, extended, 1, character));
    noteresult(scriptkey(mainwindow, scan, extended, 0, 0));
    counts.keys++;
}

// Keys the viewer acts on, keys it ignores, and modifiers. Escape is kept for the end and Alt
// out altogether (Alt with F4 would close the window).
constexpr std::array<uint32_t, 16> KEYS{DIKEY_UP,   DIKEY_DOWN,  DIKEY_PAGEUP,    DIKEY_PAGEDOWN,
                                        DIKEY_LEFT, DIKEY_RIGHT, DIKEY_ENTER,     DIKEY_PADENTER,
                                        DIKEY_A,    DIKEY_PAD2,  DIKEY_LEFTSHIFT, DIKEY_LEFTCTRL,
                                        DIKEY_F4,   DIKEY_HOME,  DIKEY_TAB,       DIKEY_SPACE};

constexpr std::array<int32_t, 10> DISPLAYFAULTS{
    DDFAULT_LOCK,       DDFAULT_BLT,         DDFAULT_FLIP,          DDFAULT_ISLOST,
    DDFAULT_RESTORE,    DDFAULT_GETCLIPLIST, DDFAULT_CREATESURFACE, DDFAULT_SETENTRIES,
    DDFAULT_SETCLIPPER, DDFAULT_SETPALETTE};
constexpr std::array<int32_t, 3> DISPLAYCODES{DDERR_SURFACELOST, DDERR_OUTOFMEMORY,
                                              DDERR_WASSTILLDRAWING};
constexpr std::array<int32_t, 2> INPUTFAULTS{DIFAULT_GETDEVICEDATA, DIFAULT_ACQUIRE};
constexpr std::array<int32_t, 3> INPUTCODES{DIERR_INPUTLOST, DIERR_NOTACQUIRED,
                                            DIERR_NOTFOREGROUND};

struct clientsize {
    int32_t width, height;
};
constexpr std::array<clientsize, 5> SIZES{
    {{640, 480}, {320, 200}, {800, 600}, {1000, 700}, {641, 3}}};

void resize(clientsize size) {
    noteresult(scriptresize(mainwindow, size.width, size.height));
    counts.resizes++;
}

// This frame's share of the storm.
void stir(int64_t frame) {
    if (frame == 10) {
        resize(SIZES[3]); // the largest size early, so that the warm-up peak holds it
    }
    const uint32_t keys = chance(300) ? 1 + below(3) : 0;
    for (uint32_t i = 0; i < keys; ++i) {
        presskey(KEYS[below(KEYS.size())]);
    }
    if (chance(100)) {
        noteresult(scriptmousemove(
            mainwindow, static_cast<int32_t>(below(640)), static_cast<int32_t>(below(480)),
            static_cast<int32_t>(below(41)) - 20, static_cast<int32_t>(below(41)) - 20));
    }
    if (chance(3)) {
        noteresult(scriptfocus(mainwindow, 0));
        noteresult(scriptwait());
        noteresult(scriptfocus(mainwindow, 1));
        counts.focuslosses++;
    }
    if (chance(3)) {
        noteresult(scriptminimise(mainwindow));
        noteresult(scriptwait());
        noteresult(scriptrestore(mainwindow));
        counts.minimises++;
    }
    if (chance(4)) {
        if (chance(250)) {
            sysarmfault(VIDEOFAULT_ALLOC, 1, 0, 1);
            counts.allocfaults++;
        }
        resize(SIZES[below(SIZES.size())]);
    }
    if (chance(4)) {
        ddloseall();
        counts.losses++;
    }
    if (chance(4)) {
        sysarmfault(DISPLAYFAULTS[below(DISPLAYFAULTS.size())],
                    DISPLAYCODES[below(DISPLAYCODES.size())], static_cast<int32_t>(below(3)),
                    1 + static_cast<int32_t>(below(3)));
        counts.displayfaults++;
    }
    if (chance(4)) {
        sysarmfault(INPUTFAULTS[below(INPUTFAULTS.size())], INPUTCODES[below(INPUTCODES.size())], 0,
                    1 + static_cast<int32_t>(below(3)));
        counts.inputfaults++;
    }
}

int32_t picturecount(headlesspicture* picture) {
    getheadlesspicture(picture);
    return picture->count;
}

int32_t parsenumber(const char* text, int64_t low, int64_t high, int64_t* value) {
    char* stop = nullptr;
    const long long parsed = std::strtoll(text, &stop, 10);
    if (stop == text || *stop != 0 || parsed < low || parsed > high) {
        return 0;
    }
    *value = parsed;
    return 1;
}

int32_t parseoptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int64_t number = 0;
        if (!value) {
            std::fprintf(stderr, "quorvex-soak: %s needs a value\n", name);
            return 0;
        }
        ++i;
        if (std::strcmp(name, "--frames") == 0 && parsenumber(value, 1, 1000000000, &number)) {
            options.frames = number;
        } else if (std::strcmp(name, "--seed") == 0 && parsenumber(value, 0, 0xFFFFFFFF, &number)) {
            options.seed = static_cast<uint32_t>(number);
        } else if (std::strcmp(name, "--bits") == 0 && parsenumber(value, 8, 32, &number) &&
                   (number == 8 || number == 16 || number == 32)) {
            options.bits = static_cast<int32_t>(number);
        } else if (std::strcmp(name, "--data") == 0) {
            options.data = value;
        } else if (std::strcmp(name, "--rss-slack-kb") == 0 &&
                   parsenumber(value, 0, 1 << 30, &number)) {
            options.rssslackkb = number;
        } else {
            std::fprintf(stderr, "quorvex-soak: bad option %s %s\n", name, value);
            return 0;
        }
    }
    return 1;
}

int32_t litpixels(const headlesspicture& picture) {
    int32_t lit = 0;
    for (int32_t i = 0; picture.pixels && i < picture.width * picture.height; ++i) {
        lit += picture.pixels[i] != 0;
    }
    return lit;
}

} // namespace

// Every frame of the main loop passes here on its way to the viewer's frame hook.
void __wrap__Z8appframev() {
    const int64_t frame = ++counts.frames;
    headlesspicture picture{};
    if (frame < options.frames) {
        stir(frame);
    } else if (frame == options.frames) {
        // The storm ends: no failure stays armed and the window is back at its size.
        sysresetfaults();
        resize(SIZES[0]);
        noteresult(scriptfocus(mainwindow, 1));
        startpictures = picturecount(&picture);
    } else if (frame == options.frames + CALMFRAMES) {
        counts.calmpictures = picturecount(&picture) - startpictures;
        counts.lastpicturelit = litpixels(picture);
        counts.lastwidth = picture.width;
        counts.lastheight = picture.height;
        end = readmemory();
        presskey(DIKEY_ESCAPE);
    }
    if (frame == warmupframes()) {
        warm = readmemory();
    }
    __real__Z8appframev();
}

int main(int argc, char** argv) {
    if (!parseoptions(argc, argv)) {
        return 2;
    }
    if (syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_AUTO, options.bits, SYSCLOCK_REAL}) != 0) {
        return 2;
    }
    generator.seed(options.seed);
    datapath = options.data;
    char name[] = "quorvex";
    char* arguments[] = {name};
    const int32_t status = winmain(wingetinstance(), nullptr, 1, arguments, SW_SHOWNORMAL);
    const memoryuse after = readmemory();

    std::printf("quorvex-soak: %lld frames (+%lld calm), seed %u, %d-bit desktop, status %d\n",
                static_cast<long long>(options.frames), static_cast<long long>(CALMFRAMES),
                options.seed, options.bits, status);
    std::printf("  keys %lld, focus losses %lld, minimises %lld, re-sizes %lld, lost surfaces "
                "%lld, display faults %lld, input faults %lld, allocation faults %lld, script "
                "full %lld\n",
                static_cast<long long>(counts.keys), static_cast<long long>(counts.focuslosses),
                static_cast<long long>(counts.minimises), static_cast<long long>(counts.resizes),
                static_cast<long long>(counts.losses), static_cast<long long>(counts.displayfaults),
                static_cast<long long>(counts.inputfaults),
                static_cast<long long>(counts.allocfaults),
                static_cast<long long>(counts.scriptfull));
    std::printf("  frames run %lld, waits %d, starved waits %d\n",
                static_cast<long long>(counts.frames), headlesswaits(), headlessstarvedwaits());
    std::printf("  RSS after %lld frames: %lld kB (peak %lld kB); at the end: %lld kB (peak %lld "
                "kB); after the entry: %lld kB\n",
                static_cast<long long>(warmupframes()), static_cast<long long>(warm.rsskb),
                static_cast<long long>(warm.peakkb), static_cast<long long>(end.rsskb),
                static_cast<long long>(end.peakkb), static_cast<long long>(after.rsskb));
    std::printf("  calm frames: %d pictures, last %d x %d with %d lit pixels\n",
                counts.calmpictures, counts.lastwidth, counts.lastheight, counts.lastpicturelit);

    int32_t failed = 0;
    auto check = [&failed](bool held, const char* what) {
        if (!held) {
            std::printf("FAILED: %s\n", what);
            failed = 1;
        }
    };
    check(status == 0, "the entry ends with status 0 after Escape");
    // Escape, scripted in the last calm frame, is read in the frame after it.
    check(counts.frames == options.frames + CALMFRAMES + 1, "every frame ran, then Escape");
    check(counts.scriptfull == 0, "the event script never overflowed");
    check(headlessstarvedwaits() == 0, "the main loop never waited with nothing to come");
    check(counts.calmpictures >= CALMFRAMES - 2, "after the storm every frame is presented");
    check(counts.lastwidth == 640 && counts.lastheight == 480 && counts.lastpicturelit > 1000,
          "the last picture is the viewer's, 640 x 480");
    // The peak, not the present figure: what is resident at one moment depends on the window
    // size of that moment, while a leak shows in both.
    check(warm.peakkb > 0 && end.peakkb - warm.peakkb <= options.rssslackkb,
          "peak resident memory stays flat after the warm-up");
    return failed;
}
