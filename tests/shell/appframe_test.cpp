/*
 * Runs the viewer's frame hook on a headless window and checks what one call does to the shown
 * picture, the selected day and the key queue. Keys enter through windowproc as key-down messages,
 * are then published, and appframe takes them out; what it leaves is read back with nextkey. The
 * queue, the day and the display settings are globals, so the fixture sets them up afresh before
 * each test.
 */
#include <gtest/gtest.h>

#include "base/process.h"
#include "platform/core/testing/coretesting.h"
#include "platform/input/keycodes.h"
#include "platform/kernel/testing/kerneltesting.h"
#include "shell/apphooks.h"
#include "shell/keyqueue.h"
#include "shell/windowproc.h"
#include "tests/views/viewtestsupport.h"
#include "video/video.h"
#include "video/videomemory.h"
#include "views/palette.h"
#include "views/viewstate.h"

#include <vector>

namespace {

// The viewer's frame hook in a 640 x 480 window with the video layer up, over a table of
// 40 days; keys go straight into the key queue.
struct AppFrame : testing::Test {
    windowhandle window = nullptr;
    void SetUp() override {
        resetheadless();
        sysresetfaults();
        keyqueuewrite = keyqueuepublished = keyqueueread = 0;
        shiftstate = 0;
        apptitle = "Quorvex by Ladrimon";
        dispwidth = 640;
        dispheight = 480;
        dispbits = 32;
        dispfullscreen = 0;
        computepalette();
        maketable(40);
        for (int32_t d = 0; d < 40; ++d) {
            setreading(d, 40, static_cast<float>(100 + d));
        }
        finishtable();
        windowclass cls{CS_HREDRAW | CS_VREDRAW, windowproc, nullptr, 0, 0, apptitle};
        ASSERT_GT(registerwindowclass(&cls), 0);
        // The outer size is the 640 x 480 client area plus the window's borders: 640 + 8 = 648 and
        // 480 + 27 = 507.
        window = createwindow(0, apptitle, apptitle, WS_OVERLAPPEDWINDOW, 0, 0, 648, 507, nullptr);
        ASSERT_NE(window, nullptr);
        mainwindow = window;
        showwindow(window, SW_SHOWNORMAL);
        ASSERT_EQ(initdirectdraw(640, 480, 32), 1);
    }
    void TearDown() override {
        releasedirectdraw();
        sysresetfaults();
        mainwindow = nullptr;
    }
    static void queue(const std::vector<uint32_t>& codes) {
        for (const uint32_t code : codes) {
            // Builds the key-down lparam: repeat count 1, the low seven bits of the code from bit
            // 16, and its bit 7 moved to bit 24, the extended-key flag. Code 0xD0 gives
            // 0x01500001.
            const uint32_t lparam = 1 | ((code & 0x7F) << 16) | ((code & 0x80) << 17);
            windowproc(nullptr, WM_KEYDOWN, code, static_cast<int32_t>(lparam));
        }
        keyqueuepublished = keyqueuewrite;
    }
    // True when a WM_CLOSE for the window is waiting in the queue.
    bool closeposted() {
        // Takes messages out as it looks, so a second call does not find the same close again.
        windowmessage message{};
        while (peekmessage(&message, nullptr, PM_REMOVE)) {
            if (message.message == WM_CLOSE && message.window == window) {
                return true;
            }
        }
        return false;
    }
    static int32_t litpixels() {
        headlesspicture picture{};
        getheadlesspicture(&picture);
        int32_t lit = 0;
        // Without a picture the loop does not run and the count is 0.
        for (int32_t i = 0; picture.pixels && i < picture.width * picture.height; ++i) {
            lit += picture.pixels[i] != 0;
        }
        return lit;
    }
};

TEST_F(AppFrame, TwoDownsMoveTwoDaysAfterThePictureIsShown) {
    const int32_t start = curday;
    headlesspicture before{};
    getheadlesspicture(&before);
    queue({DIKEY_DOWN, DIKEY_DOWN});
    appframe();
    EXPECT_EQ(curday, start + 2);
    headlesspicture after{};
    getheadlesspicture(&after);
    // Both keys are handled in one call, yet only one picture is added.
    EXPECT_EQ(after.count, before.count + 1);
    EXPECT_GT(litpixels(), 0);
    EXPECT_EQ(nextkey(), 0u);
    EXPECT_FALSE(closeposted());
}

TEST_F(AppFrame, EscapeRequestsTheCloseAndLeavesLaterKeysQueued) {
    const int32_t start = curday;
    queue({DIKEY_DOWN, DIKEY_ESCAPE, DIKEY_DOWN, DIKEY_UP});
    appframe();
    EXPECT_EQ(curday, start + 1);
    EXPECT_TRUE(closeposted());
    // nextkey carries the key code in bits 8 to 15 and removes the key it returns. Down and then
    // Up show that the order was kept.
    EXPECT_EQ((nextkey() >> 8) & 0xFF, DIKEY_DOWN);
    EXPECT_EQ((nextkey() >> 8) & 0xFF, DIKEY_UP);
    EXPECT_EQ(nextkey(), 0u);
}

TEST_F(AppFrame, FailedLockSkipsTheDrawingButNotTheKeys) {
    // Drawing straight into the surface (no memory frame), whose lock then fails.
    releasedirectdraw();
    // The one failed allocation must not stop the start: initdirectdraw still returns 1, only
    // without memframe.
    ASSERT_EQ(sysarmfault(VIDEOFAULT_ALLOC, 1, 0, 1), 0);
    ASSERT_EQ(initdirectdraw(640, 480, 32), 1);
    ASSERT_EQ(memframe, nullptr);
    appframe();
    // Lit pixels before the fault show that the 0 further down comes from the failed lock.
    EXPECT_GT(litpixels(), 0);

    ASSERT_EQ(sysarmfault(DDFAULT_LOCK, DDERR_INVALIDPARAMS, 0, -1), 0);
    const int32_t start = curday;
    queue({DIKEY_DOWN});
    appframe();
    EXPECT_EQ(litpixels(), 0);
    EXPECT_EQ(curday, start + 1);
}

} // namespace
