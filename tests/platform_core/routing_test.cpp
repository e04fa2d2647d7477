// What the core hands to the other services: input hook calls, the presented picture, the
// message box, the relative mouse.
#include "coretestsupport.h"

#include <cstring>
#include <string>

namespace {

using Routing = CoreFixture;

// The meaning of a and b depends on kind: code and down for 'k', dx and dy for 'm', delta and a
// constant 0 for 'w', button and down for 'b'.
struct hookcall {
    char kind; // 'k' key, 'm' motion, 'w' wheel, 'b' button
    int32_t a, b;
    uint32_t timems;
};
// Shared by all four recording hooks, whose lambdas capture nothing and so need somewhere outside
// themselves to write. Calls are kept in the order they were made, so tests can index them.
std::vector<hookcall> hookcalls;

// Empties the record before installing the hooks, so a test sees only calls made after this point.
// The focuslost hook is not touched here; a test that needs it sets its own.
void registerrecordinghooks() {
    hookcalls.clear();
    activeinputhooks.key = [](uint32_t code, int32_t down, uint32_t t) {
        hookcalls.push_back({'k', static_cast<int32_t>(code), down, t});
    };
    activeinputhooks.mousemotion = [](int32_t dx, int32_t dy, uint32_t t) {
        hookcalls.push_back({'m', dx, dy, t});
    };
    activeinputhooks.mousewheel = [](int32_t delta, uint32_t t) {
        hookcalls.push_back({'w', delta, 0, t});
    };
    activeinputhooks.mousebutton = [](int32_t button, int32_t down, uint32_t t) {
        hookcalls.push_back({'b', button, down, t});
    };
}

TEST_F(Routing, InputHooksGetKeyTransitionsWithKeyCodesAndTimes) {
    windowhandle w = openwindow();
    registerrecordinghooks();
    setheadlesstime(1000);
    // The arguments after the window are scan code, extended flag, down flag and typed character.
    // The hook gets one combined code: an extended key adds 0x80, so 0x48 (72) arrives as 200 and
    // 0x1C (28) as 156, while plain 0x01 stays 1.
    scriptkey(w, 0x48, 1, 1, 0); // Up
    scriptkey(w, 0x48, 1, 1, 0); // its repeat: a message, no device event
    // The first two presses are pumped while the clock still reads 1000, so their recorded time
    // cannot be confused with that of the later batch.
    pumpall();
    setheadlesstime(1016);
    scriptkey(w, 0x48, 1, 0, 0);
    scriptkey(w, 0x1C, 1, 1, 13); // keypad Enter
    scriptkey(w, 0x01, 0, 1, 27); // Escape
    const std::vector<windowmessage> taken = pumpall();
    // Five key events were scripted, but the repeated Up press makes no hook call, which leaves
    // four.
    ASSERT_EQ(hookcalls.size(), 4u);
    const hookcall want[] = {
        {'k', 200, 1, 1000}, {'k', 200, 0, 1016}, {'k', 156, 1, 1016}, {'k', 1, 1, 1016}};
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hookcalls[i].kind, want[i].kind);
        EXPECT_EQ(hookcalls[i].a, want[i].a);
        EXPECT_EQ(hookcalls[i].b, want[i].b);
        EXPECT_EQ(hookcalls[i].timems, want[i].timems);
    }
    // Only the second pump's messages are in taken, so its front is the release of Up, stamped
    // with the later time.
    EXPECT_EQ(taken.front().time, 1016u);
    // The procedure log spans both pumps: Up, its repeat, Enter and Escape make four.
    EXPECT_EQ(logged(WM_KEYDOWN).size(), 4u); // the repeat is a message all the same
}

TEST_F(Routing, InputHooksGetMouseMotionWheelAndButtons) {
    windowhandle w = openwindow();
    registerrecordinghooks();
    setheadlesstime(50);
    scriptmousemove(w, 5, 5, 3, -2);
    scriptmousemove(w, 5, 5, 0, 0); // no motion: a message, no device event
    scriptmousewheel(w, 1);
    scriptmousebutton(w, 1, 1);
    scriptmousebutton(w, 1, 0);
    scriptmousebutton(w, 7, 1); // no such button
    pumpall();
    // Six events go in and four calls come out: the move with zero deltas and the press of button
    // 7 reach no hook.
    ASSERT_EQ(hookcalls.size(), 4u);
    EXPECT_EQ(hookcalls[0].kind, 'm');
    // The hook gets the relative deltas (3, -2), not the position (5, 5).
    EXPECT_EQ(hookcalls[0].a, 3);
    EXPECT_EQ(hookcalls[0].b, -2);
    EXPECT_EQ(hookcalls[0].timems, 50u);
    EXPECT_EQ(hookcalls[1].kind, 'w');
    // One scripted wheel step is reported as 120 units, the usual Windows size of a notch.
    EXPECT_EQ(hookcalls[1].a, 120);
    EXPECT_EQ(hookcalls[2].kind, 'b');
    EXPECT_EQ(hookcalls[2].a, 1);
    EXPECT_EQ(hookcalls[2].b, 1);
    EXPECT_EQ(hookcalls[3].b, 0);
}

// A key the machine has no set-1 code for still makes key messages, with scan code 0 and
// virtual-key code 255 (the code a window procedure passes to default handling), but no
// device event.
TEST_F(Routing, KeyWithoutCodeComesWithScanCodeZeroAndVirtualKey255) {
    windowhandle w = openwindow();
    registerrecordinghooks();
    scriptkey(w, 0, 0, 1, 0);
    scriptkey(w, 0, 1, 1, 'x'); // another such key, typing a character
    scriptkey(w, 0, 0, 0, 0);
    const std::vector<windowmessage> taken = pumpall();
    // Three key events give four messages, because the second press also types a character, whose
    // WM_CHAR follows its own WM_KEYDOWN.
    ASSERT_EQ(taken.size(), 4u);
    // The low bit is a repeat count of 1. The second press comes while the first key is still
    // down, yet bit 30 is clear: keys without a code are not taken for repeats of one another. Its
    // extended flag does not show in lparam either. The release sets bits 30 and 31, giving
    // 0xC0000001.
    const uint32_t want[][2] = {
        {WM_KEYDOWN, 0x00000001}, {WM_KEYDOWN, 0x00000001}, {WM_CHAR, 'x'}, {WM_KEYUP, 0xC0000001}};
    for (size_t i = 0; i < taken.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taken[i].message, want[i][0]);
        if (taken[i].message == WM_CHAR) {
            EXPECT_EQ(taken[i].wparam, want[i][1]);
            continue;
        }
        EXPECT_EQ(static_cast<uint32_t>(taken[i].lparam), want[i][1]);
        EXPECT_EQ(taken[i].wparam, 255u);
    }
    EXPECT_TRUE(hookcalls.empty());
}

TEST_F(Routing, EventsForADeadWindowAreDropped) {
    windowhandle w = openwindow();
    registerrecordinghooks();
    scriptkey(w, 0x1E, 0, 1, 'a');
    // The key press is still waiting in the script when its window goes away, so the pump meets an
    // event whose target no longer exists.
    destroywindow(w);
    // Destroying the window sends WM_DESTROY to the procedure; clearing the log here keeps that
    // out of the check below.
    procedurelog.clear();
    EXPECT_TRUE(pumpall().empty());
    EXPECT_TRUE(hookcalls.empty());
    EXPECT_TRUE(procedurelog.empty());
}

// A 1024 x 768 screen whose pixel at (x, y) is x | y << 12 | 0x00800000.
int32_t readpattern(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* out,
                    int32_t outpitch) {
    // Pixels outside the screen are skipped rather than written, so whatever the caller put in the
    // buffer stays there. The tests that expect black at such places therefore also check that the
    // buffer was zeroed before the read. Bit 23 marks every written pixel, so even screen pixel
    // (0, 0) differs from black.
    for (int32_t r = 0; r < height; r++) {
        for (int32_t c = 0; c < width; c++) {
            const int32_t sx = x + c, sy = y + r;
            if (sx < 0 || sy < 0 || sx >= 1024 || sy >= 768) {
                continue;
            }
            // The pitch is counted in bytes, so the row address is stepped through a char pointer
            // before it is used as pixels again.
            uint32_t* row =
                reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(out) +
                                            static_cast<size_t>(r) * static_cast<size_t>(outpitch));
            row[c] = static_cast<uint32_t>(sx) | static_cast<uint32_t>(sy) << 12 | 0x00800000u;
        }
    }
    return 0;
}

TEST_F(Routing, PresentationShowsTheClientAreaOfTheScreen) {
    // The overlapped frame takes 8 x 27 of the 48 x 37 window, 4 on the left and 23 on top, which
    // leaves a 40 x 10 client area at (-14 + 4, 100 + 23) = (-10, 123).
    windowhandle w =
        createwindow(0, "coretest", "t", WS_OVERLAPPEDWINDOW, -14, 100, 48, 37, nullptr);
    activedisplayhooks.readscreen = readpattern;
    screenchanged(); // hidden: nothing shown
    headlesspicture picture;
    getheadlesspicture(&picture);
    EXPECT_EQ(picture.count, 0);
    EXPECT_EQ(picture.pixels, nullptr);
    showwindow(w, SW_SHOW);
    screenchanged();
    getheadlesspicture(&picture);
    ASSERT_EQ(picture.count, 1);
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 10);
    EXPECT_EQ(picture.fullscreen, 0);
    EXPECT_EQ(picture.window, w);
    // Client origin at (-10, 123): columns left of the screen stay black.
    for (int32_t r = 0; r < 10; r++) {
        for (int32_t c = 0; c < 40; c++) {
            // Columns 0 to 9 fall left of the screen. Column 10 of the first row is screen pixel
            // (0, 123), so its value is 123 << 12 | 0x00800000 = 0x0087B000.
            const int32_t sx = -10 + c, sy = 123 + r;
            const uint32_t want =
                sx < 0 ? 0
                       : static_cast<uint32_t>(sx) | static_cast<uint32_t>(sy) << 12 | 0x00800000u;
            ASSERT_EQ(picture.pixels[r * 40 + c], want) << r << "," << c;
        }
    }
    showwindow(w, SW_MINIMIZE);
    screenchanged();
    getheadlesspicture(&picture);
    EXPECT_EQ(picture.count, 1); // a minimised window shows nothing
}

TEST_F(Routing, FullScreenPresentationShowsTheWholeEmulatedScreen) {
    // A popup has no frame, so its client area is the full 1024 x 768. The picture must still take
    // its size from the screensize hook, 320 x 200, and not from the window.
    windowhandle w =
        createwindow(WS_EX_TOPMOST, "coretest", "t", WS_POPUP, 0, 0, 1024, 768, nullptr);
    showwindow(w, SW_SHOWNORMAL);
    activedisplayhooks.readscreen = readpattern;
    activedisplayhooks.fullscreen = [] { return static_cast<int32_t>(1); };
    activedisplayhooks.screensize = [](int32_t* width, int32_t* height) {
        *width = 320;
        *height = 200;
    };
    screenchanged();
    headlesspicture picture;
    getheadlesspicture(&picture);
    ASSERT_EQ(picture.count, 1);
    EXPECT_EQ(picture.fullscreen, 1);
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 200);
    EXPECT_EQ(picture.pixels[0], 0x00800000u);
    // The last pixel, index 63999, shows that rows are packed 320 pixels apart.
    EXPECT_EQ(picture.pixels[199 * 320 + 319], 319u | 199u << 12 | 0x00800000u);
    // A failing read shows nothing new.
    activedisplayhooks.readscreen = [](int32_t, int32_t, int32_t, int32_t, uint32_t*, int32_t) {
        return static_cast<int32_t>(-1);
    };
    screenchanged();
    getheadlesspicture(&picture);
    EXPECT_EQ(picture.count, 1);
}

TEST_F(Routing, MessageBoxIsRecordedAndPrinted) {
    windowhandle w = openwindow();
    headlessbox box;
    getheadlessmessagebox(&box);
    EXPECT_EQ(box.count, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(messagebox(w, "initdirectdraw failed: 0x887601c2", "ERROR", MB_OK), IDOK);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The caption, a colon with a space, the text and a line end make up the whole output; the
    // exact comparison rules out anything extra.
    EXPECT_EQ(printed, "ERROR: initdirectdraw failed: 0x887601c2\n");
    getheadlessmessagebox(&box);
    EXPECT_EQ(box.count, 1);
    EXPECT_EQ(box.owner, w);
    EXPECT_STREQ(box.caption, "ERROR");
    EXPECT_STREQ(box.text, "initdirectdraw failed: 0x887601c2");
    // Long texts are cut, not overrun; null texts are empty.
    const std::string longtext(10000, 'x');
    testing::internal::CaptureStderr();
    messagebox(nullptr, longtext.c_str(), nullptr, MB_OK);
    // The return value is dropped on purpose: the capture only keeps the 10000 characters out of
    // the test's output.
    testing::internal::GetCapturedStderr();
    getheadlessmessagebox(&box);
    EXPECT_EQ(box.count, 2);
    EXPECT_EQ(box.owner, nullptr);
    // What is kept is 4095 characters, plus the terminator that strlen relies on.
    EXPECT_EQ(std::strlen(box.text), 4095u);
    EXPECT_STREQ(box.caption, "");
}

TEST_F(Routing, RelativeMouseAndCursorFollowRequests) {
    EXPECT_EQ(headlessrelativemouse(), 0);
    setrelativemouse(1);
    EXPECT_EQ(headlessrelativemouse(), 1);
    setrelativemouse(0);
    EXPECT_EQ(headlessrelativemouse(), 0);
    EXPECT_EQ(setcursorpos(300, 200), 1);
    point32 p;
    ASSERT_EQ(getcursorpos(&p), 1);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 200);
    EXPECT_EQ(getcursorpos(nullptr), 0);
}

// Pictures above 8192 pixels on a side are refused, said once; smaller ones still show.
TEST_F(Routing, PicturesAboveTheSizeLimitAreNotShown) {
    windowhandle w = createwindow(0, "coretest", "t", WS_POPUP, 0, 0, 1024, 768, nullptr);
    showwindow(w, SW_SHOWNORMAL);
    // These are static so that the screensize lambda can read them without a capture. They have to
    // be set before each screenchanged call.
    static int32_t emuwidth, emuheight;
    activedisplayhooks.readscreen = readpattern;
    activedisplayhooks.fullscreen = [] { return static_cast<int32_t>(1); };
    activedisplayhooks.screensize = [](int32_t* width, int32_t* height) {
        *width = emuwidth;
        *height = emuheight;
    };
    headlesspicture picture;
    // The limit is inclusive: a side of exactly 8192 is still shown.
    emuwidth = 8192;
    emuheight = 2;
    screenchanged();
    getheadlesspicture(&picture);
    ASSERT_EQ(picture.count, 1);
    ASSERT_EQ(picture.width, 8192);
    // Index 8192 + 1023 is row 1, column 1023, the last column readpattern fills. The next one
    // lies outside its 1024-wide screen and is left at zero.
    EXPECT_EQ(picture.pixels[8192 + 1023], 1023u | 1u << 12 | 0x00800000u);
    EXPECT_EQ(picture.pixels[8192 + 1024], 0u); // beyond the screen: black
    testing::internal::CaptureStderr();
    // Each side is tried beyond the limit alone, then both at INT32_MAX, where a 32-bit product of
    // the sides would overflow if it were taken before the size check.
    const int32_t sizes[][2] = {{8193, 2}, {2, 8193}, {INT32_MAX, INT32_MAX}};
    for (const auto& size : sizes) {
        emuwidth = size[0];
        emuheight = size[1];
        screenchanged();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    getheadlesspicture(&picture);
    EXPECT_EQ(picture.count, 1);
    // Three pictures were refused, but only the first is named: the message is not repeated for
    // the other two sizes.
    EXPECT_EQ(said, "window: a 8193 x 2 picture is larger than 8192 x 8192; not shown\n");
    // A refusal must not block later pictures, so a small one follows and raises the count from 1
    // to 2.
    emuwidth = 16;
    emuheight = 16;
    screenchanged();
    getheadlesspicture(&picture);
    EXPECT_EQ(picture.count, 2);
    EXPECT_EQ(picture.pixels[16 * 15 + 15], 15u | 15u << 12 | 0x00800000u);
}

} // namespace
