#include <array>
#include <cstdio>
#include <cstring>

#include "app/openlog.h"
#include "app/viewoptions.h"
#include "base/failure.h"
#include "input/acquire.h"
#include "platform/core/wintypes.h"
#include "shell/apphooks.h"
#include "video/video.h"
#include "views/palette.h"
#include "views/viewstate.h"

namespace {

constexpr size_t argumentsize = 4096;

// The one optional argument, a log file or a folder holding quodata.txt. The shell splits
// the command line at blanks, so the words are joined again with single spaces: a path with
// single spaces in it works, one with doubled blanks or tabs does not. 0, or -1 when too long.
int32_t joinwords(int32_t argc, char** argv, std::array<char, argumentsize>& path) {
    size_t used = 0;
    path[0] = 0;
    for (int32_t i = 1; i < argc; ++i) {
        const int written = std::snprintf(path.data() + used, path.size() - used, "%s%s",
                                          i > 1 ? " " : "", argv[i]);
        if (written < 0 || static_cast<size_t>(written) >= path.size() - used) {
            return -1;
        }
        used += static_cast<size_t>(written);
    }
    return 0;
}

} // namespace

int32_t appinit(int32_t argc, char** argv) {
    apptitle = "Quorvex by Ladrimon";
    choosedisplay(640, 480, 32, 0);
    dispzoom = DISPZOOM_AUTO;
    const int32_t options = takeviewoptions(&argc, argv);
    if (options != 0) {
        return options;
    }
    computepalette();
    viewmode = viewgraph;
    scrolltop = 0;
    std::array<char, argumentsize> path;
    if (joinwords(argc, argv, path) != 0) {
        reportfailure(SYSAREA_APP, 0, "the path given is too long", apptitle);
        return -1;
    }
    if (openlog(argc > 1 ? path.data() : nullptr) == -1) {
        return -1;
    }
    setacquire(0, 1);
    return 0;
}

// Nothing to release: the day table lives until the process ends.
void appquit() {}
