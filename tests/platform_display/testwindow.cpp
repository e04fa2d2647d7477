/*
 * Opens, places and forgets the single window that the display tests work on. Opening resets the
 * headless core first, then registers the class, creates and shows the window, and leaves its
 * minimised state to the same placing step the tests call later. The handle is kept in one
 * file-level variable, so placing relies on an earlier successful open.
 */
#include "testwindow.h"

#include "platform/core/testing/coretesting.h"
#include "platform/kernel/syssetup.h"

#include <gtest/gtest.h>

namespace {

windowhandle window = nullptr;

int32_t testprocedure(windowhandle w, uint32_t message, uint32_t wparam, int32_t lparam) {
    return defaultwindowproc(w, message, wparam, lparam);
}

} // namespace

int32_t opentestwindow(const windowplacement& placement) {
    // The machine comes from the setup: ctest runs these programs with QUORVEX_PLATFORM=headless.
    if (winmachine() != SYSMACHINE_HEADLESS) {
        ADD_FAILURE()
            << "the display tests run on the headless machine (QUORVEX_PLATFORM=headless)";
        return 0;
    }
    resetheadless();
    const windowclass cls{0, testprocedure, nullptr, IDI_APPLICATION, IDC_ARROW, "displaytest"};
    if (!registerwindowclass(&cls)) {
        return 0;
    }
    window = createwindow(0, "displaytest", "display test", WS_POPUP, placement.x, placement.y,
                          placement.clientwidth, placement.clientheight, nullptr);
    if (!window) {
        return 0;
    }
    showwindow(window, SW_SHOW);
    placetestwindow(placement);
    return 1;
}

void placetestwindow(const windowplacement& placement) {
    // Restoring comes before the move and minimising after it, so a window that changes state is
    // moved while it is not minimised.
    if (isiconic(window) && !placement.iconic) {
        showwindow(window, SW_RESTORE);
    }
    movewindow(window, placement.x, placement.y, placement.clientwidth, placement.clientheight, 0);
    if (placement.iconic && !isiconic(window)) {
        showwindow(window, SW_MINIMIZE);
    }
}

windowhandle testwindowhandle() {
    return window;
}

void closetestwindow() {
    resetheadless();
    window = nullptr;
}
