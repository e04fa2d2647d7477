// The message queue: order, translation into characters, system keys, quit, close and the
// key lParam layout.
#include "coretestsupport.h"

namespace {

using MessageQueue = CoreFixture;

// Feeds the queue through the script functions and postmessage, and takes messages out with
// pumpall or single peekmessage calls. Tests of order and content look at the messages taken;
// tests of closing look at procedurelog, with swallowed making the window procedure refuse the
// default handling. A posted message is queued at once while scripted input waits for the pump, so
// the order of calls in a test is not always the order of arrival. Each test starts with
// openwindow, which takes the start-up messages out of the way.
TEST_F(MessageQueue, KeyDownGetsItsCharacterRightBehindIt) {
    windowhandle w = openwindow();
    ASSERT_EQ(scriptkey(w, 0x1E, 0, 1, 'a'), 0); // A down, types 'a'
    ASSERT_EQ(scriptkey(w, 0x1E, 0, 0, 0), 0);
    ASSERT_EQ(scriptkey(w, 0x30, 0, 1, 'b'), 0);
    ASSERT_EQ(postmessage(w, WM_MOUSEMOVE, 0, 0), 1); // already queued: comes first
    const std::vector<windowmessage> taken = pumpall();
    std::vector<uint32_t> names;
    for (const windowmessage& m : taken) {
        names.push_back(m.message);
    }
    EXPECT_EQ(names, (std::vector<uint32_t>{WM_MOUSEMOVE, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN,
                                            WM_CHAR}));
    EXPECT_EQ(taken[2].wparam, static_cast<uint32_t>('a'));
    EXPECT_EQ(taken[2].lparam, taken[1].lparam); // the character keeps the key's lParam
    EXPECT_EQ(taken[5].wparam, static_cast<uint32_t>('b'));
    EXPECT_EQ(scriptpending(), 0);
}

// Takes the key by hand instead of through pumpall, so that another message can be posted between
// taking the key-down and translating it. The character must still come out ahead of that message.
TEST_F(MessageQueue, TranslationPlacesTheCharacterBeforeOtherQueuedMessages) {
    windowhandle w = openwindow();
    scriptkey(w, 0x1E, 0, 1, 'a');
    windowmessage key;
    ASSERT_EQ(peekmessage(&key, nullptr, PM_REMOVE), 1);
    ASSERT_EQ(key.message, WM_KEYDOWN);
    postmessage(w, WM_CLOSE, 0, 0); // posted after the key-down was taken
    EXPECT_EQ(translatemessage(&key), 1);
    windowmessage next;
    ASSERT_EQ(peekmessage(&next, nullptr, PM_REMOVE), 1);
    EXPECT_EQ(next.message, WM_CHAR);
    EXPECT_EQ(next.wparam, static_cast<uint32_t>('a'));
    // A key-down without a character and other messages translate to nothing.
    windowmessage bare{w, WM_KEYDOWN, 0x48, 0, 0, 0};
    EXPECT_EQ(translatemessage(&bare), 0);
    // The last field holds a character here, yet nothing comes of it: only key-down messages are
    // translated.
    windowmessage up{w, WM_KEYUP, 0x1E, 0, 0, 'a'};
    EXPECT_EQ(translatemessage(&up), 0);
}

TEST_F(MessageQueue, AltMakesSystemKeysAndSystemCharacters) {
    windowhandle w = openwindow();
    scriptkey(w, 0x38, 0, 1, 0);   // left Alt down
    scriptkey(w, 0x1E, 0, 1, 'a'); // A down with Alt
    scriptkey(w, 0x1E, 0, 0, 0);
    scriptkey(w, 0x38, 0, 0, 0); // Alt up
    scriptkey(w, 0x44, 0, 1, 0); // F10 alone is a system key too
    scriptkey(w, 0x44, 0, 0, 0);
    scriptkey(w, 0x1E, 0, 1, 'a'); // plain A afterwards
    const std::vector<windowmessage> taken = pumpall();
    struct expected {
        uint32_t message;
        uint32_t wparam;
        int32_t alt;
    };
    // Releasing Alt still counts as a system key with the Alt flag set. F10 is a system key
    // without the flag, so the message kind and the flag have to be checked separately.
    const std::vector<expected> want{
        {WM_SYSKEYDOWN, 0x38, 1}, {WM_SYSKEYDOWN, 0x1E, 1}, {WM_SYSCHAR, 'a', 1},
        {WM_SYSKEYUP, 0x1E, 1},   {WM_SYSKEYUP, 0x38, 1},   {WM_SYSKEYDOWN, 0x44, 0},
        {WM_SYSKEYUP, 0x44, 0},   {WM_KEYDOWN, 0x1E, 0},    {WM_CHAR, 'a', 0},
    };
    // Asserted, since the loop indexes both lists by the length of want.
    ASSERT_EQ(taken.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taken[i].message, want[i].message);
        EXPECT_EQ(taken[i].wparam, want[i].wparam);
        // The flag is a bit within lParam, so both sides are reduced to true or false before they
        // are compared.
        EXPECT_EQ((static_cast<uint32_t>(taken[i].lparam) & KEYFLAG_ALT) != 0, want[i].alt != 0);
    }
}

// Ctrl+Alt and AltGr type characters as plain keys do; Alt without Ctrl stays a system key.
TEST_F(MessageQueue, CtrlAltAndAltGrArePlainKeys) {
    // An extended step reports its scan code plus 128 as the key: 0x1D becomes 0x9D for right Ctrl
    // and 0x38 becomes 0xB8 for right Alt.
    struct step {
        uint32_t scancode;
        int32_t extended, down;
        uint32_t character;
        int32_t altgr; // right Alt acting as AltGr (scancode ignored)
    };
    struct keyed {
        uint32_t message, wparam;
    };
    struct combocase {
        const char* name;
        std::vector<step> steps;
        std::vector<keyed> want;
    };
    // Each event is judged by the keys held at that moment. In the second case Alt goes down alone
    // and is a system key, Q turns plain once Ctrl has joined, and Alt is a system key again when
    // released after Ctrl. In the first case Ctrl is held around Alt, so Alt stays plain both
    // ways. Ctrl also makes F10 plain.
    const combocase cases[] = {
        {"left Ctrl, left Alt, Q",
         {{0x1D, 0, 1, 0, 0},
          {0x38, 0, 1, 0, 0},
          {0x10, 0, 1, '@', 0},
          {0x10, 0, 0, 0, 0},
          {0x38, 0, 0, 0, 0},
          {0x1D, 0, 0, 0, 0}},
         {{WM_KEYDOWN, 0x1D},
          {WM_KEYDOWN, 0x38},
          {WM_KEYDOWN, 0x10},
          {WM_CHAR, '@'},
          {WM_KEYUP, 0x10},
          {WM_KEYUP, 0x38},
          {WM_KEYUP, 0x1D}}},
        {"left Alt, then right Ctrl, Q",
         {{0x38, 0, 1, 0, 0},
          {0x1D, 1, 1, 0, 0},
          {0x10, 0, 1, '@', 0},
          {0x10, 0, 0, 0, 0},
          {0x1D, 1, 0, 0, 0},
          {0x38, 0, 0, 0, 0}},
         {{WM_SYSKEYDOWN, 0x38},
          {WM_KEYDOWN, 0x9D},
          {WM_KEYDOWN, 0x10},
          {WM_CHAR, '@'},
          {WM_KEYUP, 0x10},
          {WM_KEYUP, 0x9D},
          {WM_SYSKEYUP, 0x38}}},
        {"AltGr, Q",
         {{0, 0, 1, 0, 1}, {0x10, 0, 1, '@', 0}, {0x10, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
         {{WM_KEYDOWN, 0xB8},
          {WM_KEYDOWN, 0x10},
          {WM_CHAR, '@'},
          {WM_KEYUP, 0x10},
          {WM_KEYUP, 0xB8}}},
        {"right Alt as Alt, Q",
         {{0x38, 1, 1, 0, 0}, {0x10, 0, 1, 'q', 0}, {0x10, 0, 0, 0, 0}, {0x38, 1, 0, 0, 0}},
         {{WM_SYSKEYDOWN, 0xB8},
          {WM_SYSKEYDOWN, 0x10},
          {WM_SYSCHAR, 'q'},
          {WM_SYSKEYUP, 0x10},
          {WM_SYSKEYUP, 0xB8}}},
        {"Ctrl, F10",
         {{0x1D, 0, 1, 0, 0}, {0x44, 0, 1, 0, 0}, {0x44, 0, 0, 0, 0}, {0x1D, 0, 0, 0, 0}},
         {{WM_KEYDOWN, 0x1D}, {WM_KEYDOWN, 0x44}, {WM_KEYUP, 0x44}, {WM_KEYUP, 0x1D}}},
    };
    windowhandle w = openwindow();
    // The cases share one window and its key state, so each has to release every key it pressed,
    // or a held Ctrl or Alt would change the next case.
    for (const combocase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const step& s : c.steps) {
            if (s.altgr) {
                scriptaltgr(w, s.down);
            } else {
                scriptkey(w, s.scancode, s.extended, s.down, s.character);
            }
        }
        const std::vector<windowmessage> taken = pumpall();
        ASSERT_EQ(taken.size(), c.want.size());
        for (size_t i = 0; i < taken.size(); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(taken[i].message, c.want[i].message);
            EXPECT_EQ(taken[i].wparam, c.want[i].wparam);
        }
    }
}

TEST_F(MessageQueue, KeyLparamCarriesScanCodeExtendedAndTransitionBits) {
    windowhandle w = openwindow();
    struct keycase {
        uint32_t scancode;
        int32_t extended;
        int32_t down;
        uint32_t message;
        // The low word is the repeat count, 1 in these cases; bits 16 to 23 are the scan code, bit
        // 24 marks an extended key, bit 30 a key that was already down and bit 31 a release. The
        // release of the up arrow is 0xC1480001: bits 31, 30 and 24, scan code 0x48, count 1.
        uint32_t lparam;
        uint32_t wparam;
    };
    // Up arrow down, its automatic repeat, its release; keypad Enter; Escape.
    const keycase cases[] = {
        {0x48, 1, 1, WM_KEYDOWN, 0x01480001, 200}, {0x48, 1, 1, WM_KEYDOWN, 0x41480001, 200},
        {0x48, 1, 0, WM_KEYUP, 0xC1480001, 200},   {0x1C, 1, 1, WM_KEYDOWN, 0x011C0001, 156},
        {0x1C, 1, 0, WM_KEYUP, 0xC11C0001, 156},   {0x01, 0, 1, WM_KEYDOWN, 0x00010001, 1},
        {0x01, 0, 0, WM_KEYUP, 0xC0010001, 1},
    };
    // All steps are scripted before the pump runs, and the last one leaves every key up. The
    // repeat's bit 30 must therefore come from the order of the events, not from the keys held at
    // the end.
    for (const keycase& c : cases) {
        scriptkey(w, c.scancode, c.extended, c.down, 0);
    }
    const std::vector<windowmessage> taken = pumpall();
    ASSERT_EQ(taken.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taken[i].message, cases[i].message);
        EXPECT_EQ(static_cast<uint32_t>(taken[i].lparam), cases[i].lparam);
        EXPECT_EQ(taken[i].wparam, cases[i].wparam);
        EXPECT_GT(taken[i].wparam, 0u);
        EXPECT_LT(taken[i].wparam, 255u);
        EXPECT_EQ(taken[i].window, w);
    }
}

TEST_F(MessageQueue, QuitCodeComesOutAfterThePostedMessages) {
    windowhandle w = openwindow();
    postmessage(w, WM_CLOSE, 0, 0);
    // The quit code is held back until the queue is empty, so even the message posted after this
    // call comes out first.
    postquitmessage(5);
    postmessage(nullptr, 0x8000, 7, 9); // a thread message, also before the quit
    windowmessage m;
    ASSERT_EQ(peekmessage(&m, nullptr, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_CLOSE);
    ASSERT_EQ(peekmessage(&m, nullptr, PM_REMOVE), 1);
    EXPECT_EQ(m.message, 0x8000u);
    EXPECT_EQ(m.window, nullptr);
    // Without a window there is no procedure to call, so dispatching does nothing and gives 0.
    EXPECT_EQ(dispatchmessage(&m), 0);
    // Not removing leaves the quit message in place.
    ASSERT_EQ(peekmessage(&m, nullptr, PM_NOREMOVE), 1);
    EXPECT_EQ(m.message, WM_QUIT);
    ASSERT_EQ(peekmessage(&m, nullptr, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wparam, 5u);
    // The quit message is delivered once; taking it leaves nothing behind.
    EXPECT_EQ(peekmessage(&m, nullptr, PM_REMOVE), 0);
}

TEST_F(MessageQueue, CloseButtonClosesThroughDefaultHandling) {
    windowhandle w = openwindow();
    scriptclosebutton(w);
    pumpall();
    // The default handling of WM_CLOSE destroys the window, and an active window is told that it
    // loses activation before it gets WM_DESTROY.
    EXPECT_EQ(lognames({WM_CLOSE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_DESTROY}),
              (std::vector<uint32_t>{WM_CLOSE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_DESTROY}));
    // The activation state is in the low word of wParam, so the high word is masked off.
    EXPECT_EQ(logged(WM_ACTIVATE)[0].wparam & 0xFFFF, WA_INACTIVE);
    EXPECT_EQ(logged(WM_ACTIVATEAPP)[0].wparam, 0u);
    EXPECT_EQ(iswindow(w), 0);
    EXPECT_EQ(getforegroundwindow(), nullptr);
    // Messages still queued for the dead window are dropped, and posting to it fails.
    EXPECT_EQ(postmessage(w, WM_CLOSE, 0, 0), 0);
    windowmessage m;
    EXPECT_EQ(peekmessage(&m, nullptr, PM_REMOVE), 0);
}

TEST_F(MessageQueue, CloseRefusedByTheProcedureKeepsTheWindow) {
    windowhandle w = openwindow();
    // recordingproc now answers WM_CLOSE with 0 and never reaches defaultwindowproc, which is what
    // would destroy the window.
    swallowed = {WM_CLOSE};
    postmessage(w, WM_CLOSE, 0, 0);
    pumpall();
    EXPECT_EQ(iswindow(w), 1);
    EXPECT_TRUE(logged(WM_DESTROY).empty());
}

// Alt+F4 closes only through the default handling of both the key and the system command.
TEST_F(MessageQueue, AltF4ClosesOnlyThroughDefaultHandling) {
    // Closing is a chain: the default handling of the F4 system key leads to WM_SYSCOMMAND with
    // SC_CLOSE, and the default handling of that closes the window. Each refusing case breaks one
    // link.
    struct altf4case {
        const char* name;
        std::vector<uint32_t> swallow;
        int32_t closes;
    };
    const altf4case cases[] = {
        {"everything to default", {}, 1},
        {"key queued by the procedure", {WM_SYSKEYDOWN}, 0},
        {"system command refused", {WM_SYSCOMMAND}, 0},
    };
    for (const altf4case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs its own window because the first one closes. It is opened before
        // swallowed is set, so its start-up messages get the default handling.
        windowhandle w = openwindow();
        swallowed = c.swallow;
        scriptkey(w, 0x38, 0, 1, 0);
        scriptkey(w, 0x3E, 0, 1, 0); // F4
        pumpall();
        EXPECT_EQ(iswindow(w), c.closes ? 0 : 1);
        EXPECT_EQ(logged(WM_DESTROY).size(), c.closes ? 1u : 0u);
        if (c.swallow.empty()) {
            ASSERT_EQ(logged(WM_SYSCOMMAND).size(), 1u);
            EXPECT_EQ(logged(WM_SYSCOMMAND)[0].wparam, SC_CLOSE);
        }
        // F4 without Alt never closes.
        if (iswindow(w)) {
            // Alt and F4 are released first so that the next F4 is a fresh press without Alt.
            // Clearing swallowed matters too: the window must survive because Alt is up, not
            // because the procedure refuses.
            scriptkey(w, 0x38, 0, 0, 0);
            scriptkey(w, 0x3E, 0, 0, 0);
            swallowed.clear();
            scriptkey(w, 0x3E, 0, 1, 0);
            pumpall();
            EXPECT_EQ(iswindow(w), 1);
            destroywindow(w);
        }
        // destroywindow also sends messages to the procedure; they must not be counted in the next
        // case.
        procedurelog.clear();
    }
}

TEST_F(MessageQueue, MouseMessagesCarryClientPointAndWheelDistance) {
    windowhandle w = openwindow();
    scriptmousemove(w, 10, 20, 1, 1);
    scriptmousebutton(w, 0, 1);
    scriptmousemove(w, 30, 40, 2, 2);
    scriptmousewheel(w, -2);
    const std::vector<windowmessage> taken = pumpall();
    ASSERT_EQ(taken.size(), 3u); // buttons make no message
    EXPECT_EQ(taken[0].message, WM_MOUSEMOVE);
    // The low word is x and the high word y, both relative to the client area.
    EXPECT_EQ(taken[0].lparam, 10 | 20 << 16);
    EXPECT_EQ(taken[0].wparam, 0u);
    EXPECT_EQ(taken[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(taken[1].lparam, 30 | 40 << 16);
    EXPECT_EQ(taken[1].wparam, 1u); // left button held
    EXPECT_EQ(taken[2].message, WM_MOUSEWHEEL);
    // One wheel step is 120, so -2 steps give -240 in the high word. The cast to 16 bits brings
    // the sign back.
    EXPECT_EQ(static_cast<int16_t>(taken[2].wparam >> 16), -240);
    // Unlike a move, the wheel reports the desktop point: window position plus a frame of 4 and 23
    // plus the last client point, which gives (222, 193).
    EXPECT_EQ(taken[2].lparam, (188 + 4 + 30) | (130 + 23 + 40) << 16); // screen point
    point32 cursor;
    ASSERT_EQ(getcursorpos(&cursor), 1);
    EXPECT_EQ(cursor.x, 188 + 4 + 30);
    EXPECT_EQ(cursor.y, 130 + 23 + 40);
}

TEST_F(MessageQueue, QueueRefusesMessagesWhenFull) {
    windowhandle w = openwindow();
    int32_t posted = 0;
    // Each message carries its number in wParam, so the oldest can be recognised later. The limit
    // of 5000 ends the loop should the queue never refuse.
    while (postmessage(w, WM_MOUSEWHEEL, static_cast<uint32_t>(posted), 0) && posted < 5000) {
        posted++;
    }
    // openwindow left the queue empty, so the count is the full capacity.
    EXPECT_EQ(posted, 1024);
    windowmessage m;
    ASSERT_EQ(peekmessage(&m, nullptr, PM_REMOVE), 1);
    EXPECT_EQ(m.wparam, 0u); // the oldest stays first
    // Taking one message freed one place, so posting works again.
    EXPECT_EQ(postmessage(w, WM_MOUSEWHEEL, 9999, 0), 1);
}

} // namespace
