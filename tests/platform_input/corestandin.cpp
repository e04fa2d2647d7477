// Stand-ins for the window core's entries that the input service calls, until the core
// offers them headless. Weak, so a real definition takes their place.
#include "corestandin.h"

#include "platform/core/platformhooks.h"
#include "platform/core/wintypes.h"

int32_t standinrelativemouse = 0;
int32_t standinrelativecalls = 0;

__attribute__((weak)) inputhooks activeinputhooks = {};

__attribute__((weak)) windowhandle getforegroundwindow() {
    return nullptr;
}

__attribute__((weak)) void setrelativemouse(int32_t on) {
    standinrelativemouse = on;
    standinrelativecalls++;
}
