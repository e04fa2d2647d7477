// The window core's fault points: class registration and window creation fail before they
// change anything, for as many calls as armed.
#include "coretestsupport.h"

#include "platform/kernel/testing/kerneltesting.h"

namespace {

struct CoreFaults : CoreFixture {
    void TearDown() override {
        sysresetfaults();
        CoreFixture::TearDown();
    }
};

TEST_F(CoreFaults, ClassRegistrationFailsWhileArmed) {
    ASSERT_EQ(sysarmfault(WINFAULT_REGISTERCLASS, 1, 0, 1), 0);
    const windowclass cls{0, recordingproc, nullptr, IDI_APPLICATION, IDC_ARROW, "faulted"};
    EXPECT_EQ(registerwindowclass(&cls), 0);
    EXPECT_EQ(sysfaultstaken(WINFAULT_REGISTERCLASS), 1);
    // Nothing was registered: no window of the class, and the next registration is the first.
    EXPECT_EQ(createwindow(0, "faulted", "t", WS_POPUP, 0, 0, 10, 10, nullptr), nullptr);
    EXPECT_GT(registerwindowclass(&cls), 0);
    EXPECT_NE(createwindow(0, "faulted", "t", WS_POPUP, 0, 0, 10, 10, nullptr), nullptr);
}

TEST_F(CoreFaults, WindowCreationFailsAndSendsNothing) {
    ASSERT_EQ(sysarmfault(WINFAULT_CREATEWINDOW, 1, 1, 2), 0);
    windowhandle first = createwindow(0, "coretest", "t", WS_POPUP, 0, 0, 10, 10, nullptr);
    ASSERT_NE(first, nullptr); // skipped
    procedurelog.clear();
    for (int32_t i = 0; i < 2; i++) {
        EXPECT_EQ(createwindow(0, "coretest", "t", WS_OVERLAPPEDWINDOW, 0, 0, 648, 507, nullptr),
                  nullptr);
    }
    EXPECT_TRUE(procedurelog.empty());
    EXPECT_EQ(sysfaultstaken(WINFAULT_CREATEWINDOW), 2);
    // The refused windows took no slot: seven more fit beside the first.
    int32_t made = 0;
    while (createwindow(0, "coretest", "t", WS_POPUP, 0, 0, 10, 10, nullptr) && made < 20) {
        made++;
    }
    EXPECT_EQ(made, 7);
    EXPECT_EQ(iswindow(first), 1);
}

} // namespace
