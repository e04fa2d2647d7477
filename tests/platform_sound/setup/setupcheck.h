// The setup programs run once per ctest entry, each in the environment its entry gives
// (tests/platform_sound/CMakeLists.txt). A test run by hand without it fails and says so.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline constexpr const char* runbyctest =
    "run this test through ctest, which gives it its environment";

// Whether the variable holds value (value none: whether it is unset or empty).
inline testing::AssertionResult environmentis(const char* name, const char* value) {
    const char* text = std::getenv(name);
    const bool empty = text == nullptr || text[0] == 0;
    if (value == nullptr ? empty : !empty && std::strcmp(text, value) == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << name << " is \"" << (text != nullptr ? text : "") << "\", not \""
           << (value != nullptr ? value : "") << "\": " << runbyctest;
}
