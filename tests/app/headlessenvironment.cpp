// The viewer's tests never open a window: they run on the headless machine, where message
// boxes go to stderr and are recorded.
#include <gtest/gtest.h>

#include "platform/kernel/syssetup.h"

namespace {

struct headlessenvironment : testing::Environment {
    void SetUp() override {
        ASSERT_EQ(syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_HEADLESS, 0, SYSCLOCK_AUTO}), 0);
    }
};

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new headlessenvironment);

} // namespace
