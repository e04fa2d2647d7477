// Renders the picture the viewer shows for a given state into a PNG, with no display.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/appstate.h"
#include "app/daytable.h"
#include "app/keyactions.h"
#include "app/views.h"
#include "draw/drawtarget.h"
#include "platform/input/keycodes.h"
#include "platform/kernel/syssetup.h"
#include "shell/apphooks.h"
#include "tools/snapshot/pngwrite.h"

namespace {

constexpr const char* usage =
    "usage: quorvex-snapshot [--data FILE] [--day N] [--slot S] [--view graph|image] "
    "[--out FILE]\n";

struct options {
    const char* data = "quodata.txt";
    const char* out = "out.png";
    long day = -1; // -1: the start-up day
    long slot = -1;
    int32_t view = viewgraph;
};

bool parsenumber(const char* text, long* value) {
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && errno == 0;
}

// 0 when the arguments are understood; otherwise a message has been printed.
int32_t parseoptions(int argc, char** argv, options* o) {
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "quorvex-snapshot: %s needs a value\n%s", name, usage);
            return -1;
        }
        const char* value = argv[++i];
        if (std::strcmp(name, "--data") == 0) {
            o->data = value;
        } else if (std::strcmp(name, "--out") == 0) {
            o->out = value;
        } else if (std::strcmp(name, "--day") == 0) {
            if (!parsenumber(value, &o->day) || o->day < 0) {
                std::fprintf(stderr, "quorvex-snapshot: bad day '%s'\n", value);
                return -1;
            }
        } else if (std::strcmp(name, "--slot") == 0) {
            if (!parsenumber(value, &o->slot) || o->slot < 0 || o->slot > 95) {
                std::fprintf(stderr, "quorvex-snapshot: bad slot '%s' (0 to 95)\n", value);
                return -1;
            }
        } else if (std::strcmp(name, "--view") == 0) {
            if (std::strcmp(value, "graph") == 0) {
                o->view = viewgraph;
            } else if (std::strcmp(value, "image") == 0) {
                o->view = viewimage;
            } else {
                std::fprintf(stderr, "quorvex-snapshot: bad view '%s' (graph or image)\n", value);
                return -1;
            }
        } else {
            std::fprintf(stderr, "quorvex-snapshot: unknown option %s\n%s", name, usage);
            return -1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    options o;
    if (parseoptions(argc, argv, &o) != 0) {
        return 2;
    }
    // Messages go to stderr, never to a window.
    if (syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_SILENT, 0, SYSCLOCK_REAL}) != 0) {
        return 1;
    }
    datapath = o.data;
    char exe[] = "exe";
    char* arguments[] = {exe};
    if (appinit(1, arguments) != 0) {
        return 1;
    }
    if (o.day >= daycount) {
        std::fprintf(stderr, "quorvex-snapshot: day %ld is beyond the last day %d\n", o.day,
                     daycount - 1);
        return 2;
    }
    if (o.day >= 0) {
        curday = static_cast<int32_t>(o.day);
    }
    if (o.slot >= 0) {
        curslot = static_cast<int32_t>(o.slot);
    }
    if (o.view == viewimage) {
        applykeyaction(DIKEY_ENTER); // centres the image on the day as Enter does
    }

    constexpr int32_t width = 640;
    constexpr int32_t height = 480;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    setdrawtarget(pixels.data(), width * 4, width, height);
    drawpicture();
    return writepng(o.out, pixels.data(), width, height, width) == 0 ? 0 : 1;
}
