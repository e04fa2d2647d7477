// The SDL machine on a machine without a display: windows cannot be made, the reason is
// printed once, and message boxes go to stderr. A program of its own, run by ctest with
// QUORVEX_PLATFORM=sdl and without DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER.
#include "platform/core/wintypes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

int32_t countof(const std::string& text, const std::string& part) {
    int32_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        n++;
    }
    return n;
}

int32_t nodisplayproc(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    return defaultwindowproc(window, message, wparam, lparam);
}

TEST(NoDisplay, WindowCreationFailsAndSaysWhyOnce) {
    ASSERT_EQ(winmachine(), SYSMACHINE_SDL);
    windowclass cls{0, nodisplayproc, nullptr, 0, IDC_ARROW, "nodisplay"};
    ASSERT_GT(registerwindowclass(&cls), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(createwindow(0, "nodisplay", "t", WS_OVERLAPPEDWINDOW, 0, 0, 648, 507, nullptr),
              nullptr);
    EXPECT_EQ(createwindow(0, "nodisplay", "t", WS_POPUP, 0, 0, 640, 480, nullptr), nullptr);
    EXPECT_EQ(messagebox(nullptr, "initdirectinput failed: 80004005\n", "ERROR", MB_OK), IDOK);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countof(printed, "no display"), 1) << printed;
    EXPECT_EQ(countof(printed, "ERROR: initdirectinput failed: 80004005\n"), 1) << printed;
    // The screen size still answers, so the shell can place its window before failing.
    EXPECT_GT(getsystemmetrics(SM_CXSCREEN), 0);
    EXPECT_GT(getsystemmetrics(SM_CYSCREEN), 0);
    windowmessage m;
    EXPECT_EQ(peekmessage(&m, nullptr, PM_REMOVE), 0);
    waitmessage(); // nothing to wait for: returns
    EXPECT_EQ(unregisterwindowclass("nodisplay", nullptr), 1);
}

} // namespace
