// The routes from the window core: registered while an input object exists.
#include "platform/core/platformhooks.h"
#include "platform/input/inputstate.h"

static void hookkey(uint32_t keycode, int32_t down, uint32_t timems) {
    dikeyevent(keycode, down, timems);
}
static void hookmousemotion(int32_t dx, int32_t dy, uint32_t timems) {
    dimousemotionevent(dx, dy, timems);
}
static void hookmousewheel(int32_t delta, uint32_t timems) {
    dimousewheelevent(delta, timems);
}
static void hookmousebutton(int32_t button, int32_t down, uint32_t timems) {
    dimousebuttonevent(button, down, timems);
}
static void hookfocuslost() {
    difocuslostevent();
}

void registerinputhooks() {
    activeinputhooks = {hookkey, hookmousemotion, hookmousewheel, hookmousebutton, hookfocuslost};
}

void clearinputhooks() {
    activeinputhooks = {};
}
