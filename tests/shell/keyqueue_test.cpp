/*
 * Feeds key messages to windowproc and checks the words that nextkey hands out. Some tests script
 * keys into the headless machine and let pumpmessages deliver and publish them; others call
 * windowproc directly through keydown and keyup, after which the words stay invisible until
 * publish or a completed pump moves keyqueuepublished up to keyqueuewrite. The ring indices,
 * shiftstate and quitstate are globals shared by all the tests, so the fixture resets them before
 * each one.
 */
#include <gtest/gtest.h>

#include "base/process.h"
#include "platform/core/testing/coretesting.h"
#include "shell/apphooks.h"
#include "shell/keyqueue.h"
#include "shell/shell.h"
#include "shell/windowproc.h"
#include "tests/shell/testapp.h"

#include <vector>

namespace {

constexpr uint32_t SCAN_A = 0x1E, SCAN_B = 0x30, SCAN_F4 = 0x3E, SCAN_UP = 0x48;
constexpr uint32_t SCAN_LSHIFT = 0x2A, SCAN_RSHIFT = 0x36, SCAN_CTRL = 0x1D, SCAN_ALT = 0x38;

// Packs lParam as Windows does: repeat count 1 in the low word, the scan code from bit 16 and the
// extended flag above it.
int32_t keylparam(uint32_t scancode, int32_t extended) {
    return static_cast<int32_t>(1 | (scancode << 16) | (extended ? KEYFLAG_EXTENDED : 0));
}

// The character, if any, follows its key-down as a separate WM_CHAR, so windowproc has to join it
// to the word already queued.
void keydown(uint32_t scancode, int32_t extended = 0, uint32_t character = 0) {
    const uint32_t code = scancode + (extended ? 128 : 0);
    windowproc(nullptr, WM_KEYDOWN, code, keylparam(scancode, extended));
    if (character) {
        windowproc(nullptr, WM_CHAR, character, keylparam(scancode, extended));
    }
}

void keyup(uint32_t scancode, int32_t extended = 0) {
    const uint32_t code = scancode + (extended ? 128 : 0);
    // A release reports the key as previously down and now going up. The flags are combined
    // unsigned before the cast back to a signed lParam.
    windowproc(nullptr, WM_KEYUP, code,
               static_cast<int32_t>(static_cast<uint32_t>(keylparam(scancode, extended)) |
                                    KEYFLAG_PREVIOUS | KEYFLAG_UP));
}

// Builds an expected word. With no modifier, B gives 0x30 << 8 | 0x62 = 0x3062.
uint32_t keyword(uint32_t shift, uint32_t code, uint32_t character) {
    return shift | (code << 8) | character;
}

// Stops at the first zero, which may be an empty ring or a queued zero word, so words behind a
// zero word would be missed.
std::vector<uint32_t> drain() {
    std::vector<uint32_t> words;
    while (const uint32_t word = nextkey()) {
        words.push_back(word);
    }
    return words;
}

// A fresh headless machine with the shell's window class and one shown window.
struct KeyQueue : testing::Test {
    windowhandle window = nullptr;
    void SetUp() override {
        resetheadless();
        resettestapp();
        keyqueuewrite = keyqueuepublished = keyqueueread = 0;
        shiftstate = 0;
        quitstate.store(0);
        apptitle = testapp.title;
        windowclass cls{CS_HREDRAW | CS_VREDRAW, windowproc, nullptr, 0, 0, apptitle};
        ASSERT_GT(registerwindowclass(&cls), 0);
        window = createwindow(0, apptitle, apptitle, WS_OVERLAPPEDWINDOW, 0, 0, 648, 507, nullptr);
        ASSERT_NE(window, nullptr);
        showwindow(window, SW_SHOWNORMAL);
        // Handles the messages from creating and showing the window now, so that a test's first
        // pump meets only its own.
        pumpmessages();
    }
    // Publishes what windowproc queued directly.
    static void publish() { keyqueuepublished = keyqueuewrite; }
};

TEST_F(KeyQueue, ModifierAloneQueuesNothingAndShiftATypesCapitalA) {
    scriptkey(window, SCAN_LSHIFT, 0, 1, 0);
    scriptkey(window, SCAN_LSHIFT, 0, 0, 0);
    pumpmessages();
    EXPECT_EQ(nextkey(), 0u);

    scriptkey(window, SCAN_LSHIFT, 0, 1, 0);
    scriptkey(window, SCAN_A, 0, 1, 'A');
    scriptkey(window, SCAN_A, 0, 0, 0);
    scriptkey(window, SCAN_LSHIFT, 0, 0, 0);
    pumpmessages();
    EXPECT_EQ(drain(), std::vector<uint32_t>{keyword(SHIFT_LEFTSHIFT, SCAN_A, 'A')});
    // Shift is released last, so its bit must be gone once the pump returns.
    EXPECT_EQ(shiftstate, 0u);
}

TEST_F(KeyQueue, EachModifierSetsItsBitWhileHeld) {
    struct row {
        uint32_t scancode;
        int32_t extended;
        uint32_t bit;
    };
    // Left and right Ctrl share a scan code, as do the two Alts, and differ only in the extended
    // flag; the Shift keys have separate codes.
    const std::vector<row> rows = {
        {SCAN_LSHIFT, 0, SHIFT_LEFTSHIFT}, {SCAN_RSHIFT, 0, SHIFT_RIGHTSHIFT},
        {SCAN_CTRL, 0, SHIFT_LEFTCTRL},    {SCAN_CTRL, 1, SHIFT_RIGHTCTRL},
        {SCAN_ALT, 0, SHIFT_LEFTALT},      {SCAN_ALT, 1, SHIFT_RIGHTALT},
    };
    for (const row& r : rows) {
        keydown(r.scancode, r.extended);
        keydown(SCAN_UP, 1);
        keyup(SCAN_UP, 1);
        keyup(r.scancode, r.extended);
        // B is typed after the release to show that the modifier bit does not linger in later
        // words.
        keydown(SCAN_B, 0, 'b');
    }
    publish();
    std::vector<uint32_t> expected;
    for (const row& r : rows) {
        // Up is an extended key, so its code is 0x48 + 128 = 200.
        expected.push_back(keyword(r.bit, 200, 0));
        expected.push_back(keyword(0, SCAN_B, 'b'));
    }
    EXPECT_EQ(drain(), expected);
}

TEST_F(KeyQueue, EveryRepeatIsQueuedAndAltF4DoesNotClose) {
    scriptkey(window, SCAN_A, 0, 1, 'a');
    scriptkey(window, SCAN_A, 0, 1, 'a');
    scriptkey(window, SCAN_A, 0, 1, 'a');
    scriptkey(window, SCAN_A, 0, 0, 0);
    scriptkey(window, SCAN_ALT, 0, 1, 0);
    scriptkey(window, SCAN_F4, 0, 1, 0);
    scriptkey(window, SCAN_F4, 0, 0, 0);
    scriptkey(window, SCAN_ALT, 0, 0, 0);
    pumpmessages();
    const uint32_t a = keyword(0, SCAN_A, 'a');
    EXPECT_EQ(drain(), (std::vector<uint32_t>{a, a, a, keyword(SHIFT_LEFTALT, SCAN_F4, 0)}));
    EXPECT_TRUE(iswindow(window));
    EXPECT_EQ(quitstate.load(), 0);
    // Alt alone does not open the system menu.
    EXPECT_EQ(windowproc(window, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
    EXPECT_EQ(windowproc(window, WM_SYSCOMMAND, SC_HOTKEY, 0), 0);
    EXPECT_TRUE(iswindow(window));
}

TEST_F(KeyQueue, FullRingDropsTheNewKeyAndItsCharacter) {
    // Codes repeat every 10 keys and letters every 26, so a lost or misplaced word shows up in the
    // comparison. Nothing is read meanwhile, which leaves 255 words unread.
    for (uint32_t i = 0; i < 255; ++i) {
        keydown(2 + i % 10, 0, 'a' + i % 26);
    }
    // No letter from a to z has bit 0x80, so this character would visibly alter the last queued
    // word if it were joined to it.
    keydown(SCAN_B, 0, 0x80); // lost, and so is its character
    publish();
    const std::vector<uint32_t> words = drain();
    ASSERT_EQ(words.size(), 255u);
    for (uint32_t i = 0; i < 255; ++i) {
        EXPECT_EQ(words[i], keyword(0, 2 + i % 10, 'a' + i % 26)) << i;
    }
    // The ring works on after wrapping around.
    keydown(SCAN_B, 0, 'b');
    publish();
    EXPECT_EQ(drain(), std::vector<uint32_t>{keyword(0, SCAN_B, 'b')});
}

TEST_F(KeyQueue, CharacterWithNothingUnreadIsDropped) {
    windowproc(nullptr, WM_CHAR, 'x', 0);
    // Had the stray x been kept in the free slot, it would appear in this key's word.
    keydown(SCAN_B);
    publish();
    EXPECT_EQ(drain(), std::vector<uint32_t>{keyword(0, SCAN_B, 0)});
}

TEST_F(KeyQueue, ZeroWordReadsLikeAnEmptyRingButIsConsumed) {
    // The word is built from lParam, so the 1 in wParam does not keep it from being zero.
    windowproc(nullptr, WM_KEYDOWN, 1, keylparam(0, 0)); // no scan code, no character
    keydown(SCAN_B, 0, 'b');
    publish();
    // The first zero is the queued word and the last one the empty ring; drain would have stopped
    // before B.
    EXPECT_EQ(nextkey(), 0u);
    EXPECT_EQ(nextkey(), keyword(0, SCAN_B, 'b'));
    EXPECT_EQ(nextkey(), 0u);
}

TEST_F(KeyQueue, KeyCode255IsLeftToTheDefault) {
    keydown(SCAN_LSHIFT);
    // A key-down or key-up with virtual-key code 255 queues nothing and changes no modifier.
    windowproc(nullptr, WM_KEYDOWN, 255, keylparam(SCAN_B, 0));
    // Only the low byte of the code counts: 0x1FF & 0xFF is 255.
    windowproc(nullptr, WM_KEYDOWN, 0x1FF, keylparam(SCAN_B, 0));
    windowproc(nullptr, WM_KEYUP, 255, keylparam(SCAN_LSHIFT, 0));
    publish();
    EXPECT_EQ(nextkey(), 0u);
    EXPECT_EQ(shiftstate, SHIFT_LEFTSHIFT);
    // A key the machine knows no code for arrives that way.
    scriptkey(window, 0, 0, 1, 0);
    scriptkey(window, 0, 0, 0, 0);
    pumpmessages();
    EXPECT_EQ(nextkey(), 0u);
    // Equal indices prove that nothing was queued, which a zero from nextkey alone cannot.
    EXPECT_EQ(keyqueuewrite, keyqueueread);
}

TEST_F(KeyQueue, PublishedOnlyWhenThePumpEmptiedTheQueue) {
    keydown(SCAN_B, 0, 'b');
    // B is queued but not yet published, so the reader still sees an empty ring.
    EXPECT_EQ(nextkey(), 0u);
    // A pass that meets the quit message returns without publishing.
    scriptkey(window, SCAN_A, 0, 1, 'a');
    postquitmessage(3);
    pumpmessages();
    EXPECT_EQ(quitstate.load(), 1);
    EXPECT_EQ(exitcode, 3);
    EXPECT_EQ(nextkey(), 0u);
    // The quit message was taken by the pass before, so this one empties the queue and publishes
    // both keys.
    pumpmessages();
    EXPECT_EQ(drain(), (std::vector<uint32_t>{keyword(0, SCAN_B, 'b'), keyword(0, SCAN_A, 'a')}));
}

TEST_F(KeyQueue, ActivationChangesClearTheModifiers) {
    keydown(SCAN_CTRL);
    windowproc(window, WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(shiftstate, 0u);
    EXPECT_EQ(appactive, 0);
    // Ctrl goes down again so that gaining activation also has a bit to clear; a key released
    // while another application is active sends no key-up here.
    keydown(SCAN_CTRL);
    windowproc(window, WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(shiftstate, 0u);
    EXPECT_EQ(appactive, 1);
}

} // namespace
