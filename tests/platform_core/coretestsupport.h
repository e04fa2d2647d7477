// A window procedure that records what it gets, and helpers to run the headless core. The
// program runs on the headless machine (headlessmachine.cpp chooses it at start).
#pragma once
#include "platform/core/platformhooks.h"
#include "platform/core/testing/coretesting.h"
#include "platform/core/wintypes.h"

#include <gtest/gtest.h>
#include <vector>

struct loggedmessage {
    windowhandle window;
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
};

inline std::vector<loggedmessage> procedurelog;
// Messages the recording procedure answers with 0 instead of the default handling.
inline std::vector<uint32_t> swallowed;

inline int32_t recordingproc(windowhandle window, uint32_t message, uint32_t wparam,
                             int32_t lparam) {
    procedurelog.push_back({window, message, wparam, lparam});
    for (uint32_t m : swallowed) {
        if (m == message) {
            return 0;
        }
    }
    return defaultwindowproc(window, message, wparam, lparam);
}

// Messages of one kind from the log.
inline std::vector<loggedmessage> logged(uint32_t message) {
    std::vector<loggedmessage> out;
    for (const loggedmessage& m : procedurelog) {
        if (m.message == message) {
            out.push_back(m);
        }
    }
    return out;
}

// The message numbers of the log, in order, leaving out those not in keep.
inline std::vector<uint32_t> lognames(const std::vector<uint32_t>& keep) {
    std::vector<uint32_t> out;
    for (const loggedmessage& m : procedurelog) {
        for (uint32_t k : keep) {
            if (m.message == k) {
                out.push_back(m.message);
            }
        }
    }
    return out;
}

// Takes, translates and dispatches every message as the shell's pump does. Returns the
// messages taken, in order; stops after WM_QUIT.
inline std::vector<windowmessage> pumpall() {
    std::vector<windowmessage> taken;
    windowmessage m;
    while (peekmessage(&m, nullptr, PM_REMOVE)) {
        taken.push_back(m);
        if (m.message == WM_QUIT) {
            break;
        }
        translatemessage(&m);
        dispatchmessage(&m);
    }
    return taken;
}

class CoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(winmachine(), SYSMACHINE_HEADLESS);
        resetheadless();
        activeinputhooks = {};
        activedisplayhooks = {};
        procedurelog.clear();
        swallowed.clear();
        windowclass cls{CS_HREDRAW | CS_VREDRAW, recordingproc, nullptr,
                        IDI_APPLICATION,         IDC_ARROW,     "coretest"};
        ASSERT_GT(registerwindowclass(&cls), 0);
    }
    void TearDown() override {
        resetheadless();
        activeinputhooks = {};
        activedisplayhooks = {};
    }
    // A sizable 640 x 480 client window at (188, 130), shown and with its start-up messages
    // taken.
    windowhandle openwindow() {
        windowhandle w = createwindow(0, "coretest", "core test", WS_OVERLAPPEDWINDOW, 188, 130,
                                      648, 507, nullptr);
        EXPECT_NE(w, nullptr);
        showwindow(w, SW_SHOWNORMAL);
        updatewindow(w);
        pumpall();
        procedurelog.clear();
        return w;
    }
};
