#include "app/viewoptions.h"

#include <cstdio>
#include <cstring>

#include "app/follow.h"
#include "base/failure.h"
#include "platform/core/wintypes.h"
#include "shell/apphooks.h"
#include "video/video.h"

namespace {

constexpr const char* VERSION = "quorvex 1.0";

constexpr const char* USAGE =
    "Usage: quorvex [OPTIONS] [LOG | FOLDER]\n"
    "Shows a solar-power log: LOG, FOLDER/quodata.txt, or quodata.txt in the working folder.\n"
    "\n"
    "Options:\n"
    "  --zoom N|auto  show each pixel as an N x N block, N from 1 to 8; auto (the default)\n"
    "                 takes the largest zoom whose window fits in 90% of the screen\n"
    "  --compact      a frame as large as the picture, 321 x 200, instead of 640 x 480\n"
    "  --no-follow    do not reload the log when it changes on disk\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Keys: Up and Down a day, Page Up and Page Down 30 days, Left and Right a quarter hour,\n"
    "Enter switches between the day graph and the multi-day image, Escape ends.\n"
    "\n"
    "Exit status: 0 after a normal end (Escape, closing the window, Ctrl+C or SIGTERM),\n"
    "1 when no window could be shown, the display or input could not be set up, or after\n"
    "an emergency exit;\n"
    "255 when the log could not be read or an option has a bad value.\n";

// The zoom named by text: 1 to 8, or DISPZOOM_AUTO for "auto"; -1 for anything else.
int32_t readzoom(const char* text) {
    if (std::strcmp(text, "auto") == 0) {
        return DISPZOOM_AUTO;
    }
    if (text[0] >= '1' && text[0] <= '8' && text[1] == 0) {
        return text[0] - '0';
    }
    return -1;
}

} // namespace

int32_t takeviewoptions(int32_t* argc, char** argv) {
    followon = 1;
    int32_t kept = 1;
    for (int32_t i = 1; i < *argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0) {
            std::fputs(USAGE, stdout);
            return APPINIT_DONE;
        }
        if (std::strcmp(word, "--version") == 0) {
            std::printf("%s\n", VERSION);
            return APPINIT_DONE;
        }
        if (std::strcmp(word, "--no-follow") == 0) {
            followon = 0;
            continue;
        }
        if (std::strcmp(word, "--compact") == 0) {
            choosedisplay(COMPACT_WIDTH, COMPACT_HEIGHT, dispbits, dispfullscreen);
            continue;
        }
        const char* value = nullptr;
        if (std::strcmp(word, "--zoom") == 0) {
            value = i + 1 < *argc ? argv[++i] : "";
        } else if (std::strncmp(word, "--zoom=", 7) == 0) {
            value = word + 7;
        }
        if (!value) {
            argv[kept++] = argv[i];
            continue;
        }
        const int32_t zoom = readzoom(value);
        if (zoom < 0) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "--zoom takes a whole number from 1 to 8 or auto, not \"%.40s\"", value);
            reportfailure(SYSAREA_APP, 0, text, apptitle);
            return -1;
        }
        dispzoom = zoom;
    }
    *argc = kept;
    return 0;
}
