#include "app/appstate.h"
#include "app/daytable.h"
#include "input/acquire.h"
#include "shell/apphooks.h"

int32_t curday = 0;
int32_t curslot = 0;
int32_t viewmode = viewgraph;
int32_t scrolltop = 0;

int32_t appinit(int32_t, char**) {
    apptitle = "Quorvex by Ladrimon";
    dispwidth = 640;
    dispheight = 480;
    dispbits = 32;
    dispfullscreen = 0;
    computepalette();
    viewmode = viewgraph;
    scrolltop = 0;
    if (loaddata() == -1) {
        return -1;
    }
    setacquire(0, 1);
    return 0;
}

// Nothing to release: the day table lives until the process ends.
void appquit() {}
