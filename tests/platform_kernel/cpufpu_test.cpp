/*
 * Checks what the kernel layer reports about the processor and the floating-point state it sets
 * up. The cpuid tests read the real processor on x86-64, or install a table of leaves that answers
 * in its place until it is cleared. The last test spoils the rounding and exception settings,
 * resets them, reads them back and then divides, to see that the reset reaches the arithmetic too.
 * Checks that need x86 registers are built for x86-64 alone.
 */
#include "platform/kernel/syskernel.h"
#include "platform/kernel/testing/kerneltesting.h"

#include <array>
#include <cctype>
#include <cfenv>
#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

// An override stays until it is cleared; without this a later test would read the leaves of an
// earlier one.
struct Cpuid : testing::Test {
    void TearDown() override { sysclearcpuidoverride(); }
};

#if defined(__x86_64__)
TEST_F(Cpuid, RealLeafZeroNamesTheVendor) {
    ASSERT_EQ(syshascpuid(), 1);
    syscpuidresult leaf0;
    ASSERT_EQ(syscpuid(0, &leaf0), 0);
    // EAX of leaf 0 is the highest standard leaf, so at least 1 is needed for the leaf 1 query
    // below.
    EXPECT_GE(leaf0.eax, 1u);
    // The vendor text runs through EBX, EDX, ECX in that order, four characters to a register.
    const std::array<uint32_t, 3> words{leaf0.ebx, leaf0.edx, leaf0.ecx};
    for (uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) {
            EXPECT_TRUE(std::isprint((word >> shift) & 0xFF)) << std::hex << word;
        }
    }
    // Every x86-64 processor has the time-stamp counter (leaf 1 EDX bit 4) and SSE2 (bit 26).
    syscpuidresult leaf1;
    ASSERT_EQ(syscpuid(1, &leaf1), 0);
    EXPECT_EQ(leaf1.edx & 0x04000010u, 0x04000010u);
}
#endif

TEST_F(Cpuid, VendorLeafPacksEbxEdxEcx) {
    const syscpuidresult amd = sysvendorleaf("AuthenticAMD", 13);
    EXPECT_EQ(amd.eax, 13u);
    // The first character goes in the lowest byte: 'A' 0x41, 'u' 0x75, 't' 0x74, 'h' 0x68.
    EXPECT_EQ(amd.ebx, 0x68747541u); // "Auth"
    EXPECT_EQ(amd.edx, 0x69746E65u); // "enti"
    EXPECT_EQ(amd.ecx, 0x444D4163u); // "cAMD"
    const syscpuidresult shortname = sysvendorleaf("Ab", 1);
    // A name shorter than twelve characters is filled up with zero bytes.
    EXPECT_EQ(shortname.ebx, 0x00006241u);
    EXPECT_EQ(shortname.edx, 0u);
    EXPECT_EQ(shortname.ecx, 0u);
}

TEST_F(Cpuid, OverrideSuppliesChosenLeaves) {
    const std::array<syscpuidleaf, 4> leaves{{
        {0, sysvendorleaf("AuthenticAMD", 1)},
        {1, {0x611, 0, 0, 0x0183F9FF}},
        {0x80000000u, {0x80000001u, 0, 0, 0}},
        {0x80000001u, {0, 0, 0, 0xC0400000u}},
    }};
    ASSERT_EQ(syssetcpuidoverride(1, leaves.data(), static_cast<int32_t>(leaves.size())), 0);
    EXPECT_EQ(syshascpuid(), 1);
    for (const syscpuidleaf& expected : leaves) {
        // Starting from ones shows that expected zeros were really written.
        syscpuidresult got{1, 1, 1, 1};
        ASSERT_EQ(syscpuid(expected.leaf, &got), 0);
        EXPECT_EQ(got.eax, expected.result.eax);
        EXPECT_EQ(got.ebx, expected.result.ebx);
        EXPECT_EQ(got.ecx, expected.result.ecx);
        EXPECT_EQ(got.edx, expected.result.edx);
    }
    syscpuidresult unlisted{1, 1, 1, 1};
    // A leaf missing from the table is no error; it reads as zeros.
    ASSERT_EQ(syscpuid(7, &unlisted), 0);
    EXPECT_EQ(unlisted.eax | unlisted.ebx | unlisted.ecx | unlisted.edx, 0u);

    // Leaf 0 reporting no standard leaves.
    const syscpuidleaf empty{0, {0, 0, 0, 0}};
    // Replaces the earlier leaf 0, whose EAX was 1.
    ASSERT_EQ(syssetcpuidoverride(1, &empty, 1), 0);
    syscpuidresult leaf0{1, 1, 1, 1};
    ASSERT_EQ(syscpuid(0, &leaf0), 0);
    EXPECT_EQ(leaf0.eax, 0u);
}

TEST_F(Cpuid, OverrideWithoutCpuidAndBadArguments) {
    // With no cpuid to imitate, a null table of count 0 is accepted; a null table with count 1 is
    // refused below.
    ASSERT_EQ(syssetcpuidoverride(0, nullptr, 0), 0);
    EXPECT_EQ(syshascpuid(), 0);
    syscpuidresult result{1, 1, 1, 1};
    EXPECT_EQ(syscpuid(0, &result), SYSERR_BADARGUMENT);
    // The failed query still clears the result, so a caller that ignores the error reads zeros and
    // not leftovers.
    EXPECT_EQ(result.eax | result.ebx | result.ecx | result.edx, 0u);
    EXPECT_EQ(syscpuid(0, nullptr), SYSERR_BADARGUMENT);

    // Refused overrides leave the current one in place.
    std::array<syscpuidleaf, SYSCPUID_MAXOVERRIDE + 1> toomany{};
    EXPECT_EQ(syssetcpuidoverride(1, toomany.data(), static_cast<int32_t>(toomany.size())),
              SYSERR_BADARGUMENT);
    EXPECT_EQ(syssetcpuidoverride(1, nullptr, 1), SYSERR_BADARGUMENT);
    EXPECT_EQ(syssetcpuidoverride(1, toomany.data(), -1), SYSERR_BADARGUMENT);
    // The refused calls asked for cpuid to be present, so a 0 here shows that none of them took
    // effect.
    EXPECT_EQ(syshascpuid(), 0);

    sysclearcpuidoverride();
#if defined(__x86_64__)
    EXPECT_EQ(syshascpuid(), 1);
#else
    EXPECT_EQ(syshascpuid(), 0);
#endif
}

TEST(Fpu, ResetSetsNearestMaskedAndDoublePrecision) {
#if defined(__x86_64__)
    // Round up, extended precision, invalid unmasked; SSE round up, denormal unmasked,
    // inexact flag raised.
    const uint16_t x87 = 0x0B7E;
    // Both units start from settings that differ from the expected ones, so a reset that did
    // nothing would fail.
    asm volatile("fldcw %0" : : "m"(x87));
    _mm_setcsr(0x5E81);
#else
    std::fesetround(FE_UPWARD);
#endif
    sysresetfpu();
    sysfpustate state;
    sysreadfpu(&state);
    EXPECT_EQ(state.rounding, FE_TONEAREST);
    EXPECT_EQ(state.unmasked, 0);
#if defined(__x86_64__)
    EXPECT_EQ(state.x87control, SYSFPU_X87CONTROL);
    EXPECT_EQ(state.mxcsr, SYSFPU_MXCSR);
    // x87 arithmetic now rounds to a double's 53 bits.
    volatile long double one = 1.0L, three = 3.0L;
    // The volatile operands keep the division at run time; a quotient folded by the compiler would
    // not depend on the control word.
    const long double third = one / three;
    // At extended precision the quotient would keep more bits than the double and the two would
    // differ.
    EXPECT_EQ(third, static_cast<long double>(1.0 / 3.0));
#endif
    // SSE division rounds to nearest (upward rounding would give ...556).
    volatile double a = 1.0, b = 3.0;
    EXPECT_EQ(a / b, 0x1.5555555555555p-2);
    // A null target has to be tolerated.
    sysreadfpu(nullptr);
}

} // namespace
