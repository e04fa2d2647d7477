// The mouse against the window: releasemouse with its one-shot callback, and outsidewindow
// with and without the window's clip list.
#include "inputlayerfixture.h"
#include "shell/windowproc.h"

#include <cstring>
#include <vector>

namespace {

// Checks how the mouse passes between the program and the desktop, and which client points count
// as outside the window. The release tests bring up the input devices, call releasemouse with
// recordcallback and read the result from the shared flags, the cursor and callbacks. MouseReturn
// adds scripted moves that pumpmessages carries to the shell's window procedure, which takes the
// mouse back. The outsidewindow tests need no devices, only the fixture's window, dispfullscreen
// and, for some, a cliplist built by makecliplist.
struct callbackrecord {
    int32_t calls;
    int32_t x;
    int32_t y;
};
callbackrecord callbacks = {};

void recordcallback(int32_t x, int32_t y) {
    callbacks.calls++;
    callbacks.x = x;
    callbacks.y = y;
}

// Goes through the window itself, so expected values hold wherever its frame puts the client area.
point32 screenpoint(windowhandle window, int32_t x, int32_t y) {
    point32 p = {x, y};
    clienttoscreen(window, &p);
    return p;
}

class MouseRelease : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        // The record is global and outlives a test, so the count starts again from 0 here.
        callbacks = {};
        ASSERT_EQ(initdirectinput(window), 1);
        ASSERT_EQ(initkeyboard(window), 1);
        ASSERT_EQ(initmouse(window), 1);
        // The mouse must be held at the start, or a later 0 would not show that releasemouse let
        // it go.
        ASSERT_EQ(headlessrelativemouse(), 1);
    }
};

TEST_F(MouseRelease, GivesTheMouseToTheDesktopAtTheClientPoint) {
    releasemouse(recordcallback, 30, 40);
    EXPECT_EQ(mousecallback, recordcallback);
    EXPECT_EQ(mouseacquire, 0);
    EXPECT_EQ(keyboardacquire, 1);
    EXPECT_EQ(headlessrelativemouse(), 0);
    point32 cursor = {};
    ASSERT_NE(getcursorpos(&cursor), 0);
    const point32 expected = screenpoint(window, 30, 40);
    EXPECT_EQ(cursor.x, expected.x);
    EXPECT_EQ(cursor.y, expected.y);
    // Releasing only stores the callback; the call waits for a mouse move.
    EXPECT_EQ(callbacks.calls, 0);
}

TEST_F(MouseRelease, FullScreenChangesNothing) {
    // Set after the devices are up, so the mouse is already held and has to stay held.
    dispfullscreen = 1;
    point32 before = {};
    getcursorpos(&before);
    releasemouse(recordcallback, 30, 40);
    EXPECT_EQ(mousecallback, nullptr);
    EXPECT_EQ(mouseacquire, 1);
    EXPECT_EQ(headlessrelativemouse(), 1);
    point32 after = {};
    getcursorpos(&after);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
}

// The shell's window procedure delivers the callback on the next mouse move.
class MouseReturn : public MouseRelease {
  protected:
    // SetUp registers the class through this virtual call, so the override is in place before the
    // window exists.
    windowprocedure procedure() const override { return windowproc; }
};

TEST_F(MouseReturn, FirstMoveOverTheWindowTakesTheMouseBackAndCallsOnce) {
    releasemouse(recordcallback, 30, 40);
    // Stale buttons, bits 0 and 1: taking the mouse back has to clear them.
    mousebuttons = 3;
    scriptmousemove(window, 12, 34, 1, 1);
    pumpmessages();
    EXPECT_EQ(callbacks.calls, 1);
    EXPECT_EQ(callbacks.x, 12);
    EXPECT_EQ(callbacks.y, 34);
    EXPECT_EQ(mousecallback, nullptr);
    EXPECT_EQ(mouseacquire, 1);
    EXPECT_EQ(mousebuttons, 0);
    EXPECT_EQ(headlessrelativemouse(), 1);

    // The first move emptied mousecallback, so this one has nothing to call and the count stays 1.
    scriptmousemove(window, 50, 60, 1, 1);
    pumpmessages();
    EXPECT_EQ(callbacks.calls, 1);
}

TEST_F(MouseReturn, WithoutACallbackTheMouseStaysWithTheDesktop) {
    releasemouse(nullptr, 0, 0);
    scriptmousemove(window, 12, 34, 1, 1);
    pumpmessages();
    EXPECT_EQ(mouseacquire, 0);
    EXPECT_EQ(headlessrelativemouse(), 0);
    // Until the flags ask for it again.
    setacquire(1, keyboardacquire);
    EXPECT_EQ(mouseacquire, 1);
    EXPECT_EQ(headlessrelativemouse(), 1);
}

using OutsideWindow = InputTest;

struct pointcase {
    int32_t x;
    int32_t y;
    int32_t outside;
};

TEST_F(OutsideWindow, ByTheFrameWithoutAClipList) {
    // The client area is 640 by 480: 639 and 479 are the last points inside, 640 and 480 the first
    // outside. The extreme values must not wrap round to a point inside.
    const pointcase cases[] = {{0, 0, 0},  {639, 479, 0}, {640, 0, 1},       {0, 480, 1},
                               {-1, 0, 1}, {0, -1, 1},    {INT32_MIN, 5, 1}, {5, INT32_MAX, 1}};
    for (const pointcase& c : cases) {
        EXPECT_EQ(outsidewindow(c.x, c.y), c.outside) << c.x << "," << c.y;
    }
}

TEST_F(OutsideWindow, NeverInFullScreen) {
    dispfullscreen = 1;
    EXPECT_EQ(outsidewindow(-1, 0), 0);
    EXPECT_EQ(outsidewindow(5000, 5000), 0);
}

// A clip list block: the header and the rectangles, made from client rectangles.
std::vector<uint8_t> makecliplist(windowhandle window, const std::vector<rect32>& clientrects,
                                  uint32_t headercount) {
    std::vector<uint8_t> block(sizeof(ddregionheader) + clientrects.size() * sizeof(rect32));
    ddregionheader header = {};
    header.headersize = sizeof(ddregionheader);
    // Taken from the caller rather than from clientrects, so a header can claim more rectangles
    // than the block holds.
    header.count = headercount;
    header.regionsize = static_cast<uint32_t>(clientrects.size() * sizeof(rect32));
    std::memcpy(block.data(), &header, sizeof(header));
    for (size_t i = 0; i < clientrects.size(); i++) {
        // The list is in screen coordinates, while the tests state their rectangles in client
        // ones.
        const point32 topleft = screenpoint(window, clientrects[i].left, clientrects[i].top);
        const point32 bottomright =
            screenpoint(window, clientrects[i].right, clientrects[i].bottom);
        const rect32 r = {topleft.x, topleft.y, bottomright.x, bottomright.y};
        std::memcpy(block.data() + sizeof(header) + i * sizeof(rect32), &r, sizeof(r));
    }
    return block;
}

TEST_F(OutsideWindow, ByTheVisiblePartInTheClipList) {
    // The window's lower right is covered: visible are the top 100 rows and the left 300
    // columns below them.
    std::vector<uint8_t> block = makecliplist(window, {{0, 0, 640, 100}, {0, 100, 300, 480}}, 2);
    // cliplist points into the vector's storage, so block must stay alive and unresized while
    // outsidewindow is called.
    cliplist = block.data();
    cliplistsize = static_cast<uint32_t>(block.size());
    // Right and bottom edges are exclusive: 299, 479 is the last point of the left strip, while
    // 300, 100 lies just right of it and just below the top band.
    const pointcase cases[] = {{10, 10, 0},   {639, 99, 0},  {100, 200, 0},
                               {299, 479, 0}, {500, 200, 1}, {300, 100, 1},
                               {640, 50, 1},  {-1, 0, 1},    {10, 480, 1}};
    for (const pointcase& c : cases) {
        EXPECT_EQ(outsidewindow(c.x, c.y), c.outside) << c.x << "," << c.y;
    }
}

TEST_F(OutsideWindow, ClipListCountBeyondItsBlockIsNotRead) {
    // The count says 1000 but there is room for one rectangle. The point 200, 10 is within the
    // frame, so the 1 shows that the real rectangle was still used.
    std::vector<uint8_t> block = makecliplist(window, {{0, 0, 100, 100}}, 1000);
    cliplist = block.data();
    cliplistsize = static_cast<uint32_t>(block.size());
    EXPECT_EQ(outsidewindow(10, 10), 0);
    EXPECT_EQ(outsidewindow(200, 10), 1);
}

} // namespace
