// The viewer's tests never open a window: message boxes go to stderr and are recorded.
#include <gtest/gtest.h>

#include "platform/core/testing/coretesting.h"

namespace {

struct headlessenvironment : testing::Environment {
    void SetUp() override { ASSERT_EQ(selectbackend(BACKEND_HEADLESS), 0); }
};

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new headlessenvironment);

} // namespace
