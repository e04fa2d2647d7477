// The core's test program runs on the headless machine, whatever the environment says.
#include "platform/kernel/syssetup.h"

#include <gtest/gtest.h>

namespace {

struct HeadlessMachine : testing::Environment {
    void SetUp() override {
        ASSERT_EQ(syssetplatform({SYSMACHINE_HEADLESS, SYSSOUND_AUTO, 0, SYSCLOCK_AUTO}), 0);
    }
};

const testing::Environment* const headless = testing::AddGlobalTestEnvironment(new HeadlessMachine);

} // namespace
