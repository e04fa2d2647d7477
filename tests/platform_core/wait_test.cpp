// The headless wait: an inactive main loop runs through a known number of waits, each
// releasing the next scripted event, then a close; a loop that waits for more than was
// scripted sleeps and is counted.
#include "coretestsupport.h"

#include <chrono>

namespace {

using HeadlessWait = CoreFixture;

// The shell's inactive loop: wait, then pump everything; until the window is gone. Returns
// the mouse positions (x) seen after each wait.
std::vector<std::vector<int32_t>> runinactiveloop(windowhandle window, int32_t maxwaits) {
    std::vector<std::vector<int32_t>> seen;
    for (int32_t waits = 0; iswindow(window) && waits < maxwaits; waits++) {
        waitmessage();
        procedurelog.clear();
        pumpall();
        std::vector<int32_t> moves;
        for (const loggedmessage& m : logged(WM_MOUSEMOVE)) {
            moves.push_back(m.lparam & 0xFFFF);
        }
        seen.push_back(moves);
    }
    return seen;
}

TEST_F(HeadlessWait, InactiveLoopTakesOneEventPerWaitThenTheClose) {
    windowhandle w = openwindow();
    scriptfocus(w, 0);
    pumpall();
    ASSERT_EQ(getforegroundwindow(), nullptr);

    constexpr int32_t passes = 6;
    for (int32_t i = 0; i < passes; i++) {
        ASSERT_EQ(scriptwait(), 0);
        ASSERT_EQ(scriptmousemove(w, 10 + i, 5, 1, 0), 0);
    }
    ASSERT_EQ(scriptclosebutton(w), 0); // released with the last event
    // Nothing passes the first marker before a wait.
    EXPECT_TRUE(pumpall().empty());
    EXPECT_EQ(scriptpending(), 2 * passes + 1);

    const std::vector<std::vector<int32_t>> seen = runinactiveloop(w, 100);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(passes));
    for (int32_t i = 0; i < passes; i++) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], std::vector<int32_t>{10 + i}) << i;
    }
    EXPECT_EQ(iswindow(w), 0);
    EXPECT_EQ(headlesswaits(), passes);
    EXPECT_EQ(headlessstarvedwaits(), 0);
    EXPECT_EQ(scriptpending(), 0);
}

TEST_F(HeadlessWait, WaitReturnsAtOnceWhileAMessageCanBeTaken) {
    windowhandle w = openwindow();
    ASSERT_EQ(scriptmousemove(w, 1, 1, 0, 0), 0);
    ASSERT_EQ(scriptwait(), 0);
    waitmessage(); // the event ahead of the marker can be taken: the marker stays
    EXPECT_EQ(scriptpending(), 2);
    pumpall();
    postmessage(w, WM_MOUSEWHEEL, 0, 0);
    waitmessage(); // a posted message
    EXPECT_EQ(scriptpending(), 1);
    pumpall();
    invalidaterect(w, nullptr, 0);
    waitmessage(); // a paint
    EXPECT_EQ(scriptpending(), 1);
    pumpall();
    EXPECT_EQ(headlesswaits(), 0);
    EXPECT_EQ(headlessstarvedwaits(), 0);
    waitmessage();
    EXPECT_EQ(headlesswaits(), 1);
    EXPECT_EQ(scriptpending(), 0);
}

// A loop that waits with nothing left to release neither hangs nor spins: each wait sleeps
// and is counted.
TEST_F(HeadlessWait, WaitWithNothingScriptedSleepsAndIsCounted) {
    openwindow();
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < 5; i++) {
        waitmessage();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
    EXPECT_EQ(headlessstarvedwaits(), 5);
    EXPECT_EQ(headlesswaits(), 0);
    resetheadless();
    EXPECT_EQ(headlessstarvedwaits(), 0);
}

TEST_F(HeadlessWait, FullScriptRefusesTheMarker) {
    int32_t added = 0;
    while (scriptwait() == 0 && added < 1000) {
        added++;
    }
    EXPECT_EQ(added, 256);
    EXPECT_EQ(scriptwait(), WINERR_BADSTATE);
}

} // namespace
