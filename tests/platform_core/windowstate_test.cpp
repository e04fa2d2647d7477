// Windows: sent messages on show, focus, minimise, restore and resize; placement, style,
// client area, screen metrics and painting.
#include "coretestsupport.h"

namespace {

using WindowState = CoreFixture;

// The filter most tests here pass to lognames, so that they compare the order of these messages
// and are not disturbed by others the procedure receives.
const std::vector<uint32_t> statemessages{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SIZE,
                                          WM_ERASEBKGND,  WM_PAINT,    WM_DESTROY};

TEST_F(WindowState, ShowActivatesSizesAndPaints) {
    // The outer size of 648 x 507 is chosen so that, less the 8 x 27 frame, the client area is 640
    // x 480.
    windowhandle w =
        createwindow(0, "coretest", "t", WS_OVERLAPPEDWINDOW, 188, 130, 648, 507, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(procedurelog.empty()); // nothing sent while hidden
    // The result tells whether the window was visible before the call: 0 here, and 1 for the
    // second show below.
    EXPECT_EQ(showwindow(w, SW_SHOWNORMAL), 0);
    EXPECT_EQ(getforegroundwindow(), w);
    // Delivers the pending erase and paint directly to the procedure; nothing has been pumped when
    // the log is read.
    EXPECT_EQ(updatewindow(w), 1);
    EXPECT_EQ(lognames(statemessages), (std::vector<uint32_t>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SIZE,
                                                              WM_ERASEBKGND, WM_PAINT}));
    EXPECT_EQ(logged(WM_ACTIVATEAPP)[0].wparam, 1u);
    EXPECT_EQ(logged(WM_ACTIVATE)[0].wparam, WA_ACTIVE);
    EXPECT_EQ(logged(WM_SIZE)[0].wparam, SIZE_RESTORED);
    // WM_SIZE carries the client size, with the width in the low word and the height in the high
    // word.
    EXPECT_EQ(logged(WM_SIZE)[0].lparam, 640 | 480 << 16);
    // The paint was handed out and validated: nothing is left.
    procedurelog.clear();
    EXPECT_TRUE(pumpall().empty());
    EXPECT_EQ(showwindow(w, SW_SHOW), 1); // already shown: nothing more
    EXPECT_TRUE(procedurelog.empty());
}

TEST_F(WindowState, ShowWithoutActivationLeavesTheForegroundAlone) {
    windowhandle w = createwindow(0, "coretest", "t", WS_POPUP, 0, 0, 100, 100, nullptr);
    showwindow(w, SW_SHOWNOACTIVATE);
    EXPECT_EQ(getforegroundwindow(), nullptr);
    EXPECT_TRUE(logged(WM_ACTIVATEAPP).empty());
    // The size message does not depend on activation: it is sent even though the window never
    // comes to the foreground.
    EXPECT_EQ(logged(WM_SIZE).size(), 1u);
}

TEST_F(WindowState, FocusLossAndGainSendActivationInOrder) {
    int32_t focuslost = 0;
    // The hook lambda captures nothing, so it reaches the local count through this static pointer,
    // which is set anew on every run of the test.
    static int32_t* counter;
    counter = &focuslost;
    activeinputhooks.focuslost = [] { (*counter)++; };
    windowhandle w = openwindow();
    scriptfocus(w, 0);
    pumpall();
    EXPECT_EQ(focuslost, 1);
    EXPECT_EQ(getforegroundwindow(), nullptr);
    // On a loss the window is told first and the application second. On a gain, checked below, the
    // order is reversed.
    EXPECT_EQ(lognames(statemessages), (std::vector<uint32_t>{WM_ACTIVATE, WM_ACTIVATEAPP}));
    EXPECT_EQ(logged(WM_ACTIVATE)[0].wparam, WA_INACTIVE);
    EXPECT_EQ(logged(WM_ACTIVATEAPP)[0].wparam, 0u);
    procedurelog.clear();
    scriptfocus(w, 0); // already inactive: nothing
    scriptfocus(w, 1);
    scriptfocus(w, 1); // already active: nothing
    pumpall();
    // Still 1: neither the repeated loss nor the gain calls the focuslost hook again.
    EXPECT_EQ(focuslost, 1);
    EXPECT_EQ(getforegroundwindow(), w);
    EXPECT_EQ(getactivewindow(), w);
    EXPECT_EQ(lognames(statemessages), (std::vector<uint32_t>{WM_ACTIVATEAPP, WM_ACTIVATE}));
    EXPECT_EQ(logged(WM_ACTIVATEAPP)[0].wparam, 1u);
    EXPECT_EQ(logged(WM_ACTIVATE)[0].wparam, WA_ACTIVE);
}

TEST_F(WindowState, MinimiseAndRestoreSendSizeMessages) {
    windowhandle w = openwindow();
    scriptminimise(w);
    pumpall();
    EXPECT_EQ(isiconic(w), 1);
    ASSERT_EQ(logged(WM_SIZE).size(), 1u);
    EXPECT_EQ(logged(WM_SIZE)[0].wparam, SIZE_MINIMIZED);
    EXPECT_TRUE(logged(WM_PAINT).empty());
    procedurelog.clear();
    scriptrestore(w);
    pumpall();
    EXPECT_EQ(isiconic(w), 0);
    ASSERT_EQ(logged(WM_SIZE).size(), 1u);
    EXPECT_EQ(logged(WM_SIZE)[0].wparam, SIZE_RESTORED);
    EXPECT_EQ(logged(WM_SIZE)[0].lparam, 640 | 480 << 16);
    // Restoring brings the erase and paint that minimising did not, and they come after the new
    // size.
    EXPECT_EQ(lognames({WM_SIZE, WM_ERASEBKGND, WM_PAINT}),
              (std::vector<uint32_t>{WM_SIZE, WM_ERASEBKGND, WM_PAINT}));
    // Minimising by show command deactivates as well.
    procedurelog.clear();
    showwindow(w, SW_MINIMIZE);
    // Here the size message comes before both deactivation messages, and all three are sent during
    // the call, with no pump.
    EXPECT_EQ(lognames(statemessages),
              (std::vector<uint32_t>{WM_SIZE, WM_ACTIVATE, WM_ACTIVATEAPP}));
    // The low word is the activation state and a non-zero high word says that the window is
    // minimised, so the wparam is 0x10000 and not plain WA_INACTIVE.
    EXPECT_EQ(logged(WM_ACTIVATE)[0].wparam, WA_INACTIVE | 0x10000u);
    procedurelog.clear();
    showwindow(w, SW_RESTORE);
    EXPECT_EQ(isiconic(w), 0);
    // The restore command activates first and sizes last. No erase or paint is listed because
    // nothing has been pumped since the command.
    EXPECT_EQ(lognames(statemessages),
              (std::vector<uint32_t>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SIZE}));
}

TEST_F(WindowState, UserResizeAndMoveFollowTheFrame) {
    windowhandle w = openwindow();
    // The size given is that of the client area, so the outer window grows to 800 + 8 by 600 + 27,
    // which is 808 x 627.
    scriptresize(w, 800, 600);
    scriptmove(w, 304, 223); // client origin on the screen
    pumpall();
    ASSERT_EQ(logged(WM_SIZE).size(), 1u);
    EXPECT_EQ(logged(WM_SIZE)[0].lparam, 800 | 600 << 16);
    rect32 client, outer;
    ASSERT_EQ(getclientrect(w, &client), 1);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    ASSERT_EQ(getwindowrect(w, &outer), 1);
    // The move gave the client origin, so the frame's 4 on the left and 23 on top are taken off:
    // 304 - 4 = 300 and 223 - 23 = 200.
    EXPECT_EQ(outer.left, 300);
    EXPECT_EQ(outer.top, 200);
    EXPECT_EQ(outer.right - outer.left, 808);
    EXPECT_EQ(outer.bottom - outer.top, 627);
}

TEST_F(WindowState, FrameSizeDependsOnStyle) {
    // The border sizes are totals over both sides, while left and top are the offset of the client
    // origin. For the first case 8 is 4 + 4 and 27 is 23 + 4.
    struct framecase {
        uint32_t style;
        int32_t borderwidth, borderheight, left, top;
    };
    const framecase cases[] = {
        {WS_OVERLAPPEDWINDOW, 8, 27, 4, 23},
        {0x00CA0000, 6, 25, 3, 22}, // caption, system menu, minimise box
        {WS_POPUP, 0, 0, 0, 0},
    };
    for (const framecase& c : cases) {
        SCOPED_TRACE(c.style);
        // Adding the expected frame to 640 x 480 means that each style must give the same client
        // area if its frame is right.
        windowhandle w = createwindow(0, "coretest", "t", c.style, 188, 130, 640 + c.borderwidth,
                                      480 + c.borderheight, nullptr);
        ASSERT_NE(w, nullptr);
        rect32 client;
        ASSERT_EQ(getclientrect(w, &client), 1);
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, 640);
        EXPECT_EQ(client.bottom, 480);
        // With the overlapped frame, client point (10, 20) lands on screen point (188 + 4 + 10,
        // 130 + 23 + 20) = (202, 173).
        point32 p{10, 20};
        ASSERT_EQ(clienttoscreen(w, &p), 1);
        EXPECT_EQ(p.x, 188 + c.left + 10);
        EXPECT_EQ(p.y, 130 + c.top + 20);
        destroywindow(w);
    }
}

TEST_F(WindowState, StyleAndMoveChangeTheClientArea) {
    windowhandle w = openwindow();
    // The result is the previous style, not the new one. Likewise the 0 expected from the next
    // call is the old extended style, not an error.
    EXPECT_EQ(setwindowlong(w, GWL_STYLE, static_cast<int32_t>(WS_POPUP)),
              static_cast<int32_t>(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(setwindowlong(w, GWL_EXSTYLE, static_cast<int32_t>(WS_EX_TOPMOST)), 0);
    EXPECT_EQ(static_cast<uint32_t>(getwindowlong(w, GWL_STYLE)), WS_POPUP);
    EXPECT_EQ(static_cast<uint32_t>(getwindowlong(w, GWL_EXSTYLE)), WS_EX_TOPMOST);
    EXPECT_EQ(setwindowlong(w, 5, 1), 0); // unknown index
    ASSERT_EQ(movewindow(w, 0, 0, 1024, 768, 1), 1);
    // One size message in all: changing the styles sent none, the move sent this one. With the
    // popup style there is no frame left, so the client area equals the outer 1024 x 768.
    ASSERT_EQ(logged(WM_SIZE).size(), 1u);
    EXPECT_EQ(logged(WM_SIZE)[0].lparam, 1024 | 768 << 16);
    point32 p{0, 0};
    clienttoscreen(w, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // The last argument of movewindow asked for a repaint, but that only marks the window; the
    // erase and paint wait for the pump.
    EXPECT_EQ(lognames({WM_ERASEBKGND, WM_PAINT}), std::vector<uint32_t>{});
    pumpall(); // repaint asked
    EXPECT_EQ(lognames({WM_ERASEBKGND, WM_PAINT}),
              (std::vector<uint32_t>{WM_ERASEBKGND, WM_PAINT}));
}

TEST_F(WindowState, InvalidationPaintsOnceAfterQueuedMessages) {
    windowhandle w = openwindow();
    invalidaterect(w, nullptr, 0);
    invalidaterect(w, nullptr, 0); // marks, does not queue twice
    // Posted after the invalidation but taken before the paint: a pending paint waits until the
    // queued messages are gone.
    postmessage(w, WM_CLOSE, 0, 0);
    // Default handling of WM_CLOSE would destroy the window, and the paint this test waits for
    // would never come. It is enough to set this before the pump, since a posted message reaches
    // the procedure only then.
    swallowed = {WM_CLOSE};
    const std::vector<windowmessage> taken = pumpall();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, WM_CLOSE);
    EXPECT_EQ(taken[1].message, WM_PAINT);
    EXPECT_TRUE(logged(WM_ERASEBKGND).empty()); // no erase asked
    // An expose of the machine asks for a repaint with erasing.
    procedurelog.clear();
    scriptexpose(w);
    pumpall();
    EXPECT_EQ(lognames({WM_ERASEBKGND, WM_PAINT}),
              (std::vector<uint32_t>{WM_ERASEBKGND, WM_PAINT}));
}

TEST_F(WindowState, ScreenMetricsComeFromTheDisplayServiceWhenRegistered) {
    setheadlessscreensize(1280, 1024);
    EXPECT_EQ(getsystemmetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(getsystemmetrics(SM_CYSCREEN), 1024);
    activedisplayhooks.screensize = [](int32_t* w, int32_t* h) {
        *w = 640;
        *h = 480;
    };
    // The registered hook takes precedence over the machine's own 1280 x 1024, which
    // machinescreensize below still reports.
    EXPECT_EQ(getsystemmetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(getsystemmetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(getsystemmetrics(2), 0);
    int32_t w = 0, h = 0;
    machinescreensize(&w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
}

TEST_F(WindowState, ClassesAndWindowsRefuseBadRequests) {
    // The name is the one the fixture's windows use, so it is taken already and the second
    // registration must fail without disturbing the first.
    windowclass same{0, recordingproc, nullptr, 0, IDC_ARROW, "coretest"};
    EXPECT_EQ(registerwindowclass(&same), 0); // already registered
    windowclass noproc{0, nullptr, nullptr, 0, 0, "other"};
    EXPECT_EQ(registerwindowclass(&noproc), 0);
    EXPECT_EQ(registerwindowclass(nullptr), 0);
    EXPECT_EQ(createwindow(0, "unknown", "t", WS_POPUP, 0, 0, 10, 10, nullptr), nullptr);
    std::vector<windowhandle> made;
    // Twenty tries against a limit of eight windows at a time: the tries beyond it return null and
    // are not stored.
    for (int32_t i = 0; i < 20; i++) {
        if (windowhandle w = createwindow(0, "coretest", "t", WS_POPUP, 0, 0, 10, 10, nullptr)) {
            made.push_back(w);
        }
    }
    EXPECT_EQ(made.size(), 8u);
    // Unknown windows are refused everywhere.
    windowhandle bogus = reinterpret_cast<windowhandle>(&made);
    rect32 r;
    point32 p{0, 0};
    EXPECT_EQ(getclientrect(bogus, &r), 0);
    EXPECT_EQ(clienttoscreen(bogus, &p), 0);
    EXPECT_EQ(showwindow(bogus, SW_SHOW), 0);
    EXPECT_EQ(destroywindow(bogus), 0);
    EXPECT_EQ(postmessage(bogus, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(sendmessage(bogus, WM_CLOSE, 0, 0), 0);
    // The class can be removed while its eight windows still exist. The second call finds no such
    // class and returns 0.
    EXPECT_EQ(unregisterwindowclass("coretest", nullptr), 1);
    EXPECT_EQ(unregisterwindowclass("coretest", nullptr), 0);
    EXPECT_EQ(destroywindow(made[0]), 1); // its procedure outlives the class
    EXPECT_EQ(logged(WM_DESTROY).size(), 1u);
}

// Positions and sizes at the ends of the 32-bit range are held in range, so that nothing
// built on them overflows (checked under the undefined-behaviour sanitizer).
TEST_F(WindowState, ExtremePlacesAndSizesAreHeldInRange) {
    // Positions are held to plus or minus 2^28 and outer sizes to 0 through 32767, so an edge such
    // as far + 32767 stays well inside 32 bits.
    constexpr int32_t far = 1 << 28;
    struct placecase {
        int32_t x, y, width, height;
        rect32 outer;
    };
    // Negative sizes become 0, which makes right equal left or bottom equal top. The last case
    // sits one past the limits: -far - 1 becomes -far, far + 1 becomes far and 32768 becomes
    // 32767, while a height of 32767 is kept.
    const placecase cases[] = {
        {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, {far, -far, far + 32767, -far}},
        {INT32_MIN, INT32_MAX, -1, INT32_MAX, {-far, far, -far, far + 32767}},
        {-far - 1, far + 1, 32768, 32767, {-far, far, -far + 32767, far + 32767}},
    };
    for (const placecase& c : cases) {
        SCOPED_TRACE(c.x);
        windowhandle w = createwindow(0, "coretest", "t", WS_OVERLAPPEDWINDOW, c.x, c.y, c.width,
                                      c.height, nullptr);
        ASSERT_NE(w, nullptr);
        rect32 outer;
        // The first pass checks the place given at creation, the second the same values given to
        // movewindow, so both ways in must hold them alike.
        for (int32_t moved = 0; moved < 2; moved++) {
            if (moved) {
                ASSERT_EQ(movewindow(w, c.x, c.y, c.width, c.height, 0), 1);
            }
            ASSERT_EQ(getwindowrect(w, &outer), 1);
            EXPECT_EQ(outer.left, c.outer.left);
            EXPECT_EQ(outer.top, c.outer.top);
            EXPECT_EQ(outer.right, c.outer.right);
            EXPECT_EQ(outer.bottom, c.outer.bottom);
        }
        point32 high{INT32_MAX, INT32_MAX}, low{INT32_MIN, INT32_MIN};
        ASSERT_EQ(clienttoscreen(w, &high), 1);
        ASSERT_EQ(clienttoscreen(w, &low), 1);
        // With the origin on the positive side the sum would overflow and is held at INT32_MAX. On
        // the negative side it fits and must be exact: 2147483647 - 268435452 = 1878048195.
        EXPECT_EQ(high.x, c.outer.left > 0 ? INT32_MAX : INT32_MAX + (c.outer.left + 4));
        // The mirror case: a negative top holds the result at INT32_MIN, and a positive one gives
        // the exact sum with the 23 of the frame's top.
        EXPECT_EQ(low.y, c.outer.top < 0 ? INT32_MIN : INT32_MIN + (c.outer.top + 23));
        destroywindow(w);
    }
    // The machine moves and re-sizes to the extremes; the mouse reports a far point.
    windowhandle w = openwindow();
    scriptmove(w, INT32_MAX, INT32_MIN);
    scriptresize(w, INT32_MAX, INT32_MAX);
    scriptmousemove(w, INT32_MAX, INT32_MIN, 0, 0);
    pumpall();
    rect32 outer;
    ASSERT_EQ(getwindowrect(w, &outer), 1);
    EXPECT_EQ(outer.left, far);
    EXPECT_EQ(outer.top, -far);
    EXPECT_EQ(outer.right - outer.left, 32767);
    EXPECT_EQ(outer.bottom - outer.top, 32767);
    ASSERT_FALSE(logged(WM_SIZE).empty());
    // The outer size is what is held, so the client area is 32767 less the frame, 32759 x 32740.
    // Shifted into the high word, that height still fits a signed 32-bit value.
    EXPECT_EQ(logged(WM_SIZE).back().lparam, (32767 - 8) | (32767 - 27) << 16);
    point32 cursor;
    ASSERT_EQ(getcursorpos(&cursor), 1);
    // The cursor is not held to the 2^28 bound of window positions; it may reach the ends of the
    // 32-bit range.
    EXPECT_EQ(cursor.x, INT32_MAX);
    EXPECT_EQ(cursor.y, INT32_MIN);
}

// The focus moving straight to another of our windows takes the input from the first at once:
// the devices are told, and keys held there are forgotten.
TEST_F(WindowState, FocusMovingBetweenOurWindowsIsAFocusLoss) {
    // Static because the hook lambdas capture nothing. Statics keep their values between runs,
    // hence the reset below.
    static int32_t lost;
    static std::vector<uint32_t> keydowns;
    lost = 0;
    keydowns.clear();
    activeinputhooks.focuslost = [] { lost++; };
    activeinputhooks.key = [](uint32_t code, int32_t down, uint32_t) {
        if (down) {
            keydowns.push_back(code);
        }
    };
    windowhandle first = openwindow();
    windowhandle second = createwindow(0, "coretest", "t", WS_POPUP, 0, 0, 100, 100, nullptr);
    // Shown without activation, so the focus is still with the first window when the key goes down
    // there.
    showwindow(second, SW_SHOWNOACTIVATE);
    pumpall();
    procedurelog.clear();
    // This key is never released. If the held state outlived the focus change, the press in the
    // second window would count as a repeat and make no hook call.
    scriptkey(first, 0x1E, 0, 1, 'a');
    scriptfocus(second, 1);
    scriptkey(second, 0x1E, 0, 1, 'a'); // a fresh press, not a repeat
    const std::vector<windowmessage> taken = pumpall();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(getforegroundwindow(), second);
    EXPECT_EQ(keydowns, (std::vector<uint32_t>{0x1E, 0x1E}));
    // The window losing the focus is told before the one gaining it.
    ASSERT_EQ(logged(WM_ACTIVATE).size(), 2u);
    EXPECT_EQ(logged(WM_ACTIVATE)[0].window, first);
    EXPECT_EQ(logged(WM_ACTIVATE)[0].wparam, WA_INACTIVE);
    EXPECT_EQ(logged(WM_ACTIVATE)[1].window, second);
    EXPECT_EQ(logged(WM_ACTIVATE)[1].wparam, WA_ACTIVE);
    // Both windows belong to the same application, which stays active throughout, so no
    // application-level message is due.
    EXPECT_TRUE(logged(WM_ACTIVATEAPP).empty());
    std::vector<windowmessage> downs;
    for (const windowmessage& m : taken) {
        if (m.message == WM_KEYDOWN) {
            downs.push_back(m);
        }
    }
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].window, second);
    // This flag in lparam says that the key was already down before the message; it must be clear
    // for a fresh press.
    EXPECT_EQ(static_cast<uint32_t>(downs[1].lparam) & KEYFLAG_PREVIOUS, 0u);
}

} // namespace
