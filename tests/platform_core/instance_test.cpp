// The process instance: one for the whole process, and the one its classes belong to.
#include "coretestsupport.h"

#include "platform/kernel/syskernel.h"

namespace {

using ProcessInstance = CoreFixture;

void readinstance(void* argument) {
    *static_cast<instancehandle*>(argument) = wingetinstance();
}

TEST_F(ProcessInstance, OneInstanceForTheWholeProcess) {
    const instancehandle instance = wingetinstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(wingetinstance(), instance);
    instancehandle fromthread = nullptr;
    systhread thread = sysstartthread(readinstance, &fromthread);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(sysjointhread(thread), 0);
    EXPECT_EQ(fromthread, instance);

    // A class registered with it belongs to it: found for it, not for another instance.
    const windowclass cls{0, recordingproc, instance, IDI_APPLICATION, IDC_ARROW, "instanced"};
    ASSERT_GT(registerwindowclass(&cls), 0);
    EXPECT_EQ(registerwindowclass(&cls), 0);
    EXPECT_NE(createwindow(0, "instanced", "t", WS_POPUP, 0, 0, 10, 10, instance), nullptr);
    EXPECT_EQ(unregisterwindowclass("instanced", nullptr), 0);
    EXPECT_EQ(unregisterwindowclass("instanced", instance), 1);
}

} // namespace
