// Handing the mouse back to the desktop cursor.
#include "base/displaysettings.h"
#include "base/process.h"
#include "input/input.h"

#include <algorithm>
#include <limits>

namespace {

// Gives up the mouse outside fullscreen and sets the cursor to a client point in screen
// coordinates, clamping each sum instead of letting it overflow.
int32_t clampedsum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

void releasemouse(mousecallbackroutine callback, int32_t x, int32_t y) {
    if (dispfullscreen) {
        return;
    }
    mousecallback = callback;
    // The keyboard's current setting is passed back in, so this call leaves it as it was.
    setacquire(0, keyboardacquire);
    point32 origin = {0, 0};
    clienttoscreen(mainwindow, &origin);
    setcursorpos(clampedsum(origin.x, x), clampedsum(origin.y, y));
}
