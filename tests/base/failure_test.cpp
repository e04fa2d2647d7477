// The one failure route: a box owned by the main window until another route is put in place,
// the logger line a program without windows uses, and a route of the caller's own.
#include <gtest/gtest.h>

#include "base/failure.h"
#include "base/process.h"
#include "platform/core/testing/coretesting.h"
#include "tests/support/logcapture.h"

#include <string>
#include <vector>

namespace {

// It leaves each message to the default procedure, so the window does nothing of its own except
// own the failure box.
int32_t passive(windowhandle window, uint32_t message, uint32_t wparam, int32_t lparam) {
    return defaultwindowproc(window, message, wparam, lparam);
}

struct Failure : testing::Test {
    // The class has to be registered before a window can be made from it. A failed ASSERT here
    // makes gtest skip the test body but still run TearDown.
    void SetUp() override {
        resetheadless();
        windowclass cls{0, passive, nullptr, 0, 0, "failuretest"};
        ASSERT_GT(registerwindowclass(&cls), 0);
        mainwindow = createwindow(0, "failuretest", "failuretest", WS_POPUP, 0, 0, 8, 8, nullptr);
        ASSERT_NE(mainwindow, nullptr);
    }
    // Both the route and mainwindow outlive a test, so they are reset here; otherwise the next
    // test would start with this one's route and a pointer to a destroyed window.
    void TearDown() override {
        setfailureroute(nullptr);
        destroywindow(mainwindow);
        mainwindow = nullptr;
    }
    // Tests compare count with a value read earlier, not with a fixed number.
    static headlessbox lastbox() {
        headlessbox box{};
        getheadlessmessagebox(&box);
        return box;
    }
};

TEST_F(Failure, BoxOwnedByTheMainWindowUntilAnotherRouteIsSet) {
    const int32_t before = lastbox().count;
    reportfailure(SYSAREA_DISPLAY, 5, "initdirectdraw failed: 0x00000005");
    headlessbox box = lastbox();
    EXPECT_EQ(box.count, before + 1);
    EXPECT_STREQ(box.caption, "ERROR");
    EXPECT_STREQ(box.text, "initdirectdraw failed: 0x00000005");
    EXPECT_EQ(box.owner, mainwindow);

    // A null text arrives in the box as an empty string, and the fourth argument takes the place
    // of the caption "ERROR".
    reportfailure(SYSAREA_SHELL, 0, nullptr, "fatal error!");
    box = lastbox();
    EXPECT_EQ(box.count, before + 2);
    EXPECT_STREQ(box.caption, "fatal error!");
    EXPECT_STREQ(box.text, "");
}

TEST_F(Failure, LineRouteWritesCaptionAndTextThroughTheLoggerWithoutABox) {
    const int32_t before = lastbox().count;
    // The call returns the route it replaces, which also shows that the box was in place at the
    // start.
    EXPECT_EQ(setfailureroute(failureline), failurebox);
    logcapture log;
    reportfailure(SYSAREA_SOUND, -1, "DirectSoundCreate");
    const std::vector<loggedline> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].area, SYSAREA_SOUND);
    EXPECT_EQ(lines[0].level, SYSLEVEL_ERROR);
    EXPECT_EQ(lines[0].text, "ERROR: DirectSoundCreate");
    EXPECT_EQ(lastbox().count, before);
    // Null puts the box back.
    EXPECT_EQ(setfailureroute(nullptr), failureline);
    reportfailure(SYSAREA_SOUND, -1, "again");
    EXPECT_EQ(lastbox().count, before + 1);
}

struct reported {
    int32_t area;
    int32_t code;
    std::string text;
    std::string caption;
};
// The lambda below captures nothing, so what it records has to live outside the test.
std::vector<reported> seen;

TEST_F(Failure, OwnRouteReceivesAreaCodeTextAndCaption) {
    seen.clear();
    setfailureroute([](int32_t area, int32_t code, const char* text, const char* caption) {
        // Text and caption are copied into strings here, so the checks don't depend on the
        // pointers after the call returns.
        seen.push_back({area, code, text, caption});
    });
    // The code lies above INT32_MAX, so it travels as the negative number -2147024809 and must
    // come back with the same bits.
    reportfailure(SYSAREA_INPUT, static_cast<int32_t>(0x80070057u), "initdirectinput failed");
    reportfailure(SYSAREA_APP, 0, "quodata.txt: no such file", "Quorvex");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].area, SYSAREA_INPUT);
    EXPECT_EQ(seen[0].code, static_cast<int32_t>(0x80070057u));
    EXPECT_EQ(seen[0].caption, "ERROR");
    EXPECT_EQ(seen[1].area, SYSAREA_APP);
    EXPECT_EQ(seen[1].text, "quodata.txt: no such file");
    EXPECT_EQ(seen[1].caption, "Quorvex");
}

} // namespace
