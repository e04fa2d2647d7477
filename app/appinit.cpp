// The viewer's start: its title, frame and options, the colour ramp and the log it opens.
#include "app/openlog.h"
#include "app/viewoptions.h"
#include "input/acquire.h"
#include "shell/apphooks.h"
#include "video/video.h"
#include "views/palette.h"
#include "views/viewstate.h"

int32_t appinit(int32_t argc, char** argv) {
    apptitle = "Quorvex by Ladrimon";
    choosedisplay(640, 480, 32, 0);
    dispzoom = DISPZOOM_AUTO;
    const char* log = nullptr;
    const int32_t options = takeviewoptions(argc, argv, &log);
    if (options != 0) {
        return options;
    }
    computepalette();
    viewmode = viewgraph;
    scrolltop = 0;
    if (openstartlog(log) == -1) {
        return -1;
    }
    setacquire(0, 1);
    return 0;
}

// Nothing to release: the day table lives until the process ends.
void appquit() {}
