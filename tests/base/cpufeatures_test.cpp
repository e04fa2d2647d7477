#include <gtest/gtest.h>

#include "base/cpufeatures.h"
#include "platform/kernel/testing/kerneltesting.h"

#include <vector>

namespace {

constexpr uint32_t BIT22 = 1u << 22, BIT23 = 1u << 23, BIT25 = 1u << 25, BIT30 = 1u << 30,
                   BIT31 = 1u << 31;

struct cpu {
    const char* vendor;
    uint32_t maxleaf;
    uint32_t leaf1edx;
    uint32_t maxextended; // 0: no extended leaves at all
    uint32_t extendededx;
};

uint32_t detecton(const cpu& c) {
    std::vector<syscpuidleaf> leaves;
    leaves.push_back({0, sysvendorleaf(c.vendor, c.maxleaf)});
    leaves.push_back({1, {0, 0, 0, c.leaf1edx}});
    leaves.push_back({0x80000000, {c.maxextended, 0, 0, 0}});
    leaves.push_back({0x80000001, {0, 0, 0, c.extendededx}});
    EXPECT_EQ(syssetcpuidoverride(1, leaves.data(), static_cast<int32_t>(leaves.size())), 0);
    const uint32_t result = detectcpu();
    sysclearcpuidoverride();
    return result;
}

TEST(DetectCpu, NoCpuidOrNoStandardLeavesGivesZero) {
    ASSERT_EQ(syssetcpuidoverride(0, nullptr, 0), 0);
    EXPECT_EQ(detectcpu(), 0u);
    sysclearcpuidoverride();
    EXPECT_EQ(detecton({"GenuineIntel", 0, BIT23 | BIT25, 0x80000001, BIT31}), 0u);
}

TEST(DetectCpu, FeatureWordByVendorAndLeaves) {
    const uint32_t all = 0xFFFFFFFF;
    struct row {
        cpu c;
        uint32_t expected;
    };
    const std::vector<row> rows = {
        // Leaf 1's bits 22, 30 and 31 are never taken from leaf 1 itself.
        {{"GenuineIntel", 1, all & ~BIT25, 0, all}, all & ~(BIT22 | BIT25 | BIT30 | BIT31)},
        // SSE brings bit 22 whatever the vendor.
        {{"GenuineIntel", 1, BIT23 | BIT25, 0, 0}, BIT22 | BIT23 | BIT25},
        {{"CyrixInstead", 1, BIT25, 0, 0}, BIT22 | BIT25},
        // 3DNow! from the extended leaf for every vendor; 30 and 22 only for AMD.
        {{"GenuineIntel", 1, BIT23, 0x80000001, all}, BIT23 | BIT31},
        {{"AuthenticAMD", 1, BIT23, 0x80000001, all}, BIT22 | BIT23 | BIT30 | BIT31},
        {{"AuthenticAMD", 1, BIT23, 0x80000001, BIT22}, BIT22 | BIT23},
        // Extended leaf 0x80000001 is read only when 0x80000000 says it exists.
        {{"AuthenticAMD", 1, BIT23, 0x80000000, all}, BIT23},
    };
    for (const row& r : rows) {
        EXPECT_EQ(detecton(r.c), r.expected)
            << r.c.vendor << " " << std::hex << r.c.leaf1edx << " " << r.c.maxextended;
    }
}

TEST(DetectCpu, ThisProcessorHasMmxAndTheExtensions) {
    // Every x86-64 processor has MMX and SSE.
#if defined(__x86_64__)
    const uint32_t features = detectcpu();
    EXPECT_NE(features & BIT23, 0u);
    EXPECT_NE(features & BIT22, 0u);
#else
    GTEST_SKIP() << "not an x86-64 processor";
#endif
}

} // namespace
