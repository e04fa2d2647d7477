// The routes from the window core: registered while an input object exists.
#include "platform/core/platformhooks.h"
#include "platform/input/internal/inputstate.h"

void diregisterhooks() {
    activeinputhooks = {dikeyevent, dimousemotionevent, dimousewheelevent, dimousebuttonevent,
                        difocuslostevent};
}

void diclearhooks() {
    activeinputhooks = {};
}
